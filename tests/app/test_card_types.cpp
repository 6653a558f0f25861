// The card type chooser, the card type editor and the direct format change, driven through
// their controls; the catalogue file is checked byte for byte.
#include "MainWindowFixture.h"
#include "ScriptedModal.h"

#include "document/core/Mapping.h"
#include "document/ui/TNewETypForm.h"
#include "document/ui/TneuForm.h"
#include "editor/EditorSurface.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cstring>

namespace {

// Returns an empty array when the file cannot be opened, so a catalogue that was never written
// reads as size 0 instead of stopping the test.
QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies eight bytes at the offset into a double in the machine's own byte order; the offset plus
// 8 must lie inside the array, which the tests make sure of by asserting the file size first.
double DoubleAt(const QByteArray &b, int offset)
{
    double v;
    std::memcpy(&v, b.constData() + offset, 8);
    return v;
}

// Reads the dialog's result right after the click. When the button ends the dialog, this is its
// accept or reject code, which the scripted handlers hand back; when the dialog stays open, it is
// whatever result was last set.
int Click(QDialog *f, const char *button)
{
    Control<QPushButton>(f, button)->click();
    return f->result();
}

// Fills the card type editor: name, width, height, horizontal and vertical gap.
void FillEditor(QDialog *f, const QString &name, double br, double ho, double gapH, double gapV)
{
    Control<QLineEdit>(f, "NameED")->setText(name);
    Control<QDoubleSpinBox>(f, "BrED")->setValue(br);
    Control<QDoubleSpinBox>(f, "HoED")->setValue(ho);
    Control<QDoubleSpinBox>(f, "AHED")->setValue(gapH);
    Control<QDoubleSpinBox>(f, "AVED")->setValue(gapV);
}

// Each test gets a fresh temporary program folder from the fixture, so the catalogue file starts
// out absent unless a test writes it first.
class CardTypeTest : public MainWindowTest {
protected:
    // Runs the new-card command (as the start-up timer does: no save question) with the given
    // handling of the chooser.
    void Choose(ScriptedModal &modal, std::function<int(QDialog *)> chooser)
    {
        // The handler is registered before the trigger because the chooser opens modally inside
        // the command. It can only be answered by a handler that is already waiting.
        modal.form(QStringLiteral("TneuForm"), std::move(chooser));
        w->action("Neu1")->trigger();
    }
    QString Catalogue() const { return ProgFile("Derizev.dat"); }
};

TEST_F(CardTypeTest, ChooserAndEditorShowTheirGermanCaptionsAndLimits)
{
    // The editor form is already a child of the main window before anything opens it, so its
    // captions, limits and defaults can be read without running it modally.
    auto *editor = w->findChild<TNewETypForm *>(QStringLiteral("TNewETypForm"));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Visitenkartentyp bearbeiten"));
    QStringList groups;
    for (auto *g : editor->findChildren<QGroupBox *>()) groups << g->title();
    EXPECT_EQ(groups, QStringList({QStringLiteral("Bezeichnung für diesen Visitenkartentyp"), QStringLiteral("Ränder in mm"),
                                   QStringLiteral("Ausmaße in mm"), QStringLiteral("Abstände zwischen den Visitenkarten in mm"),
                                   QStringLiteral("Anzahl der Visitenkarten pro Blatt")}));
    struct Range {
        const char *name;
        double max, value;
    };
    // Each entry is the control's object name, its maximum and its starting value. Widths go up to
    // 3000 and heights up to 1000, and only the width and height start non-zero, at 90 and 55.
    for (const Range &r : {Range{"RLED", 3000, 0}, Range{"ROED", 1000, 0}, Range{"BrED", 3000, 90}, Range{"HoED", 1000, 55},
                           Range{"AHED", 3000, 0}, Range{"AVED", 1000, 0}}) {
        auto *e = Control<QDoubleSpinBox>(editor, r.name);
        EXPECT_EQ(e->minimum(), 0) << r.name;
        EXPECT_EQ(e->maximum(), r.max) << r.name;
        EXPECT_EQ(e->decimals(), 2) << r.name;
        EXPECT_EQ(e->value(), r.value) << r.name;
    }
    for (auto [name, value] : {std::pair{"AnzHED", 2}, std::pair{"AnzVED", 5}}) {
        auto *e = Control<QSpinBox>(editor, name);
        EXPECT_EQ(e->minimum(), 1);
        EXPECT_EQ(e->maximum(), 50);
        EXPECT_EQ(e->value(), value);
    }
    EXPECT_EQ(Control<QLineEdit>(editor, "NameED")->text(), QStringLiteral("Kein Name"));
    auto *chooser = Control<TneuForm>(w.get(), "TneuForm");
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Neue Visitenkarte erstellen"));
    QStringList captions;
    for (const char *b : {"NeuBtn", "AendernBtn", "LoeschenBtn", "OkBtn", "AbbrechenBtn"})
        captions << Control<QPushButton>(chooser, b)->text();
    EXPECT_EQ(captions, QStringList({QStringLiteral("&Neu"), QStringLiteral("Ä&ndern"), QStringLiteral("&Löschen"),
                                     QStringLiteral("&OK"), QStringLiteral("&Abbrechen")}));
}

// The catalogue holds an 8-byte header and then one 112-byte record per type. The record stores
// pitches, not gaps: a width of 85 with a horizontal gap of 5 is stored as 90. When the type is
// changed, the editor turns the pitch back into a gap, 90 - 85 = 5.
TEST_F(CardTypeTest, NewTypeStoresPitchesAndChangeShowsTheGapsAgain)
{
    ScriptedModal modal;
    Choose(modal, [&](QDialog *f) {
        modal.form(QStringLiteral("TNewETypForm"), [](QDialog *e) {
            // A new type is offered the default name with a number appended, here 0.
            EXPECT_EQ(Control<QLineEdit>(e, "NameED")->text(), QStringLiteral("Kein Name0"));
            FillEditor(e, QStringLiteral("Zweckform 32010"), 85, 55, 5, 0);
            return Click(e, "OkBtn");
        });
        Click(f, "NeuBtn");
        EXPECT_EQ(Control<QComboBox>(f, "ComboBox1")->currentText(), QStringLiteral("Zweckform 32010"));
        return Click(f, "OkBtn");
    });
    const QByteArray file = ReadAll(Catalogue());
    // One header plus exactly one record.
    ASSERT_EQ(file.size(), 8 + 112);
    // The record's doubles are read at 16 (horizontal pitch), 24 (vertical pitch: 55 + 0) and 32
    // (width). The offsets are counted from the start of the record, past the 8-byte header.
    EXPECT_EQ(DoubleAt(file, 8 + 16), 90.0); // AH
    EXPECT_EQ(DoubleAt(file, 8 + 24), 55.0); // AV
    EXPECT_EQ(DoubleAt(file, 8 + 32), 85.0); // Br
    // The chosen type reaches the document with the pitch, not the gap, in AH.
    EXPECT_EQ(w->Document().EttType.Br, 85);
    EXPECT_EQ(w->Document().EttType.AH, 90);
    EXPECT_EQ(w->Document().EttType.Name, QStringLiteral("Zweckform 32010"));
    EXPECT_EQ(w->Document().CardW, 200787); // Trunc(3 * 85 * 20000 / 25.39995)
    EXPECT_EQ(Control<EditorSurface>(w.get(), "PaintBox1")->width(), 965);
    EXPECT_EQ(FormatDescription()->text(), EttDescription(w->Document().EttType));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kartensetzer - NONAME01"));

    // The same ScriptedModal is reused. "Ändern" opens the editor for the type still selected, and
    // cancelling both dialogs leaves the card as it was.
    Choose(modal, [&](QDialog *f) {
        modal.form(QStringLiteral("TNewETypForm"), [](QDialog *e) {
            EXPECT_EQ(Control<QDoubleSpinBox>(e, "AHED")->value(), 5.0);
            EXPECT_EQ(Control<QDoubleSpinBox>(e, "AVED")->value(), 0.0);
            EXPECT_EQ(Control<QDoubleSpinBox>(e, "BrED")->value(), 85.0);
            return Click(e, "AbbrechenBtn");
        });
        Click(f, "AendernBtn");
        return Click(f, "AbbrechenBtn");
    });
}

TEST_F(CardTypeTest, LongNamesAreStoredAsTheirFirstFiftyCharacters)
{
    ScriptedModal modal;
    Choose(modal, [&](QDialog *f) {
        modal.form(QStringLiteral("TNewETypForm"), [](QDialog *e) {
            // A 60-character name is typed, which is longer than a record can hold.
            FillEditor(e, QString(60, QLatin1Char('n')), 90, 55, 0, 0);
            return Click(e, "OkBtn");
        });
        Click(f, "NeuBtn");
        return Click(f, "OkBtn");
    });
    const QByteArray file = ReadAll(Catalogue());
    // 120 = 8 + 112: one record, whatever the length of the typed name.
    ASSERT_EQ(file.size(), 120);
    // The byte at record offset 56 holds the stored name length, 50. The document receives the
    // same truncated name.
    EXPECT_EQ(uchar(file[8 + 56]), 50);
    EXPECT_EQ(w->Document().EttType.Name, QString(50, QLatin1Char('n')));
}

// Pressing "Neu" writes the catalogue at once. Cancelling the chooser afterwards keeps the record
// on disk, but the document's type stays as it was.
TEST_F(CardTypeTest, AddedTypeIsKeptWhenTheChooserIsCancelled)
{
    ScriptedModal modal;
    const TEttType before = w->Document().EttType;
    Choose(modal, [&](QDialog *f) {
        modal.form(QStringLiteral("TNewETypForm"), [](QDialog *e) { return Click(e, "OkBtn"); });
        Click(f, "NeuBtn");
        return Click(f, "AbbrechenBtn");
    });
    EXPECT_EQ(ReadAll(Catalogue()).size(), 120);
    EXPECT_EQ(w->Document().EttType, before);
}

TEST_F(CardTypeTest, DeletingTheLastTypeLeavesAnEightByteFile)
{
    ScriptedModal modal;
    // Three presses of "Löschen" are scripted. The first is cancelled at the question, the second
    // is confirmed, and the third comes with no entry left and is expected to ask nothing.
    Choose(modal, [&](QDialog *f) {
        modal.form(QStringLiteral("TNewETypForm"), [](QDialog *e) { return Click(e, "OkBtn"); });
        Click(f, "NeuBtn");
        // Cancelling the question keeps the type.
        modal.message(QStringLiteral("Hiermit löschen Sie den Visitenkartentyp unwiederrufbar."), QStringLiteral("Hinweis"),
                      QMessageBox::Critical, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
        Click(f, "LoeschenBtn");
        EXPECT_EQ(Control<QComboBox>(f, "ComboBox1")->count(), 1);
        modal.message(QStringLiteral("Hiermit löschen Sie den Visitenkartentyp unwiederrufbar."), QStringLiteral("Hinweis"),
                      QMessageBox::Critical, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
        Click(f, "LoeschenBtn");
        EXPECT_EQ(Control<QComboBox>(f, "ComboBox1")->count(), 0);
        Click(f, "LoeschenBtn"); // nothing selected: nothing happens
        return Click(f, "AbbrechenBtn");
    });
    // With no type left, the file keeps only its 8-byte header.
    EXPECT_EQ(ReadAll(Catalogue()), QByteArray("\xAF\xFC\x00\x00\x00\x00\x00\x00", 8));
}

// The error message is scripted before the click. After it, the chooser is expected to still be
// visible, so it is closed with "Abbrechen".
TEST_F(CardTypeTest, OkWithoutASelectionIsRefusedAndTheDialogStaysOpen)
{
    ScriptedModal modal;
    Choose(modal, [&](QDialog *f) {
        modal.message(QStringLiteral("Sie haben keinen Visitenkartentyp ausgewählt."), QStringLiteral("Fehler"),
                      QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
        Click(f, "OkBtn");
        EXPECT_TRUE(f->isVisible());
        return Click(f, "AbbrechenBtn");
    });
}

// An 8-byte header that does not match is written, followed by one record's worth of filler.
TEST_F(CardTypeTest, WrongIdentificationIsIgnoredKeptAsideAndOverwrittenAtTheNextClose)
{
    {
        QFile f(Catalogue());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x01\x02\x03\x04\x05\x00\x00\x00", 8) + QByteArray(112, 'x'));
    }
    ScriptedModal modal;
    Choose(modal, [&](QDialog *f) {
        // The unreadable file yields an empty list rather than an error dialog. Only Cancel is
        // pressed, and the file still comes back rewritten as a bare header.
        EXPECT_EQ(Control<QComboBox>(f, "ComboBox1")->count(), 0);
        return Click(f, "AbbrechenBtn");
    });
    EXPECT_EQ(ReadAll(Catalogue()).size(), 8);
    // What was there is kept aside, not lost.
    EXPECT_EQ(ReadAll(Catalogue() + QStringLiteral(".defekt")),
              QByteArray("\x01\x02\x03\x04\x05\x00\x00\x00", 8) + QByteArray(112, 'x'));
    // The next time the chooser reads a good file and writes it back in place.
    Choose(modal, [&](QDialog *f) { return Click(f, "AbbrechenBtn"); });
    EXPECT_EQ(ReadAll(Catalogue()).size(), 8);
    EXPECT_FALSE(QFile::exists(Catalogue() + QStringLiteral(".defekt2")));
}

TEST_F(CardTypeTest, ChoosingATypeEmptiesTheCardAndTakesTheFormat)
{
    // A figure in slot 4 makes the card non-empty, and saving gives it a file name. This is how
    // the test checks that choosing a type clears both.
    w->Document().Obj(4).Kind = KindFigure;
    ASSERT_TRUE(w->Saveit(ProgFile("x.vis")));
    ASSERT_EQ(w->windowTitle(), QStringLiteral("Kartensetzer - x.vis"));
    std::vector<TEttType> list(1);
    list[0].Br = 50;
    list[0].Ho = 30;
    list[0].Name = QStringLiteral("Klein");
    // The catalogue is written directly, so the chooser opens with "Klein" already selected and OK
    // accepts it.
    ASSERT_TRUE(SaveEttCatalogue(Catalogue(), list));
    ScriptedModal modal;
    Choose(modal, [&](QDialog *f) { return Click(f, "OkBtn"); });
    EXPECT_TRUE(w->Document().IsEmpty());
    EXPECT_EQ(w->Document().EttType, list[0]);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kartensetzer - NONAME01"));
    // The card width follows the chosen width of 50 through the same conversion that the earlier
    // test spells out for 85.
    EXPECT_EQ(w->Document().CardW, MmToUnits(50, 3));
}

// "Etikettenformat1" opens the card type editor directly on the current type, without the chooser.
// The objects' stored coordinates are not rescaled, even though the card gets narrower.
TEST_F(CardTypeTest, FormatChangeLeavesObjectCoordinatesAsTheyWere)
{
    Tobs &o = w->Document().Obj(1);
    o.Kind = KindFigure;
    o.x1 = 80000;
    o.y1 = 50000;
    o.x2 = 10000;
    o.y2 = 5000;
    const int32_t cardW = w->Document().CardW;
    ScriptedModal modal;
    modal.form(QStringLiteral("TNewETypForm"), [](QDialog *e) {
        EXPECT_EQ(Control<QDoubleSpinBox>(e, "BrED")->value(), 90.0);
        EXPECT_EQ(Control<QDoubleSpinBox>(e, "AHED")->value(), 0.0);
        Control<QDoubleSpinBox>(e, "BrED")->setValue(85);
        return Click(e, "OkBtn");
    });
    w->action("Etikettenformat1")->trigger();
    EXPECT_EQ(o.x1, 80000);
    EXPECT_EQ(o.y1, 50000);
    EXPECT_EQ(o.x2, 10000);
    EXPECT_FALSE(w->Document().IsEmpty());
    EXPECT_EQ(w->Document().EttType.Br, 85);
    // With a gap of 0, the horizontal pitch equals the new width: 85 + 0 = 85.
    EXPECT_EQ(w->Document().EttType.AH, 85); // gap 0 kept
    EXPECT_LT(w->Document().CardW, cardW);
    // The surface width is recomputed from the new card width.
    EXPECT_EQ(Control<EditorSurface>(w.get(), "PaintBox1")->width(), UnitsToScreen(w->Document().CardW, 1.0, 208));
    EXPECT_TRUE(FormatDescription()->text().contains(QStringLiteral("85")));
    // The direct format change edits only the document. The catalogue file is never created here.
    EXPECT_FALSE(QFile::exists(Catalogue())); // the catalogue is not touched

    // Cancel changes nothing.
    modal.form(QStringLiteral("TNewETypForm"), [](QDialog *e) {
        Control<QDoubleSpinBox>(e, "BrED")->setValue(20);
        return Click(e, "AbbrechenBtn");
    });
    w->action("Etikettenformat1")->trigger();
    EXPECT_EQ(w->Document().EttType.Br, 85);
}

} // namespace

namespace {

// Minimising and restoring the chooser shows it again without a new start: what was added or
// chosen since it opened stays.
TEST_F(CardTypeTest, RestoringTheMinimisedChooserKeepsItsEntriesAndSelection)
{
    // The catalogue starts with one default type. After "Neu" it holds two.
    ASSERT_TRUE(SaveEttCatalogue(Catalogue(), {DefaultEttType()}));
    ScriptedModal modal;
    Choose(modal, [&](QDialog *f) {
        modal.form(QStringLiteral("TNewETypForm"), [](QDialog *e) {
            FillEditor(e, QStringLiteral("Zweiter"), 85, 55, 5, 0);
            return Click(e, "OkBtn");
        });
        Click(f, "NeuBtn");
        // The chooser is minimised and restored while it is still open. It must keep the new entry
        // and its selection, without being set up again from the file.
        f->setWindowState(Qt::WindowMinimized);
        f->setWindowState(Qt::WindowNoState);
        auto *list = Control<QComboBox>(f, "ComboBox1");
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentText(), QStringLiteral("Zweiter"));
        return Click(f, "OkBtn");
    });
    EXPECT_EQ(w->Document().EttType.Name, QStringLiteral("Zweiter"));
    // Header plus two records: the default type and "Zweiter".
    EXPECT_EQ(ReadAll(Catalogue()).size(), 8 + 2 * 112);
}

} // namespace
