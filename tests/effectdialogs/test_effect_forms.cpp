// The effects and transparency dialogs: presets from the object, typed distances, working colours, OK and cancel.
#include "ScriptedModal.h"

#include "widgets/DecimalSpinBox.h"
#include "document/core/CardFile.h"
#include "editor/dialogs/TEffektForm.h"
#include "editor/dialogs/TTransForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A text object whose effect fields all differ from the defaults and from each other.
CardObject TextObject()
{
    CardObject o;
    o.Slot = 4;
    o.Kind = 2;
    o.Color = 0x000000FF;
    o.Color2 = 0x00123456;   // outline colour
    o.FillMode = 0x00654321; // shadow colour
    o.Outline = true;
    o.Shadow = false;
    o.ShadowDX = 7;
    o.ShadowDY = -3;
    o.Data = QStringLiteral("Erika");
    return o;
}

// An image object with a key colour.
CardObject ImageObject()
{
    // LineWidth carries the key colour. 0x0000FF00 opens the colour dialog as QColor(0, 255, 0),
    // which shows the byte order used by the colour fields: red is the low byte and blue the
    // third.
    CardObject o;
    o.Slot = 9;
    o.Kind = 3;
    o.Transparent = true;
    o.AutoTransp = false;
    o.LineWidth = 0x0000FF00;
    o.Data = QStringLiteral("logo.png");
    return o;
}

// Before Preset, both distance fields show 5. TextObject stores 7 and -3, so the later checks
// prove that Preset copied them.
TEST(EffektForm, CaptionsAndPresetsFromTheObject)
{
    ScriptedModal modal;
    TEffektForm form(modal);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Effekte"));
    EXPECT_EQ(form.UmrCheck->text(), QStringLiteral("Umrandung"));
    EXPECT_EQ(form.SchattCheck->text(), QStringLiteral("Schatten"));
    EXPECT_EQ(form.OutlineColorBtn->text(), QStringLiteral("Farbe"));
    EXPECT_EQ(form.ShadowColorBtn->text(), QStringLiteral("Farbe"));
    EXPECT_EQ(form.AbbrechenBtn->text(), QStringLiteral("A&bbrechen"));
    // The group titles are collected in child order, so the expected list also fixes Umrandung
    // ahead of Schatten.
    QStringList groups;
    for (const QGroupBox *group : form.findChildren<QGroupBox *>()) groups << group->title();
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Umrandung"), QStringLiteral("Schatten")}));
    QStringList labels;
    for (const QLabel *label : form.findChildren<QLabel *>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Entfernung Horizontal:")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Entfernung Vertikal:")));
    EXPECT_EQ(form.ShadowDXField->value(), 5);
    EXPECT_EQ(form.ShadowDYField->value(), 5);

    // Preset fills the check boxes, both working colours and both distances from the object's
    // fields.
    const CardObject o = TextObject();
    form.Preset(o);
    EXPECT_TRUE(form.UmrCheck->isChecked());
    EXPECT_FALSE(form.SchattCheck->isChecked());
    EXPECT_EQ(form.OutlineColor(), 0x00123456u);
    EXPECT_EQ(form.ShadowColor(), 0x00654321u);
    EXPECT_EQ(form.ShadowDXField->value(), 7);
    EXPECT_EQ(form.ShadowDYField->value(), -3);
}

// OK without touching anything gives back exactly what went in, also for stored values the
// fields would not offer themselves.
TEST(EffektForm, OkWithoutChangesKeepsEveryField)
{
    CardObject unusual = TextObject();
    // -1 is 0xFFFFFFFF. Neither the colour dialog nor the spin boxes would produce such values,
    // yet OK must hand them back untouched.
    unusual.FillMode = -1; // a colour with its high byte set
    unusual.Color2 = 0xFF000000u;
    unusual.ShadowDX = 250000;
    unusual.ShadowDY = -250000;
    // Both the ordinary object and the unusual one must come back equal, field for field, after a
    // bare OK.
    for (const CardObject &before : {TextObject(), unusual}) {
        ScriptedModal modal;
        modal.form(QStringLiteral("TEffektForm"), [](QDialog *d) {
            static_cast<TEffektForm *>(d)->OkBtn->click();
            return d->result();
        });
        CardObject object = before;
        EXPECT_TRUE(EditTextEffects(modal, nullptr, object));
        EXPECT_EQ(object, before);
    }
}

// One text typed into both distance fields, with the whole number that must be stored for it.
struct DistanceCase {
    const char *typed; // into both distance fields
    int32_t stored;
};

// Distances are decimal numbers with "," or "." and are stored truncated toward zero.
const DistanceCase kDistanceCases[] = {
    {"2.9", 2}, {"2,9", 2}, {"-2,9", -2}, {"0,99", 0}, {"12", 12}, {"7,5", 7}, {"-0.5", 0},
};

TEST(EffektForm, TypedDistancesAreStoredTruncated)
{
    // Traced: "2,9" and "2.9" store 2, "-2,9" stores -2, and "-0.5" stores 0, because truncation
    // goes toward zero rather than down.
    for (const DistanceCase &c : kDistanceCases) {
        SCOPED_TRACE(c.typed);
        ScriptedModal modal;
        modal.form(QStringLiteral("TEffektForm"), [&](QDialog *d) {
            auto *form = static_cast<TEffektForm *>(d);
            for (DecimalSpinBox *field : {form->ShadowDXField, form->ShadowDYField}) {
                field->setFocus();
                // Selecting all first means the typed text replaces the preset 7 or -3 instead of
                // being added to it.
                field->selectAll();
                QTest::keyClicks(field, QString::fromLatin1(c.typed));
            }
            form->SchattCheck->setChecked(true);
            form->OkBtn->click(); // no Return after typing: what is typed counts
            return d->result();
        });
        CardObject object = TextObject();
        EXPECT_TRUE(EditTextEffects(modal, nullptr, object));
        EXPECT_EQ(object.ShadowDX, c.stored);
        EXPECT_EQ(object.ShadowDY, c.stored);
        EXPECT_TRUE(object.Shadow);
        // The outline stays on because TextObject already had it and this test never touches it.
        EXPECT_TRUE(object.Outline);
    }
}

struct ColorCase {
    const char *what;
    bool shadowButton;     // BitBtn2 instead of BitBtn1
    bool colorDialogOk;    // OK in the colour dialog
    bool formOk;           // OK in the form
};

// The rows cover both buttons with the colour dialog accepted or cancelled, and then a form cancel
// after an accepted colour.
const ColorCase kColorCases[] = {
    {"outline colour chosen, OK", false, true, true},
    {"shadow colour chosen, OK", true, true, true},
    {"outline colour dialog cancelled, OK", false, false, true},
    {"shadow colour dialog cancelled, OK", true, false, true},
    {"outline colour chosen, then cancel", false, true, false},
    {"shadow colour chosen, then cancel", true, true, false},
};

// Each "Farbe" opens the colour dialog with its own working colour; only OK there changes it,
// and only OK of the form stores it.
TEST(EffektForm, ColourButtonsWorkOnTheirOwnWorkingColour)
{
    // The colour is stored as 0x00BBGGRR: blue 30 = 0x1E, green 200 = 0xC8 and red 10 = 0x0A.
    const QColor picked(10, 200, 30); // 0x001EC80A
    for (const ColorCase &c : kColorCases) {
        SCOPED_TRACE(c.what);
        const CardObject before = TextObject();
        ScriptedModal modal;
        modal.form(QStringLiteral("TEffektForm"), [&](QDialog *d) {
            auto *form = static_cast<TEffektForm *>(d);
            (c.shadowButton ? form->ShadowColorBtn : form->OutlineColorBtn)->click();
            (c.formOk ? form->OkBtn : form->AbbrechenBtn)->click();
            return d->result();
        });
        // The single button click uses up this one colour script. It checks that the dialog opens
        // on that button's own colour: the shadow colour 0x00654321 shows as (0x21, 0x43, 0x65).
        modal.color([&](QColor &color) {
            EXPECT_EQ(color, c.shadowButton ? QColor(0x21, 0x43, 0x65) : QColor(0x56, 0x34, 0x12));
            color = picked;
            return c.colorDialogOk;
        });
        CardObject object = before;
        EXPECT_EQ(EditTextEffects(modal, nullptr, object), c.formOk);
        CardObject expected = before;
        // Only OK in both the colour dialog and the form changes anything, and then only the field
        // behind the button that was clicked.
        if (c.formOk && c.colorDialogOk) {
            if (c.shadowButton)
                expected.FillMode = 0x001EC80A;
            else
                expected.Color2 = 0x001EC80A;
        }
        EXPECT_EQ(object, expected);
    }
}

// Cancel keeps the object whatever was changed inside: check boxes, distances, both colours.
TEST(EffektForm, CancelAfterEveryKindOfChangeKeepsTheObject)
{
    // The form's cancel button and its close box must both discard every change.
    for (bool closeBox : {false, true}) {
        ScriptedModal modal;
        modal.form(QStringLiteral("TEffektForm"), [&](QDialog *d) {
            auto *form = static_cast<TEffektForm *>(d);
            form->UmrCheck->setChecked(false);
            form->SchattCheck->setChecked(true);
            form->ShadowDXField->setValue(42.7);
            form->ShadowDYField->setValue(-8);
            form->OutlineColorBtn->click();
            form->ShadowColorBtn->click();
            if (closeBox)
                form->close();
            else
                form->AbbrechenBtn->click();
            return d->result();
        });
        // The two colour scripts are used up in click order: red for the outline button, then blue
        // for the shadow button.
        modal.color([](QColor &color) { color = Qt::red; return true; });
        modal.color([](QColor &color) { color = Qt::blue; return true; });
        CardObject object = TextObject();
        EXPECT_FALSE(EditTextEffects(modal, nullptr, object));
        EXPECT_EQ(object, TextObject());
    }
}

TEST(TransForm, CaptionsAndPresetsFromTheObject)
{
    ScriptedModal modal;
    TTransForm form(modal);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Transparenz"));
    EXPECT_EQ(form.TransCheck->text(), QStringLiteral("Transparente Farbe"));
    EXPECT_EQ(form.KeyColorBtn->text(), QStringLiteral("Farbe"));
    EXPECT_EQ(form.AutoCheck->text(), QStringLiteral("Benutze Farbe des linken unteren Pixels"));
    EXPECT_EQ(form.AbbrechenBtn->text(), QStringLiteral("A&bbrechen"));
    // The object's check box values are flipped before Preset, so the checks prove the boxes
    // follow the object rather than their defaults.
    CardObject o = ImageObject();
    o.AutoTransp = true;
    o.Transparent = false;
    form.Preset(o);
    EXPECT_FALSE(form.TransCheck->isChecked());
    EXPECT_TRUE(form.AutoCheck->isChecked());
    EXPECT_EQ(form.KeyColor(), 0x0000FF00u);
}

struct KeyCase {
    const char *what;
    bool colorDialogOk;
    bool formOk;
    bool closeBox; // the form closed with its close box instead of "A&bbrechen"
};

const KeyCase kKeyCases[] = {
    {"colour chosen, OK", true, true, false},
    {"colour dialog cancelled, OK", false, true, false},
    {"colour chosen, then cancel", true, false, false},
    {"colour chosen, then close box", true, false, true},
};

// ImageObject has Transparent set and AutoTransp cleared, and the script flips both. On OK both
// flips are stored. The key colour (0x11, 0x22, 0x33) is stored as 0x00332211 only if the colour
// dialog was also accepted.
TEST(TransForm, KeyColourAndCheckBoxesAreStoredOnlyOnOk)
{
    for (const KeyCase &c : kKeyCases) {
        SCOPED_TRACE(c.what);
        ScriptedModal modal;
        modal.form(QStringLiteral("TTransForm"), [&](QDialog *d) {
            auto *form = static_cast<TTransForm *>(d);
            form->TransCheck->setChecked(false);
            form->AutoCheck->setChecked(true);
            form->KeyColorBtn->click();
            if (c.formOk)
                form->OkBtn->click();
            else if (c.closeBox)
                form->close();
            else
                form->AbbrechenBtn->click();
            return d->result();
        });
        modal.color([&](QColor &color) {
            EXPECT_EQ(color, QColor(0, 255, 0)); // preset with the key colour
            color = QColor(0x11, 0x22, 0x33);
            return c.colorDialogOk;
        });
        CardObject object = ImageObject();
        EXPECT_EQ(EditTransparency(modal, nullptr, object), c.formOk);
        CardObject expected = ImageObject();
        if (c.formOk) {
            expected.Transparent = false;
            expected.AutoTransp = true;
            if (c.colorDialogOk) expected.LineWidth = 0x00332211;
        }
        EXPECT_EQ(object, expected);
    }
}

} // namespace
