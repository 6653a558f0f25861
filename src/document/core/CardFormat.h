// The card format: sheet geometry and card size, the record of the card type catalogue
// "Derizev.dat" and of every card file.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <vector>

struct TEttType {
    double RL = 0;   // left margin of the sheet, mm
    double RO = 0;   // top margin of the sheet, mm
    double AH = 90;  // horizontal pitch, mm (card width plus gap)
    double AV = 55;  // vertical pitch, mm (card height plus gap)
    double Br = 90;  // card width, mm
    double Ho = 55;  // card height, mm
    int32_t AnzH = 2; // cards across
    int32_t AnzV = 5; // cards down
    QString Name = QStringLiteral("Kein Visitenkartentyp");

    bool operator==(const TEttType &) const = default;
};

inline constexpr int kEttTypeBytes = 112;
inline constexpr int kEttNameMaxChars = 50;
inline constexpr int kEttNameMaxBytes = 55;
inline constexpr int32_t kEttCatalogueId = 64687;

// The built-in format a new program run starts with.
TEttType DefaultEttType();

// Exactly 112 bytes, little-endian; the name as length byte and Windows-1252 text (at most 50
// characters), the rest of its 56 bytes zero.
QByteArray EncodeEttType(const TEttType &t);
// Reads 112 bytes. Bytes after the name's length are not significant.
TEttType DecodeEttType(const char *bytes);

// A name limited to what the record stores (50 characters, whole characters within 55 bytes).
QString LimitEttName(const QString &name);

// The format as the card type editor shows it: gaps instead of pitches.
struct EttFields {
    QString Name;
    double RL = 0, RO = 0, Br = 90, Ho = 55;
    double GapH = 0, GapV = 0;
    double AnzH = 2, AnzV = 5;
};
EttFields FieldsFromEtt(const TEttType &t);
// Pitch = gap + size; counts truncated; name limited to 50 characters.
TEttType EttFromFields(const EttFields &f);

// "2 x 5 Visitenkarten á 90,00mm x 55,00mm pro Blatt [Abstände 90,00mm ; 55,00mm] [Ränder ...]"
// with the decimal separator of the given locale.
QString EttDescription(const TEttType &t, const QLocale &locale = QLocale::system());

// The catalogue file. Load returns false (list unchanged) when the file cannot be opened or
// does not carry the identification; a record list cut short keeps the records read whole.
bool LoadEttCatalogue(const QString &fileName, std::vector<TEttType> &list);
// Written whole or not at all; false when it could not be written, with the system's reason in
// error when given.
bool SaveEttCatalogue(const QString &fileName, const std::vector<TEttType> &list, QString *error = nullptr);
