// Address tables (CSV) from any bytes: never a crash or a hang; every row taken has as many
// columns as the headings, and the addresses taken, written as the program's own table and
// read again, are the same addresses.
#include "address/core/CsvAddresses.h"
#include "address/core/ImportMapping.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const CsvTable table = ReadCsvTable(bytes);
    if (table.rows.size() != table.rowLines.size()) __builtin_trap();
    int previousLine = 0;
    for (size_t i = 0; i < table.rows.size(); ++i) {
        if (table.rows[i].size() != table.headings.size() || table.rowLines[i] <= previousLine) __builtin_trap();
        previousLine = table.rowLines[i];
    }
    const std::vector<int> mapping = GuessMapping(table.headings);
    if (mapping.size() != size_t(table.headings.size())) __builtin_trap();
    const AddressImport first = AddressesFromTable(table, mapping);
    if (first.addresses.size() + size_t(first.skippedEmpty) != table.rows.size() + size_t(table.emptyRows))
        __builtin_trap();

    const CsvTable written = ReadCsvTable(CsvFromAddresses(first.addresses));
    const AddressImport again = AddressesFromTable(written, GuessMapping(written.headings));
    if (again.addresses != first.addresses || !again.problems.empty() || again.skippedEmpty != 0) __builtin_trap();
    return 0;
}
