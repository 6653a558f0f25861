// Row helpers shared by the quarter and half turns of pictures.
#pragma once

#include "picture/Progress.h"

#include <cstdint>

// Palette index of pixel x in a row of 1 or 4 bits per pixel, and storing one.
inline uint32_t GetIndex(const uint8_t *row, int x, int bpp)
{
    if (bpp == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
}

inline void SetIndex(uint8_t *row, int x, int bpp, uint32_t v)
{
    if (bpp == 1) {
        const uint8_t mask = uint8_t(0x80 >> (x & 7));
        row[x >> 3] = (v & 1) ? uint8_t(row[x >> 3] | mask) : uint8_t(row[x >> 3] & ~mask);
    } else if (x & 1) {
        row[x >> 1] = uint8_t((row[x >> 1] & 0xF0) | (v & 0x0F));
    } else {
        row[x >> 1] = uint8_t((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
    }
}

// Reports source rows first..last-1 of a picture of `rows` rows to the progress bar: row y
// shows y * 100 / (rows - 1), a picture one row high shows 0.
inline void ReportRows(int first, int last, int rows)
{
    for (int y = first; y < last; ++y) ReportProgress(rows > 1 ? y * 100 / (rows - 1) : 0);
}
