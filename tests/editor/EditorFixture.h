// An Editor tab on a document with the built-in card format, shown in a real window, driven by
// synthesised mouse events; the modal seam is scripted.
#pragma once

#include "ScriptedModal.h"

#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "editor/EditorSurface.h"
#include "editor/EditorTab.h"
#include "editor/core/CardHistory.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        doc.Zoom = 1.0;
        doc.ScreenDiv = 208;
        EditorContext context;
        context.progPath = ProgPath();
        context.screenDpi = 96;
        tab = std::make_unique<EditorTab>(doc, history, context);
        tab->resize(900, 700);
        tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
        tab->CenterView();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        tab.reset();
        history.Clear();
    }
    QString ProgPath() const { return dir.path() + QLatin1Char('/'); }
    QWidget *Surface() const { return tab->Surface(); }
    // A point of the card, in surface pixels: fractions of the card from its top-left corner.
    QPoint CardPoint(double fx, double fy) const
    {
        const QSize s = tab->Surface()->size();
        return {s.width() / 3 + int(fx * (s.width() / 3)), s.height() / 3 + int(fy * (s.height() / 3))};
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(Surface(), button, Qt::NoModifier, at);
    }
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(Surface(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(Surface(), (from + to) / 2);
        QTest::mouseMove(Surface(), to);
        QTest::mouseRelease(Surface(), Qt::LeftButton, Qt::NoModifier, to);
    }
    // A figure of w x h surface pixels at p.
    Tobs &Figure(int slot, QPoint p, int w, int h)
    {
        Tobs &o = doc.Obj(slot);
        o.Kind = KindFigure;
        o.Shape = ShapeRectangle;
        o.SetX1(p.x());
        o.SetY1(p.y());
        o.SetX2(w);
        o.SetY2(h);
        return o;
    }
    QPoint Scroll() const
    {
        return {tab->ScrollView()->horizontalScrollBar()->value(), tab->ScrollView()->verticalScrollBar()->value()};
    }

    QTemporaryDir dir;
    ScriptedModal modal;
    CardDocument doc;
    CardHistory history{doc};
    std::unique_ptr<EditorTab> tab;
};
