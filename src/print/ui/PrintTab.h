// The "Drucken" tab: its tool bar, the run fields (positions already used, copies, shown sheet),
// "Schneidelinien", "Beidseitig" with the side the preview shows, the addresses of the run, the
// preview zoom and the sheet preview VPaint in
// ScrollBox2; printing, the printer set-up and the sheets as PDF. It owns the calibration dialog,
// the printer set-up dialog and the address selection. The main window composes it and calls
// RepaintPreview() after every change of the card, its format or the addresses.
#pragma once

#include "address/core/Placeholders.h"
#include "document/core/CardDocument.h"
#include "print/core/CardRun.h"
#include "print/core/Imposition.h"
#include "print/core/PreviewScale.h"
#include "render/core/CardRenderer.h"
#include "widgets/TabContext.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QPainter;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolBar;
class SheetPreviewBox;
class TAdrAuswahlForm;
class TKalForm;
class TPrinterSetupForm;

// Besides what every tab gets:
struct PrintContext : TabContext {
    // The program's printer: its set-up is what preview and printing use.
    QPrinter *printer = nullptr;
    // Every address of the list, in list order: where "Alle Adressen" and "Ausgewählte
    // Adressen…" take the addresses from. Not set: they find none.
    std::function<std::vector<AddressFields>()> addressList;
    // What "eMail Export" does. Not set: the button stays disabled.
    std::function<void()> exportCard;
};

class PrintTab : public QWidget {
    Q_OBJECT
public:
    // Which addresses a run prints: the current one (or none), every one, or the ticked ones.
    enum class AddressMode { Current, All, Selected };

    PrintTab(CardDocument &doc, PrintContext context, QWidget *parent = nullptr);

    // The run fields as they stand.
    RunFields Run() const;
    // The run as the fields and the address choice describe it: Copies cards of the current
    // address, or Copies cards of each address of the list or of the ticked ones.
    CardRun CurrentRun() const;
    AddressMode Addresses() const { return addressMode_; }
    // "Beidseitig" as chosen.
    TurnMode Turn() const;
    // List indices ticked in the address selection.
    const std::vector<int> &SelectedAddresses() const { return selectedAddresses_; }

    // Shows the calibration dialog and writes "options.dat", however the dialog was closed; a
    // write that fails is reported and leaves the file as it was.
    void KalibBtnClick();

    // The paint handler of VPaint: draws the shown sheet on the painter, which paints on a
    // surface of VPaint's size. Returns false when it drew nothing (renderer busy, or it only
    // resized the paint box to a new page size; the resize brings a new paint).
    bool VPaintPaint(QPainter &canvas);

    // The tab's tool bar ("Einrichten" ... "eMail Export").
    QToolBar *ToolBar() const { return PrintToolBar; }

    // Preview resolution in pixels per inch.
    int PreviewResolution() const { return PreviewDPI; }
    // How often the preview has rendered the card (once per drawn sheet).
    int CardRenders() const { return PreviewCardRenders; }

public slots:
    // "Drucken": the whole run on the program's printer, calibrated, sheet after sheet. A
    // printer that refuses the job or fails during it is reported. Two-sided: a card without a
    // back is hinted first (Abbrechen prints nothing); duplex turns ask the job for duplex (the
    // set-up stays as it was); the manual turn prints the fronts, asks the user to put the stack
    // back in, then prints the backs as a second job.
    void PrintClick();
    // "Einrichten": the printer set-up dialog through the modal seam; OK sets the program's
    // printer up as chosen, Abbrechen leaves it alone, and without any installed printer a
    // message points to "Als PDF speichern...". The preview repaints whatever the answer.
    void PrintSetupClick();
    // The direct repaint after a change: the run check against the current format, the paint
    // box sized to the current page, then a paint.
    void RepaintPreview();

signals:
    // "Kartenformat": the main window's card format command.
    void formatRequested();
    // A print run has ended: the editor view wants its repaint.
    void runPrinted();

private:
    // Handlers of the tab's controls.
    void UsedEDChange();
    void KopiesEDChange();
    void PageEdChange();
    void SchneidBtnClick();
    // "Beidseitig" or the side the preview shows changed.
    void TurnComboChange();
    void ZoominBtnClick();
    void ZoomOutBtnClick();
    // "Adressen": the group's buttons; "Ausgewählte Adressen…" asks which addresses first and
    // keeps the previous choice when that is cancelled.
    void AktAdrBtnClick();
    void AlleAdrBtnClick();
    void AuswahlAdrBtnClick();
    // "Als PDF speichern...": asks for a file and writes the run's sheets into it.
    void PdfBtnClick();

    QWidget *BuildToolBar();
    QWidget *BuildPanel();
    QWidget *BuildAddressGroup(QWidget *parent);
    void ShowAddressMode();
    // The current address through the main window's source (null: none).
    const AddressFields *CurrentAddress(AddressFields &storage) const;
    // The addresses a merge prints (all, or the ticked ones that still exist).
    std::vector<AddressFields> MergeAddresses() const;
    // The context of the renderer for this program (screen resolution).
    RenderContext BaseContext() const;
    void BuildPreview();
    // Applies the run check to the spin edits (Used only when correctUsed) without their
    // handlers running again.
    void CheckRunFields(bool correctUsed);
    // The printer's resolution per axis; shows the message about unequal resolutions once per
    // printer (after the paint that found it).
    bool PrinterResolution(int &dpiX, int &dpiY);
    // Sizes the paint box to the page; true when it had to change.
    bool SizePaintBox(int dpiX, int dpiY);
    void StoreCuttingLinesSetting() const;
    // Before a two-sided run: the hint for a card without a back. False when the user cancels.
    bool ConfirmTwoSided(const CardRun &run);
    // Draws the run (or one side of it) on the program's printer as one job; the failure text
    // or empty.
    QString PrintJob(const CardRun &run, RunSides sides);

    CardDocument &doc_;
    PrintContext context_;
    AddressMode addressMode_ = AddressMode::Current;
    std::vector<int> selectedAddresses_;
    QSet<QString> warnedPrinters_; // printers already reported for unequal resolutions
    // Set while the preview draws a sheet: a paint, print or PDF command entered meanwhile
    // (through a message the renderer shows, or a source the tab asks) returns at once.
    bool PreviewPainting = false;

    // The tab's widgets (tests find them by these object names).
    QToolBar *PrintToolBar = nullptr;
    QAction *PrintSetupBtn = nullptr;
    QAction *PrintBtn = nullptr;
    QAction *KalibBtn = nullptr;
    QAction *FormatBtn = nullptr;
    QAction *EMailBtn = nullptr;
    QGroupBox *AdrGroup = nullptr;
    QRadioButton *AktAdrBtn = nullptr;
    QRadioButton *AlleAdrBtn = nullptr;
    QRadioButton *AuswahlAdrBtn = nullptr;
    QPushButton *PdfBtn = nullptr;
    TAdrAuswahlForm *AdrAuswahlForm = nullptr;
    QSpinBox *UsedED = nullptr;
    QSpinBox *KopiesED = nullptr;
    QSpinBox *PageEd = nullptr;
    QCheckBox *SchneidBtn = nullptr;
    QComboBox *BeidseitigCombo = nullptr;
    QComboBox *PreviewSideCombo = nullptr; // "Vorderseite" / "Rückseite" in the preview
    QPushButton *ZoominBtn = nullptr;
    QPushButton *ZoomOutBtn = nullptr;
    QScrollArea *SheetScroll = nullptr;
    SheetPreviewBox *VPaint = nullptr;
    TKalForm *KalForm = nullptr;
    TPrinterSetupForm *PrinterSetupForm = nullptr;

    int PreviewDPI = kPreviewStartDpi;
    int PreviewCardRenders = 0;
};
