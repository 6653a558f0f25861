// The recovery copy "Wiederherstellung.dat" in the data folder: the card with unsaved changes
// and the address edits not yet in "AdrDB.dat", written whole a few seconds after a change and
// removed on a clean save or exit, so that after a crash the next start can bring them back.
//
// Layout (little-endian): the 32 identification bytes, the time of the copy (double, ms since
// 1970 UTC), the card's own file name (UTF-8, 0 byte), then a byte 1 or 0 for the card and, when
// 1, its card file's length (int32) and bytes; then a byte 1 or 0 for the address edits and,
// when 1, the address's index (int32), its 30 values and the 30 labels (UTF-8, 0 byte each).
// Nothing may follow.
#pragma once

#include "address/core/AddressFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

inline constexpr char kRecoveryFileName[] = "Wiederherstellung.dat";
inline constexpr char kRecoveryFileId[] = "Kartensetzer Wiederherstellung 1";
inline constexpr int kRecoveryFileIdBytes = 32;
static_assert(sizeof(kRecoveryFileId) == kRecoveryFileIdBytes + 1);

// What the address grids hold beyond "AdrDB.dat": the address being edited, as the grid shows
// it (the logo file name last), and the labels.
struct PendingAddressEdits {
    int32_t Index = -1;
    std::array<QString, kAddressStrings> Values;
    std::array<QString, kAddressStrings> Labels;

    bool operator==(const PendingAddressEdits &) const = default;
};

struct RecoveryCopy {
    QDateTime Written;    // when the copy was made
    QString CardFileName; // the card's own file, empty for a card never saved
    std::optional<QByteArray> Card; // the whole card file, when the card had unsaved changes
    std::optional<PendingAddressEdits> Addresses;

    bool Empty() const { return !Card && !Addresses; }
};

QByteArray EncodeRecovery(const RecoveryCopy &copy);
// Parses bytes completely: false (copy untouched) when anything is missing or left over, or
// the card is not a card file the program opens.
bool DecodeRecovery(const QByteArray &bytes, RecoveryCopy &copy);

enum class RecoveryRead { None, Ok, Damaged };
// Reads the copy in folder: None when there is none, Damaged when it cannot be used.
RecoveryRead ReadRecoveryFile(const QString &folder, RecoveryCopy &copy);
QString RecoveryFilePath(const QString &folder);
