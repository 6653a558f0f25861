// Random template layouts: which element sits in which cell of the card's 3 x 3 grid.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int kMaxTemplates = 100;
inline constexpr int kMaxTemplateElements = 6;

// Indexed [column 0..2 = left, centre, right][row 0..2 = top, middle, bottom]: the number of
// the element placed in that cell, 0 = empty cell.
using TplGrid = std::array<std::array<int32_t, 3>, 3>;

// Where the layouts' random numbers come from.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform integer 0 .. n - 1.
    virtual int Random(int n) = 0;
};

// The program's generator, seeded once by the toolkit at start-up.
class GlobalRandomSource final : public RandomSource {
public:
    int Random(int n) override;
};

// The number of ways to put elementCount elements into distinct cells of the grid:
// 9 * 8 * ... * (9 - elementCount + 1); 0 for no element, 9! for more than nine.
int64_t PossibleLayouts(int elementCount);
// How many layouts the gallery shows for that many possible ones: at most kMaxTemplates.
int32_t TemplateCountFor(int64_t possible);
// count distinct layouts of elementCount elements. Each layout draws every element's cell,
// column before row, again until the cell is free; a layout equal to an earlier one is drawn
// again whole. count must not exceed PossibleLayouts(elementCount) (it is cut to it).
std::vector<TplGrid> DrawLayouts(int elementCount, int count, RandomSource &random);
// The count line of the gallery.
QString CountLine(int32_t shown, int64_t possible);
