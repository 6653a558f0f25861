// A wizard tab on a card document and a private program folder, with the context the main
// window gives it: an address that may be current, its logo field, and the save question.
#pragma once

#include "ScriptedModal.h"
#include "WizardTestUtil.h"

#include "document/core/CardDocument.h"
#include "editor/core/CardHistory.h"
#include "wizard/core/Gallery.h"
#include "wizard/ui/WizardTab.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class WizardTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(WritePicture(TwoColourImage(40, 20, qRgb(200, 0, 0), qRgb(0, 0, 200)), Prog() + "mark.bmp"));
        ASSERT_TRUE(WritePicture(TwoColourImage(300, 120, qRgb(150, 200, 250), qRgb(220, 230, 250)), Prog() + "sky.bmp"));
        doc.ComputeCardSize();
        WizardContext context;
        context.progPath = Prog();
        context.screenDpi = 96;
        context.currentAddress = [this](AddressFields &storage) -> const AddressFields * {
            if (!hasAddress) return nullptr;
            storage = address;
            return &storage;
        };
        context.currentLogoFile = [this] { return logoFile; };
        context.askSaveFirst = [this](const QString &caption) {
            const auto answer = ShowMessage(nullptr, QStringLiteral("Wollen Sie vorher speichern?"), caption,
                                            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            return answer == QMessageBox::No;
        };
        tab = std::make_unique<WizardTab>(doc, history, context);
        Control<QLineEdit>(tab.get(), "BkGndFileED")->setText(QStringLiteral("sky.bmp"));
        tab->resize(1000, 700);
    }
    void TearDown() override
    {
        tab.reset();
        history.Clear();
    }

    QString Prog() const { return dir.path() + QLatin1Char('/'); }
    // Unticks every element and the background; the image becomes "Nur Text".
    void UntickAll()
    {
        for (QCheckBox *check : tab->findChildren<QCheckBox *>()) check->setChecked(false);
        Control<QRadioButton>(tab.get(), "TextRadio")->setChecked(true);
    }
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // A click into the middle of a thumbnail of the gallery, as a user selects it.
    void ClickThumbnail(int index)
    {
        const CellEdges thumb = ThumbnailEdges(tab->CurrentGalleryGeometry(), index);
        const QPoint middle((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
        QTest::mouseClick(Control<QWidget>(tab.get(), "PaintBox4"), Qt::LeftButton, {}, middle);
    }

    ScriptedModal modal; // first: it outlives the tab and checks that every step was used
    QTemporaryDir dir;
    CardDocument doc;
    CardHistory history{doc};
    bool hasAddress = true;
    AddressFields address = AddressWith({{"Vorname", "Erika"}, {"Name", "Mustermann"}, {"Beruf", "Tischlerin"}});
    QString logoFile = QStringLiteral("mark.bmp");
    std::unique_ptr<WizardTab> tab;
};
