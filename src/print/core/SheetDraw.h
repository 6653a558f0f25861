// The one sheet routine of preview, printer and PDF: lays out the run's cards on one sheet in
// device pixels and draws each card, by stamping a rendered picture or by a per-card draw, with
// its cutting lines.
#pragma once

#include "Pictora.h"
#include "document/core/Mapping.h"
#include "print/core/Imposition.h"
#include "print/core/TwoSided.h"

#include <QRect>
#include <QSizeF>

#include <functional>
#include <vector>

class QPainter;

// How sheet millimetres become pixels of one device: the resolution per axis, millimetres per
// inch per axis (calibrated while printing) and what is taken off the sheet's margins (the
// calibration offsets while printing; 0 for the preview).
struct DeviceScale {
    int dpiX = 96;
    int dpiY = 96;
    double mmPerInchX = kDefaultMmPerInch;
    double mmPerInchY = kDefaultMmPerInch;
    double shiftLeftMm = 0;
    double shiftTopMm = 0;
    // For the backs of a two-sided run: the paper's size in millimetres (the back of a card lies
    // behind its front as the turn mirrors the paper) and the calibrated shift of everything on
    // the back page, right and down as the back is seen.
    QSizeF paperMm;
    double backShiftXMm = 0;
    double backShiftYMm = 0;
};

// One card on the device: its position in the run and its rectangle in device pixels, corner
// (Trunc((RL - shift) / mm per inch x dpi + AH / mm per inch x dpi x column), likewise down),
// size Trunc(Br / mm per inch x dpi) x Trunc(Ho / mm per inch x dpi).
struct PlacedCard {
    SheetPosition position;
    QRect rect;
    bool back = false; // the card's back, on the back of its sheet
};

// Coordinates are kept within +-2^29 pixels and sizes within 0 .. 2^29, so that no sum of them
// overflows; no device comes near that.
inline constexpr int kMaxSheetCoordinate = 1 << 29;

// The cards of the run on sheet `sheet` (0-based), in run order.
std::vector<PlacedCard> LayOutSheet(const TEttType &t, const RunFields &run, int sheet, const DeviceScale &scale);

// The backs of the run's cards on sheet `sheet`, in run order: each card's rectangle lies
// behind its front's (BehindMm of its sheet millimetres on scale.paperMm), moved by the back
// shift, corner Trunc((x - shiftLeftMm + backShiftXMm) / mm per inch x dpi), likewise down;
// size as on the front. Positions skipped on the front stay empty behind.
std::vector<PlacedCard> LayOutBackSheet(const TEttType &t, const RunFields &run, int sheet, const DeviceScale &scale,
                                        SheetMirror mirror);

// Draws a card at its place; the painter is the device's.
using CardDrawer = std::function<void(QPainter &, const PlacedCard &)>;

// For each card in order: drawCard, then, when cuttingLineTraces > 0, its cutting lines traced
// that many times. The painter's pen, brush and background are as before afterwards.
void DrawSheet(QPainter &painter, const std::vector<PlacedCard> &cards, const CardDrawer &drawCard,
               int cuttingLineTraces);

// A drawer that stamps the picture unscaled (source 0, 0 and the card's size) on every card.
// The picture must outlive the drawer's use.
CardDrawer StampPicture(const DibRecord &picture);

// The dotted outline of a card: black dots, white gaps, from the corner along the top, down
// the right, back along the bottom and up the left edge, over (x, y) .. (x + w, y + h).
void DrawCuttingLines(QPainter &painter, const QRect &card, int traces);

// The back shift's test sheet on one side: a cross at each of RegisterCrossesMm, placed with
// the scale (its margins' shift, millimetres per inch; never the back shift, so that what the
// sheet shows is the shift to enter). The back's crosses carry a tick every millimetre, a
// longer one every five, to read how far the front's cross shows through beside them.
void DrawRegisterCrosses(QPainter &painter, const DeviceScale &scale, bool back);
