// Cards with every field set, readable descriptions of stored objects and small picture files,
// shared by the card file and batch tool tests.
#pragma once

#include "document/core/BinaryIO.h"
#include "document/core/CardDocument.h"
#include "document/core/CardFile.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

// An object of the given kind with a value other than the default in every stored field.
// Different seeds give different values; texts hold line breaks, umlauts, "€" and characters
// that Windows-1252 cannot hold.
inline void FillEveryField(Tobs &o, int32_t kind, int seed)
{
    o.Kind = kind;
    o.x1 = -1234 - seed;
    o.y1 = 456789 + seed;
    o.x2 = 70866 + seed;
    o.y2 = 3 + seed;
    o.KeepAspect = true;
    o.Color = 0x00123456u + uint32_t(seed);
    o.Shape = 9 - seed % 10;
    o.Align = 2;
    o.Color2 = 0xFFABCDEFu - uint32_t(seed); // the high byte is kept as stored
    o.FillMode = 0x0000FF00 + seed;
    o.Shadow = true;
    o.Outline = true;
    o.ShadowDX = -7 - seed;
    o.ShadowDY = 33 + seed;
    o.Transparent = true;
    o.AutoTransp = true;
    o.LineWidth = 0x00FEDCBA + seed;
    o.Rotation = 1 + seed % 3;
    o.Data = QStringLiteral("Zeile %1\r\nÄrger über Öl: 5 €, Maß „gut“ \u2603 \U0001F600 & [Name]").arg(seed);
    o.FontColor = 0x00FF00FFu + uint32_t(seed);
    o.FontHeight = -13 - seed;
    o.FontName = QStringLiteral("Liberation Sans Ü%1").arg(seed);
    o.FontPitch = 2;
    o.FontSize = 17 + seed;
    o.FontStyle = uint8_t(1 + seed % 15);
}

// Everything a slot stores, one field per line, for comparisons that name the field.
inline std::string Describe(const CardObject &o)
{
    const QString s =
        QStringLiteral("Slot %1\nx1 %2\ny1 %3\nx2 %4\ny2 %5\nKeepAspect %6\nKind %7\nColor %8\nShape %9\n")
            .arg(o.Slot).arg(o.x1).arg(o.y1).arg(o.x2).arg(o.y2).arg(o.KeepAspect).arg(o.Kind).arg(o.Color).arg(o.Shape)
        + QStringLiteral("Align %1\nColor2 %2\nFillMode %3\nShadow %4\nOutline %5\nShadowDX %6\nShadowDY %7\n")
              .arg(o.Align).arg(o.Color2).arg(o.FillMode).arg(o.Shadow).arg(o.Outline).arg(o.ShadowDX).arg(o.ShadowDY)
        + QStringLiteral("Transparent %1\nAutoTransp %2\nLineWidth %3\nRotation %4\nData %5\nFontColor %6\n")
              .arg(o.Transparent).arg(o.AutoTransp).arg(o.LineWidth).arg(o.Rotation).arg(o.Data).arg(o.FontColor)
        + QStringLiteral("FontHeight %1\nFontName %2\nFontPitch %3\nFontSize %4\nFontStyle %5\n")
              .arg(o.FontHeight).arg(o.FontName).arg(o.FontPitch).arg(o.FontSize).arg(o.FontStyle);
    return s.toStdString();
}

inline std::string DescribeSlot(const CardDocument &doc, int slot) { return Describe(StoredFields(doc.Obj(slot), slot)); }

// A format with a value other than the default in every field.
inline TEttType UnusualFormat()
{
    TEttType t;
    t.RL = 12.25;
    t.RO = 7.5;
    t.AH = 91.75;
    t.AV = 56.125;
    t.Br = 85.5;
    t.Ho = 54.25;
    t.AnzH = 3;
    t.AnzV = 7;
    t.Name = QStringLiteral("Zweckform 32010 – Größe ☃");
    return t;
}

// Writes a 24-bit bottom-up BMP file; colour gives 0x00BBGGRR per pixel.
inline bool WriteBmp24(const QString &fileName, int width, int height, const std::function<uint32_t(int, int)> &colour)
{
    const int stride = (width * 3 + 3) & ~3;
    BinaryWriter w;
    w.U8('B');
    w.U8('M');
    w.I32(54 + stride * height);
    w.I32(0);
    w.I32(54);
    w.I32(40);
    w.I32(width);
    w.I32(height);
    w.U8(1); // planes (16 bits)
    w.U8(0);
    w.U8(24); // bits per pixel (16 bits)
    w.U8(0);
    for (int i = 0; i < 6; ++i) w.I32(0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            w.U8(uint8_t(c >> 16)); // blue, green, red
            w.U8(uint8_t(c >> 8));
            w.U8(uint8_t(c));
        }
        for (int p = width * 3; p < stride; ++p) w.U8(0);
    }
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly) && f.write(w.Bytes()) == w.Bytes().size();
}

inline bool WriteBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray Le32(int32_t v)
{
    BinaryWriter w;
    w.I32(v);
    return w.Bytes();
}

inline QByteArray Le64(double v)
{
    BinaryWriter w;
    w.F64(v);
    return w.Bytes();
}

// A card file written by the program from a separate document filled by fill.
inline QString WriteCardFile(const QString &path, const std::function<void(CardDocument &)> &fill)
{
    CardDocument card;
    fill(card);
    EXPECT_TRUE(WriteWholeFile(path, EncodeCard(card)));
    return path;
}
