// The printer calibration dialog: its fields, "options.dat" and the test print.
#include "print/ui/TKalForm.h"

#include "widgets/DecimalSpinBox.h"
#include "document/core/Mapping.h"
#include "print/core/DeviceRun.h"
#include "print/core/Imposition.h"
#include "print/core/SheetDraw.h"
#include "print/ui/PrinterMessages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Each calibration field shows two decimals, steps by 0.1, and gets its range before its start
// value.
DecimalSpinBox *ValueEdit(const char *name, double min, double max, double value, QWidget *parent)
{
    auto *e = new DecimalSpinBox(parent);
    e->setObjectName(QLatin1String(name));
    e->setDecimals(2);
    e->setRange(min, max);
    e->setSingleStep(0.1);
    e->setValue(value);
    return e;
}

} // namespace

// A trailing slash is added to a non-empty program path, so a file name can be appended to it
// directly. An empty path stays empty.
TKalForm::TKalForm(const QString &progPath, QPrinter *printer, QWidget *parent)
    : QDialog(parent), progPath_(progPath), printer_(printer)
{
    if (!progPath_.isEmpty() && !progPath_.endsWith(QLatin1Char('/'))) progPath_ += QLatin1Char('/');
    setObjectName(QStringLiteral("TKalForm"));
    setWindowTitle(QStringLiteral("Drucker kalibrieren - Die Feineinstellung "));
    setModal(true);

    auto *explanation = new QLabel(
        QStringLiteral("Dies ist eine Feineinstellung des Druckers, die den Ausdruck verschiebt und "
                       "vergrößert/verkleinert. \nDurch diese Funktion, werden die Ausdrucke sehr genau, "
                       "führen Sie diesen Test für jeden neuen Drucker durch."),
        this);
    explanation->setObjectName(QStringLiteral("ExplanationLabel"));
    explanation->setWordWrap(true);

    auto *group = new QGroupBox(QStringLiteral("Testrechteck"), this);
    group->setObjectName(QStringLiteral("TestSquareGroup"));
    // The fields start at a default-constructed Calibration's values. FormCreate then loads saved
    // values over them.
    const Calibration defaults;
    LinksEd = ValueEdit("LinksEd", kOffsetMin, kOffsetMax, defaults.LinksEd, group);
    ObenEd = ValueEdit("ObenEd", kOffsetMin, kOffsetMax, defaults.ObenEd, group);
    BreitEd = ValueEdit("BreitEd", kSquareMin, kSquareMax, defaults.BreitEd, group);
    HochEd = ValueEdit("HochEd", kSquareMin, kSquareMax, defaults.HochEd, group);
    // hint is null in the back rows; the back loop never reads it.
    struct Row {
        const char *label;
        DecimalSpinBox *edit;
        const char *hint;
    };
    const Row rows[] = {
        {"Abstand zum linken Seitenrand:", LinksEd, "(ca. 3 mm)"},
        {"Abstand zum oberen Seitenrand:", ObenEd, "(ca. 3 mm)"},
        {"Breite des Rechtecks:", BreitEd, "(ca. 100 mm)"},
        {"Höhe des Rechtecks:", HochEd, "(ca. 100 mm)"},
    };
    auto *grid = new QGridLayout;
    // The columns are the label, the field, "mm" and the rough expected value.
    for (int i = 0; i < int(std::size(rows)); ++i) {
        auto *label = new QLabel(QString::fromUtf8(rows[i].label), group);
        // Each label's buddy is its field, so the label passes focus to that field.
        label->setBuddy(rows[i].edit);
        grid->addWidget(label, i, 0);
        grid->addWidget(rows[i].edit, i, 1);
        grid->addWidget(new QLabel(QStringLiteral("mm"), group), i, 2);
        grid->addWidget(new QLabel(QString::fromUtf8(rows[i].hint), group), i, 3);
    }
    auto *instruction = new QLabel(QStringLiteral("Messen Sie auf dem Testrechteck-Ausdruck diese Werte ab und "
                                                  "korrigieren Sie die Einstellungen entsprechend."),
                                   group);
    instruction->setObjectName(QStringLiteral("InstructionLabel"));
    instruction->setWordWrap(true);
    auto *groupColumn = new QVBoxLayout(group);
    groupColumn->addLayout(grid);
    groupColumn->addWidget(instruction);

    // The back shift of two-sided runs, measured on a test sheet of its own.
    auto *backGroup = new QGroupBox(QStringLiteral("Rückseite (beidseitiger Druck)"), this);
    backGroup->setObjectName(QStringLiteral("BackShiftGroup"));
    RueckXEd = ValueEdit("RueckXEd", kBackShiftMin, kBackShiftMax, defaults.RueckXEd, backGroup);
    RueckYEd = ValueEdit("RueckYEd", kBackShiftMin, kBackShiftMax, defaults.RueckYEd, backGroup);
    auto *backGrid = new QGridLayout;
    const Row backRows[] = {
        {"Versatz der Rückseite nach rechts:", RueckXEd, nullptr},
        {"Versatz der Rückseite nach unten:", RueckYEd, nullptr},
    };
    for (int i = 0; i < int(std::size(backRows)); ++i) {
        // The back fields carry their unit as a suffix instead of a separate "mm" column.
        backRows[i].edit->setSuffix(QStringLiteral(" mm"));
        auto *label = new QLabel(QString::fromUtf8(backRows[i].label), backGroup);
        label->setBuddy(backRows[i].edit);
        backGrid->addWidget(label, i, 0);
        backGrid->addWidget(backRows[i].edit, i, 1);
    }
    auto *backInstruction = new QLabel(
        QStringLiteral("Drucken Sie den Testbogen beidseitig und halten Sie ihn gegen das Licht: Lesen Sie auf der "
                       "Rückseite an der Millimeterteilung ab, wie weit das Kreuz der Vorderseite rechts (unterhalb) "
                       "des Kreuzes der Rückseite durchscheint, und tragen Sie diese Werte ein (links und oberhalb "
                       "negativ)."),
        backGroup);
    backInstruction->setObjectName(QStringLiteral("BackInstructionLabel"));
    backInstruction->setWordWrap(true);
    // The back test print sits inside the back group, beside the fields it is used to measure.
    BackTestPrintBtn = new QPushButton(QStringLiteral("Testbogen beidseitig drucken..."), backGroup);
    BackTestPrintBtn->setObjectName(QStringLiteral("BackTestPrintBtn"));
    BackTestPrintBtn->setAutoDefault(false);
    connect(BackTestPrintBtn, &QPushButton::clicked, this, &TKalForm::BackTestPrintClick);
    auto *backColumn = new QVBoxLayout(backGroup);
    backColumn->addLayout(backGrid);
    backColumn->addWidget(backInstruction);
    backColumn->addWidget(BackTestPrintBtn, 0, Qt::AlignLeft);

    TestPrintBtn = new QPushButton(QStringLiteral("Testrechteck drucken..."), this);
    TestPrintBtn->setObjectName(QStringLiteral("TestPrintBtn"));
    TestPrintBtn->setAutoDefault(false);
    BackBtn = new QPushButton(QStringLiteral("Zurück..."), this);
    BackBtn->setObjectName(QStringLiteral("BackBtn"));
    BackBtn->setAutoDefault(false);
    connect(TestPrintBtn, &QPushButton::clicked, this, &TKalForm::TestPrintClick);
    connect(BackBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(TestPrintBtn);
    buttons->addStretch(1);
    buttons->addWidget(BackBtn);
    auto *column = new QVBoxLayout(this);
    column->addWidget(explanation);
    column->addWidget(group);
    column->addWidget(backGroup);
    column->addLayout(buttons);
    // SetFixedSize gives the dialog exactly its layout's size hint and makes it non-resizable. The
    // minimum width on the wrapped explanation keeps it from becoming narrow and tall.
    column->setSizeConstraint(QLayout::SetFixedSize);
    explanation->setMinimumWidth(420);

    // FormCreate comes last because it reads and writes the fields, which only exist from here on.
    FormCreate();
}

// The loaded struct starts from the fields' current values. SetValues runs only when
// LoadCalibration returns true, so a false return leaves the defaults in place.
void TKalForm::FormCreate()
{
    Calibration loaded = Values();
    if (LoadCalibration(OptionsFile(), loaded)) SetValues(loaded);
}


// Values pass through LimitCalibration, so callers such as PrintJob get the limited values, not
// the raw field contents.
Calibration TKalForm::Values() const
{
    // The fields keep their values with the two decimals they show.
    return LimitCalibration(Calibration{LinksEd->value(), ObenEd->value(), BreitEd->value(), HochEd->value(),
                                        RueckXEd->value(), RueckYEd->value()});
}

// Values are limited before they reach the fields, so out-of-range loaded values are clamped the
// same way Values() clamps them.
void TKalForm::SetValues(const Calibration &values)
{
    const Calibration limited = LimitCalibration(values);
    LinksEd->setValue(limited.LinksEd);
    ObenEd->setValue(limited.ObenEd);
    BreitEd->setValue(limited.BreitEd);
    HochEd->setValue(limited.HochEd);
    RueckXEd->setValue(limited.RueckXEd);
    RueckYEd->setValue(limited.RueckYEd);
}

// Only shows the program starts are centred, on the available area of the dialog's screen.
// Spontaneous show events from the window system leave the position alone.
void TKalForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    if (const QScreen *s = screen()) move(s->availableGeometry().center() - rect().center());
}

// Prints a 100 mm by 100 mm square at the default mm per inch, uncalibrated, from the origin of
// the printer's page. The user measures it to fill the four fields.
void TKalForm::TestPrintClick()
{
    if (!printer_) return;
    printer_->setDocName(QStringLiteral("Format-Drucker Testdruck"));
    QPainter painter;
    // A job the printer refuses, or breaks off, is reported as a print run reports it.
    if (!painter.begin(printer_)) {
        ReportPrintFailure(this, JobRefusedText(*printer_));
        return;
    }
    const int width = LengthPixels(100, kDefaultMmPerInch, printer_->logicalDpiX());
    const int height = LengthPixels(100, kDefaultMmPerInch, printer_->logicalDpiY());
    // Outline and fill together cover exactly width x height device pixels from the origin.
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(QColor(192, 192, 192));
    painter.drawRect(QRectF(0.5, 0.5, width - 1, height - 1));
    // A failed end, or a printer left in the error or aborted state, is reported with the aborted
    // text.
    if (!painter.end() || PrinterFailed(*printer_))
        ReportPrintFailure(this, JobAbortedText(*printer_, QStringLiteral("Das Testrechteck wurde nicht vollständig gedruckt.")));
}

// Uses the calibration now in the fields, saved or not. The run is forced to long-edge duplex, and
// the earlier duplex mode is restored on every path after the mode change. The front crosses come
// first, then a new page with the back crosses.
void TKalForm::BackTestPrintClick()
{
    if (!printer_) return;
    const Calibration c = Values();
    const QPrinter::DuplexMode before = printer_->duplex();
    printer_->setDocName(QStringLiteral("Format-Drucker Testbogen Rückseite"));
    printer_->setDuplex(QPrinter::DuplexLongSide);
    QPainter painter;
    if (!painter.begin(printer_)) {
        printer_->setDuplex(before);
        ReportPrintFailure(this, JobRefusedText(*printer_));
        return;
    }
    DeviceScale scale;
    scale.dpiX = printer_->logicalDpiX();
    scale.dpiY = printer_->logicalDpiY();
    scale.mmPerInchX = CalibratedMmPerInch(c.BreitEd);
    scale.mmPerInchY = CalibratedMmPerInch(c.HochEd);
    scale.shiftLeftMm = c.LinksEd;
    scale.shiftTopMm = c.ObenEd;
    scale.paperMm = printer_->pageLayout().fullRect(QPageLayout::Millimeter).size();
    DrawRegisterCrosses(painter, scale, false);
    // If no second page can be started, the job is aborted and the back crosses are skipped.
    const bool paged = printer_->newPage();
    if (paged) DrawRegisterCrosses(painter, scale, true);
    if (!paged) printer_->abort();
    const bool ended = painter.end();
    // The duplex mode is restored before any failure is reported.
    printer_->setDuplex(before);
    if (!paged || !ended || PrinterFailed(*printer_))
        ReportPrintFailure(this, JobAbortedText(*printer_, QStringLiteral("Der Testbogen wurde nicht vollständig gedruckt.")));
}
