// QR codes on the card: the content with its placeholders filled for an address, the presets
// a new code starts from, and the code's modules as libqrencode makes them.
#pragma once

#include "address/core/Placeholders.h"

#include <QByteArray>
#include <QColor>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;

// Error correction levels as a QR code object stores them (Tobs::Shape).
enum QrLevel : int32_t { QrLevelL = 0, QrLevelM = 1, QrLevelQ = 2, QrLevelH = 3 };
inline constexpr int32_t kQrLevelCount = 4;
// The most bytes the largest code (version 40, level L) holds.
inline constexpr int kQrMaxBytes = 2953;
// A new code's level.
inline constexpr int32_t kQrDefaultLevel = QrLevelM;
// Light modules around the code when its quiet zone is on (Tobs::FillMode 0).
inline constexpr int kQrQuietModules = 4;

// The contents a code can start from, by the panel's "Vorlage" list in this order.
struct QrPreset {
    const char *Name;    // the list's entry
    const char *Content; // UTF-8, lines ended by "\n"
};
extern const std::array<QrPreset, 5> kQrPresets;
// The vCard of the address fields; what a new code holds.
QString DefaultQrContent();

// What the code of a content says for an address. A line holding placeholders of which not
// one has a value for the address is left out; in a vCard (a content starting with
// "BEGIN:VCARD") backslash, comma and semicolon in an inserted value are escaped, and line ends
// are "\r\n". Without an address the content stays as typed.
QString QrTextFor(const QString &content, const AddressFields *address);

// The modules of one code, row by row, true for dark.
struct QrMatrix {
    int width = 0;
    std::vector<uint8_t> dark;
    bool Dark(int x, int y) const { return dark[size_t(y) * size_t(width) + size_t(x)] != 0; }
};
// The smallest code that holds the text (UTF-8, 8-bit mode) at the level; none when even the
// largest code (version 40) cannot hold it or the level is not one of QrLevel.
std::optional<QrMatrix> EncodeQr(const QString &text, int32_t level);

// Paints the code of the text into the square box (its width counts): vector modules of the
// exact size on printers and PDF files (one path), whole-pixel modules centred in the box on
// other devices; turned by quarter turns clockwise; light modules white. A text that makes no
// code (empty, or too long for the level) gives a grey square crossed in red instead.
void PaintQrCode(QPainter &painter, const QRect &box, const QString &text, int32_t level, bool quietZone,
                 const QColor &dark, int turns);
