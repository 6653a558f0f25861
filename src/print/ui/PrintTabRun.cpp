// The print tab's runs: which addresses they print, printing on the program's printer and
// saving the sheets as PDF.
#include "print/ui/PrintTab.h"
#include "print/ui/PrinterMessages.h"

#include "widgets/Modal.h"
#include "print/core/Calibration.h"
#include "print/core/DeviceRun.h"
#include "print/pdf/SheetPdf.h"
#include "print/ui/TAdrAuswahlForm.h"
#include "print/ui/TKalForm.h"
#include "render/core/DibDraw.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>
#include <QSignalBlocker>

// Yields null when no current-address callback is installed. Otherwise the callback gets storage
// to fill and its result is passed on, so the caller keeps storage alive while it uses the
// pointer.
const AddressFields *PrintTab::CurrentAddress(AddressFields &storage) const
{
    return context_.currentAddress ? context_.currentAddress(storage) : nullptr;
}

// In All mode the whole list is returned. Otherwise only the ticked indices are kept, in the order
// selectedAddresses_ holds them. An index outside the list, such as 5 in a list of 3, is skipped.
// If no index is valid, the result is an empty vector.
std::vector<AddressFields> PrintTab::MergeAddresses() const
{
    std::vector<AddressFields> all = context_.addressList ? context_.addressList() : std::vector<AddressFields>();
    if (addressMode_ == AddressMode::All) return all;
    std::vector<AddressFields> ticked;
    for (int i : selectedAddresses_)
        if (i >= 0 && size_t(i) < all.size()) ticked.push_back(std::move(all[size_t(i)]));
    return ticked;
}

// Current mode builds a run for the single current address, which may be null. The other two modes
// build a merge run. The cutting-line box and the turn are set afterwards, for every mode.
CardRun PrintTab::CurrentRun() const
{
    CardRun run;
    if (addressMode_ == AddressMode::Current) {
        // storage lives only in this block, so SingleAddressRun has to take what it needs from the
        // address here.
        AddressFields storage;
        run = SingleAddressRun(Run(), CurrentAddress(storage));
    } else {
        run = MergeRun(Run(), MergeAddresses());
    }
    run.cuttingLines = SchneidBtn->isChecked();
    run.turn = Turn();
    return run;
}

// The font dialog PPI is set to the screen DPI as well. The print and PDF runs add their own
// device data on top of this context.
RenderContext PrintTab::BaseContext() const
{
    RenderContext context;
    context.screenDpi = context_.screenDpi;
    context.fontDialogPpi = context_.screenDpi;
    return context;
}

// The blockers keep the three buttons from sending signals while their check states are set to
// match addressMode_.
void PrintTab::ShowAddressMode()
{
    const QSignalBlocker b1(AktAdrBtn), b2(AlleAdrBtn), b3(AuswahlAdrBtn);
    AktAdrBtn->setChecked(addressMode_ == AddressMode::Current);
    AlleAdrBtn->setChecked(addressMode_ == AddressMode::All);
    AuswahlAdrBtn->setChecked(addressMode_ == AddressMode::Selected);
}

void PrintTab::AktAdrBtnClick()
{
    addressMode_ = AddressMode::Current;
    ShowAddressMode();
    RepaintPreview();
}

void PrintTab::AlleAdrBtnClick()
{
    addressMode_ = AddressMode::All;
    ShowAddressMode();
    RepaintPreview();
}

// The labels come from the whole list in list order, so the dialog's row indices are the indices
// MergeAddresses reads. On Cancel the previous selection and mode stay. ShowAddressMode then sets
// the buttons back to the mode still in force.
void PrintTab::AuswahlAdrBtnClick()
{
    QStringList labels;
    if (context_.addressList)
        for (const AddressFields &a : context_.addressList()) labels << AddressLabel(a);
    AdrAuswahlForm->SetAddresses(labels, selectedAddresses_);
    if (Modal().execForm(AdrAuswahlForm) == QDialog::Accepted) {
        selectedAddresses_ = AdrAuswahlForm->Ticked();
        addressMode_ = AddressMode::Selected;
    }
    ShowAddressMode();
    RepaintPreview();
}

// Returns true without asking when the turn prints no backs or the document has a back. Otherwise
// only an OK answer lets the run go on.
bool PrintTab::ConfirmTwoSided(const CardRun &run)
{
    if (!PrintsBacks(run.turn) || doc_.HasBack()) return true;
    return ShowMessage(this, NoBackHint(), QStringLiteral("Beidseitig"), QMessageBox::Information,
                       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        == QMessageBox::Ok;
}

QString PrintTab::PrintJob(const CardRun &run, RunSides sides)
{
    QPrinter &printer = *context_.printer;
    const Calibration calibration = KalForm->Values();
    // A duplex run asks the printer for the turn it was laid out for; the set-up stays as it was.
    const QPrinter::DuplexMode before = printer.duplex();
    if (run.turn == TurnMode::LongEdge) printer.setDuplex(QPrinter::DuplexLongSide);
    else if (run.turn == TurnMode::ShortEdge) printer.setDuplex(QPrinter::DuplexShortSide);
    else if (run.turn == TurnMode::Manual) printer.setDuplex(QPrinter::DuplexNone);
    printer.setDocName(SheetPdfTitle());
    QString failure;
    // Each picture goes to the printer once, however many cards show it.
    DevicePictures pictures;
    QPainter painter;
    // If the printer refuses the job, nothing is drawn and the refused text is returned.
    if (!painter.begin(&printer)) {
        failure = JobRefusedText(printer);
    } else {
        const int dpiX = printer.logicalDpiX();
        const int dpiY = printer.logicalDpiY();
        // Unequal resolutions are only reported; printing goes on, with the x and y resolutions
        // kept apart in the scale.
        if (dpiX != dpiY) ReportUnequalResolution(this);
        DeviceScale scale;
        scale.dpiX = dpiX;
        scale.dpiY = dpiY;
        // The measured width and height of the test square give the mm per inch of each axis, the
        // left and top offsets shift the sheet, and the back shifts move the back pages of
        // two-sided runs.
        scale.mmPerInchX = CalibratedMmPerInch(calibration.BreitEd);
        scale.mmPerInchY = CalibratedMmPerInch(calibration.HochEd);
        scale.shiftLeftMm = calibration.LinksEd;
        scale.shiftTopMm = calibration.ObenEd;
        scale.paperMm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
        scale.backShiftXMm = calibration.RueckXEd;
        scale.backShiftYMm = calibration.RueckYEd;
        RenderContext context = BaseContext();
        context.devicePictures = &pictures;
        // The same DevicePictures store serves every card of this job, so it lives only as long as
        // this call.
        const bool drawn =
            DrawRunOnDevice(doc_, painter, printer, run, scale, RenderEachCard(doc_, run, context, scale), sides);
        // A failed draw aborts the job so the printer drops it, but painter.end() still runs to
        // release the device.
        if (!drawn) printer.abort();
        const bool ended = painter.end();
        // A failed draw, a failed end or a printer left in the error or aborted state all yield
        // the aborted text.
        if (!drawn || !ended || PrinterFailed(printer))
            failure = JobAbortedText(printer, QStringLiteral("Die Karten wurden nicht vollständig gedruckt."));
    }
    printer.setDuplex(before);
    return failure;
}

// Does nothing without a printer or while the preview is being painted. A manual turn becomes two
// jobs. The backs are printed only if the fronts went through and the user answers OK. A cancel
// there is not treated as a failure. runPrinted is emitted after every run that got past the
// checks, including failed ones.
void PrintTab::PrintClick()
{
    if (!context_.printer || PreviewPainting) return;
    QString failure;
    {
        // Runs before CurrentRun so the run is built only after the fields have been checked.
        CheckRunFields(true);
        const CardRun run = CurrentRun();
        // Fewer than one copy is how an empty address choice shows, for example Selected mode with
        // nothing ticked.
        if (run.fields.Copies < 1) {
            ShowMessage(this, QStringLiteral("Es ist keine Adresse zum Drucken ausgewählt."), QString(),
                        QMessageBox::Information);
            return;
        }
        if (!ConfirmTwoSided(run)) return;
        if (run.turn == TurnMode::Manual) {
            // Two jobs: the fronts, then, once the user has put the stack back in, the backs.
            failure = PrintJob(run, RunSides::Fronts);
            if (failure.isEmpty()
                && ShowMessage(this,
                               ManualTurnHint()
                                   + QStringLiteral("\n\nSobald der Stapel eingelegt ist, druckt \"OK\" die Rückseiten."),
                               QStringLiteral("Beidseitig"), QMessageBox::Information,
                               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
                    == QMessageBox::Ok)
                failure = PrintJob(run, RunSides::Backs);
        } else {
            failure = PrintJob(run, RunSides::All);
        }
    }
    if (!failure.isEmpty()) ReportPrintFailure(this, failure);
    RepaintPreview();
    emit runPrinted();
}

// Applies the same checks as printing but needs no printer. The suggested file sits next to the
// card file and has its base name, so "karte.fmt" suggests "karte.pdf" in the same folder. A
// document with no file name starts in the home directory.
void PrintTab::PdfBtnClick()
{
    if (PreviewPainting) return;
    CheckRunFields(true);
    const CardRun run = CurrentRun();
    if (run.fields.Copies < 1) {
        ShowMessage(this, QStringLiteral("Es ist keine Adresse zum Drucken ausgewählt."), QString(),
                    QMessageBox::Information);
        return;
    }
    if (!ConfirmTwoSided(run)) return;
    FileRequest request;
    request.caption = QStringLiteral("Als PDF speichern");
    const QFileInfo card(doc_.CurFileName);
    request.directory = doc_.CurFileName.isEmpty() ? QDir::homePath()
                                                   : card.absolutePath() + QLatin1Char('/') + card.completeBaseName()
            + QStringLiteral(".pdf");
    request.filter = QStringLiteral("PDF-Dateien (*.pdf)");
    request.defaultSuffix = QStringLiteral("pdf");
    request.filterIndex = 1;
    const QString file = Modal().saveFile(this, request);
    if (file.isEmpty()) return;
    // The paper and orientation come from the program printer's layout. With no printer, or an
    // invalid layout, A4 portrait is used. The PDF page always has zero margins.
    const QPageLayout layout = context_.printer ? context_.printer->pageLayout() : QPageLayout();
    const QPageSize paper = layout.isValid() ? layout.pageSize() : QPageSize(QPageSize::A4);
    const QPageLayout::Orientation orientation = layout.isValid() ? layout.orientation() : QPageLayout::Portrait;
    QString error;
    // A failed save shows the error text SaveRunPdf filled in. The preview is repainted either
    // way.
    if (!SaveRunPdf(doc_, run, QPageLayout(paper, orientation, QMarginsF()), BaseContext(), file, &error))
        ShowMessage(this, error, QStringLiteral("Fehler"), QMessageBox::Critical);
    RepaintPreview();
}
