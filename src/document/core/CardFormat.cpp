#include "document/core/CardFormat.h"

#include "document/core/AnsiText.h"
#include "document/core/BinaryIO.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

TEttType DefaultEttType() { return TEttType{}; }

QString LimitEttName(const QString &name) { return FromAnsi(ToAnsiLimited(name, kEttNameMaxChars, kEttNameMaxBytes)); }

QByteArray EncodeEttType(const TEttType &t)
{
    BinaryWriter w;
    w.F64(t.RL);
    w.F64(t.RO);
    w.F64(t.AH);
    w.F64(t.AV);
    w.F64(t.Br);
    w.F64(t.Ho);
    w.I32(t.AnzH);
    w.I32(t.AnzV);
    const QByteArray name = ToAnsiLimited(t.Name, kEttNameMaxChars, kEttNameMaxBytes);
    QByteArray field(56, '\0');
    field[0] = char(name.size());
    std::memcpy(field.data() + 1, name.constData(), size_t(name.size()));
    w.Raw(field);
    return w.Bytes();
}

TEttType DecodeEttType(const char *bytes)
{
    BinaryReader r(QByteArray::fromRawData(bytes, kEttTypeBytes));
    TEttType t;
    t.RL = r.F64();
    t.RO = r.F64();
    t.AH = r.F64();
    t.AV = r.F64();
    t.Br = r.F64();
    t.Ho = r.F64();
    t.AnzH = r.I32();
    t.AnzV = r.I32();
    const int len = qMin(int(uchar(bytes[56])), kEttNameMaxBytes);
    t.Name = FromAnsi(QByteArray(bytes + 57, len));
    return t;
}

EttFields FieldsFromEtt(const TEttType &t)
{
    EttFields f;
    f.Name = t.Name;
    f.RL = t.RL;
    f.RO = t.RO;
    f.Br = t.Br;
    f.Ho = t.Ho;
    f.GapH = t.AH - t.Br;
    f.GapV = t.AV - t.Ho;
    f.AnzH = t.AnzH;
    f.AnzV = t.AnzV;
    return f;
}

TEttType EttFromFields(const EttFields &f)
{
    TEttType t;
    t.RL = f.RL;
    t.RO = f.RO;
    t.AH = f.GapH + f.Br;
    t.AV = f.GapV + f.Ho;
    t.Br = f.Br;
    t.Ho = f.Ho;
    t.AnzH = int32_t(std::trunc(f.AnzH));
    t.AnzV = int32_t(std::trunc(f.AnzV));
    t.Name = LimitEttName(f.Name);
    return t;
}

namespace {

// A positive number as decimal digits: value = 0.d1 d2 d3 ... x 10^pointPos.
struct DecimalDigits {
    std::string digits;
    int pointPos = 0;
};

// Digits of the binary value, far more than any rounding below looks at, so the rounding
// happens on the exact decimal value.
DecimalDigits ExactDigits(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.30e", v); // "d.ddd...de+XX"
    DecimalDigits d;
    d.digits += text[0];
    const char *p = text + 2;
    while (*p >= '0' && *p <= '9') d.digits += *p++;
    d.pointPos = std::atoi(p + 1) + 1;
    return d;
}

// Keeps the first keep digits, rounding half away from zero; with keep 0 or less only a
// carry can be left.
void RoundToDigits(DecimalDigits &d, int keep)
{
    if (keep >= int(d.digits.size())) return;
    const bool up = keep >= 0 && d.digits[size_t(keep)] >= '5';
    if (keep <= 0) {
        d.digits = up ? "1" : "";
        if (up) ++d.pointPos;
        return;
    }
    d.digits.resize(size_t(keep));
    if (!up) return;
    int i = keep - 1;
    for (; i >= 0 && d.digits[size_t(i)] == '9'; --i) d.digits[size_t(i)] = '0';
    if (i >= 0) {
        ++d.digits[size_t(i)];
    } else { // 0.999 -> 1.000
        d.digits.insert(d.digits.begin(), '1');
        d.digits.pop_back();
        ++d.pointPos;
    }
}

// The number read with seven significant digits, that reading then shown with two decimals
// (54.994999 reads 54.99500 and shows 55.00). Numbers with more than seven digits before the
// point are shown in scientific form.
QString FormatLength(double v, const QLocale &locale)
{
    if (v == 0 || !std::isfinite(v)) return locale.toString(std::isfinite(v) ? 0.0 : v, 'f', 2);
    DecimalDigits d = ExactDigits(std::fabs(v));
    RoundToDigits(d, 7);
    if (d.pointPos > 7) return locale.toString(v, 'E', 6);
    RoundToDigits(d, d.pointPos + 2);

    // The digit for 10^k stands at index pointPos - 1 - k; at least one digit before the point.
    const auto digitFor = [&d](int k) {
        const int index = d.pointPos - 1 - k;
        return index >= 0 && index < int(d.digits.size()) ? QLatin1Char(d.digits[size_t(index)]) : QLatin1Char('0');
    };
    QString integral, fraction;
    for (int k = std::max(d.pointPos, 1) - 1; k >= 0; --k) integral += digitFor(k);
    fraction += digitFor(-1);
    fraction += digitFor(-2);
    const bool zero = d.digits.find_first_not_of('0') == std::string::npos;
    return (v < 0 && !zero ? locale.negativeSign() : QString()) + integral + locale.decimalPoint() + fraction;
}

} // namespace

QString EttDescription(const TEttType &t, const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return QString::number(t.AnzH) + QStringLiteral(" x ") + QString::number(t.AnzV) + QStringLiteral(" ")
        + QStringLiteral("Visitenkarten") + QStringLiteral(" á ") + FormatLength(t.Br, l) + QStringLiteral("mm x ")
        + FormatLength(t.Ho, l) + QStringLiteral("mm pro Blatt [Abstände ") + FormatLength(t.AH, l)
        + QStringLiteral("mm ; ") + FormatLength(t.AV, l) + QStringLiteral("mm] [Ränder ") + FormatLength(t.RL, l)
        + QStringLiteral("mm ; ") + FormatLength(t.RO, l) + QStringLiteral("mm]");
}

bool LoadEttCatalogue(const QString &fileName, std::vector<TEttType> &list)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    BinaryReader r(bytes);
    if (r.I32() != kEttCatalogueId || !r.Ok()) return false;
    const int32_t n = r.I32();
    if (!r.Ok()) return false;
    std::vector<TEttType> loaded;
    // Only records that are present whole are taken; a count beyond the file is not trusted.
    for (int32_t i = 0; i < n && r.Left() >= kEttTypeBytes; ++i) {
        loaded.push_back(DecodeEttType(r.Here()));
        r.Skip(kEttTypeBytes);
    }
    list = std::move(loaded);
    return true;
}

bool SaveEttCatalogue(const QString &fileName, const std::vector<TEttType> &list, QString *error)
{
    BinaryWriter w;
    w.I32(kEttCatalogueId);
    w.I32(int32_t(list.size()));
    for (const TEttType &t : list) w.Raw(EncodeEttType(t));
    return WriteWholeFile(fileName, w.Bytes(), error);
}
