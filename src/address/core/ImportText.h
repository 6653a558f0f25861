// Text of address files that other programs wrote: which encoding their bytes are in, and
// the rows or cards a reader could not take, by line.
#pragma once

#include "address/core/AddressFile.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

// An address as the database holds it: the 29 field values, then the logo file name.
using AddressRecord = std::array<QString, kAddressStrings>;

// A row or card that was not taken. line is the 1-based line of the file where it begins.
struct ImportProblem {
    int line = 0;
    QString text; // German, without the line number
};

// What a reader took from a file: the addresses in file order, and what it left out.
struct AddressImport {
    std::vector<AddressRecord> addresses;
    std::vector<QByteArray> photos; // vCards: the picture embedded in each card (empty: none)
    std::vector<ImportProblem> problems;
    int skippedEmpty = 0; // rows or cards without anything to take
};

// "Zeile 7: 12 Spalten statt 10"
QString ProblemLine(const ImportProblem &problem);

enum class TextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

// How the encoding is named to the user ("UTF-8", "Windows-1252"...).
QString EncodingName(TextEncoding encoding);

// A whole file as text. A byte order mark decides (UTF-8, UTF-16 little or big endian; the
// mark itself is dropped); without one the bytes are UTF-8 when they are valid UTF-8, and
// Windows-1252 otherwise (which holds every byte, so nothing is refused).
QString DecodeImportText(const QByteArray &bytes, TextEncoding *encoding = nullptr);

// The encoding a byte order mark at the start names, and the mark's length (0 without one).
TextEncoding EncodingOfMark(const QByteArray &bytes, int *markLength);

// Bytes that name their character set (a vCard's CHARSET parameter). UTF-8 and the Western
// single-byte sets are known here; other names go to Qt's converters when it knows them. An
// unknown or empty name, or UTF-8 that is not valid, reads as UTF-8 when valid and
// Windows-1252 otherwise.
QString DecodeCharset(const QByteArray &bytes, const QByteArray &charset);

// Line breaks inside a value ("\r\n", a lone "\r" or "\n") all become "\r\n", the line break
// of card texts.
QString NormalizeLineBreaks(const QString &value);

// Whether every field of an address is empty (the logo file name counts as a field).
bool IsEmptyAddress(const AddressRecord &address);

// What an import did, in one sentence: "23 Adressen übernommen, 2 leere Zeilen übersprungen,
// 1 fehlerhafte Zeile nicht übernommen" (the last two parts only when they count something;
// "Karten" instead of "Zeilen" for vCards).
QString ImportSummaryText(int taken, int skippedEmpty, int bad, bool cards);

// The problems one per line ("Zeile 7: ..."), at most maxLines of them, then how many more.
QString ProblemListText(const std::vector<ImportProblem> &problems, int maxLines = 10);
