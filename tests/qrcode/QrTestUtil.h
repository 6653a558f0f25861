// Reading QR codes back with a real reader (zbarimg from zbar-tools), and the card the tests
// put a code on.
#pragma once

#include "address/core/Placeholders.h"
#include "document/core/CardDocument.h"
#include "render/core/QrCode.h"

#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

// Test messages show texts as texts.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

// What zbarimg reads from the codes in a picture file: each code's text followed by a line
// break, in the reader's order; empty when it finds no code.
inline QString ZbarOutput(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), QStringLiteral("-Sdisable"),
                                       QStringLiteral("-Sqrcode.enable"), file});
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) {
        ADD_FAILURE() << "zbarimg did not run";
        p.kill();
        p.waitForFinished();
        return {};
    }
    // Exit code 4: the picture holds no code.
    if (p.exitCode() != 0 && p.exitCode() != 4) ADD_FAILURE() << "zbarimg: " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The texts of the codes in a picture file, sorted. A text of several lines is only told
// from the next code's when it is a vCard (it ends with "END:VCARD"); otherwise the picture
// must hold one code.
inline QStringList ZbarDecodeFile(const QString &file)
{
    QString out = ZbarOutput(file);
    QStringList texts;
    const QString end = QStringLiteral("END:VCARD\n");
    for (qsizetype at; (at = out.indexOf(end)) >= 0;) {
        texts << out.left(at + end.size() - 1);
        out.remove(0, at + end.size());
    }
    if (!out.isEmpty()) {
        if (out.endsWith(QLatin1Char('\n'))) out.chop(1);
        texts << out;
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

inline QStringList ZbarDecode(const QImage &image)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    if (!image.save(file)) {
        ADD_FAILURE() << "cannot save the rendering";
        return {};
    }
    return ZbarDecodeFile(file);
}

// Card units of a length in millimetres (20000 units an inch).
inline int32_t UnitsOfMm(double mm) { return int32_t(mm / 25.4 * 20000); }

// A code of `sideMm` millimetres on the card of doc, `leftMm`, `topMm` from the card's corner.
inline Tobs &PlaceQrCode(CardDocument &doc, int slot, double leftMm, double topMm, double sideMm,
                         CardSide side = CardSide::Front)
{
    doc.ComputeCardSize();
    Tobs &o = doc.Face(side).Obj(slot);
    o.Kind = KindQrCode;
    o.x1 = doc.CardW / 3 + UnitsOfMm(leftMm);
    o.y1 = doc.CardH / 3 + UnitsOfMm(topMm);
    o.x2 = UnitsOfMm(sideMm);
    o.y2 = UnitsOfMm(sideMm);
    o.Data = DefaultQrContent();
    o.Shape = kQrDefaultLevel;
    o.FillMode = 0;
    o.Color = 0;
    o.KeepAspect = true;
    return o;
}

// An address with the fields the default vCard uses, by field name.
inline AddressFields AddressOf(std::initializer_list<std::pair<const char *, const char *>> values)
{
    AddressFields a;
    for (const auto &[name, value] : values) {
        const auto at = std::find(AdrFieldNames.begin(), AdrFieldNames.end(), QString::fromUtf8(name));
        EXPECT_NE(at, AdrFieldNames.end()) << name;
        if (at != AdrFieldNames.end()) a.values[size_t(at - AdrFieldNames.begin())] = QString::fromUtf8(value);
    }
    return a;
}

// Pixels of exactly this colour.
inline int CountPixels(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
}
