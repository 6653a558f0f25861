// Gallery geometry, hit test and painting.
#include "wizard/core/Gallery.h"

#include "document/core/Mapping.h"
#include "render/core/DibDraw.h"
#include "render/core/QrCode.h"
#include "wizard/core/FontFit.h"
#include "wizard/core/TemplateState.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A card type of extreme proportions still gives thumbnails a window can hold.
constexpr int kMaxThumbWidth = 4000;

// Width is kThumbHeight * br / ho, truncated and held to 1..kMaxThumbWidth. For example, 150 * 85
// / 55 = 231.8 gives 231. Writing the test as !(x > 0) makes a NaN size give width 1 too, instead
// of reaching the division.
int ThumbWidth(double brMm, double hoMm)
{
    if (!(hoMm > 0) || !(brMm > 0)) return 1;
    return std::clamp(TruncToInt32(static_cast<long double>(kThumbHeight) * brMm / hoMm), 1, kMaxThumbWidth);
}

// A rectangle as the classic drawing call takes it: the outline on left .. right - 1 and
// top .. bottom - 1, the inside filled with the brush.
void DrawEdgeRect(QPainter &painter, const CellEdges &e)
{
    // Qt strokes a QRect outline one pixel past its width and height, so subtracting one ends the
    // outline at right - 1 and bottom - 1. std::max keeps an empty or inverted rectangle from
    // getting a negative size.
    painter.drawRect(QRect(e.left, e.top, std::max(0, e.right - e.left - 1), std::max(0, e.bottom - e.top - 1)));
}

struct PictureSize {
    int width = 0;
    int height = 0;
};

// A missing bits or header pointer gives 0 x 0. The height is taken by magnitude, so a negative
// biHeight counts as positive. The int64_t cast lets std::abs take the lowest int value without
// overflow.
PictureSize SizeOf(const DibRecord &dib)
{
    if (!dib.Bits || !dib.Info) return {};
    const auto *info = static_cast<const PictoraInfoHeader *>(dib.Info);
    return {info->biWidth, int(std::abs(int64_t(info->biHeight)))};
}

void PaintThumbnail(QPainter &painter, const TemplateState &state, const GalleryScene &scene, int index,
                    const CellEdges &thumb)
{
    painter.setPen(QPen(Qt::black, 0));
    // The selected thumbnail first gets a red rectangle 5 pixels larger on every side. The card
    // painted over it leaves only a red frame.
    if (index == state.TplSel) {
        painter.setBrush(Qt::red);
        DrawEdgeRect(painter, CellEdges{thumb.left - 5, thumb.top - 5, thumb.right + 5, thumb.bottom + 5});
    }
    painter.setBrush(Qt::white);
    const PictureSize background = SizeOf(state.TplBkDib);
    // The background is drawn only when it was loaded and has a positive size. Otherwise the white
    // brush gives a white card with a black outline.
    if (state.TplBkPresent && background.width > 0 && background.height > 0) {
        const QRect cover = CoverRect(thumb, background.width, background.height);
        // The clip is saved and restored, so cropping the covering picture does not limit the
        // cells painted after it.
        painter.save();
        painter.setClipRect(QRect(thumb.left, thumb.top, thumb.right - thumb.left, thumb.bottom - thumb.top),
                            Qt::IntersectClip);
        DrawDib(painter, cover.x(), cover.y(), cover.width(), cover.height(), state.TplBkDib, 0, 0, background.width,
                background.height);
        painter.restore();
    } else {
        DrawEdgeRect(painter, thumb);
    }

    const TplGrid &grid = state.TplLayout[size_t(index)];
    const CellGrid cells = LayoutCells(thumb, CellMargin(thumb.right - thumb.left, scene.brMm, scene.hoMm), grid);
    // Grids are indexed [column][row]; the column index also picks the image placement and the
    // text alignment below.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            // ElementAt gives null for 0 (an empty cell) and for numbers past ElemCount, so those
            // cells stay blank.
            const TplElement *element = state.ElementAt(grid[size_t(column)][size_t(row)]);
            if (!element) continue;
            const CellEdges &cell = cells[size_t(column)][size_t(row)];
            if (element->ElemKind == ElemImage) {
                const PictureSize picture = SizeOf(element->ElemDib);
                const ImagePlace place = FitImageInCell(cell, column, row, picture.width, picture.height);
                if (place.width > 0 && place.height > 0)
                    DrawDib(painter, place.left, place.top, place.width, place.height, element->ElemDib, 0, 0,
                            picture.width, picture.height);
                continue;
            }
            if (element->ElemKind == ElemQrCode) {
                // A 1 x 1 aspect asks for the largest square of the cell; its width is used for
                // both sides.
                const ImagePlace place = FitImageInCell(cell, column, row, 1, 1);
                if (place.width > 0)
                    PaintQrCode(painter, QRect(place.left, place.top, place.width, place.width),
                                QrTextFor(element->ElemText, scene.address), kQrDefaultLevel, true, Qt::black, 0);
                continue;
            }
            // Placeholders are filled from the address when one is given; otherwise the text is
            // fitted and drawn as typed.
            const QString text = scene.address ? GetRepStr(element->ElemText, *scene.address) : element->ElemText;
            const int width = cell.right - cell.left;
            const int height = cell.bottom - cell.top;
            // The cache, when present, stands in for the direct fit. Both start from
            // kGalleryFontStart and get the cell size and column.
            const int size = scene.fontSizes
                                 ? scene.fontSizes->FitFontSize(text, width, height, column, kGalleryFontStart)
                                 : FitFontSize(text, width, height, column, kGalleryFontStart);
            painter.setFont(TemplateFont(size));
            painter.setPen(Qt::black);
            painter.drawText(QRect(cell.left, cell.top, width, height), TemplateTextFlags(column), TemplateLines(text));
        }
}

} // namespace

GalleryGeometry GalleryLayout(double brMm, double hoMm, int clientWidth, int count)
{
    GalleryGeometry g;
    g.thumbWidth = ThumbWidth(brMm, hoMm);
    // std::max keeps one column even when the window is narrower than a thumbnail, so
    // ThumbnailEdges never divides by zero. For example, width 231 and client 800 give (800 - 10)
    // / 241 = 3 columns.
    g.columns = std::max(1, (clientWidth - kThumbGap) / (g.thumbWidth + kThumbGap));
    // With 100 templates and 3 columns this gives 100 / 3 + 1 = 34 rows, so the surface is 733 x
    // 5450.
    g.rows = std::max(0, count) / g.columns + 1;
    g.surface = QSize((g.thumbWidth + kThumbGap) * g.columns + kThumbGap, kGalleryRowStep * g.rows + kThumbGap);
    return g;
}

CellEdges ThumbnailEdges(const GalleryGeometry &geometry, int index)
{
    // Thumbnails run row by row. With 3 columns, index 4 is column 1, row 1, at left 251 and top
    // 170.
    const int column = index % geometry.columns;
    const int row = index / geometry.columns;
    const int left = column * (geometry.thumbWidth + kThumbGap) + kThumbGap;
    const int top = row * kGalleryRowStep + kThumbGap;
    return CellEdges{left, top, left + geometry.thumbWidth, top + kThumbHeight};
}

int GalleryHit(const GalleryGeometry &geometry, int count, QPoint point)
{
    int hit = -1;
    // Every thumbnail is checked and a later match replaces an earlier one. The 10-pixel gaps keep
    // the inclusive rectangles apart.
    for (int i = 0; i < count; ++i) {
        const CellEdges t = ThumbnailEdges(geometry, i);
        if (point.x() >= t.left && point.x() <= t.right && point.y() >= t.top && point.y() <= t.bottom) hit = i;
    }
    return hit;
}

QRect CoverRect(const CellEdges &thumb, int imageWidth, int imageHeight)
{
    // Both edges count, hence + 1. The 64-bit arithmetic keeps the products below from
    // overflowing.
    const int64_t w = int64_t(thumb.right) - thumb.left + 1;
    const int64_t h = int64_t(thumb.bottom) - thumb.top + 1;
    if (imageWidth <= 0 || imageHeight <= 0) return QRect(thumb.left, thumb.top, int(w), int(h));
    // Example: a 232 x 151 thumbnail and a 1200 x 750 picture give scaledHeight 145, which is not
    // above 151. So scaledWidth is 241 and left moves by (232 - 241) / 2 = -4.
    const int64_t scaledHeight = int64_t(imageHeight) * w / imageWidth;
    // When scaled to the full width the picture is taller than the thumbnail. It moves up by half
    // the excess, and the caller's clip crops it.
    if (scaledHeight > h) return QRect(thumb.left, int(thumb.top + (h - scaledHeight) / 2), int(w), int(scaledHeight));
    const int64_t scaledWidth = int64_t(imageWidth) * h / imageHeight;
    return QRect(int(thumb.left + (w - scaledWidth) / 2), thumb.top, int(scaledWidth), int(h));
}

int PaintGallery(QPainter &painter, const TemplateState &state, const GalleryScene &scene, const QRect &visible)
{
    // TplCount is held to 0..kMaxTemplates, the size of TplLayout.
    const int count = std::clamp<int32_t>(state.TplCount, 0, kMaxTemplates);
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    // With antialiasing off, the 1-pixel outlines and frames fall on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    int painted = 0;
    for (int i = 0; i < count; ++i) {
        const CellEdges thumb = ThumbnailEdges(scene.geometry, i);
        // A QRect built from two corners includes both of them, matching the inclusive edges used
        // by GalleryHit.
        const QRect area(QPoint(thumb.left, thumb.top), QPoint(thumb.right, thumb.bottom));
        if (!area.intersects(visible)) {
            // Thumbnails above the visible area are skipped. After one has been painted, the first
            // miss ends the loop.
            if (painted > 0) break;
            continue;
        }
        PaintThumbnail(painter, state, scene, i, thumb);
        ++painted;
    }
    painter.restore();
    return painted;
}
