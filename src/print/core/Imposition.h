// Sheet imposition: how the copies of one run are laid out on sheets of pre-cut card stock.
// Pure functions over the card format and the run fields; printing and the preview share them.
#pragma once

#include "document/core/CardFormat.h"

#include <QRectF>

#include <cstdint>
#include <vector>

// Limits of the run fields on the print tab; they never change at run time.
inline constexpr int kUsedMin = 0;
inline constexpr int kUsedMax = 100;
inline constexpr int kCopiesMin = 1;
inline constexpr int kCopiesMax = 1000;
inline constexpr int kShownMin = 1;
inline constexpr int kShownMax = 1000;

// The run: positions of the first sheet already used, cards to print, sheet shown (1-based).
struct RunFields {
    int Used = 0;
    int Copies = 10;
    int Shown = 1;
    bool operator==(const RunFields &) const = default;
};

// Where the global position index of a run lies: sheet index div N, column index mod AnzH,
// row (index div AnzH) mod AnzV. Sheets count from 0.
struct SheetPosition {
    int index = 0;
    int sheet = 0;
    int column = 0;
    int row = 0;
    bool operator==(const SheetPosition &) const = default;
};

// N = AnzH x AnzV, the positions on one sheet; 0 when a count is below 1 (a damaged card file
// can carry one): such a format has no position to print on.
int64_t PositionsPerSheet(const TEttType &t);

// Only valid for a format with positions (PositionsPerSheet > 0) and index >= 0.
SheetPosition PositionOf(const TEttType &t, int index);

// pages = (Used + Copies - 1) div N + 1; 1 for a format without positions.
int PageCount(const RunFields &run, int64_t positions);

// The run check. With correctUsed (a change of Used, printing, the preview) Used is lowered to
// N - 1 so that at least one position of the first sheet stays free (never below 0). Shown is
// lowered to the number of pages and never raised.
RunFields CheckRun(const RunFields &run, int64_t positions, bool correctUsed);

// The run's indices Used .. Used + Copies - 1 that fall on the given sheet (0-based), in run
// order. Empty for a format without positions.
std::vector<SheetPosition> PositionsOnSheet(const TEttType &t, const RunFields &run, int sheet);
// Every position of the run, in run order.
std::vector<SheetPosition> RunPositions(const TEttType &t, const RunFields &run);

// The card at column c and row r in sheet millimetres: corner (RL + AH c, RO + AV r), size
// Br x Ho.
QRectF PositionRectMm(const TEttType &t, int column, int row);

// One axis of a card's corner in device pixels: Trunc(margin / mmPerInch x dpi + pitch /
// mmPerInch x dpi x index), clamped into int32.
int32_t PositionPixels(double marginMm, double pitchMm, int index, double mmPerInch, int dpi);
// A length in device pixels: Trunc(mm / mmPerInch x dpi), clamped into int32.
int32_t LengthPixels(double mm, double mmPerInch, int dpi);
