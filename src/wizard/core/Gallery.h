// The gallery of template thumbnails: its geometry, hit testing and painting on any painter.
#pragma once

#include "address/core/Placeholders.h"
#include "wizard/core/CellLayout.h"

#include <QPoint>
#include <QRect>
#include <QSize>

class FontFitCache;
class QPainter;
class TemplateState;

inline constexpr int kThumbHeight = 150;
inline constexpr int kThumbGap = 10;
inline constexpr int kGalleryRowStep = kThumbHeight + kThumbGap; // also the scroll step

struct GalleryGeometry {
    int thumbWidth = 0;
    int columns = 1;
    int rows = 1;
    QSize surface; // the size the gallery surface must have
};

// Thumbnails 150 pixels high and 150 * br / ho wide (truncated), as many columns as fit
// clientWidth with 10 pixels between them and at the edges (at least one), count div columns
// + 1 rows.
GalleryGeometry GalleryLayout(double brMm, double hoMm, int clientWidth, int count);
// The rectangle of thumbnail index: right = left + width, bottom = top + 150.
CellEdges ThumbnailEdges(const GalleryGeometry &geometry, int index);
// The last of the count thumbnails whose rectangle holds point, all four edges included;
// -1 when none does.
int GalleryHit(const GalleryGeometry &geometry, int count, QPoint point);

// What a gallery paint needs besides the wizard state.
struct GalleryScene {
    GalleryGeometry geometry;
    double brMm = 0;
    double hoMm = 0;
    const AddressFields *address = nullptr; // placeholders filled from it; null: drawn as typed
    FontFitCache *fontSizes = nullptr;      // optional: remembered font sizes
};

// Paints the thumbnails of state's layouts that meet visible (surface coordinates): the red
// frame of the selected one, the background picture centred and cropped (or a white card with
// a black outline), the texts in black at their fitted size, the images fitted into their
// cells. Stops at the first thumbnail outside visible after a visible one. Returns how many
// thumbnails were painted.
int PaintGallery(QPainter &painter, const TemplateState &state, const GalleryScene &scene, const QRect &visible);

// The background picture covering a thumbnail rectangle (right - left + 1 by bottom - top + 1
// pixels): scaled to its full width when that is at least as high, else to its full height,
// centred on the other axis.
QRect CoverRect(const CellEdges &thumb, int imageWidth, int imageHeight);
