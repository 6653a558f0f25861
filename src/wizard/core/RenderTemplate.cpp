// Building the selected template as card objects.
#include "wizard/core/RenderTemplate.h"

#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"
#include "picture/Pictures.h"
#include "render/core/QrCode.h"
#include "wizard/core/CellLayout.h"
#include "wizard/core/FontFit.h"
#include "wizard/core/TemplateState.h"

#include <cmath>

namespace {

// Text colour, outline, shadow and rotation as a fresh program has them: the gallery draws
// every text plain black.
void PlainLook(Tobs &obj)
{
    // Colours, fill, rotation and line width are zero, shadow and outline are off, and the shadow
    // offset is 5, 5.
    obj.Color = 0;
    obj.Color2 = 0;
    obj.FillMode = 0;
    obj.Rotation = 0;
    obj.Shadow = false;
    obj.Outline = false;
    obj.ShadowDX = 5;
    obj.ShadowDY = 5;
    obj.AutoTransp = false;
    obj.LineWidth = 0;
}

class CardPlacer {
public:
    // A non-positive dpi becomes 96, so Screen never divides by zero.
    CardPlacer(CardDocument &doc, int dpi) : doc_(doc), dpi_(dpi > 0 ? dpi : 96) {}

    // Pixel position p on the surface in screen pixels of the document's mapping.
    int32_t Screen(int p) const
    {
        // long double keeps the fractional scale from 20000 / dpi until the final truncation.
        return TruncToInt32(20000.0L / dpi_ * p * static_cast<long double>(doc_.Zoom) / doc_.ScreenDiv);
    }
    // X2 and Y2 receive the width and height with both edges counted. For example, left 100 and
    // right 199 give 100.
    void Place(Tobs &obj, int left, int top, int right, int bottom) const
    {
        obj.SetX1(Screen(left));
        obj.SetY1(Screen(top));
        obj.SetX2(Screen(right - left + 1));
        obj.SetY2(Screen(bottom - top + 1));
    }

private:
    CardDocument &doc_;
    int dpi_;
};

} // namespace

QString PictureFailedMessage(const QString &fileName)
{
    return QStringLiteral("Konnte Bild (") + fileName + QStringLiteral(") nicht Laden.");
}

bool RenderTemplate(CardDocument &doc, const TemplateState &state, const TemplateTarget &target)
{
    const TplGrid *layout = state.SelectedLayout();
    // Without a selected layout, the function returns before the document is touched.
    if (!layout) return false;
    // Zoom and ScreenDiv are set before PasteboardPixels and the placer read them.
    doc.Zoom = 1.0;
    doc.ScreenDiv = ScreenDivFor(target.screenDpi);
    const QSize surface = doc.PasteboardPixels();
    const int pw = surface.width();
    const int ph = surface.height();
    // The card is the middle third of the pasteboard surface. A 900 x 600 surface gives (300, 200)
    // to (600, 400).
    const CellEdges card{pw / 3, ph / 3, 2 * pw / 3, 2 * ph / 3};
    const CellGrid cells = LayoutCells(card, CellMargin(pw / 3, doc.EttType.Br, doc.EttType.Ho), *layout);
    const CardPlacer placer(doc, target.screenDpi);
    auto fail = [&](const QString &fileName) {
        if (target.pictureFailed) target.pictureFailed(fileName);
    };

    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            const TplElement *element = state.ElementAt((*layout)[size_t(column)][size_t(row)]);
            if (!element) continue;
            const CellEdges &cell = cells[size_t(column)][size_t(row)];
            const int slot = doc.FreeSlot();
            // Slot 0 means no slot is free. The objects placed so far stay, and the background
            // step is skipped.
            if (slot == 0) return true;
            Tobs &obj = doc.Obj(slot);
            if (element->ElemKind == ElemQrCode) {
                // The largest square of the cell, moved like an image.
                const ImagePlace place = FitImageInCell(cell, column, row, 1, 1);
                PlainLook(obj);
                obj.Kind = KindQrCode;
                obj.Data = element->ElemText;
                obj.KeepAspect = true;
                // Shape carries the QR error correction level.
                obj.Shape = kQrDefaultLevel;
                obj.FillMode = 0;
                placer.Place(obj, place.left, place.top, place.left + place.width - 1, place.top + place.width - 1);
                continue;
            }
            if (element->ElemKind != ElemImage) {
                const QString shown =
                    target.address ? GetRepStr(element->ElemText, *target.address) : element->ElemText;
                // The font size is fitted to the filled-in text, while Data below keeps the
                // placeholder text itself.
                const int size =
                    FitFontSize(shown, cell.right - cell.left, cell.bottom - cell.top, column, kCardFontStart);
                PlainLook(obj);
                obj.Kind = KindText;
                obj.Data = element->ElemText;
                obj.FontColor = 0;
                obj.FontHeight = size;
                obj.FontName = QStringLiteral("Arial");
                obj.FontPitch = 0;
                obj.FontStyle = 0;
                obj.FontSize = size;
                obj.Align = column;
                placer.Place(obj, cell.left, cell.top, cell.right, cell.bottom);
                continue;
            }
            // The picture size comes from the header loaded during generation, or 0 x 0 without
            // one.
            const auto *info = static_cast<const PictoraInfoHeader *>(element->ElemDib.Info);
            const int width = info ? info->biWidth : 0;
            const int height = info ? int(std::abs(int64_t(info->biHeight))) : 0;
            const ImagePlace place = FitImageInCell(cell, column, row, width, height);
            PlainLook(obj);
            obj.Kind = KindImage;
            obj.Data = element->ElemText;
            obj.KeepAspect = true;
            obj.Transparent = false;
            placer.Place(obj, place.left, place.top, cell.right, cell.bottom);
            // Any earlier picture of the slot is released before the picture is loaded again from
            // the stored name.
            obj.ReleasePicture();
            if (!LoadDIBit(obj.Dib(), obj.Data, target.progPath)) {
                fail(obj.Data);
                // An image that fails to load is reported and its slot is freed again; the loop
                // goes on with the next cell.
                obj.Kind = KindFree;
            }
        }

    if (state.TplBkPresent) {
        doc.Face().BkMode = 2;
        doc.Face().BkFile = state.TplBkFile;
        if (!LoadDIBit(doc.Face().BkDib, doc.Face().BkFile, target.progPath)) {
            fail(doc.Face().BkFile);
            // After a failed load the file name is cleared, while BkMode stays 2.
            doc.Face().BkFile.clear();
        }
    }
    return true;
}
