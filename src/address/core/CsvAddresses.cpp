// Reading and writing address tables in CSV.
#include "address/core/CsvAddresses.h"

#include "address/core/ImportMapping.h"

#include <QStringView>

namespace {

constexpr QChar kQuote = QLatin1Char('"');
constexpr QChar kCR = QLatin1Char('\r');
constexpr QChar kLF = QLatin1Char('\n');

// One row as the file holds it.
struct CsvRecord {
    QStringList fields;
    int line = 0;             // line the row begins on
    bool unterminated = false; // a quote was still open at the end of the file
};

// Reads CSV rows one after the other.
class CsvScanner {
public:
    // Keeps only a view, so the text must outlive the scanner; pos_ and line_ carry over from one
    // Next call to the next.
    CsvScanner(QStringView text, QChar separator) : text_(text), separator_(separator) {}

    // Reads one row up to a line break outside quotes. It returns false only when no text is left,
    // so a final line break adds no row, but an empty line still yields one empty field. Example:
    // a;"b;c"x;d gives a, b;cx and d.
    bool Next(CsvRecord &record)
    {
        const qsizetype n = text_.size();
        if (pos_ >= n) return false;
        record.fields.clear();
        record.line = line_;
        record.unterminated = false;
        QString field;
        bool inQuotes = false;
        bool quotedField = false;
        while (pos_ < n) {
            const QChar c = text_[pos_];
            if (inQuotes) {
                if (c == kQuote) {
                    if (pos_ + 1 < n && text_[pos_ + 1] == kQuote) {
                        field += kQuote;
                        pos_ += 2;
                    } else {
                        inQuotes = false;
                        ++pos_;
                    }
                } else if (c == kCR || c == kLF) {
                    SkipLineBreak();
                    field += QStringLiteral("\r\n");
                } else {
                    field += c;
                    ++pos_;
                }
                continue;
            }
            // Quoting opens only at the very start of a field and only once, so in ab"c the quote
            // stays text. Inside quotes, "a""b" gives a"b.
            if (c == kQuote && field.isEmpty() && !quotedField) {
                inQuotes = quotedField = true;
                ++pos_;
            } else if (c == separator_) {
                record.fields.append(std::move(field));
                field = QString();
                quotedField = false;
                ++pos_;
            } else if (c == kCR || c == kLF) {
                SkipLineBreak();
                break;
            } else {
                field += c; // also text after a closing quote, and quotes inside a field
                ++pos_;
            }
        }
        // True when the text ended inside quotes; the reader stops at such a row.
        record.unterminated = inQuotes;
        record.fields.append(std::move(field));
        return true;
    }

private:
    void SkipLineBreak()
    {
        // CR LF counts as one break; a lone CR or LF also ends a line.
        if (text_[pos_] == kCR && pos_ + 1 < text_.size() && text_[pos_ + 1] == kLF) ++pos_;
        ++pos_;
        ++line_;
    }

    QStringView text_;
    QChar separator_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

// The separator of the first row that is not empty: the candidate found most often outside
// quotes.
QChar DetectSeparator(QStringView text)
{
    // Quotes toggle the state, so a doubled quote has no net effect. Leading blank lines are
    // skipped, and counting ends with the first line that holds text.
    const QChar candidates[] = {QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(',')};
    int counts[3] = {0, 0, 0};
    bool inQuotes = false;
    bool seenText = false;
    for (const QChar c : text) {
        if (c == kQuote) inQuotes = !inQuotes;
        if (inQuotes) continue;
        if (c == kCR || c == kLF) {
            if (seenText) break;
            continue;
        }
        seenText = true;
        for (int i = 0; i < 3; ++i)
            if (c == candidates[i]) ++counts[i];
    }
    // Ties go to the earlier candidate, so semicolon wins, then tab, then comma. a,b;c counts 1
    // and 1 and picks ';'; a row with no candidate also gives ';'.
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (counts[i] > counts[best]) best = i;
    return candidates[best];
}

bool AllEmpty(const QStringList &fields, qsizetype from = 0)
{
    for (qsizetype i = from; i < fields.size(); ++i)
        if (!fields[i].trimmed().isEmpty()) return false;
    return true;
}

void AppendCsvField(QString &out, const QString &value)
{
    // Only ';', quotes and line breaks force quoting, matching the ';' separator of
    // CsvFromAddresses; commas and tabs are written bare.
    const bool quote = value.contains(QLatin1Char(';')) || value.contains(kQuote) || value.contains(kCR)
                       || value.contains(kLF);
    if (!quote) {
        out += value;
        return;
    }
    out += kQuote;
    for (const QChar c : value) {
        if (c == kQuote) out += kQuote;
        out += c;
    }
    out += kQuote;
}

} // namespace

// The first row that is not all blank becomes the trimmed headings, and every later row must have
// as many fields. Rows that do not are reported by their line in German and skipped. An unclosed
// quote stops reading, and the rows before it stay.
CsvTable ReadCsvTable(const QByteArray &bytes)
{
    CsvTable table;
    const QString text = DecodeImportText(bytes, &table.encoding);
    table.separator = DetectSeparator(text);
    CsvScanner scanner(text, table.separator);
    CsvRecord record;
    bool haveHeadings = false;
    while (scanner.Next(record)) {
        if (record.unterminated) {
            table.problems.push_back({record.line, QStringLiteral("Anführungszeichen bis zum Dateiende nicht geschlossen")});
            break;
        }
        if (!haveHeadings) {
            if (AllEmpty(record.fields)) continue;
            for (QString &heading : record.fields) heading = heading.trimmed();
            table.headings = std::move(record.fields);
            haveHeadings = true;
            continue;
        }
        if (AllEmpty(record.fields)) {
            ++table.emptyRows;
            continue;
        }
        const qsizetype columns = table.headings.size();
        // Empty trailing columns are cut: with 3 headings, a;b;c;; has 5 fields and is kept as 3.
        if (record.fields.size() > columns && AllEmpty(record.fields, columns)) record.fields.resize(columns);
        if (record.fields.size() != columns) {
            const QString found = record.fields.size() == 1 ? QStringLiteral("1 Spalte")
                                                            : QStringLiteral("%1 Spalten").arg(record.fields.size());
            table.problems.push_back({record.line, QStringLiteral("%1 statt %2").arg(found).arg(columns)});
            continue;
        }
        table.rows.push_back(std::move(record.fields));
        table.rowLines.push_back(record.line);
    }
    return table;
}

// mapping[column] names the target field; a negative or out-of-range target drops the column, as
// do columns past the end of mapping. Columns sharing a target are joined with a space in column
// order, skipping empty values: Max and Muster both mapped to 0 give "Max Muster".
AddressImport AddressesFromTable(const CsvTable &table, const std::vector<int> &mapping)
{
    AddressImport result;
    result.problems = table.problems;
    result.skippedEmpty = table.emptyRows;
    for (const QStringList &row : table.rows) {
        AddressRecord address;
        const size_t columns = std::min(size_t(row.size()), mapping.size());
        for (size_t column = 0; column < columns; ++column) {
            const int target = mapping[column];
            if (target < 0 || target >= kImportTargetCount) continue;
            const QString &value = row[qsizetype(column)];
            QString &field = address[size_t(target)];
            if (value.isEmpty()) continue;
            if (!field.isEmpty()) field += QLatin1Char(' ');
            field += value;
        }
        // Rows where nothing landed are counted together with the table's blank rows.
        if (IsEmptyAddress(address)) {
            ++result.skippedEmpty;
            continue;
        }
        result.addresses.push_back(std::move(address));
    }
    return result;
}

// Writes a heading row of target names, then one row per address, with ';' separators and CR LF
// line ends.
QByteArray CsvFromAddresses(const std::vector<AddressRecord> &addresses)
{
    QString out;
    for (int target = 0; target < kImportTargetCount; ++target) {
        if (target > 0) out += QLatin1Char(';');
        AppendCsvField(out, ImportTargetName(target));
    }
    out += QStringLiteral("\r\n");
    for (const AddressRecord &address : addresses) {
        for (int target = 0; target < kImportTargetCount; ++target) {
            if (target > 0) out += QLatin1Char(';');
            AppendCsvField(out, address[size_t(target)]);
        }
        out += QStringLiteral("\r\n");
    }
    // The UTF-8 byte order mark goes before the encoded text.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}
