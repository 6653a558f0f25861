// The background dialog: layouts, every way of closing, "Keins", opening pictures, failed loads and who frees which picture.
#include "BackgroundTestUtil.h"

#include "document/core/CardDocument.h"
#include "document/core/CardFile.h"

#include <QGroupBox>
#include <QTest>

#include <vector>

namespace {

enum class Closing { Zurueck, CloseBox, Escape };

void Close(Tbkgndform *form, Closing closing)
{
    switch (closing) {
    case Closing::Zurueck: form->ZurueckBtn->click(); break;
    case Closing::CloseBox: form->close(); break;
    case Closing::Escape: QTest::keyClick(form, Qt::Key_Escape); break;
    }
}

TEST_F(BackgroundTest, CaptionsHintsAndTheLayoutCheckedAtCreation)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Hintergrundbild auswählen"));
    EXPECT_EQ(form->OpenBtn->text(), QStringLiteral("Ö&ffnen..."));
    EXPECT_EQ(form->OpenBtn->toolTip(), QStringLiteral("Öffnet ein Hintergrundbild"));
    EXPECT_EQ(form->NoBkGndBtn->text(), QStringLiteral("&Keins"));
    EXPECT_EQ(form->NoBkGndBtn->toolTip(), QStringLiteral("Kein Hintergrundbild auswählen..."));
    EXPECT_EQ(form->ZurueckBtn->text(), QStringLiteral("&Zurück"));
    EXPECT_EQ(form->ZurueckBtn->toolTip(), QStringLiteral("Zurück zum Hauptprogramm..."));
    EXPECT_EQ(form->Einstellungen->title(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(form->Einstellungen->toolTip(), QStringLiteral("Wählen Sie die gewünschte Anordnung des Hintergrundbildes"));
    const char *const captions[] = {"Angepasst an Karte", "Zentriert kleiner", "Zentriert größer",
                                    "Nebeneinander (Kacheln)"};
    for (int mode = 0; mode < 4; ++mode) {
        const QByteArray name = QByteArray("RadioButton") + QByteArray::number(mode + 1);
        auto *radio = Control<QRadioButton>(form.get(), name.constData());
        ASSERT_NE(radio, nullptr);
        EXPECT_EQ(radio->text(), QString::fromUtf8(captions[mode]));
        EXPECT_EQ(radio->isChecked(), mode == 2) << name.constData();
    }
    EXPECT_EQ(form->CheckedLayout(), 2);
}

// Each showing checks the card's layout; a value outside 0..3 leaves the last one checked.
TEST_F(BackgroundTest, ShowingChecksTheCardsLayoutOrKeepsTheLastOne)
{
    // The same form serves every step, so "the last one" carries over between steps. Traced in
    // order: -1 keeps the initial 2, 1 checks 1, 7 is out of range and keeps 1, 3 checks 3, -1
    // keeps 3, and 0 checks 0.
    const struct {
        int32_t cardMode;
        int32_t checked;
    } steps[] = {{-1, 2}, {1, 1}, {7, 1}, {3, 3}, {-1, 3}, {0, 0}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.cardMode);
        // A fresh script for each step covers that step's single showing of the dialog.
        ScriptedModal modal;
        modal.form(QStringLiteral("Tbkgndform"), [&](QDialog *d) {
            EXPECT_EQ(static_cast<Tbkgndform *>(d)->CheckedLayout(), step.checked);
            Close(static_cast<Tbkgndform *>(d), Closing::Zurueck);
            return d->result();
        });
        // The choice borrows the card's picture. After a plain "Zurück" it must still point at
        // that picture and must not own it.
        CardBackgroundChoice choice(step.cardMode, QStringLiteral("karte.png"), card.rec);
        // The result is "changed" exactly when the card's layout differs from the one left
        // checked. For example, {7, 1} returns true and sets BkMode to 1, while {1, 1} returns
        // false.
        EXPECT_EQ(ChooseBackground(modal, *form, choice), step.cardMode != step.checked);
        EXPECT_EQ(choice.BkMode, step.checked);
        EXPECT_EQ(choice.BkFile, QStringLiteral("karte.png"));
        EXPECT_TRUE(SameDibPicture(choice.BkDib(), card.rec));
        EXPECT_FALSE(choice.OwnsPicture());
    }
}

// The close box and Escape apply the chosen layout just like "Zurück"; "Keins" gives no
// background whatever is checked.
TEST_F(BackgroundTest, EveryWayOfClosingApplies)
{
    // There are 3 closings × 4 layouts × 2 Keins settings, which gives 24 runs, each with its own
    // script and choice.
    for (Closing closing : {Closing::Zurueck, Closing::CloseBox, Closing::Escape}) {
        for (int mode = 0; mode < 4; ++mode) {
            for (bool keins : {false, true}) {
                SCOPED_TRACE(testing::Message() << "closing " << int(closing) << ", layout " << mode << ", Keins " << keins);
                ScriptedModal modal;
                modal.form(QStringLiteral("Tbkgndform"), [&](QDialog *d) {
                    auto *f = static_cast<Tbkgndform *>(d);
                    // "Keins" is clicked before the layout button, so the expectations show that a
                    // later layout click does not bring the background back.
                    if (keins) f->NoBkGndBtn->click();
                    f->LayoutButtons[size_t(mode)]->click();
                    Close(f, closing);
                    return d->result();
                });
                CardBackgroundChoice choice(1, QStringLiteral("karte.png"), card.rec);
                // The choice starts with layout 1. So only layout 1 without "Keins" reports no
                // change, and every other run reports one.
                EXPECT_EQ(ChooseBackground(modal, *form, choice), keins || mode != 1);
                EXPECT_EQ(choice.BkMode, keins ? -1 : mode);
                EXPECT_EQ(choice.BkFile, keins ? QString() : QStringLiteral("karte.png"));
                EXPECT_EQ(choice.BkDib().Bits, keins ? nullptr : card.rec.Bits);
                EXPECT_FALSE(choice.OwnsPicture());
                // The card's own picture is never freed by the dialog, "Keins" or not.
                EXPECT_EQ(PictureSize(card.rec), QSize(60, 60));
            }
        }
    }
}

// One row of the opening script. Its actions are played in order inside the dialog, and each file
// action also queues one chooser answer.
struct OpenCase {
    const char *what;
    std::vector<const char *> actions; // a file to open ("" = chooser cancelled), or "keins"
    Closing closing;
    const char *file;      // BkFile afterwards
    QSize picture;         // size of the resulting picture, empty = none
    bool cardPicture;      // the resulting picture is the card's own (borrowed)
    int32_t mode;
    bool changed;
};

// The last row opens karte.png again: it loads a fresh copy that the choice owns, not the card's
// record, so it counts as changed under the same name. After "Keins", a failed load keeps the
// state before it, which is no picture.
const OpenCase kOpenCases[] = {
    {"new picture, Zurück", {"wiese.png"}, Closing::Zurueck, "wiese.png", QSize(120, 80), false, 2, true},
    {"new picture, close box", {"wiese.png"}, Closing::CloseBox, "wiese.png", QSize(120, 80), false, 2, true},
    {"two pictures in a row", {"wiese.png", "turm.png"}, Closing::Zurueck, "turm.png", QSize(40, 90), false, 2, true},
    {"new picture, then Keins", {"wiese.png", "keins"}, Closing::Escape, "", QSize(), false, -1, true},
    {"Keins, then a new picture", {"keins", "turm.png"}, Closing::CloseBox, "turm.png", QSize(40, 90), false, 2, true},
    {"unreadable picture keeps the card's with its name", {"kaputt.png"}, Closing::Zurueck, "karte.png", QSize(60, 60), true, 2, false},
    {"unreadable after a new one keeps the new", {"wiese.png", "kaputt.png"}, Closing::CloseBox, "wiese.png", QSize(120, 80), false, 2, true},
    {"missing file after Keins leaves none", {"keins", "fehlt.png"}, Closing::Zurueck, "", QSize(), false, -1, true},
    {"chooser cancelled", {""}, Closing::Zurueck, "karte.png", QSize(60, 60), true, 2, false},
    {"the card's own file again", {"karte.png"}, Closing::Zurueck, "karte.png", QSize(60, 60), false, 2, true},
};

// Pictures loaded inside are the choice's, freed by it unless taken; pictures dropped inside
// are freed at once; the card's picture is never freed. The sanitizers check the rest.
TEST_F(BackgroundTest, OpeningPicturesAndWhoOwnsThem)
{
    for (const OpenCase &c : kOpenCases) {
        SCOPED_TRACE(c.what);
        ScriptedModal modal;
        modal.form(QStringLiteral("Tbkgndform"), [&](QDialog *d) {
            auto *f = static_cast<Tbkgndform *>(d);
            // Each OpenBtn click uses up the next queued chooser answer and, for a file that fails
            // to load, the next queued error message. Clicks and answers therefore have to line up
            // one to one.
            for (const char *action : c.actions) {
                if (QByteArray(action) == "keins")
                    f->NoBkGndBtn->click();
                else
                    f->OpenBtn->click();
            }
            Close(f, c.closing);
            return d->result();
        });
        // The answers are queued in the order the dialog raises them. "keins" raises nothing, so
        // it is skipped.
        for (const char *action : c.actions) {
            const QString name = QString::fromUtf8(action);
            if (name == QLatin1String("keins")) continue;
            ChooserAnswers(modal, name);
            // Only these two names fail to load: kaputt.png holds text rather than a picture, and
            // fehlt.png is never created by SetUp.
            if (name == QLatin1String("kaputt.png") || name == QLatin1String("fehlt.png")) ExpectNotLoadedMessage(modal, name);
        }
        // The starting layout is 2 and no case clicks a layout button. Every case that keeps a
        // background therefore ends with mode 2.
        CardBackgroundChoice choice(2, QStringLiteral("karte.png"), card.rec);
        EXPECT_EQ(ChooseBackground(modal, *form, choice), c.changed);
        EXPECT_EQ(choice.BkMode, c.mode);
        EXPECT_EQ(choice.BkFile, QString::fromUtf8(c.file));
        EXPECT_EQ(PictureSize(choice.BkDib()), c.picture);
        EXPECT_EQ(SameDibPicture(choice.BkDib(), card.rec), c.cardPicture);
        // The choice owns a picture exactly when one is left and it is not the card's borrowed
        // one.
        EXPECT_EQ(choice.OwnsPicture(), !c.picture.isEmpty() && !c.cardPicture);
        // The form keeps nothing once closed.
        EXPECT_EQ(form->WorkingPicture().Bits, nullptr);
        // The card's 60×60 picture must still be readable, which shows the dialog never freed it.
        EXPECT_EQ(PictureSize(card.rec), QSize(60, 60));
    }
}

// A choice still owning a picture may go into the dialog again: kept when nothing changes,
// freed once by "Keins".
TEST_F(BackgroundTest, ChoiceOwningAPictureShownAgain)
{
    // One choice goes through three showings in turn. Its owned picture carries from each showing
    // into the next.
    CardBackgroundChoice choice(2, QStringLiteral("karte.png"), card.rec);
    {
        ScriptedModal modal;
        modal.form(QStringLiteral("Tbkgndform"), [](QDialog *d) {
            static_cast<Tbkgndform *>(d)->OpenBtn->click();
            static_cast<Tbkgndform *>(d)->ZurueckBtn->click();
            return d->result();
        });
        ChooserAnswers(modal, QStringLiteral("wiese.png"));
        ASSERT_TRUE(ChooseBackground(modal, *form, choice));
        ASSERT_TRUE(choice.OwnsPicture());
    }
    // A copy of the record is kept so that the next showing can be checked to keep this very
    // picture, not merely an equal one.
    const DibRecord loaded = choice.BkDib();
    {
        ScriptedModal modal;
        // The script closes without clicking anything. Nothing changes, so the result is false and
        // the owned picture is neither freed nor replaced.
        modal.form(QStringLiteral("Tbkgndform"), [](QDialog *d) { return d->result(); });
        EXPECT_FALSE(ChooseBackground(modal, *form, choice));
        EXPECT_TRUE(SameDibPicture(choice.BkDib(), loaded));
        EXPECT_TRUE(choice.OwnsPicture());
    }
    {
        ScriptedModal modal;
        modal.form(QStringLiteral("Tbkgndform"), [](QDialog *d) {
            // "Keins" frees the owned picture. Afterwards the choice owns nothing, so destroying
            // it frees nothing a second time.
            static_cast<Tbkgndform *>(d)->NoBkGndBtn->click();
            return d->result();
        });
        EXPECT_TRUE(ChooseBackground(modal, *form, choice));
        EXPECT_EQ(choice.BkDib().Bits, nullptr);
        EXPECT_FALSE(choice.OwnsPicture());
    }
}

// The caller's side of the contract: the choice goes into the document, a taken picture
// becomes the document's, the document's old picture is freed when nothing uses it.
void PutIntoDocument(CardDocument &doc, CardBackgroundChoice &choice)
{
    // The old record is copied before it is overwritten, so it can still be freed afterwards.
    DibRecord old = doc.Face().BkDib;
    doc.Face().BkMode = choice.BkMode;
    doc.Face().BkFile = choice.BkFile;
    // Taking the picture hands ownership to the document. Otherwise BkDib is the document's own
    // picture handed back, or no picture at all.
    doc.Face().BkDib = choice.OwnsPicture() ? choice.TakePicture() : choice.BkDib();
    // The old picture is freed only when it differs from the new one. After an unchanged or failed
    // choice, both are the document's own picture, and freeing it would leave the document
    // pointing at freed memory.
    if (!SameDibPicture(old, doc.Face().BkDib)) deldib(&old);
}

// A picture that cannot be read is reported and the document keeps the background it had,
// picture and name together: the saved card reopens with exactly what was shown.
TEST_F(BackgroundTest, UnreadablePictureKeepsTheBackgroundTheCardHad)
{
    // The document starts with layout 1 and karte.png, loaded into its own record.
    CardDocument doc;
    doc.ComputeCardSize();
    doc.Face().BkMode = 1;
    doc.Face().BkFile = QStringLiteral("karte.png");
    Load("karte.png", doc.Face().BkDib);

    // Traced: kaputt.png after wiese.png keeps wiese.png together with its name, "Keins" clears
    // both, and fehlt.png then finds nothing to keep.
    const struct {
        const char *open; // "" = "Keins"
        const char *savedFile;
        QSize picture;
    } steps[] = {
        {"wiese.png", "wiese.png", QSize(120, 80)},
        {"kaputt.png", "wiese.png", QSize(120, 80)},
        {"turm.png", "turm.png", QSize(40, 90)},
        {"", "", QSize()},
        {"fehlt.png", "", QSize()},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.open);
        const QString name = QString::fromUtf8(step.open);
        ScriptedModal modal;
        modal.form(QStringLiteral("Tbkgndform"), [&](QDialog *d) {
            auto *f = static_cast<Tbkgndform *>(d);
            (name.isEmpty() ? f->NoBkGndBtn : f->OpenBtn)->click();
            return d->result();
        });
        if (!name.isEmpty()) ChooserAnswers(modal, name);
        const bool unreadable = QByteArray(step.open) == "kaputt.png" || QByteArray(step.open) == "fehlt.png";
        if (unreadable) ExpectNotLoadedMessage(modal, name);

        // Each step builds its choice from the document, so it starts exactly where the previous
        // step left off.
        CardBackgroundChoice choice(doc.Face().BkMode, doc.Face().BkFile, doc.Face().BkDib);
        // An unreadable file changes nothing, so only readable files and "Keins" report a change.
        EXPECT_EQ(ChooseBackground(modal, *form, choice), !unreadable);
        PutIntoDocument(doc, choice);
        EXPECT_EQ(PictureSize(doc.Face().BkDib), step.picture);

        CardFileContent saved;
        // Encoding and decoding the document checks what a saved card would reopen with.
        ASSERT_EQ(DecodeCard(EncodeCard(doc), saved), CardReadStatus::Ok);
        EXPECT_EQ(saved.BkFile, QString::fromUtf8(step.savedFile));
        // No layout is clicked, so a saved background keeps layout 1. No picture means -1.
        EXPECT_EQ(saved.BkMode, step.picture.isEmpty() ? -1 : 1);
    }
}

} // namespace
