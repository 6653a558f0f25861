// "Ö&ffnen...": the save question, replacing the card, pictures, and files that are refused
// without touching the open card.
#include "CardFileWindowFixture.h"

#include "document/core/Mapping.h"
#include "editor/EditorSurface.h"

#include <QLabel>

#include <cmath>

namespace {

const QString kSaveFirst = QStringLiteral("Wollen Sie vorher speichern?");
const QString kOpenCaption = QStringLiteral("Visitenkarte öffnen");

void FillUnusualCard(CardDocument &card)
{
    card.EttType = UnusualFormat();
    card.CardW = 150000; // taken from the file, not computed from the format
    card.CardH = 90000;
    card.Zoom = 2.0;
    card.ScreenDiv = 104;
    FillEveryField(card.Obj(3), KindFigure, 0);
    FillEveryField(card.Obj(10000), KindText, 1);
}

TEST_F(CardFileWindow, OpenReplacesTheCardWithEverythingTheFileHolds)
{
    const QString file = WriteCard(QStringLiteral("karte.vis"), FillUnusualCard);
    CardDocument expected;
    FillUnusualCard(expected);
    {
        ScriptedModal none; // an empty card is not asked about
        w->OpenItNow(file);
    }
    EXPECT_EQ(w->Document().EttType, expected.EttType);
    EXPECT_EQ(w->Document().CardW, 150000);
    EXPECT_EQ(w->Document().CardH, 90000);
    EXPECT_EQ(w->Document().Zoom, 2.0);
    EXPECT_EQ(w->Document().ScreenDiv, 104.0);
    EXPECT_EQ(DescribeSlot(w->Document(), 3), DescribeSlot(expected, 3));
    EXPECT_EQ(DescribeSlot(w->Document(), 10000), DescribeSlot(expected, 10000));
    EXPECT_EQ(w->Document().CurFileName, file);
    EXPECT_EQ(w->windowTitle(), Caption(QStringLiteral("karte.vis")));
    // The format description at the bottom (the address import has an "InfoLabel" of its own).
    const auto *description = Control<QLabel>(Control<QWidget>(w.get(), "InfoPanel"), "InfoLabel");
    EXPECT_EQ(description->text(), EttDescription(expected.EttType));
    // Trunc(150000 * 2 / 104) by Trunc(90000 * 2 / 104)
    EXPECT_EQ(Control<EditorSurface>(w.get(), "PaintBox1")->size(), QSize(2884, 1730));
    EXPECT_EQ(ReadBytes(file), EncodeCard(w->Document())); // saving again writes the same bytes
}

TEST_F(CardFileWindow, OpenAsksTheSaveQuestionOnlyForACardWithObjects)
{
    const QString file = WriteCard(QStringLiteral("karte.vis"), FillUnusualCard);
    struct Case {
        QMessageBox::StandardButton answer;
        bool opened;
    };
    for (const Case c : {Case{QMessageBox::Cancel, false}, Case{QMessageBox::No, true}}) {
        NewCard();
        AddText(1);
        ScriptedModal m;
        m.message(kSaveFirst, kOpenCaption, QMessageBox::Question, kYesNoCancel, c.answer);
        w->OpenItNow(file);
        EXPECT_EQ(w->Document().Obj(3).Kind, c.opened ? KindFigure : KindFree) << c.answer;
        EXPECT_EQ(w->Document().Obj(1).Kind, c.opened ? KindFree : KindText) << c.answer;
    }
    // A card whose objects were all deleted counts as empty.
    NewCard();
    ScriptedModal none;
    w->OpenItNow(file);
    EXPECT_EQ(w->Document().CurFileName, file);
}

TEST_F(CardFileWindow, YesSavesTheOpenCardFirst)
{
    const QString file = WriteCard(QStringLiteral("karte.vis"), FillUnusualCard);
    AddText(1);
    const QString own = Path(QStringLiteral("eigene.vis"));
    ASSERT_TRUE(w->Saveit(own));
    AddText(2, 1);
    ScriptedModal m;
    m.message(kSaveFirst, kOpenCaption, QMessageBox::Question, kYesNoCancel, QMessageBox::Yes);
    const QByteArray ownNow = EncodeCard(w->Document());
    w->OpenItNow(file);
    EXPECT_EQ(ReadBytes(own), ownNow);
    EXPECT_EQ(w->Document().CurFileName, file);
}

TEST_F(CardFileWindow, OpenItemStartsInTheProgramFolder)
{
    const QString file = WriteCard(QStringLiteral("karte.vis"), FillUnusualCard);
    {
        ScriptedModal m;
        m.openFile([&](FileRequest &r) {
            EXPECT_EQ(r.directory, Path(QString()));
            EXPECT_EQ(r.filter, QStringLiteral("Visitenkarten (*.vis)"));
            return QString(); // cancelled
        });
        w->action("OpenItem")->trigger();
    }
    EXPECT_TRUE(w->Document().IsEmpty());
    ScriptedModal m;
    m.openFile([&](FileRequest &) { return file; });
    w->action("OpenItem")->trigger();
    EXPECT_EQ(w->Document().CurFileName, file);
}

TEST_F(CardFileWindow, RefusedFilesLeaveTheOpenCardAsItWas)
{
    const QString good = WriteCard(QStringLiteral("gut.vis"), FillUnusualCard);
    {
        ScriptedModal none;
        w->OpenItNow(good);
    }
    const QByteArray bytes = ReadBytes(good);
    QByteArray slotZero = bytes;
    slotZero.replace(176, 4, Le32(0)); // the first record's slot number
    QByteArray zoomZero = bytes;
    zoomZero.replace(160, 8, Le64(0.0));
    QByteArray wrongId = bytes;
    wrongId[0] = 'X';
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ordner.vis")));
    const QString notACard = QStringLiteral("Die Datei ist keine gültige Visitenkarten-Datei!");
    const QString damaged = QStringLiteral("Die Datei ist beschädigt und kann nicht geöffnet werden.");
    const QString cannotOpen = QStringLiteral("Beim Öffnen der Datei ist ein Fehler aufgetreten!");
    struct Case {
        const char *name;
        QByteArray bytes; // none: the name is used as it is
        QString text, caption;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {"falsch.vis", wrongId, notACard, QStringLiteral("Fehler: Falsches Dateiformat"), QMessageBox::Critical},
        {"kurz.vis", QByteArray(kCardFileId, 20), notACard, QStringLiteral("Fehler: Falsches Dateiformat"),
         QMessageBox::Critical},
        {"abgeschnitten.vis", bytes.left(bytes.size() - 30), damaged, QStringLiteral("Fehler: Datei beschädigt"),
         QMessageBox::Critical},
        {"ohne-null.vis", bytes.left(159) + "hintergrund.bmp", damaged, QStringLiteral("Fehler: Datei beschädigt"),
         QMessageBox::Critical},
        {"platz-null.vis", slotZero, damaged, QStringLiteral("Fehler: Datei beschädigt"), QMessageBox::Critical},
        {"zoom-null.vis", zoomZero, damaged, QStringLiteral("Fehler: Datei beschädigt"), QMessageBox::Critical},
        {"fehlt.vis", QByteArray(), cannotOpen, QStringLiteral("Fehler: Datei konnte nicht geöffnet werden"),
         QMessageBox::Information},
        {"ordner.vis", QByteArray(), cannotOpen, QStringLiteral("Fehler: Datei konnte nicht geöffnet werden"),
         QMessageBox::Information},
    };
    const QByteArray before = EncodeCard(w->Document());
    const QSize surface = Control<EditorSurface>(w.get(), "PaintBox1")->size();
    for (const Case &c : cases) {
        const QString file = Path(QString::fromLatin1(c.name));
        if (!c.bytes.isEmpty()) {
            ASSERT_TRUE(WriteBytes(file, c.bytes));
        }
        ScriptedModal m;
        m.message(kSaveFirst, kOpenCaption, QMessageBox::Question, kYesNoCancel, QMessageBox::No)
            .message(c.text, c.caption, c.icon, QMessageBox::Ok, QMessageBox::Ok);
        w->OpenItNow(file);
        EXPECT_EQ(EncodeCard(w->Document()), before) << c.name;
        EXPECT_EQ(w->Document().CurFileName, good) << c.name;
        EXPECT_EQ(w->windowTitle(), Caption(QStringLiteral("gut.vis"))) << c.name;
        EXPECT_EQ(Control<EditorSurface>(w.get(), "PaintBox1")->size(), surface) << c.name;
    }
}

TEST_F(CardFileWindow, MissingPicturesAreReportedUnderTheProductTitle)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("karten")));
    ASSERT_TRUE(WriteBmp24(Path(QStringLiteral("karten/logo.bmp")), 3, 2, [](int, int) { return 0x0000FFu; }));
    const QString file = WriteCard(QStringLiteral("karten/karte.vis"), [](CardDocument &card) {
        card.Face().BkMode = 0;
        card.Face().BkFile = QStringLiteral("C:\\Bilder\\himmel.jpg");
        Tobs &logo = card.Obj(1);
        logo.Kind = KindImage;
        logo.Data = QStringLiteral("C:\\Bilder\\logo.bmp");
        Tobs &gone = card.Obj(2);
        gone.Kind = KindImage;
        gone.Data = QStringLiteral("/nirgends/weg.png");
    });
    {
        ScriptedModal m;
        m.message(QStringLiteral("Konnte Bild (C:\\Bilder\\himmel.jpg) nicht Laden."), QStringLiteral("Kartensetzer"),
                  QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok)
            .message(QStringLiteral("Konnte Bild (/nirgends/weg.png) nicht Laden."), QStringLiteral("Kartensetzer"),
                     QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok);
        w->OpenItNow(file);
    }
    EXPECT_NE(w->Document().Obj(1).Dib().Bits, nullptr);
    EXPECT_EQ(w->Document().Obj(2).Dib().Bits, nullptr);
    EXPECT_EQ(w->Document().Obj(2).Kind, KindImage);
    EXPECT_EQ(w->Document().CurFileName, file);
    EXPECT_EQ(w->windowTitle(), Caption(QStringLiteral("karte.vis")));
}

} // namespace
