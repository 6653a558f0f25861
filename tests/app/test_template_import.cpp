// "Importieren..." in the card type editor: template files of label sheets become card types of
// the catalogue, from the "Kartenformat" command and from the card type chooser alike.
#include "LabelTemplateFiles.h"
#include "MainWindowFixture.h"
#include "ScriptedModal.h"

#include "document/core/LabelTemplates.h"
#include "document/ui/TneuForm.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

const QString kCaption = QStringLiteral("Vorlagen importieren");

class TemplateImportTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("vorlagen")));
        templates = dir.filePath(QStringLiteral("vorlagen/musterdruck.xml"));
        ASSERT_TRUE(WriteLabelTemplates(templates, ThreeCardsAndAParcelLabel()));
    }
    // Clicks "Importieren..." in the shown editor as a user does, with the file chosen and the
    // report answered by the script.
    void Import(ScriptedModal &modal, QDialog *editor, const QString &file, const QString &report)
    {
        modal.openFile([file](FileRequest &request) {
            EXPECT_EQ(request.caption, kCaption);
            EXPECT_TRUE(request.filter.contains(QStringLiteral("*.xml")));
            return file;
        });
        modal.message(report, kCaption, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
        auto *button = Control<QPushButton>(editor, "ImportBtn");
        ASSERT_TRUE(button->isVisible());
        EXPECT_EQ(button->text(), QStringLiteral("&Importieren..."));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    std::vector<TEttType> Catalogue() const
    {
        std::vector<TEttType> list;
        EXPECT_TRUE(LoadEttCatalogue(ProgFile("Derizev.dat"), list));
        return list;
    }
    QString templates;
};

TEST_F(TemplateImportTest, KartenformatImportsTheThreeCardSheetsAndShowsTheFirst)
{
    const std::vector<TEttType> expected = ReadLabelTemplates(LabelTemplateXml(ThreeCardsAndAParcelLabel()));
    ASSERT_EQ(expected.size(), 3u);
    ScriptedModal modal;
    modal.form(QStringLiteral("TNewETypForm"), [&](QDialog *e) {
        Import(modal, e, templates, QStringLiteral("Neue Visitenkartentypen: 3\nSchon im Katalog: 0"));
        EXPECT_EQ(Control<QLineEdit>(e, "NameED")->text(), QStringLiteral("Musterdruck VK-10 – 10 Karten je Bogen"));
        EXPECT_EQ(Control<QDoubleSpinBox>(e, "BrED")->value(), 85.0);
        EXPECT_EQ(Control<QDoubleSpinBox>(e, "AHED")->value(), 10.0); // the gap between the cards
        EXPECT_EQ(Control<QSpinBox>(e, "AnzVED")->value(), 5);
        Control<QPushButton>(e, "OkBtn")->click();
        return e->result();
    });
    w->action("Etikettenformat1")->trigger();
    EXPECT_EQ(modal.pending(), 0);
    EXPECT_EQ(w->Document().EttType, expected[0]);
    // Exactly the three sheets, with the file's layout, in the catalogue file.
    EXPECT_EQ(Catalogue(), expected);

    // A second import finds them all there.
    modal.form(QStringLiteral("TNewETypForm"), [&](QDialog *e) {
        Import(modal, e, templates, QStringLiteral("Neue Visitenkartentypen: 0\nSchon im Katalog: 3"));
        Control<QPushButton>(e, "AbbrechenBtn")->click();
        return e->result();
    });
    w->action("Etikettenformat1")->trigger();
    EXPECT_EQ(Catalogue(), expected);
}

TEST_F(TemplateImportTest, ChooserTakesTheImportsOnceWithTheOtherFilesOfTheFolderAndTheStarterTypes)
{
    // The starter catalogue holds one of the sheets already.
    std::vector<TEttType> starter = ReadLabelTemplates(LabelTemplateXml(ThreeCardsAndAParcelLabel()));
    starter.resize(1);
    ASSERT_TRUE(SaveEttCatalogue(ProgFile(kStarterCatalogueName), starter));
    ASSERT_TRUE(WriteLabelTemplates(dir.filePath(QStringLiteral("vorlagen/weitere.xml")),
                                    {{"Marke", "1", "85mm", "55mm", 2, 5, "15mm", "11mm", "95mm", "55mm"}}));

    ScriptedModal modal;
    modal.form(QStringLiteral("TneuForm"), [&](QDialog *f) {
        modal.form(QStringLiteral("TNewETypForm"), [&](QDialog *e) {
            modal.openFile([&](FileRequest &) { return templates; });
            modal.message(QStringLiteral("Im Ordner \"%1\" liegen weitere Vorlagendateien. Sollen sie auch importiert werden?")
                              .arg(QDir::toNativeSeparators(dir.filePath(QStringLiteral("vorlagen")))),
                          kCaption, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
            modal.message(QStringLiteral("Neue Visitenkartentypen: 3\nSchon im Katalog: 1"), kCaption,
                          QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok);
            QTest::mouseClick(Control<QPushButton>(e, "ImportBtn"), Qt::LeftButton);
            Control<QPushButton>(e, "OkBtn")->click();
            return e->result();
        });
        Control<QPushButton>(f, "NeuBtn")->click();
        // The type the editor showed is the first one imported, listed once and chosen.
        auto *list = Control<QComboBox>(f, "ComboBox1");
        QStringList names;
        for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
        EXPECT_EQ(names, QStringList({QStringLiteral("Musterdruck VK-10 – 10 Karten je Bogen"),
                                      QStringLiteral("Musterdruck VK-8 – 8 Karten je Bogen"),
                                      QStringLiteral("Papierhaus P 12 – 12 Karten je Bogen"),
                                      QStringLiteral("Marke 1 – 10 Karten je Bogen")}));
        EXPECT_EQ(list->currentIndex(), 1);
        Control<QPushButton>(f, "AbbrechenBtn")->click();
        return f->result();
    });
    w->action("Neu1")->trigger();
    EXPECT_EQ(modal.pending(), 0);
    // The chooser saved the list as the user's catalogue when it closed.
    EXPECT_EQ(Catalogue().size(), 4u);
}

} // namespace
