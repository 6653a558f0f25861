// A print run on a paged device (the program's printer, a PDF writer): sheet after sheet through
// the one sheet routine, each card drawn by the card renderer at its place.
#pragma once

#include "print/core/CardRun.h"
#include "print/core/SheetDraw.h"
#include "render/core/CardRenderer.h"

class QPagedPaintDevice;
class QPainter;

// Cutting lines on paper are traced this many times.
inline constexpr int kPrintedCuttingLineTraces = 2;

// The calibrated millimetres per inch: BreitEd (HochEd) x 25.39995 / 100.
double CalibratedMmPerInch(double measuredMm);

// How many sheets and cards a run puts on paper.
struct RunCount {
    int sheets = 0;
    int cards = 0;
};
RunCount CountRun(const TEttType &format, const CardRun &run);

// The mapping of cards drawn on a device of this scale: dpiX / 20000 pixels per card unit, the
// scale's millimetres per inch per axis.
CardMapping DeviceMapping(const DeviceScale &scale);

// The card renderer for one card at its place: W x H = the card's size, XOff = W - x,
// YOff = H - y, the device mapping of `scale` (its pixels per card unit as Scale), Pasteboard
// false, with the card's address and the face of its side (front or back).
CardDrawer RenderEachCard(const CardDocument &doc, const CardRun &run, const RenderContext &context,
                          const DeviceScale &scale);

// Draws the whole run on the painter, which is active on `device`: each sheet laid out by
// LayOutSheet with `scale`, a new page before every sheet but the first (never before the first
// card), each card through `drawCard` and, when the run asks for them, its cutting lines traced
// twice. A two-sided run puts the pages in RunPages order, each back page laid out by
// LayOutBackSheet (empty when the card has no back; cutting lines only on the fronts). Returns
// false as soon as the device refuses a new page. `sides` picks the fronts or the backs only
// (the two jobs of a manual turn, with the user turning the stack in between).
bool DrawRunOnDevice(const CardDocument &doc, QPainter &painter, QPagedPaintDevice &device, const CardRun &run,
                     const DeviceScale &scale, const CardDrawer &drawCard, RunSides sides = RunSides::All);
