// The "Drucken" tab: building its tool bar, panel and preview, and the handlers of its controls.
#include "print/ui/PrintTab.h"

#include "base/ProgramPaths.h"

#include "widgets/Modal.h"
#include "widgets/ProductInfo.h"
#include "document/core/BinaryIO.h"
#include "print/core/Calibration.h"
#include "print/ui/PrinterMessages.h"
#include "print/ui/SheetPreviewBox.h"
#include "print/ui/TAdrAuswahlForm.h"
#include "print/ui/TKalForm.h"
#include "print/ui/TPrinterSetupForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Key of the "Schneidelinien" state: BuildPanel reads it, and every click writes it back.
const QString kCuttingLinesKey = QStringLiteral("SchneidBtn.Checked");

// A fresh QSettings on each call, always with the same organisation and application names, so the
// read in BuildPanel and the write in StoreCuttingLinesSetting reach the same store.
QSettings ProgramSettings()
{
    return QSettings(QString::fromUtf8(kSettingsOrganisation), QString::fromUtf8(kSettingsApplication));
}

// A tool-bar button with caption and hint; its button widget carries the same object name.
QAction *ToolButton(QToolBar *bar, const char *name, const char *caption, const char *hint, bool enabled)
{
    QAction *a = bar->addAction(QString::fromUtf8(caption));
    a->setObjectName(QLatin1String(name));
    a->setStatusTip(QString::fromUtf8(hint));
    a->setToolTip(QString::fromUtf8(hint));
    a->setEnabled(enabled);
    // widgetForAction can give null; then only the action carries the name and the hint.
    if (QWidget *w = bar->widgetForAction(a)) {
        w->setObjectName(QLatin1String(name));
        w->setStatusTip(QString::fromUtf8(hint));
    }
    return a;
}

// The range is set before the value, so a start value outside it is clamped: value 10 with max 5
// starts at 5.
QSpinBox *RunEdit(const char *name, int min, int max, int value, const char *hint, QWidget *parent)
{
    auto *e = new QSpinBox(parent);
    e->setObjectName(QLatin1String(name));
    e->setRange(min, max);
    e->setValue(value);
    e->setToolTip(QString::fromUtf8(hint));
    e->setStatusTip(QString::fromUtf8(hint));
    return e;
}

QPushButton *PanelButton(const char *name, const char *caption, const char *hint, QWidget *parent)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setStatusTip(QString::fromUtf8(hint));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The three dialogs are created once, with the tab as their parent, and are reused for every
// click.
PrintTab::PrintTab(CardDocument &doc, PrintContext context, QWidget *parent)
    : QWidget(parent), doc_(doc), context_(std::move(context))
{
    setObjectName(QStringLiteral("PrintPage"));
    KalForm = new TKalForm(context_.progPath, context_.printer, this);
    AdrAuswahlForm = new TAdrAuswahlForm(this);
    PrinterSetupForm = new TPrinterSetupForm(this);

    // BuildPreview must run before the layout below, because it is what creates SheetScroll and
    // VPaint.
    auto *bar = BuildToolBar();
    auto *panel = BuildPanel();
    BuildPreview();
    auto *row = new QHBoxLayout;
    row->addWidget(panel);
    row->addWidget(SheetScroll, 1);
    auto *column = new QVBoxLayout(this);
    column->addWidget(bar);
    column->addLayout(row, 1);

    // The first repaint, once every widget exists, checks the run fields and gives VPaint the size
    // of the printer's page.
    RepaintPreview();
}

QWidget *PrintTab::BuildToolBar()
{
    PrintToolBar = new QToolBar(QStringLiteral("Drucken"), this);
    PrintToolBar->setObjectName(QStringLiteral("PrintToolBar"));
    PrintSetupBtn = ToolButton(PrintToolBar, "PrintSetupBtn", "Einrichten", "Richtet den Drucker ein", true);
    PrintBtn = ToolButton(PrintToolBar, "PrintBtn", "Drucken", "Druckt die Vistenkarte", true);
    KalibBtn = ToolButton(PrintToolBar, "KalibBtn", "Kalibrieren", "Kalibriert den Drucker", true);
    FormatBtn = ToolButton(PrintToolBar, "FormatBtn", "Kartenformat",
                           "Verändert die Einstellungen der Größe und der Abstände", true);
    // Enabled only when an exportCard callback is given; the lambda checks it again before calling
    // it.
    EMailBtn = ToolButton(PrintToolBar, "EMailBtn", "eMail Export", "Speichert die Visitenkarte als Bitmap",
                          bool(context_.exportCard));
    connect(PrintSetupBtn, &QAction::triggered, this, &PrintTab::PrintSetupClick);
    connect(PrintBtn, &QAction::triggered, this, &PrintTab::PrintClick);
    connect(KalibBtn, &QAction::triggered, this, &PrintTab::KalibBtnClick);
    connect(FormatBtn, &QAction::triggered, this, &PrintTab::formatRequested);
    connect(EMailBtn, &QAction::triggered, this, [this] {
        if (context_.exportCard) context_.exportCard();
    });
    return PrintToolBar;
}

QWidget *PrintTab::BuildPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PrintPanel"));
    UsedED = RunEdit("UsedED", kUsedMin, kUsedMax, 0, "Schon bedruckte Positionen festlegen", panel);
    KopiesED = RunEdit("KopiesED", kCopiesMin, kCopiesMax, 10, "Anzahl der Kopien festlegen", panel);
    // The spin box only limits Shown to kShownMin..kShownMax; CheckRunFields later cuts it to the
    // sheets the run really fills.
    PageEd = RunEdit("PageEd", kShownMin, kShownMax, 1, "Anzahl der Kopien festlegen", panel);
    SchneidBtn = new QCheckBox(QStringLiteral("Schneidelinien"), panel);
    SchneidBtn->setObjectName(QStringLiteral("SchneidBtn"));
    // With no stored value, the box starts unchecked.
    SchneidBtn->setChecked(ProgramSettings().value(kCuttingLinesKey, false).toBool());
    BeidseitigCombo = new QComboBox(panel);
    BeidseitigCombo->setObjectName(QStringLiteral("BeidseitigCombo"));
    // Turn() converts the combo's index straight to TurnMode, so these items must stay in the
    // order of the enum's values 0 to 3.
    for (TurnMode mode : {TurnMode::Off, TurnMode::LongEdge, TurnMode::ShortEdge, TurnMode::Manual})
        BeidseitigCombo->addItem(TurnModeLabel(mode));
    BeidseitigCombo->setToolTip(QStringLiteral("Druckt die Rückseite der Karte genau hinter ihre Vorderseite"));
    BeidseitigCombo->setStatusTip(BeidseitigCombo->toolTip());
    PreviewSideCombo = new QComboBox(panel);
    PreviewSideCombo->setObjectName(QStringLiteral("PreviewSideCombo"));
    PreviewSideCombo->addItems({QStringLiteral("Vorderseite"), QStringLiteral("Rückseite")});
    PreviewSideCombo->setToolTip(QStringLiteral("Welche Seite des Bogens die Vorschau zeigt"));
    PreviewSideCombo->setStatusTip(PreviewSideCombo->toolTip());
    // Stays disabled until TurnComboChange finds a mode that prints backs.
    PreviewSideCombo->setEnabled(false);
    ZoominBtn = PanelButton("ZoominBtn", "Vergrößern", "Vergrößert die Druckvorschau", panel);
    ZoomOutBtn = PanelButton("ZoomOutBtn", "Verkleinern", "Verkleinert die Druckvorschau", panel);
    PdfBtn = PanelButton("PdfBtn", "Als PDF speichern...", "Speichert die Bögen als PDF-Datei", panel);

    connect(UsedED, &QSpinBox::valueChanged, this, &PrintTab::UsedEDChange);
    connect(KopiesED, &QSpinBox::valueChanged, this, &PrintTab::KopiesEDChange);
    connect(PageEd, &QSpinBox::valueChanged, this, &PrintTab::PageEdChange);
    connect(SchneidBtn, &QCheckBox::clicked, this, &PrintTab::SchneidBtnClick);
    connect(BeidseitigCombo, &QComboBox::currentIndexChanged, this, &PrintTab::TurnComboChange);
    // Both combos share one handler: it enables the side combo for modes that print backs, then
    // repaints.
    connect(PreviewSideCombo, &QComboBox::currentIndexChanged, this, &PrintTab::TurnComboChange);
    connect(ZoominBtn, &QPushButton::clicked, this, &PrintTab::ZoominBtnClick);
    connect(ZoomOutBtn, &QPushButton::clicked, this, &PrintTab::ZoomOutBtnClick);
    connect(PdfBtn, &QPushButton::clicked, this, &PrintTab::PdfBtnClick);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Schon benutzte:"), UsedED);
    fields->addRow(QStringLiteral("Kopien:"), KopiesED);
    fields->addRow(QStringLiteral("Gezeigte Seite:"), PageEd);
    fields->addRow(QStringLiteral("Beidseitig:"), BeidseitigCombo);
    fields->addRow(QStringLiteral("Vorschau:"), PreviewSideCombo);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(fields);
    column->addWidget(SchneidBtn);
    column->addWidget(BuildAddressGroup(panel));
    column->addWidget(PdfBtn);
    column->addWidget(ZoominBtn);
    column->addWidget(ZoomOutBtn);
    column->addStretch(1);
    return panel;
}

QWidget *PrintTab::BuildAddressGroup(QWidget *parent)
{
    AdrGroup = new QGroupBox(QStringLiteral("Adressen"), parent);
    AdrGroup->setObjectName(QStringLiteral("AdrGroup"));
    auto radio = [this](const char *name, const char *caption, const char *hint) {
        auto *b = new QRadioButton(QString::fromUtf8(caption), AdrGroup);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QString::fromUtf8(hint));
        b->setStatusTip(QString::fromUtf8(hint));
        return b;
    };
    AktAdrBtn = radio("AktAdrBtn", "Aktuelle Adresse", "Druckt alle Karten mit der aktuellen Adresse");
    AlleAdrBtn = radio("AlleAdrBtn", "Alle Adressen", "Druckt für jede Adresse so viele Karten, wie Kopien angibt");
    AuswahlAdrBtn = radio("AuswahlAdrBtn", "Ausgewählte Adressen…",
                          "Druckt für jede ausgewählte Adresse so viele Karten, wie Kopien angibt");
    // Matches addressMode_'s start value, AddressMode::Current.
    AktAdrBtn->setChecked(true);
    connect(AktAdrBtn, &QRadioButton::clicked, this, &PrintTab::AktAdrBtnClick);
    connect(AlleAdrBtn, &QRadioButton::clicked, this, &PrintTab::AlleAdrBtnClick);
    connect(AuswahlAdrBtn, &QRadioButton::clicked, this, &PrintTab::AuswahlAdrBtnClick);
    auto *column = new QVBoxLayout(AdrGroup);
    column->addWidget(AktAdrBtn);
    column->addWidget(AlleAdrBtn);
    column->addWidget(AuswahlAdrBtn);
    return AdrGroup;
}

void PrintTab::BuildPreview()
{
    SheetScroll = new QScrollArea(this);
    SheetScroll->setObjectName(QStringLiteral("ScrollBox2"));
    SheetScroll->setBackgroundRole(QPalette::Dark);
    // Not resizable: VPaint keeps the fixed size SizePaintBox gives it, and the scroll area
    // scrolls over it.
    SheetScroll->setWidgetResizable(false);
    VPaint = new SheetPreviewBox;
    // The result of VPaintPaint is dropped here; when it only resized the box, the resize brings
    // its own paint.
    VPaint->paintRoutine = [this](QPainter &painter) { VPaintPaint(painter); };
    SheetScroll->setWidget(VPaint);
}

// The clamp maps an index of -1 (no item current) to 0, TurnMode::Off, and keeps the cast inside
// the four listed modes.
TurnMode PrintTab::Turn() const { return TurnMode(std::clamp(BeidseitigCombo->currentIndex(), 0, 3)); }

void PrintTab::TurnComboChange()
{
    PreviewSideCombo->setEnabled(PrintsBacks(Turn()));
    RepaintPreview();
}

RunFields PrintTab::Run() const { return RunFields{UsedED->value(), KopiesED->value(), PageEd->value()}; }

void PrintTab::CheckRunFields(bool correctUsed)
{
    // Shown is checked against the sheets of all cards of the run, a merge's too.
    RunFields fields = Run();
    // Copies is replaced by the run's count of cards, so Shown is checked against the sheets of
    // every card of the run, for example those of a merge of many addresses.
    fields.Copies = CurrentRun().fields.Copies;
    const RunFields checked = CheckRun(fields, PositionsPerSheet(doc_.EttType), correctUsed);
    // Blocking the signals keeps the setValue calls below from entering UsedEDChange or
    // PageEdChange again, which would repeat the check and the repaint.
    const QSignalBlocker usedBlocker(UsedED);
    const QSignalBlocker pageBlocker(PageEd);
    if (checked.Used != UsedED->value()) UsedED->setValue(checked.Used);
    if (checked.Shown != PageEd->value()) PageEd->setValue(checked.Shown);
}

void PrintTab::UsedEDChange()
{
    // Only an edit of Used itself lets the check correct Used; the other fields pass false, and
    // only Shown is brought back into range.
    CheckRunFields(true);
    RepaintPreview();
}

void PrintTab::KopiesEDChange()
{
    CheckRunFields(false);
    RepaintPreview();
}

void PrintTab::PageEdChange()
{
    CheckRunFields(false);
    RepaintPreview();
}

void PrintTab::SchneidBtnClick()
{
    // Stored right away, so the choice survives even if the program ends abnormally.
    StoreCuttingLinesSetting();
    RepaintPreview();
}

void PrintTab::StoreCuttingLinesSetting() const
{
    ProgramSettings().setValue(kCuttingLinesKey, SchneidBtn->isChecked());
}

void PrintTab::ZoominBtnClick()
{
    // At the zoom limit ZoomedIn gives back the same value, and the early return then skips a
    // repaint that would change nothing.
    const int zoomed = ZoomedIn(PreviewDPI);
    if (zoomed == PreviewDPI) return;
    PreviewDPI = zoomed;
    RepaintPreview();
}

void PrintTab::ZoomOutBtnClick()
{
    const int zoomed = ZoomedOut(PreviewDPI);
    if (zoomed == PreviewDPI) return;
    PreviewDPI = zoomed;
    RepaintPreview();
}

void PrintTab::PrintSetupClick()
{
    // Without a printer there is no dialog; the preview is still repainted.
    if (context_.printer) {
        // A failed Load is what leads to ReportNoPrinter.
        if (!PrinterSetupForm->Load(*context_.printer))
            ReportNoPrinter(this);
        else if (Modal().execForm(PrinterSetupForm) == QDialog::Accepted)
            ApplyPrinterSettings(*context_.printer, PrinterSetupForm->Settings());
    }
    RepaintPreview();
}

void PrintTab::KalibBtnClick()
{
    // However the dialog is closed, the values are written (unless another running program
    // writes the data folder: then they count for this run only).
    Modal().execForm(KalForm);
    // When the data files are read-only, the calibration values stay in KalForm and count only for
    // this run of the program.
    if (DataFilesReadOnly()) return;
    QString error;
    // A failed save is reported with the file name and the error text from SaveCalibration.
    if (!SaveCalibration(KalForm->OptionsFile(), KalForm->Values(), &error))
        ShowMessage(this, SaveFailedText(KalForm->OptionsFile(), error), QStringLiteral("Fehler"),
                    QMessageBox::Critical);
}
