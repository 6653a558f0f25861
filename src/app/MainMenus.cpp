// Menus, tool bars and the tab pages of the main window.
#include "app/TSDIAppForm.h"

#include "app/Icons.h"
#include "widgets/ProductInfo.h"
#include "editor/EditorTab.h"
#include "print/ui/CardExport.h"
#include "print/ui/PrintTab.h"
#include "wizard/ui/WizardTab.h"
#include "address/ui/AddressTab.h"
#include "editor/core/CardHistory.h"

#include <QLineEdit>
#include <memory>
#include "Scanlet.h"

#include <QAction>
#include <QDesktopServices>
#include <QUrl>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One entry of a static menu table; an entry with a null name becomes a separator, and only the
// name is checked for that.
struct MenuItem {
    const char *name;     // object name, after the command's handler
    const char *caption;
    const char *shortcut; // empty: none
    // Used as both the status-bar tip and the tool tip.
    const char *hint;
};

// The action's parent is its owner. The object name is the key by which action() later finds it.
// The shortcut text is parsed in the portable form, e.g. "Ctrl+N".
QAction *MakeAction(QObject *parent, const MenuItem &item)
{
    auto *a = new QAction(QString::fromUtf8(item.caption), parent);
    a->setObjectName(QLatin1String(item.name));
    // An empty shortcut leaves the action without one; separator rows never reach this function.
    if (*item.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
    a->setStatusTip(QString::fromUtf8(item.hint));
    a->setToolTip(QString::fromUtf8(item.hint));
    return a;
}

} // namespace

QAction *TSDIAppForm::action(const char *objectName) const
{
    // findChild searches every descendant of the window and returns null when no action has that
    // name, so each name in the connect calls must appear in one of the tables.
    return findChild<QAction *>(QLatin1String(objectName));
}

// Must run after the Editor and Print tabs exist, because it takes menus from EditorPage and
// connects actions to PrintPage slots.
void TSDIAppForm::BuildMenus()
{
    // Row order is menu order; the null rows become separators.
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
        {"Handbuch1", "&Handbuch", "F1", "Öffnet das Handbuch zum Programm"},
        {"About1", "Inf&o...", "Ctrl+I", "Informationen über das Programm"},
    };

    QMenuBar *bar = menuBar();
    // The actions are parented to the window, not to the menu, so action() can find them with
    // findChild on the window.
    auto addMenu = [&](const char *name, const char *caption, const MenuItem *items, size_t count) {
        QMenu *menu = bar->addMenu(QString::fromUtf8(caption));
        menu->setObjectName(QLatin1String(name));
        for (size_t i = 0; i < count; ++i) {
            if (!items[i].name) menu->addSeparator();
            else menu->addAction(MakeAction(this, items[i]));
        }
    };
    // std::size counts the separator rows as well, matching the loop's check on name.
    addMenu("Datei1", "&Datei", fileItems, std::size(fileItems));
    // "&Bearbeiten": undo, redo and the clipboard of the Editor tab.
    QMenu *edit = bar->addMenu(QStringLiteral("&Bearbeiten"));
    edit->setObjectName(QStringLiteral("Bearbeiten1"));
    // The Edit menu's entries are supplied and wired by the Editor tab.
    EditorPage->FillEditMenu(edit);
    // "&Anordnen" and "&Ansicht": several objects, snapping and zoom of the Editor tab.
    bar->addMenu(EditorPage->ArrangeMenu());
    bar->addMenu(EditorPage->ViewMenu());
    addMenu("Einstellungen1", "&Einstellungen", settingsItems, std::size(settingsItems));
    addMenu("Hilfe1", "&Hilfe", helpItems, std::size(helpItems));

    connect(action("Neu1"), &QAction::triggered, this, &TSDIAppForm::NewItemClick);
    connect(action("OpenItem"), &QAction::triggered, this, &TSDIAppForm::OpenItemClick);
    connect(action("SaveItem"), &QAction::triggered, this, [this] { SaveItemClick(); });
    connect(action("Speichernunter1"), &QAction::triggered, this, [this] { SaveAsItemClick(); });
    connect(action("ExitItem"), &QAction::triggered, this, &TSDIAppForm::ExitItemClick);
    connect(action("Etikettenformat1"), &QAction::triggered, this, &TSDIAppForm::FormatItemClick);
    connect(action("About1"), &QAction::triggered, this, &TSDIAppForm::AboutItemClick);
    // The manual's path is looked up once, here. While ManualFile returns an empty string, the
    // Manual entry stays disabled; the lambda keeps its own copy of the path.
    const QString manual = ManualFile(ProgPath);
    action("Handbuch1")->setEnabled(!manual.isEmpty());
    connect(action("Handbuch1"), &QAction::triggered, this, [manual] { QDesktopServices::openUrl(QUrl::fromLocalFile(manual)); });
    // The printer commands go straight to the Print tab's slots.
    connect(action("Druckereinrichten1"), &QAction::triggered, PrintPage, &PrintTab::PrintSetupClick);
    connect(action("Drucken1"), &QAction::triggered, PrintPage, &PrintTab::PrintClick);
    // The scanner library is given the window as the parent widget for its selection dialog.
    connect(action("Scannerauswhlen1"), &QAction::triggered, this, [this] { TWAIN_SelectScanner(static_cast<QWidget *>(this)); });
    connect(action("Bildeinscanne1"), &QAction::triggered, this, &TSDIAppForm::ScanItemClick);
    connect(action("Druckerkalibrieren1"), &QAction::triggered, PrintPage, &PrintTab::KalibBtnClick);
    connect(action("Hintergrundbild1"), &QAction::triggered, EditorPage, &EditorTab::ChooseBackgroundPicture);
}

// The common part of every tab's context. The path and the DPI are copied at call time, while
// currentAddress reads the window each time it is called.
TabContext TSDIAppForm::SharedTabContext()
{
    TabContext context;
    context.progPath = ProgPath;
    context.screenDpi = ScreenDpi;
    // The caller supplies the storage, which CurrentAddress fills; its result is passed back
    // unchanged.
    context.currentAddress = [this](AddressFields &storage) { return CurrentAddress(storage); };
    return context;
}

void TSDIAppForm::BuildEditorPage()
{
    // The document and the history are shared by reference, so history_ must already be set.
    EditorPage = new EditorTab(doc, *history_, SharedTabContext(), this);
    // Icons are added only to buttons already on a bar, so this must follow the tab's
    // construction.
    for (QToolBar *bar : EditorPage->ToolBars()) ShowIconsWithCaptions(bar);
    connect(EditorPage, &EditorTab::openRequested, this, &TSDIAppForm::OpenItemClick);
    connect(EditorPage, &EditorTab::saveRequested, this, [this] { SaveItemClick(); });
    connect(EditorPage, &EditorTab::newRequested, this, &TSDIAppForm::NewItemClick);
    connect(EditorPage, &EditorTab::cardChanged, this, &TSDIAppForm::RepaintPreview);
}

void TSDIAppForm::BuildPrintPage()
{
    PrintContext context{SharedTabContext()};
    context.printer = printer_.get();
    // AddressPage is read only when the Print tab calls this, so it need only exist by then.
    context.addressList = [this] { return AddressPage->AllFields(); };
    context.exportCard = [this] {
        // This is the storage CurrentAddress fills; it lives until EMailBtnClick returns.
        AddressFields fields;
        RenderContext render;
        render.address = CurrentAddress(fields);
        render.screenDpi = ScreenDpi;
        // The screen DPI also serves as the font dialog's resolution.
        render.fontDialogPpi = ScreenDpi;
        EMailBtnClick(this, doc, printer_.get(), render);
    };
    PrintPage = new PrintTab(doc, std::move(context), this);
    ShowIconsWithCaptions(PrintPage->ToolBar());
    connect(PrintPage, &PrintTab::formatRequested, this, &TSDIAppForm::FormatItemClick);
    // After a print run the editor view is repainted.
    connect(PrintPage, &PrintTab::runPrinted, this, &TSDIAppForm::RepaintEditor);
}

// AddressPage must already exist: its signal is connected directly below, and the two callbacks
// read it when called.
void TSDIAppForm::BuildWizardPage()
{
    WizardContext context{SharedTabContext()};
    context.currentLogoFile = [this] { return AddressPage->CurrentLogoFile(); };
    context.askSaveFirst = [this](const QString &caption) { return AskSaveFirst(caption); };
    WizardPage = new WizardTab(doc, *history_, std::move(context), this);
    // After a template is applied, the caption, editor state, view position and preview are all
    // refreshed, and the Editor tab is brought to the front.
    connect(WizardPage, &WizardTab::templateApplied, this, [this] {
        UpdateCaption();
        EditorPage->DocumentReplaced();
        CenterView();
        RepaintPreview();
        Tabs->setCurrentWidget(EditorPage);
    });
    connect(AddressPage, &AddressTab::addressChanged, WizardPage, &WizardTab::AddressChanged);
}
