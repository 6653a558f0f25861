// "AdrDB.dat": the address database in the program folder. Little-endian, no identification:
// int32 n; n addresses of 30 strings each; 30 label strings; int32 StdAdr. Every string is an
// int32 length L, L bytes of Windows-1252 text and one 0 byte.
#pragma once

#include "address/core/Placeholders.h"
#include "document/core/BinaryIO.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

inline constexpr int kAddressStrings = 30; // 29 field values, then the logo file name
inline constexpr int kLogoField = 29;      // index of the logo file name in an address

struct AddressDatabase {
    std::vector<std::array<QString, 30>> Adrs; // 29 field values, then the logo file name
    std::array<QString, 30> Labels;            // labels of fields 1..29, entry 30 empty
    int32_t StdAdr = 0;
};

// A missing file is an empty database (true). false + German message in *error when the file
// exists but does not hold a whole database; db is then left empty. Bytes after StdAdr (a line
// end added by a text tool, say) do not count against a whole database.
bool LoadAddressFile(const QString &fileName, AddressDatabase &db, QString *error);
// Writes the whole file or nothing: an existing file stays as it was when anything fails, and
// error (when given) receives the system's reason.
bool SaveAddressFile(const QString &fileName, const AddressDatabase &db, QString *error = nullptr);
// The same file read in pieces, one address after the other, so that a long address book is
// never held whole: `each` gets the 30 strings of every address in file order (to keep what it
// wants), `labels` the labels that follow them. A missing file holds no address (true); false +
// the German message of LoadAddressFile in *error when the file is not a whole database (`each`
// may have seen the addresses before the damage).
bool ReadAddressFileInTurn(const QString &fileName, const std::function<void(std::array<QString, 30> &)> &each,
                           std::array<QString, 30> &labels, QString *error);
// The same from an open device whose size is known: false when it is not a whole database.
bool ReadAddressesInTurn(QIODevice &file, const std::function<void(std::array<QString, 30> &)> &each,
                         std::array<QString, 30> &labels);
// The values of address index (empty when index is out of range) and the labels.
AddressFields FieldsOf(const AddressDatabase &db, int index);
// The address a database starts with, in the program and in the batch tool alike: StdAdr when
// it names an address, otherwise the first one; -1 when there is no address.
int StandardAddressIndex(const AddressDatabase &db);

// The same format in memory. Reading succeeds when the bytes begin with one whole database
// (nothing missing, every string closed by its 0 byte); what follows StdAdr is not read, and
// its length goes to *extraBytes. On failure db is left as it was.
bool ReadAddressBytes(const QByteArray &bytes, AddressDatabase &db, qsizetype *extraBytes = nullptr);
QByteArray AddressBytes(const AddressDatabase &db);

