// An uneven 2 x 5 sheet: the right margin differs from the left, the bottom from the top, so a
// plain swap of columns or rows would not put a back behind its front.
#pragma once

#include "document/core/CardFormat.h"

inline TEttType UnevenSheet()
{
    TEttType t;
    t.RL = 12;
    t.RO = 10;
    t.AH = 95;
    t.AV = 57;
    t.Br = 85;
    t.Ho = 55;
    t.AnzH = 2;
    t.AnzV = 5;
    return t;
}
