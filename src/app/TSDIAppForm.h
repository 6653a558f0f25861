// The main window: owns the card document, composes the four tabs, and holds the menus, the
// document commands and every dialog. Each subsystem defines its own part of this class in its
// own folder; other code reaches the window only through the few methods below.
#pragma once

#include "address/core/Placeholders.h"
#include "document/core/CardDocument.h"
#include "base/ProgramPaths.h"
#include "widgets/TabContext.h"

#include <QEvent>
#include <QMainWindow>
#include <QPrinter>

#include <memory>

class AddressTab;
class DataFolderLock;
class RecoveryKeeper;
struct RecoveryCopy;
class QAction;
class QLabel;
class QProgressBar;
class QTabWidget;
class QTimer;
class TAboutBox;
class TNewETypForm;
class TneuForm;
class TJPEGQForm;
class EditorTab;
class WizardTab;
class CardHistory;
class PrintTab;

// Private messages posted to the main window by outside work (safe from any thread).
enum : int { WM_PROGRESS = QEvent::User + 0, WM_SCANNED = QEvent::User + 1 };
class ProgressEvent : public QEvent {
public:
    explicit ProgressEvent(int percent) : QEvent(QEvent::Type(WM_PROGRESS)), value(percent) {}
    int value;
};

struct AppOptions {
    QString progPath;        // empty: the executable's folder
    int screenDpi = 0;       // 0: the primary screen's logical dots per inch
    bool restoreGeometry = true;
};

class TSDIAppForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TSDIAppForm(const AppOptions &options = AppOptions(), QWidget *parent = nullptr);
    ~TSDIAppForm() override;

    // The card being edited.
    CardDocument &Document() { return doc; }
    const CardDocument &Document() const { return doc; }
    // Every change of the card, for undo and redo; cleared by "Neu" and opening.
    CardHistory &History() { return *history_; }
    // The current printer (CUPS): what the print tab previews and prints on.
    const QPrinter &Printer() const { return *printer_; }

    // The start-up counts as done: the card type chooser no longer comes up by itself at the
    // first activation, and "&Neu..." asks the save question first from now on.
    void MarkStartupDone() { StartDone = true; }
    // Opens fileName once the event loop runs, in place of the start-up card type chooser, and
    // shows the Editor tab. A file the program refuses is reported with the program's own
    // message, and then the chooser comes up as after a start without a file.
    void OpenCardAtStart(const QString &fileName);

    // The card file commands. Opening asks the save question first when the card holds an
    // object; each save returns false when nothing was saved (cancelled, or the write failed
    // and was reported), which ends a command that asked to save first.
    void OpenItNow(const QString &fileName);
    bool Saveit(const QString &fileName);
    bool SaveItemClick();
    bool SaveAsItemClick();

    // Whether another running program holds the data folder: this one then writes none of its
    // data files and keeps no recovery copy.
    bool DataFilesShared() const;

    // A command of the menus or tool bars by its object name.
    QAction *action(const char *objectName) const;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void FormCreate(const AppOptions &options);
    void CreateForms();
    void BuildMenus();
    void BuildEditorPage();
    void BuildPrintPage();
    void BuildWizardPage();
    void BuildInfoPanel();
    // What every tab is built from.
    TabContext SharedTabContext();
    void FormShow();
    void FormActivate();
    void FormDestroy();
    void StoreWindowSettings();
    void RestoreWindowSettings();
    void ConnectProgress();

    // Document commands.
    void NewItemClick();
    void FormatItemClick();
    void OpenItemClick();
    void ExitItemClick();
    // "Bild einscannen...": the scan dialog; the progress bar rests again however the scan ends.
    void ScanItemClick();
    void AboutItemClick();
    void clearall();

    // Shell.
    void ShowHint(const QString &hint);
    void StartFirstCard();
    // Crash recovery and the data folder's lock (Recovery.cpp). TakeDataFolder runs before the
    // tabs read the data files. ShowStartNotes runs when the start-up begins: it tells a second
    // program that it only reads the data files, or offers a recovery copy left by a crash;
    // true when the copy was restored (the card it holds is open then).
    void TakeDataFolder();
    void StartRecovery();
    bool ShowStartNotes();
    bool RestoreCopy(const RecoveryCopy &copy);
    RecoveryCopy UnsavedWork() const;
    // The card changed since it was last saved, opened or made new; or it was just saved,
    // opened or made new.
    void CardChanged();
    void CardSettled();
    // Caption, format, pasteboard, views and scroll position for a card just read from a file.
    void ShowReadCard();
    void UpdateCaption();
    void UpdateFormatDescription();
    void SizePasteboard();
    void CenterView();
    void RepaintEditor();
    void RepaintPreview();
    // Asks "Wollen Sie vorher speichern?" with the given caption. Returns false when the
    // command must end (Cancel, or a failed save after Yes).
    bool AskSaveFirst(const QString &caption);
    // Whether the document may be replaced: the save question only when either face holds an object.
    bool MayReplaceDocument(const QString &caption);
    void SetProgress(int percent);
    // What placeholders are filled from right now (null: no current address).
    const AddressFields *CurrentAddress(AddressFields &storage) const;
    QString CatalogueFile() const { return DataFile(ProgPath, QStringLiteral("Derizev.dat")); }

    // The document and what belongs to it.
    CardDocument doc;
    QString ProgPath;
    int ScreenDpi = 96;
    bool Activated = false;
    bool StartDone = false;
    bool ShownOnce = false;
    // The user has answered the save question of "&Beenden": closing asks no more.
    bool ExitConfirmed = false;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<CardHistory> history_;
    std::unique_ptr<DataFolderLock> dataLock_;
    std::unique_ptr<RecoveryKeeper> recovery_;
    bool cardUnsaved_ = false;
    bool startNotesShown_ = false;

    // The window's widgets (tests find them by these object names) and its tabs.
    QTabWidget *Tabs = nullptr;
    AddressTab *AddressPage = nullptr;
    WizardTab *WizardPage = nullptr;
    EditorTab *EditorPage = nullptr;
    PrintTab *PrintPage = nullptr;
    QWidget *InfoPanel = nullptr;
    QLabel *InfoLabel = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QLabel *StatusLine = nullptr;
    QTimer *FirstCardTimer = nullptr;

    // Dialogs, created at start and living until the end.
    TneuForm *neuForm = nullptr;
    TNewETypForm *NewETypForm = nullptr;
    TAboutBox *AboutBox = nullptr;
    TJPEGQForm *JPEGQForm = nullptr;
};
