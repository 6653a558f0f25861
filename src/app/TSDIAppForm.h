// The main window: owns the card document, the address tab, every dialog and the commands.
// Each subsystem defines its own part of this class in its own folder.
#pragma once

#include "address/core/Placeholders.h"
#include "document/core/CardDocument.h"
#include "base/ProgramPaths.h"

#include <QEvent>
#include <QMainWindow>
#include <QPrinter>

#include <memory>

class AddressTab;
class QAction;
class QLabel;
class QPainter;
class QProgressBar;
class QScrollArea;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class TAboutBox;
class TNewETypForm;
class TneuForm;
class TJPEGQForm;
class EditorSurface;
class EditorTab;
class WizardTab;
class CardHistory;
class PrintTab;
class QPrinter;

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

    // The document and what belongs to it.
    CardDocument doc;
    QString ProgPath;
    int ScreenDpi = 96;
    int PreviewDPI = 35;
    bool Activated = false;
    bool StartDone = false;
    bool ShownOnce = false;
    static bool ExitConfirmed;
    // The current printer (CUPS): what the print tab previews and prints on.
    std::unique_ptr<QPrinter> Printer;
    // Every change of the card, for undo and redo; cleared by "Neu" and opening.
    std::unique_ptr<CardHistory> History;

    // Document commands.
    void Neu1Click();
    void Etikettenformat1Click();
    bool SaveItemClick();
    bool Speichernunter1Click();
    void OpenItemClick();
    void OpenItNow(const QString &fileName);
    bool Saveit(const QString &fileName);
    void ExitItemClick();
    // "Bild einscannen...": the scan dialog; the progress bar rests again however the scan ends.
    void Bildeinscanne1Click();
    void About1Click();
    void clearall();

    // Shell.
    void ShowHint(const QString &hint);
    void Timer2Timer();
    void UpdateCaption();
    void UpdateFormatDescription();
    void SizePasteboard();
    void CenterView();
    void RepaintEditor();
    void RepaintPreview();
    // Asks "Wollen Sie vorher speichern?" with the given caption. Returns false when the
    // command must end (Cancel, or a failed save after Yes).
    bool AskSaveFirst(const QString &caption);
    // Whether the document may be replaced: the save question only when it holds an object.
    bool MayReplaceDocument(const QString &caption);
    void SetProgress(int percent);
    // What placeholders are filled from right now (null: no current address).
    const AddressFields *CurrentAddress(AddressFields &storage) const;
    QString CatalogueFile() const { return DataFile(ProgPath, QStringLiteral("Derizev.dat")); }

    // Widgets other parts and tests reach by these names.
    QTabWidget *PageControl1 = nullptr;
    AddressTab *AddressPage = nullptr;
    WizardTab *WizardPage = nullptr;
    EditorTab *EditorPage = nullptr;
    PrintTab *PrintPage = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    EditorSurface *PaintBox1 = nullptr;
    QWidget *InfoPanel = nullptr;
    QLabel *InfoLabel = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *StatusLine = nullptr;
    QTimer *Timer2 = nullptr;

    // Dialogs, created at start and living until the end.
    TneuForm *neuForm = nullptr;
    TNewETypForm *NewETypForm = nullptr;
    TAboutBox *AboutBox = nullptr;
    TJPEGQForm *JPEGQForm = nullptr;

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
    void FormShow();
    void FormActivate();
    void FormDestroy();
    void StoreWindowSettings();
    void RestoreWindowSettings();
    void ConnectProgress();
};
