// Random template layouts: counting and drawing distinct grids.
#include "wizard/core/TemplateLayouts.h"

#include <QRandomGenerator>

#include <algorithm>

// A non-positive n returns 0 without asking the generator, whose bounded needs a positive bound.
int GlobalRandomSource::Random(int n) { return n > 0 ? int(QRandomGenerator::global()->bounded(n)) : 0; }

int64_t PossibleLayouts(int elementCount)
{
    if (elementCount < 1) return 0;
    int64_t m = 1;
    // The product runs over min(elementCount, 9) factors. Three elements give 9 * 8 * 7 = 504.
    for (int k = 0; k < std::min(elementCount, 9); ++k) m *= 9 - k;
    return m;
}

int32_t TemplateCountFor(int64_t possible) { return int32_t(std::clamp<int64_t>(possible, 0, kMaxTemplates)); }

namespace {

// A draw outside 0..2 (a faulty source) is taken modulo 3 so that the grid is never left.
int Cell(RandomSource &random)
{
    // A negative remainder is moved into range; for example, -4 % 3 = -1 becomes 2.
    const int v = random.Random(3) % 3;
    return v < 0 ? v + 3 : v;
}

TplGrid DrawGrid(int elementCount, RandomSource &random)
{
    TplGrid grid{};
    // Elements are numbered from 1, since 0 marks an empty cell. The redraw loop ends because
    // elementCount is at most 9 here.
    for (int e = 1; e <= elementCount; ++e) {
        int column = 0;
        int row = 0;
        do {
            column = Cell(random);
            row = Cell(random);
        } while (grid[size_t(column)][size_t(row)] != 0);
        grid[size_t(column)][size_t(row)] = e;
    }
    return grid;
}

} // namespace

std::vector<TplGrid> DrawLayouts(int elementCount, int count, RandomSource &random)
{
    elementCount = std::clamp(elementCount, 0, 9);
    // Cutting count to the number of possible layouts lets the distinct-layout loop end. For
    // example, one element has 9 layouts, so a request for 100 gives 9.
    count = int(std::clamp<int64_t>(count, 0, PossibleLayouts(elementCount)));
    std::vector<TplGrid> layouts;
    layouts.reserve(size_t(count));
    while (int(layouts.size()) < count) {
        const TplGrid grid = DrawGrid(elementCount, random);
        // A duplicate is found by a linear search over the layouts kept so far, and is dropped.
        if (std::find(layouts.begin(), layouts.end(), grid) == layouts.end()) layouts.push_back(grid);
    }
    return layouts;
}

QString CountLine(int32_t shown, int64_t possible)
{
    return QStringLiteral("Dies ist eine zufällige Auswahl von %1 Karten aus %2 möglichen Karten").arg(shown).arg(possible);
}
