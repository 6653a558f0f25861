// The "Drucken" tab: its tool bar, the run fields (positions already used, copies, shown sheet),
// "Schneidelinien", the preview zoom and the sheet preview VPaint in ScrollBox2. It owns the
// calibration dialog. The main window composes it and calls RepaintPreview() after every change
// of the card, its format or the current address.
#pragma once

#include "address/core/Placeholders.h"
#include "document/core/CardDocument.h"
#include "print/core/Imposition.h"
#include "print/core/PreviewScale.h"

#include <QSet>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QPainter;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolBar;
class SheetPreviewBox;
class TKalForm;

class PrintTab : public QWidget {
    Q_OBJECT
public:
    // What placeholders are filled from right now (null: no current address); storage may
    // receive the fields.
    using AddressSource = std::function<const AddressFields *(AddressFields &storage)>;

    // printer: the program's printer (its set-up is what preview and printing use).
    PrintTab(CardDocument &doc, QPrinter *printer, const QString &progPath, int screenDpi, AddressSource currentAddress,
             QWidget *parent = nullptr);

    // The run fields as they stand.
    RunFields Run() const;

    // Handlers.
    void UsedEDChange();
    void KopiesEDChange();
    void PageEdChange();
    void SchneidBtnClick();
    void ZoominBtnClick();
    void ZoomOutBtnClick();
    // "Einrichten": the printer set-up through the modal seam, then the preview repaints
    // whatever the answer.
    void PrintSetupClick();
    // Shows the calibration dialog and writes "options.dat", however the dialog was closed.
    void Druckerkalibrieren1Click();

    // The paint handler of VPaint: draws the shown sheet on the painter, which paints on a
    // surface of VPaint's size. Returns false when it drew nothing (renderer busy, or it only
    // resized the paint box to a new page size; the resize brings a new paint).
    bool VPaintPaint(QPainter &canvas);

    // The tab's widgets, named as the forms name them.
    QToolBar *PrintToolBar;
    QAction *PrintSetupBtn;
    QAction *PrintBtn;
    QAction *KalibBtn;
    QAction *FormatBtn;
    QAction *EMailBtn;
    QSpinBox *UsedED;
    QSpinBox *KopiesED;
    QSpinBox *PageEd;
    QCheckBox *SchneidBtn;
    QPushButton *ZoominBtn;
    QPushButton *ZoomOutBtn;
    QScrollArea *ScrollBox2;
    SheetPreviewBox *VPaint;
    TKalForm *KalForm;

    // Preview resolution in pixels per inch.
    int PreviewDPI = kPreviewStartDpi;
    // How often the preview has rendered the card (once per drawn sheet).
    int PreviewCardRenders = 0;

public slots:
    // The direct repaint after a change: the run check against the current format, the paint
    // box sized to the current page, then a paint.
    void RepaintPreview();

signals:
    // "Kartenformat": the main window's card format command.
    void formatRequested();

private:
    QWidget *BuildToolBar();
    QWidget *BuildPanel();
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

    CardDocument &doc_;
    QPrinter *printer_;
    QString progPath_;
    int screenDpi_;
    AddressSource currentAddress_;
    QSet<QString> warnedPrinters_; // printers already reported for unequal resolutions
};
