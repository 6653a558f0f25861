// Colours as the card stores them: 32-bit values with red in the low byte (0x00BBGGRR).
#pragma once

#include <QColor>

#include <cstdint>

// The high byte of a stored colour is ignored: every colour is opaque.
inline QColor ColorFromRef(uint32_t ref)
{
    return QColor(int(ref & 0xFFu), int((ref >> 8) & 0xFFu), int((ref >> 16) & 0xFFu));
}

inline uint32_t RefFromColor(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return uint32_t(rgb.red()) | (uint32_t(rgb.green()) << 8) | (uint32_t(rgb.blue()) << 16);
}
