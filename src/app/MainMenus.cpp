// Menus, tool bars and the tab pages of the main window.
#include "app/TSDIAppForm.h"

#include "app/Icons.h"
#include "editor/EditorSurface.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct MenuItem {
    const char *name;     // object name, after the command's handler
    const char *caption;
    const char *shortcut; // empty: none
    const char *hint;
};

QAction *MakeAction(QObject *parent, const MenuItem &item)
{
    auto *a = new QAction(QString::fromUtf8(item.caption), parent);
    a->setObjectName(QLatin1String(item.name));
    if (*item.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
    a->setStatusTip(QString::fromUtf8(item.hint));
    a->setToolTip(QString::fromUtf8(item.hint));
    return a;
}

// A tool-bar button with caption and hint; buttons of commands still to come are disabled.
QAction *ToolButton(QToolBar *bar, const char *name, const char *caption, const char *hint, bool enabled)
{
    QAction *a = bar->addAction(QString::fromUtf8(caption));
    a->setObjectName(QLatin1String(name));
    a->setStatusTip(QString::fromUtf8(hint));
    a->setToolTip(QString::fromUtf8(hint));
    a->setEnabled(enabled);
    if (QWidget *w = bar->widgetForAction(a)) {
        w->setObjectName(QLatin1String(name));
        w->setStatusTip(QString::fromUtf8(hint));
    }
    return a;
}

} // namespace

QAction *TSDIAppForm::action(const char *objectName) const
{
    return findChild<QAction *>(QLatin1String(objectName));
}

void TSDIAppForm::BuildMenus()
{
    static const MenuItem fileItems[] = {
        {"Neu1", "&Neu...", "Ctrl+N", "Neue Visitenkarte erstellen"},
        {"OpenItem", "Ö&ffnen...", "Ctrl+O", "Visitenkarte öffnen"},
        {"SaveItem", "&Speichern", "Ctrl+S", "Aktuelle Visitenkarte speichern"},
        {"Speichernunter1", "Speichern &unter...", "Ctrl+U", "Aktuelle Visitenkarte unter speziellem Namen speichern"},
        {nullptr, nullptr, nullptr, nullptr},
        {"Scannerauswhlen1", "Scanner auswählen...", "", "Läßt sie den aktiven Scanner auswählen"},
        {"Bildeinscanne1", "Bild einscannen...", "", "Läßt sie ein Bild einscannen und speichern"},
        {nullptr, nullptr, nullptr, nullptr},
        {"Druckereinrichten1", "Drucker &einrichten...", "Ctrl+E", "Richtet den Drucker ein"},
        {"Druckerkalibrieren1", "Drucker &kalibrieren...", "", ""},
        {"Drucken1", "&Drucken...", "Ctrl+D", "Druckt die Visitenkarte"},
        {nullptr, nullptr, nullptr, nullptr},
        {"ExitItem", "&Beenden", "Alt+X", "Anwendung verlassen"},
    };
    static const MenuItem settingsItems[] = {
        {"Hintergrundbild1", "&Hintergrundbild...", "Ctrl+H", "Ändert die Einstellungen des Hintergrundbildes"},
        {"Etikettenformat1", "&Visitenkartenformat...", "", "Verändert die Einstellungen der Größe und der Abstände"},
    };
    static const MenuItem helpItems[] = {
        {"About1", "Inf&o...", "Ctrl+I", "Informationen über das Programm"},
    };

    QMenuBar *bar = menuBar();
    auto addMenu = [&](const char *name, const char *caption, const MenuItem *items, size_t count) {
        QMenu *menu = bar->addMenu(QString::fromUtf8(caption));
        menu->setObjectName(QLatin1String(name));
        for (size_t i = 0; i < count; ++i) {
            if (!items[i].name) menu->addSeparator();
            else menu->addAction(MakeAction(this, items[i]));
        }
    };
    addMenu("Datei1", "&Datei", fileItems, std::size(fileItems));
    addMenu("Einstellungen1", "&Einstellungen", settingsItems, std::size(settingsItems));
    addMenu("Hilfe1", "&Hilfe", helpItems, std::size(helpItems));

    connect(action("Neu1"), &QAction::triggered, this, &TSDIAppForm::Neu1Click);
    connect(action("OpenItem"), &QAction::triggered, this, &TSDIAppForm::OpenItemClick);
    connect(action("SaveItem"), &QAction::triggered, this, [this] { SaveItemClick(); });
    connect(action("Speichernunter1"), &QAction::triggered, this, [this] { Speichernunter1Click(); });
    connect(action("ExitItem"), &QAction::triggered, this, &TSDIAppForm::ExitItemClick);
    connect(action("Etikettenformat1"), &QAction::triggered, this, &TSDIAppForm::Etikettenformat1Click);
    connect(action("About1"), &QAction::triggered, this, &TSDIAppForm::About1Click);
    // Commands whose dialogs are still to come are shown but not yet available.
    for (const char *later : {"Scannerauswhlen1", "Bildeinscanne1", "Druckereinrichten1", "Druckerkalibrieren1",
                              "Drucken1", "Hintergrundbild1"})
        action(later)->setEnabled(false);
}

QWidget *TSDIAppForm::BuildEditorPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("EditorPage"));

    auto *docBar = new QToolBar(QStringLiteral("Dokument"), page);
    docBar->setObjectName(QStringLiteral("DocToolBar"));
    connect(ToolButton(docBar, "SpeedItem4", "Öffnen...", "Öffnet eine Visitenkarte", true), &QAction::triggered, this,
            &TSDIAppForm::OpenItemClick);
    connect(ToolButton(docBar, "SpeedItem5", "Speichern", "Speichert die Vistenkarte", true), &QAction::triggered, this,
            [this] { SaveItemClick(); });
    ToolButton(docBar, "BkGndBtn", "Hintergrund", "Hintergrund auswählen", false);
    connect(ToolButton(docBar, "NewBtn", "Neu...", "Neue Datei erstellen", true), &QAction::triggered, this,
            &TSDIAppForm::Neu1Click);
    ShowIconsWithCaptions(docBar);

    auto *tools = new QToolBar(QStringLiteral("Werkzeuge"), page);
    tools->setObjectName(QStringLiteral("Toolbar"));
    tools->setOrientation(Qt::Vertical);
    auto *group = new QActionGroup(tools);
    group->setExclusive(true);
    struct Tool {
        const char *name, *caption, *hint;
    };
    static const Tool toolList[] = {
        {"SpeedItem1", "Figur", "Fügt eine geometrische Figur ein"},
        {"SpeedItem2", "Text", "Fügt Text ein - Sie müssen auf das Textfeld doppelklicken, um Text einzugeben"},
        {"SpeedItem3", "Zeiger", "Verändert Objekte"},
        {"SpeedItem10", "Bild", "Fügt ein Bild ein"},
        {"SpeedZoom", "Lupe", "Vergrößert oder Verkleinert"},
        {"SpeedHand", "Hand", "Verschiebt den sichtbaren Ausschnitt"},
    };
    for (const Tool &t : toolList) {
        QAction *a = ToolButton(tools, t.name, t.caption, t.hint, false);
        a->setCheckable(true);
        group->addAction(a);
        if (QLatin1String(t.name) == QLatin1String("SpeedItem3")) a->setChecked(true);
    }
    // "Inhalt" belongs to the group but is not shown on the bar.
    auto *inhalt = new QAction(QStringLiteral("Inhalt"), tools);
    inhalt->setObjectName(QStringLiteral("SpeedInhalt"));
    inhalt->setStatusTip(QStringLiteral("Inhalt eines Textobjektes editieren"));
    inhalt->setCheckable(true);
    inhalt->setEnabled(false);
    group->addAction(inhalt);
    ShowIconsWithCaptions(tools);

    ScrollBox1 = new QScrollArea(page);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    ScrollBox1->setAlignment(Qt::AlignCenter);
    PaintBox1 = new EditorSurface;
    ScrollBox1->setWidget(PaintBox1);
    ScrollBox1->setWidgetResizable(false);

    auto *row = new QHBoxLayout;
    row->addWidget(tools);
    row->addWidget(ScrollBox1, 1);
    auto *column = new QVBoxLayout(page);
    column->addWidget(docBar);
    column->addLayout(row, 1);
    return page;
}

QWidget *TSDIAppForm::BuildPrintPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("PrintPage"));
    auto *bar = new QToolBar(QStringLiteral("Drucken"), page);
    bar->setObjectName(QStringLiteral("PrintToolBar"));
    ToolButton(bar, "PrintSetupBtn", "Einrichten", "Richtet den Drucker ein", false);
    ToolButton(bar, "PrintBtn", "Drucken", "Druckt die Vistenkarte", false);
    ToolButton(bar, "KalibBtn", "Kalibrieren", "Kalibriert den Drucker", false);
    connect(ToolButton(bar, "FormatBtn", "Kartenformat", "Verändert die Einstellungen der Größe und der Abstände", true),
            &QAction::triggered, this, &TSDIAppForm::Etikettenformat1Click);
    ToolButton(bar, "EMailBtn", "eMail Export", "Speichert die Visitenkarte als Bitmap", false);
    ShowIconsWithCaptions(bar);
    auto *column = new QVBoxLayout(page);
    column->addWidget(bar);
    column->addStretch(1);
    return page;
}

QWidget *TSDIAppForm::BuildWizardPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("WizardPage"));
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    return page;
}
