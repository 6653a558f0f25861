// Address tables as spreadsheets and mail programs export them (CSV): reading them with
// whatever encoding and separator they use, and writing the table a German spreadsheet opens.
#pragma once

#include "address/core/ImportText.h"

#include <QByteArray>
#include <QChar>
#include <QStringList>

#include <vector>

// A CSV file split into its heading row and the rows below it.
struct CsvTable {
    QStringList headings;          // the first row that is not empty
    std::vector<QStringList> rows; // every later row with as many columns as there are headings
    std::vector<int> rowLines;     // the file line each of those rows begins on
    std::vector<ImportProblem> problems; // rows that were not taken, with the reason
    int emptyRows = 0;             // rows with nothing in any column
    QChar separator = QLatin1Char(';');
    TextEncoding encoding = TextEncoding::Utf8;
};

// Splits a CSV file. The encoding is detected (DecodeImportText), the separator too: the one
// of ";", tab and "," that occurs most often outside quotes in the first row (";" when none
// does, ties in that order). Fields may be quoted with '"'; inside quotes a doubled quote is
// one quote and separators and line breaks are text (line breaks become "\r\n"). A quote that
// is not closed spoils its row, which then runs to the end of the file. A row with more
// columns than the headings (empty columns at its end aside) or with fewer is not taken and
// is reported with its line.
CsvTable ReadCsvTable(const QByteArray &bytes);

// The addresses in the rows: column c goes to mapping[c] (a field 0..28, kLogoField or
// kNotImported). Columns that go to the same target are joined by a blank in column order.
// A row whose mapped columns are all empty is counted in skippedEmpty (as are the table's
// empty rows); the table's problems are passed on.
AddressImport AddressesFromTable(const CsvTable &table, const std::vector<int> &mapping);

// A table of the addresses that German spreadsheets open directly: UTF-8 with byte order
// mark, ";" between fields, "\r\n" after each row, the 29 field names and "Logo" as headings.
// Fields holding ";", '"' or a line break are quoted.
QByteArray CsvFromAddresses(const std::vector<AddressRecord> &addresses);
