// The print tab's controls: tool bar, run fields with their limits, hints and corrections,
// "Schneidelinien" kept in the settings, the address choice and the card format request.
#include "PrintTestUtil.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolBar>

namespace {

// The default card type with only the grid changed; card size and pitch are both 10 mm, so any
// grid keeps the cards edge to edge.
TEttType Positions(int across, int down)
{
    TEttType t = DefaultEttType();
    t.AnzH = across;
    t.AnzV = down;
    t.Br = t.AH = 10;
    t.Ho = t.AV = 10;
    return t;
}

using PrintTabControls = PrintTabTest;

// The tool bar's actions are checked in order and by count, so an added, missing or reordered
// action fails.
TEST_F(PrintTabControls, ToolBarPanelAndPreviewCarryTheirNamesTextsAndLimits)
{
    MakeTab();
    struct Button {
        const char *name, *caption, *hint;
        bool enabled;
    };
    // Only the e-mail export is expected to be disabled.
    const Button buttons[] = {
        {"PrintSetupBtn", "Einrichten", "Richtet den Drucker ein", true},
        {"PrintBtn", "Drucken", "Druckt die Vistenkarte", true},
        {"KalibBtn", "Kalibrieren", "Kalibriert den Drucker", true},
        {"FormatBtn", "Kartenformat", "Verändert die Einstellungen der Größe und der Abstände", true},
        {"EMailBtn", "eMail Export", "Speichert die Visitenkarte als Bitmap", false},
    };
    const QList<QAction *> actions = Control<QToolBar>(tab.get(), "PrintToolBar")->actions();
    ASSERT_EQ(actions.size(), int(std::size(buttons)));
    for (int i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i]->objectName(), QLatin1String(buttons[i].name));
        EXPECT_EQ(actions[i]->text(), QString::fromUtf8(buttons[i].caption));
        EXPECT_EQ(actions[i]->statusTip(), QString::fromUtf8(buttons[i].hint));
        EXPECT_EQ(actions[i]->isEnabled(), buttons[i].enabled) << buttons[i].name;
    }
    struct Field {
        const char *name, *label, *hint;
        int min, max, value;
    };
    // Minimum, maximum and starting value of each run field, together with its tool tip and its
    // label.
    const Field fields[] = {
        {"UsedED", "Schon benutzte:", "Schon bedruckte Positionen festlegen", 0, 100, 0},
        {"KopiesED", "Kopien:", "Anzahl der Kopien festlegen", 1, 1000, 10},
        {"PageEd", "Gezeigte Seite:", "Anzahl der Kopien festlegen", 1, 1000, 1},
    };
    for (const Field &f : fields) {
        auto *e = Control<QSpinBox>(tab.get(), f.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->minimum(), f.min) << f.name;
        EXPECT_EQ(e->maximum(), f.max) << f.name;
        EXPECT_EQ(e->value(), f.value) << f.name;
        EXPECT_EQ(e->toolTip(), QString::fromUtf8(f.hint)) << f.name;
        bool labelled = false;
        // A field counts as labelled only if a label with that exact text has the field as its
        // buddy.
        for (auto *l : tab->findChildren<QLabel *>()) labelled |= l->text() == QString::fromUtf8(f.label) && l->buddy() == e;
        EXPECT_TRUE(labelled) << f.label;
    }
    EXPECT_EQ(Control<QGroupBox>(tab.get(), "AdrGroup")->title(), QStringLiteral("Adressen"));
    struct Choice {
        const char *name, *caption;
        bool checked;
    };
    for (const Choice &c : {Choice{"AktAdrBtn", "Aktuelle Adresse", true}, Choice{"AlleAdrBtn", "Alle Adressen", false},
                            Choice{"AuswahlAdrBtn", "Ausgewählte Adressen…", false}}) {
        auto *b = Control<QRadioButton>(tab.get(), c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(b->isChecked(), c.checked) << c.name;
        // The three address choices must sit inside the "Adressen" group box.
        EXPECT_EQ(b->parent(), Control<QGroupBox>(tab.get(), "AdrGroup")) << c.name;
    }
    EXPECT_EQ(Control<QPushButton>(tab.get(), "PdfBtn")->text(), QStringLiteral("Als PDF speichern..."));
    EXPECT_EQ(Control<QCheckBox>(tab.get(), "SchneidBtn")->text(), QStringLiteral("Schneidelinien"));
    EXPECT_FALSE(Control<QCheckBox>(tab.get(), "SchneidBtn")->isChecked());
    EXPECT_EQ(Control<QPushButton>(tab.get(), "ZoominBtn")->text(), QStringLiteral("Vergrößern"));
    EXPECT_EQ(Control<QPushButton>(tab.get(), "ZoominBtn")->toolTip(), QStringLiteral("Vergrößert die Druckvorschau"));
    EXPECT_EQ(Control<QPushButton>(tab.get(), "ZoomOutBtn")->text(), QStringLiteral("Verkleinern"));
    EXPECT_EQ(Control<QPushButton>(tab.get(), "ZoomOutBtn")->toolTip(), QStringLiteral("Verkleinert die Druckvorschau"));
    // 35 is the preview resolution that ExpectedCorner is given in the starter catalogue tests.
    EXPECT_EQ(tab->PreviewResolution(), 35);
    auto *scroll = Control<QScrollArea>(tab.get(), "ScrollBox2");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->widget(), Control<QWidget>(tab.get(), "VPaint"));
}

// A 2 × 5 grid gives ten positions per sheet, the numbers the corrections below are worked from.
TEST_F(PrintTabControls, RunFieldsAreCorrectedAsTheyChange)
{
    UseFormat(Positions(2, 5));
    MakeTab();
    // Used 12 on ten positions becomes 9; the handler's own correction repaints.
    Control<QSpinBox>(tab.get(), "UsedED")->setValue(12);
    EXPECT_EQ(Control<QSpinBox>(tab.get(), "UsedED")->value(), 9);
    // Shown is lowered to the pages and never raised again.
    Control<QSpinBox>(tab.get(), "UsedED")->setValue(0);
    // 30 copies on ten positions make three sheets, so page 3 can be shown.
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(30);
    Control<QSpinBox>(tab.get(), "PageEd")->setValue(3);
    EXPECT_EQ(Control<QSpinBox>(tab.get(), "PageEd")->value(), 3);
    // 15 copies make two sheets, so the shown page drops from 3 to 2.
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(15);
    EXPECT_EQ(Control<QSpinBox>(tab.get(), "PageEd")->value(), 2);
    // Going back to three sheets leaves the shown page at 2.
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(30);
    EXPECT_EQ(Control<QSpinBox>(tab.get(), "PageEd")->value(), 2);
    // A page beyond the last sheet is lowered to 3, the last one.
    Control<QSpinBox>(tab.get(), "PageEd")->setValue(9);
    EXPECT_EQ(Control<QSpinBox>(tab.get(), "PageEd")->value(), 3);

    // 50 x 50 positions: the field itself stops at 100.
    UseFormat(Positions(50, 50));
    tab->RepaintPreview();
    Control<QSpinBox>(tab.get(), "UsedED")->setValue(250);
    EXPECT_EQ(Control<QSpinBox>(tab.get(), "UsedED")->value(), 100);

    // A format with fewer positions: the next repaint corrects Used.
    Control<QSpinBox>(tab.get(), "UsedED")->setValue(8);
    // Changing the format does not correct the field by itself; only the next repaint lowers 8 to
    // 4 - 1 = 3.
    UseFormat(Positions(2, 2));
    EXPECT_EQ(Control<QSpinBox>(tab.get(), "UsedED")->value(), 8);
    tab->RepaintPreview();
    EXPECT_EQ(Control<QSpinBox>(tab.get(), "UsedED")->value(), 3);
    // 1 x 1: Used is 0, every copy a sheet of its own.
    UseFormat(Positions(1, 1));
    Control<QSpinBox>(tab.get(), "KopiesED")->setValue(4);
    Control<QSpinBox>(tab.get(), "PageEd")->setValue(4);
    tab->RepaintPreview();
    EXPECT_EQ(Control<QSpinBox>(tab.get(), "UsedED")->value(), 0);
    EXPECT_EQ(Control<QSpinBox>(tab.get(), "PageEd")->value(), 4);
    // All three fields as the tab hands them to a run.
    EXPECT_EQ(tab->Run(), (RunFields{0, 4, 4}));
}

// Each click flips the box, and a new tab must show the state the previous tab left behind.
TEST_F(PrintTabControls, CuttingLinesSettingOutlivesTheTab)
{
    MakeTab();
    Control<QCheckBox>(tab.get(), "SchneidBtn")->click();
    tab.reset();
    MakeTab();
    EXPECT_TRUE(Control<QCheckBox>(tab.get(), "SchneidBtn")->isChecked());
    Control<QCheckBox>(tab.get(), "SchneidBtn")->click();
    tab.reset();
    MakeTab();
    EXPECT_FALSE(Control<QCheckBox>(tab.get(), "SchneidBtn")->isChecked());
}

// The button only emits a signal; changing the format is left to whoever receives it.
TEST_F(PrintTabControls, CardFormatButtonAsksTheMainWindow)
{
    MakeTab();
    QSignalSpy spy(tab.get(), &PrintTab::formatRequested);
    Control<QAction>(tab.get(), "FormatBtn")->trigger();
    EXPECT_EQ(spy.count(), 1);
}

} // namespace
