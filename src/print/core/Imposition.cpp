// Sheet imposition: position numbering, pages, the run check and position geometry.
#include "print/core/Imposition.h"

#include "document/core/Mapping.h"

#include <algorithm>

int64_t PositionsPerSheet(const TEttType &t)
{
    // A damaged format with a count below 1 has no positions, and every caller checks for that.
    if (t.AnzH < 1 || t.AnzV < 1) return 0;
    return int64_t(t.AnzH) * int64_t(t.AnzV);
}

SheetPosition PositionOf(const TEttType &t, int index)
{
    const int64_t n = PositionsPerSheet(t);
    SheetPosition p;
    p.index = index;
    // The division by n requires n > 0. Example: AnzH 2, AnzV 5, index 13 gives sheet 1, column 1,
    // row (13 div 2) mod 5 = 1.
    p.sheet = int(index / n);
    p.column = int(index % t.AnzH);
    p.row = int((index / t.AnzH) % t.AnzV);
    return p;
}

namespace {

// The last index of the run (Used + Copies - 1), never below Used.
int64_t LastIndex(const RunFields &run) { return std::max<int64_t>(run.Used, int64_t(run.Used) + run.Copies - 1); }

} // namespace

int PageCount(const RunFields &run, int64_t positions)
{
    if (positions < 1) return 1;
    // A negative Used cannot pull the last index below 0.
    const int64_t last = std::max<int64_t>(0, LastIndex(run));
    // Example: Used 3, Copies 10, 10 positions gives last index 12, so 2 pages. The count is
    // capped at INT32_MAX.
    return int(std::min<int64_t>(last / positions + 1, INT32_MAX));
}

RunFields CheckRun(const RunFields &run, int64_t positions, bool correctUsed)
{
    RunFields checked = run;
    checked.Used = std::max(checked.Used, 0);
    // Example: 10 positions with Used 12 become Used 9. With no positions, Used becomes 0.
    if (correctUsed && checked.Used >= positions - 1) checked.Used = int(std::max<int64_t>(positions - 1, 0));
    const int pages = PageCount(checked, positions);
    // Shown is only lowered, so a Shown below 1 passes through unchanged.
    if (checked.Shown > pages) checked.Shown = pages;
    return checked;
}

std::vector<SheetPosition> PositionsOnSheet(const TEttType &t, const RunFields &run, int sheet)
{
    std::vector<SheetPosition> out;
    const int64_t n = PositionsPerSheet(t);
    // A sheet past the one holding the last index has no positions.
    if (n < 1 || sheet < 0 || run.Copies < 1 || sheet > LastIndex(run) / n) return out;
    // The first sheet starts at Used and later sheets start at their first slot. Example: Used 3,
    // Copies 10, n 10 gives indices 3..9 on sheet 0 and 10..12 on sheet 1.
    const int64_t first = std::max<int64_t>(std::max(run.Used, 0), n * sheet);
    const int64_t last = std::min<int64_t>(LastIndex(run), n * sheet + n - 1);
    for (int64_t i = first; i <= last; ++i) out.push_back(PositionOf(t, int(i)));
    return out;
}

std::vector<SheetPosition> RunPositions(const TEttType &t, const RunFields &run)
{
    std::vector<SheetPosition> out;
    if (PositionsPerSheet(t) < 1 || run.Copies < 1) return out;
    // An empty format or a run without copies gives no positions, which keeps PositionOf from
    // dividing by zero.
    for (int64_t i = std::max(run.Used, 0); i <= LastIndex(run); ++i) out.push_back(PositionOf(t, int(i)));
    return out;
}

QRectF PositionRectMm(const TEttType &t, int column, int row)
{
    return QRectF(t.RL + t.AH * column, t.RO + t.AV * row, t.Br, t.Ho);
}

int32_t PositionPixels(double marginMm, double pitchMm, int index, double mmPerInch, int dpi)
{
    const long double perInch = mmPerInch;
    // Margin and pitch are converted separately and summed in long double before one truncation.
    return TruncToInt32(marginMm / perInch * dpi + pitchMm / perInch * dpi * index);
}

int32_t LengthPixels(double mm, double mmPerInch, int dpi)
{
    const long double perInch = mmPerInch;
    return TruncToInt32(mm / perInch * dpi);
}
