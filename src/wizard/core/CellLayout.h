// The cells of a template on a card rectangle, shared by the gallery thumbnails and the
// template taken over into the editor; the fit of an image into its cell.
#pragma once

#include "wizard/core/TemplateLayouts.h"

#include <array>

// A rectangle by its four edges, in pixels. Widths are right - left.
struct CellEdges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const CellEdges &) const = default;
};

// Indexed [column][row] like TplGrid.
using CellGrid = std::array<std::array<CellEdges, 3>, 3>;

// The margin: 5 mm in pixels of a card widthPixels wide and brMm millimetres wide (truncated),
// 0 when the card is narrower or lower than 15 mm.
int CellMargin(int widthPixels, double brMm, double hoMm);

// The cells of grid in the card rectangle card with margin m: the area inside the margin
// split in thirds; a row's only element takes the whole row, a row used left and right but
// not in the centre splits at the middle of the centre cell; every cell loses m div 5 at its
// right and bottom edge; an empty middle row is shared half and half by the rows above and below.
CellGrid LayoutCells(const CellEdges &card, int m, const TplGrid &grid);

// An image of imageWidth x imageHeight at its largest size inside a cell (aspect kept; the
// cell counts right - left + 1 by bottom - top + 1 pixels), moved to the centre or the far
// edge by its column and row. Empty when the image has no size.
struct ImagePlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ImagePlace &) const = default;
};
ImagePlace FitImageInCell(const CellEdges &cell, int column, int row, int imageWidth, int imageHeight);
