// The sheet preview: the shown sheet on a white page of the printer's page size, the card
// rendered once at the preview resolution and stamped on every position of the run.
#include "print/ui/PrintTab.h"
#include "print/ui/PrinterMessages.h"

#include "widgets/Modal.h"
#include "document/core/Mapping.h"
#include "print/core/DeviceRun.h"
#include "print/core/SheetDraw.h"
#include "print/ui/SheetPreviewBox.h"
#include "render/core/CardRenderer.h"
#include "picture/ImageFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <map>

namespace {


// The part of a card of w x h pixels at the corner of the paint box that can ever show there.
QSize VisibleCardSize(int w, int h, QSize box)
{
    return QSize(std::min(w, std::max(box.width(), 1)), std::min(h, std::max(box.height(), 1)));
}

} // namespace

bool PrintTab::PrinterResolution(int &dpiX, int &dpiY)
{
    dpiX = dpiY = 0;
    if (!context_.printer) return false;
    dpiX = context_.printer->logicalDpiX();
    dpiY = context_.printer->logicalDpiY();
    if (dpiX != dpiY && !warnedPrinters_.contains(context_.printer->printerName())) {
        // Once per printer, after the paint that found it: a message from every paint would
        // block every paint.
        warnedPrinters_.insert(context_.printer->printerName());
        QTimer::singleShot(0, this, [this] {
            ReportUnequalResolution(this);
        });
    }
    return dpiX > 0 && dpiY > 0;
}

bool PrintTab::SizePaintBox(int dpiX, int dpiY)
{
    const QSize page = context_.printer ? QSize(context_.printer->width(), context_.printer->height()) : QSize();
    const QSize box = PreviewBoxSize(page, dpiX, dpiY, PreviewDPI);
    if (VPaint->size() == box) return false;
    VPaint->setFixedSize(box);
    return true;
}

void PrintTab::RepaintPreview()
{
    if (PreviewPainting) return;
    CheckRunFields(true);
    int dpiX = 0;
    int dpiY = 0;
    PrinterResolution(dpiX, dpiY);
    // A new size brings its own paint.
    if (!SizePaintBox(dpiX, dpiY)) VPaint->update();
}

bool PrintTab::VPaintPaint(QPainter &canvas)
{
    if (PreviewPainting) return false;
    // The whole sheet counts as one drawing: whatever is entered while it is drawn (the
    // address the run asks for, a message of the renderer) finds the preview busy.
    const QScopedValueRollback<bool> painting(PreviewPainting, true);
    CheckRunFields(true);
    int dpiX = 0;
    int dpiY = 0;
    PrinterResolution(dpiX, dpiY);
    if (SizePaintBox(dpiX, dpiY)) return false;

    const QSize box = VPaint->size();
    canvas.fillRect(QRect(QPoint(0, 0), box), Qt::white);

    DeviceScale scale;
    scale.dpiX = scale.dpiY = PreviewDPI;
    scale.paperMm = context_.printer ? context_.printer->pageLayout().fullRect(QPageLayout::Millimeter).size()
                                     : QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const CardRun run = CurrentRun();
    // The back of the shown sheet as it comes out of the printer: each card behind its front,
    // nothing where the card has no back; cutting lines only on the front.
    const bool showBack = PrintsBacks(run.turn) && PreviewSideCombo->currentIndex() == 1;
    const int sheet = Run().Shown - 1;
    std::vector<PlacedCard> cards;
    if (!showBack) cards = LayOutSheet(doc_.EttType, run.fields, sheet, scale);
    else if (doc_.HasBack())
        cards = LayOutBackSheet(doc_.EttType, run.fields, sheet, scale, MirrorOf(run.turn, scale.paperMm));
    const int traces = SchneidBtn->isChecked() && !showBack ? 1 : 0;

    // The card once per address on the sheet, at the preview resolution; only the part that can
    // show in the box.
    const int w = LengthPixels(doc_.EttType.Br, kDefaultMmPerInch, PreviewDPI);
    const int h = LengthPixels(doc_.EttType.Ho, kDefaultMmPerInch, PreviewDPI);
    std::map<int, DibRecord> pictures; // by address index (-1: no address)
    for (const PlacedCard &card : cards) {
        const int address = run.AddressIndexAt(card.position.index);
        if (pictures.count(address) || w <= 0 || h <= 0) continue;
        DibRecord &picture = pictures[address];
        picture = DibRecord{};
        QImage image(VisibleCardSize(w, h, box), QImage::Format_RGB32);
        if (image.isNull()) continue;
        image.fill(Qt::white);
        RenderContext context = BaseContext();
        context.mapping = DeviceMapping(scale);
        const std::optional<AddressFields> shown = run.AddressAt(card.position.index);
        context.address = shown ? &*shown : nullptr;
        context.side = showBack ? CardSide::Back : CardSide::Front;
        {
            QPainter cardPainter(&image);
            DrawVCart(doc_, cardPainter, w, h, w, h, context.mapping.Scale(), false, context);
        }
        ++PreviewCardRenders;
        ImageToDib(image, picture);
    }
    const CardDrawer stamp = [&](QPainter &painter, const PlacedCard &card) {
        const auto found = pictures.find(run.AddressIndexAt(card.position.index));
        if (found != pictures.end() && found->second.Bits) StampPicture(found->second)(painter, card);
    };
    DrawSheet(canvas, cards, stamp, traces);
    for (auto &[address, picture] : pictures)
        if (picture.Info) deldib(&picture);
    return true;
}
