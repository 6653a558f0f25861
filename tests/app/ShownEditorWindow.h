// The main window shown with its Editor tab in front, driven as a user drives it: clicks in the
// window, then keys to whatever has the focus.
#pragma once

#include "MainWindowFixture.h"
#include "ScriptedModal.h"

#include "editor/EditorSurface.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

class ShownEditorWindow : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QGuiApplication::clipboard()->clear();
        w->MarkStartupDone(); // no card type chooser
        w->resize(1000, 760);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        Tabs()->setCurrentWidget(Editor());
        QCoreApplication::processEvents();
        Editor()->CenterView();
        QCoreApplication::processEvents();
    }

    QWindow *Window() const { return w->windowHandle(); }
    EditorSurface *Surface() const { return Control<EditorSurface>(w.get(), "PaintBox1"); }
    // A point of the card in window coordinates: fractions of the card from its top-left corner.
    QPoint CardPoint(double fx, double fy) const
    {
        const QWidget *surface = Surface();
        const QSize s = surface->size();
        const QPoint onSurface(s.width() / 3 + int(fx * (s.width() / 3)), s.height() / 3 + int(fy * (s.height() / 3)));
        return surface->mapTo(w.get(), onSurface);
    }
    // The main window active again, as after a closed dialog.
    void Activate()
    {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // A left click through the window, as the window system delivers it.
    void ClickAt(QPoint inWindow)
    {
        Activate();
        QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, inWindow);
    }
    // A click on a widget of the window (a tool bar button) in its middle.
    void ClickOn(const QWidget *widget)
    {
        ASSERT_TRUE(widget->isVisible());
        ClickAt(widget->mapTo(w.get(), widget->rect().center()));
        QCoreApplication::processEvents();
    }
    void Keys(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Activate();
        QTest::keyClick(Window(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    // An object placed with a tool ("SpeedItem1" Figur, "SpeedItem2" Text) by a click on the
    // card: one undo step.
    void PlaceWith(const char *tool, double fx, double fy)
    {
        Control<QAction>(Editor(), tool)->trigger();
        ClickAt(CardPoint(fx, fy));
    }
    void PlaceText(double fx, double fy) { PlaceWith("SpeedItem2", fx, fy); }
    void PlaceFigure(double fx, double fy) { PlaceWith("SpeedItem1", fx, fy); }
    static int ObjectsOn(const CardFace &face)
    {
        int count = 0;
        for (auto entry : face.Objects()) count += entry.slot > 0;
        return count;
    }
    // On the face shown.
    int ObjectsOnCard() const { return ObjectsOn(w->Document().Face()); }

    ScriptedModal modal;
};
