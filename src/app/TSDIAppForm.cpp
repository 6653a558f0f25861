// Creating the main window and its start-up, activation and shutdown steps.
#include "app/TSDIAppForm.h"

#include "Pictora.h"
#include "address/ui/AddressTab.h"
#include "widgets/Cursors.h"
#include "widgets/ElidedLabel.h"
#include "app/Icons.h"
#include "widgets/ProductInfo.h"
#include "app/RecoveryKeeper.h"
#include "app/ScanSaving.h"
#include "app/TAboutBox.h"
#include "app/TJPEGQForm.h"
#include "Scanlet.h"
#include "document/core/Mapping.h"
#include "base/DataFolderLock.h"
#include "base/ProgramPaths.h"
#include "document/ui/TNewETypForm.h"
#include "document/ui/TneuForm.h"
#include "editor/EditorTab.h"
#include "wizard/ui/WizardTab.h"
#include "editor/core/CardHistory.h"
#include "print/ui/PrintTab.h"
#include "widgets/Modal.h"
#include "render/core/DibDraw.h"
#include "picture/Progress.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>

namespace {

int PrimaryScreenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? int(screen->logicalDotsPerInchX()) : 96;
    return dpi > 0 ? dpi : 96;
}

// The image library reports progress from any thread: post it to the main window.
void PostDibProgress(void *user, int percent)
{
    QCoreApplication::postEvent(static_cast<QObject *>(user), new ProgressEvent(percent));
}

} // namespace

TSDIAppForm::TSDIAppForm(const AppOptions &options, QWidget *parent) : QMainWindow(parent)
{
    FormCreate(options);
    CreateForms();
    if (options.restoreGeometry) RestoreWindowSettings();
}

TSDIAppForm::~TSDIAppForm() { FormDestroy(); }

void TSDIAppForm::FormCreate(const AppOptions &options)
{
    setObjectName(QStringLiteral("TSDIAppForm"));
    UseIconTheme();
    setWindowIcon(ProgramIcon());
    // Message boxes without an owner show the program's icon too.
    if (QGuiApplication::windowIcon().isNull()) QGuiApplication::setWindowIcon(ProgramIcon());
    // The template wizard draws random layouts; QRandomGenerator::global() is seeded already.
    (void)QRandomGenerator::global();
    ProgPath = options.progPath.isEmpty() ? DefaultProgPath() : options.progPath;
    if (!ProgPath.endsWith(QLatin1Char('/'))) ProgPath += QLatin1Char('/');
    // Before anything reads the data files: whether this program is the one that writes them.
    TakeDataFolder();

    // The 10001 objects exist with the document; the built-in format is in force.
    doc.EttType = DefaultEttType();
    ScreenDpi = options.screenDpi > 0 ? options.screenDpi : PrimaryScreenDpi();
    doc.Zoom = 1.0;
    doc.ScreenDiv = ScreenDivFor(ScreenDpi);
    doc.Face().BkMode = -1;

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("PageControl1"));
    AddressPage = new AddressTab(ProgPath, this);
    Tabs->addTab(AddressPage, QStringLiteral("Adressen"));
    history_ = std::make_unique<CardHistory>(doc);
    BuildWizardPage();
    Tabs->addTab(WizardPage, QStringLiteral("Vorlagen Assistent"));
    connect(history_.get(), &CardHistory::cardChanged, this, [this] {
        CardChanged();
        UpdateFormatDescription();
        EditorPage->SizeSurface();
        RepaintPreview();
    });
    BuildEditorPage();
    Tabs->addTab(EditorPage, QStringLiteral("Editor"));
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    BuildPrintPage();
    Tabs->addTab(PrintPage, QStringLiteral("Drucken"));
    Tabs->setCurrentIndex(0);
    connect(AddressPage, &AddressTab::switchToWizard, this, [this] { Tabs->setCurrentWidget(WizardPage); });
    connect(AddressPage, &AddressTab::addressChanged, this, [this] {
        RepaintEditor();
        RepaintPreview();
    });
    setCentralWidget(Tabs);

    BuildMenus();
    BuildInfoPanel();
    UpdateFormatDescription();

    clearall();
    RegisterCursors();
    SizePasteboard();
    CenterView(); // once the editor is first shown
    ConnectProgress();
    StartRecovery();

    FirstCardTimer = new QTimer(this);
    FirstCardTimer->setObjectName(QStringLiteral("Timer2"));
    FirstCardTimer->setSingleShot(true);
    FirstCardTimer->setInterval(100);
    connect(FirstCardTimer, &QTimer::timeout, this, &TSDIAppForm::StartFirstCard);
    resize(900, 680);
}

void TSDIAppForm::CreateForms()
{
    NewETypForm = new TNewETypForm(this);
    neuForm = new TneuForm(CatalogueFile(), NewETypForm, &doc.EttType, this);
    neuForm->StarterFile = ShippedFile(ProgPath, QLatin1String(kStarterCatalogueName));
    NewETypForm->CatalogueFile = CatalogueFile();
    NewETypForm->StarterFile = neuForm->StarterFile;
    AboutBox = new TAboutBox(ManualFile(ProgPath), this);
    JPEGQForm = new TJPEGQForm(this);
}

void TSDIAppForm::ConnectProgress()
{
    SetProgressSink([this](int percent) { SetProgress(percent); });
    SetDibProgressCallback(&PostDibProgress, this);
    Scanlet_SetNotify(&PostScannerMessage, this);
    // A picture the printer cannot take: a plain message without owner, icon or caption of
    // its own.
    SetDrawDibMessageSink([](const QString &message) {
        ShowMessage(nullptr, message, QString(), QMessageBox::NoIcon, QMessageBox::Ok);
    });
}

void TSDIAppForm::SetProgress(int percent)
{
    if (!ProgressBar) return;
    ProgressBar->setValue(qBound(0, percent, 100));
    // Idle at 0 (every long operation ends by reporting 0): no empty box beside the description.
    ProgressBar->setVisible(ProgressBar->value() > 0);
}

void TSDIAppForm::BuildInfoPanel()
{
    InfoPanel = new QWidget(this);
    InfoPanel->setObjectName(QStringLiteral("InfoPanel"));
    ProgressBar = new QProgressBar(InfoPanel);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    ProgressBar->setFixedWidth(160);
    ProgressBar->setFormat(QStringLiteral("%p %"));
    ProgressBar->setTextVisible(true);
    ProgressBar->setVisible(false);
    InfoLabel = new ElidedLabel(InfoPanel);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    auto *row = new QHBoxLayout(InfoPanel);
    row->setContentsMargins(4, 0, 4, 0);
    row->addWidget(ProgressBar);
    row->addWidget(InfoLabel, 1);

    StatusLine = new ElidedLabel(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setContentsMargins(4, 0, 4, 0); // in line with the description above it
    auto *bar = new QStatusBar(this);
    bar->setSizeGripEnabled(true);
    auto *bottom = new QWidget(bar);
    auto *column = new QVBoxLayout(bottom);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(InfoPanel);
    column->addWidget(StatusLine);
    bar->addWidget(bottom, 1);
    setStatusBar(bar);
}

void TSDIAppForm::UpdateFormatDescription()
{
    if (InfoLabel) InfoLabel->setText(EttDescription(doc.EttType));
}

void TSDIAppForm::UpdateCaption()
{
    const QString name = doc.CurFileName.isEmpty() ? QStringLiteral("NONAME01") : FileNamePart(doc.CurFileName);
    setWindowTitle(QString::fromUtf8(kProductTitle) + QStringLiteral(" - ") + name);
}

void TSDIAppForm::clearall()
{
    if (history_) history_->Clear();
    doc.clearall();
    if (EditorPage) EditorPage->DocumentReplaced();
    UpdateCaption();
    CardSettled();
}

void TSDIAppForm::SizePasteboard()
{
    doc.ComputeCardSize();
    EditorPage->SizeSurface();
}

void TSDIAppForm::CenterView() { EditorPage->CenterView(); }

void TSDIAppForm::RepaintEditor() { EditorPage->Repaint(); }

void TSDIAppForm::RepaintPreview()
{
    if (PrintPage) PrintPage->RepaintPreview();
}

const AddressFields *TSDIAppForm::CurrentAddress(AddressFields &storage) const
{
    return AddressPage && AddressPage->CurrentFields(storage) ? &storage : nullptr;
}

void TSDIAppForm::ShowHint(const QString &hint)
{
    if (StatusLine) StatusLine->setText(hint);
}

bool TSDIAppForm::event(QEvent *e)
{
    switch (int(e->type())) {
    case QEvent::StatusTip:
        ShowHint(static_cast<QStatusTipEvent *>(e)->tip());
        return true;
    case WM_PROGRESS:
        SetProgress(static_cast<ProgressEvent *>(e)->value);
        return true;
    case WM_SCANNED:
        FetchScannedPicture(Modal(), this, *JPEGQForm, static_cast<ScannedEvent *>(e)->value);
        SetProgress(0); // saved, failed or cancelled: the work has ended
        return true;
    case QEvent::WindowActivate:
        FormActivate();
        break;
    default:
        break;
    }
    return QMainWindow::event(e);
}

void TSDIAppForm::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!ShownOnce) {
        ShownOnce = true;
        FormShow();
    }
}

void TSDIAppForm::FormShow()
{
    // The standard address becomes the current one, and the wizard shows its first templates.
    AddressPage->ChangeAktName();
    WizardPage->ComputeTemplates();
}

void TSDIAppForm::wheelEvent(QWheelEvent *e)
{
    // Turns of the wheel outside the gallery scroll it while the wizard is shown.
    if (Tabs->currentWidget() == WizardPage && WizardPage->GalleryWheel(e->angleDelta().y())) {
        e->accept();
        return;
    }
    QMainWindow::wheelEvent(e);
}

void TSDIAppForm::FormActivate()
{
    if (StartDone || Activated) return;
    Activated = true;
    FirstCardTimer->start();
}

void TSDIAppForm::StartFirstCard()
{
    FirstCardTimer->stop();
    if (ShowStartNotes()) {
        StartDone = true;
        return;
    }
    NewItemClick();
    StartDone = true;
}

void TSDIAppForm::closeEvent(QCloseEvent *e)
{
    if (!ExitConfirmed && !AskSaveFirst(QStringLiteral("Programm beenden"))) {
        e->ignore();
        return;
    }
    StoreWindowSettings();
    e->accept();
}

void TSDIAppForm::ExitItemClick()
{
    if (!AskSaveFirst(QStringLiteral("Programm beenden"))) return;
    ExitConfirmed = true;
    close();
}

void TSDIAppForm::FormDestroy()
{
    SetDibProgressCallback(nullptr, nullptr);
    Scanlet_SetNotify(nullptr, nullptr);
    SetProgressSink(nullptr);
    SetDrawDibMessageSink(nullptr);
    // The card was saved or given up when the program was asked to end; the copy is brought up
    // to date with the address typing, so that it holds the typing should "AdrDB.dat" not take it.
    cardUnsaved_ = false;
    if (recovery_) recovery_->UpdateNow();
    const bool addressesWritten = !AddressPage || AddressPage->SaveAllNames();
    // A clean end: nothing is left to recover, and the data folder is free for the next program.
    if (recovery_ && addressesWritten) recovery_->Remove();
    recovery_.reset();
    dataLock_.reset();
    SetDataFilesReadOnly(false);
    // The objects and the background release their pictures with the document.
    doc.clearall();
}

void TSDIAppForm::StoreWindowSettings()
{
    QSettings settings(QString::fromUtf8(kSettingsOrganisation), QString::fromUtf8(kSettingsApplication));
    settings.setValue(QStringLiteral("MainWindow/geometry"), saveGeometry());
}

void TSDIAppForm::RestoreWindowSettings()
{
    QSettings settings(QString::fromUtf8(kSettingsOrganisation), QString::fromUtf8(kSettingsApplication));
    const QByteArray geometry = settings.value(QStringLiteral("MainWindow/geometry")).toByteArray();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
}
