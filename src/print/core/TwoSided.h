// Two-sided printing: how the paper is turned between a sheet's front and its back, where each
// card's back lies so that it is exactly behind its front, and the order of the pages of a run.
#pragma once

#include "document/core/CardFormat.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

// "Beidseitig": one-sided, duplex turned on the long edge, duplex turned on the short edge, or
// by hand (all fronts first, then the user feeds the stack back in for the backs).
enum class TurnMode { Off, LongEdge, ShortEdge, Manual };

// How the back sheet is mirrored against the front, as seen from the back's printed side.
enum class SheetMirror { None, LeftRight, TopBottom };

// The mirror of a turn for paper of this size (millimetres, as printed). Turning on the long
// edge mirrors a portrait sheet left-right and a landscape sheet top-bottom; the short edge the
// other way round. The manual turn is a turn over the long edge. Off: none.
SheetMirror MirrorOf(TurnMode mode, QSizeF paperMm);

// The rectangle (sheet millimetres of the back page) that lies exactly behind `front` (sheet
// millimetres of the front page) on paper of paperMm when the sheet is mirrored so.
QRectF BehindMm(const QRectF &front, QSizeF paperMm, SheetMirror mirror);

// One page of a run: which sheet (0-based) and which of its sides.
struct RunPage {
    int sheet = 0;
    bool back = false;
    bool operator==(const RunPage &) const = default;
};

// Which pages of a run one job prints: all, or (the two jobs of a manual turn) the fronts or
// the backs only.
enum class RunSides { All, Fronts, Backs };

// The pages of a run of `sheets` sheets: front after front when one-sided; front, back, front,
// back for duplex; all fronts, then all backs in sheet order for the manual turn.
std::vector<RunPage> RunPages(int sheets, TurnMode mode);

// Whether the mode prints backs at all.
inline bool PrintsBacks(TurnMode mode) { return mode != TurnMode::Off; }

// Where the crosses of the back shift's test sheet lie, sheet millimetres: 30 mm in from each
// corner and the middle of the paper. The set is the same after any turn, so the crosses of
// the back print behind those of the front whichever way the paper turns.
std::vector<QPointF> RegisterCrossesMm(QSizeF paperMm);
inline constexpr double kRegisterCrossMm = 20; // length of each arm pair

// The German names of the modes as "Beidseitig" lists them, in the enum's order.
QString TurnModeLabel(TurnMode mode);

// What the run of a card without a back side tells the user before it prints two-sided.
QString NoBackHint();
// How to put the stack back in for the manual turn.
QString ManualTurnHint();
