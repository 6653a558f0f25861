#include "document/core/AnsiText.h"

#include <array>

namespace {

// Code points of bytes 0x80..0x9F. The five bytes Windows-1252 leaves undefined map to the C1
// controls of the same value so that any byte survives a round trip.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int ByteFor(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[size_t(i)] == cp) return 0x80 + i;
    return -1;
}

void AppendChar(QByteArray &out, char32_t cp)
{
    const int b = ByteFor(cp);
    if (b >= 0) {
        out.append(char(b));
        return;
    }
    out.append("&#");
    out.append(QByteArray::number(uint(cp)));
    out.append(';');
}

int EncodedLength(char32_t cp)
{
    if (ByteFor(cp) >= 0) return 1;
    return 3 + int(QByteArray::number(uint(cp)).size());
}

// Text whose characters all have the same code in Windows-1252 and Latin-1 (everything but
// U+0080..U+009F and beyond U+00FF) converts byte for byte.
bool SameAsLatin1(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF || (c.unicode() >= 0x80 && c.unicode() < 0xA0)) return false;
    return true;
}

// Splits text into code points (a lone surrogate stays a code point of its own).
template <typename F> void ForEachCodePoint(const QString &text, F &&f)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            if (!f(QChar::surrogateToUcs4(c, text.at(i + 1)))) return;
            ++i;
        } else if (!f(char32_t(c.unicode()))) {
            return;
        }
    }
}

} // namespace

QByteArray ToAnsi(const QString &text)
{
    if (SameAsLatin1(text)) return text.toLatin1();
    QByteArray out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t cp) {
        AppendChar(out, cp);
        return true;
    });
    return out;
}

QByteArray ToAnsiLimited(const QString &text, int maxChars, int maxBytes)
{
    QByteArray out;
    int chars = 0;
    ForEachCodePoint(text, [&](char32_t cp) {
        if (chars >= maxChars || out.size() + EncodedLength(cp) > maxBytes) return false;
        AppendChar(out, cp);
        ++chars;
        return true;
    });
    return out;
}

QString FromAnsi(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    const int n = int(bytes.size());
    for (int i = 0; i < n; ++i) {
        const auto b = uchar(bytes[i]);
        if (b == '&' && i + 3 < n && bytes[i + 1] == '#') {
            // "&#" digits ";" with a value that Windows-1252 could not have held itself
            int j = i + 2;
            uint value = 0;
            bool ok = false;
            while (j < n && j - i <= 9 && bytes[j] >= '0' && bytes[j] <= '9') {
                value = value * 10 + uint(bytes[j] - '0');
                ++j;
                ok = true;
            }
            if (ok && j < n && bytes[j] == ';' && value <= 0x10FFFF && ByteFor(char32_t(value)) < 0) {
                if (QChar::requiresSurrogates(value)) {
                    out += QChar(QChar::highSurrogate(value));
                    out += QChar(QChar::lowSurrogate(value));
                } else {
                    out += QChar(char16_t(value));
                }
                i = j;
                continue;
            }
        }
        out += b >= 0x80 && b < 0xA0 ? QChar(kHigh[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}
