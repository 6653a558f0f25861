// The card file ".vis": 35 identification bytes, the card format record, the pasteboard size,
// the background, zoom and divisor, one record per used slot of the front and the end mark
// 10001. A one-sided card ends there. Blocks may follow the end mark, each a 4-byte tag, a
// version and the length of its contents (32 bits, little-endian): the back face is such a
// block, so a reader that knows only the front still opens the card and shows its front. The
// QR codes' level and quiet zone are another: a code's own record holds its place, content and
// colour, so a reader that knows no codes keeps it as an object of an unknown kind.
//
// Reading goes in two steps so that a broken file never touches the open card: DecodeCard
// parses the whole file into a CardFileContent (or refuses it), and only then ApplyCard
// replaces the document. Pictures are loaded afterwards by LoadCardPictures.
#pragma once

#include "document/core/CardFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class BinaryReader;
class BinaryWriter;
class CardDocument;
class Tobs;
struct DibRecord;

inline constexpr char kCardFileId[] = "Kartensetzer Visitenkarte Datei 1.0";
inline constexpr int kCardFileIdBytes = 35;
static_assert(sizeof(kCardFileId) == kCardFileIdBytes + 1);
// Written after the last object record; any slot number above 10000 ends the list.
inline constexpr int32_t kCardEndMark = 10001;
// The back face's block: the background mode, its file name, the object records and the end
// mark, laid out as the front's.
inline constexpr char kBackBlockTag[] = "BACK";
inline constexpr uint32_t kBackBlockVersion = 1;
// The QR codes' block, written only when a face holds a code: for each code, in face and slot
// order, its face (0 front, 1 back), slot, error correction level and quiet zone (Shape and
// FillMode of the code, which its object record then holds as 0).
inline constexpr char kQrBlockTag[] = "QRCD";
inline constexpr uint32_t kQrBlockVersion = 1;
inline constexpr int kQrEntryBytes = 13;
// Tag, version and length in front of each block's contents.
inline constexpr int kBlockHeadBytes = 12;

// The stored fields of one object, in file order, with the slot it belongs to.
struct CardObject {
    int32_t Slot = 0;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool KeepAspect = false;
    int32_t Kind = 0;
    uint32_t Color = 0;
    int32_t Shape = 0;
    int32_t Align = 0;
    uint32_t Color2 = 0;
    int32_t FillMode = 0;
    bool Shadow = false;
    bool Outline = false;
    int32_t ShadowDX = 5;
    int32_t ShadowDY = 5;
    bool Transparent = false;
    bool AutoTransp = false;
    int32_t LineWidth = 0;
    int32_t Rotation = 0;
    QString Data;
    uint32_t FontColor = 0;
    int32_t FontHeight = 0;
    QString FontName;
    uint8_t FontPitch = 0;
    int32_t FontSize = 0;
    uint8_t FontStyle = 0;

    bool operator==(const CardObject &) const = default;
};

// A face as its file holds it.
struct CardFaceContent {
    int32_t BkMode = -1;
    QString BkFile;
    std::vector<CardObject> Objects; // in file order (ascending slots when this program wrote it)

    bool operator==(const CardFaceContent &) const = default;
};

// One entry of the QR codes' block.
struct QrCodeEntry {
    uint8_t Side = 0; // 0 front, 1 back
    int32_t Slot = 0;
    int32_t Level = 0;
    int32_t QuietZone = 0;
    bool operator==(const QrCodeEntry &) const = default;
};

// Everything a card file holds: the front's fields first, as the file orders them.
struct CardFileContent {
    TEttType EttType;
    int32_t CardW = 0;
    int32_t CardH = 0;
    int32_t BkMode = -1;
    QString BkFile;
    double Zoom = 1.0;
    double ScreenDiv = 208;
    std::vector<CardObject> Objects; // in file order (ascending slots when this program wrote it)
    std::optional<CardFaceContent> Back;
};

enum class CardReadStatus {
    Ok,
    CannotOpen,   // the file cannot be opened or read
    NotACardFile, // shorter than the identification, or the identification differs
    Damaged,      // cut short, a string without its 0 byte, a slot below 1, nonsense sizes
};

// The whole file as the program writes it.
QByteArray EncodeCard(const CardDocument &doc);
// Parses bytes completely. out is only written when the result is Ok. Besides a cut-short
// file, a string without its closing 0 byte and a slot number below 1, a file is refused as
// damaged when its zoom or divisor is not a finite positive number, a length of its card
// format is not finite, its pasteboard size is negative, or it holds more than 10000 object
// records. After the end mark the back face's block is read; a back block that is cut short,
// of another version or not filled exactly by a face is damage too. Blocks of other tags are
// skipped, and bytes that do not make a whole block head are ignored, as are bytes after a
// block whose length runs past the end. The QR codes' block is read like the back's (a second
// one, another version or contents that are not whole entries are damage); its entries go to
// the codes they name, and an entry for a slot that holds no code is passed over.
CardReadStatus DecodeCard(const QByteArray &bytes, CardFileContent &out);
// The contents of a back block (without its head): the face, or nothing when they are not
// exactly one face.
std::optional<CardFaceContent> DecodeFaceBlock(const QByteArray &contents);
// The block of the card's QR codes (head included), empty when the card has none; and the
// entries of such a block's contents, or nothing when they are not whole valid entries.
QByteArray EncodeQrBlock(const CardDocument &doc);
std::optional<std::vector<QrCodeEntry>> DecodeQrBlock(const QByteArray &contents);
// Puts the entries' level and quiet zone into the codes they name.
void ApplyQrEntries(CardFileContent &content, const std::vector<QrCodeEntry> &entries);
// Reads and parses a file; refuses files too large to be a card.
CardReadStatus ReadCardFile(const QString &fileName, CardFileContent &out);

// One object record as the file holds it, slot number first. Reading fails (false) when the
// bytes end inside the record.
void WriteObjectRecord(BinaryWriter &w, const CardObject &object);
bool ReadObjectRecord(BinaryReader &r, CardObject &object);

// Copies one object's stored fields out of and into a slot (the picture is not touched).
CardObject StoredFields(const Tobs &o, int32_t slot);
void PutStoredFields(Tobs &o, const CardObject &stored);

// Replaces the document by the content: clearall, then the format, sizes, background name,
// zoom, divisor and every object into its own slot (a later record for the same slot wins),
// for the front and the back. CurFileName and pictures are left to the caller.
void ApplyCard(CardDocument &doc, const CardFileContent &content);
// Loads, on both faces, the background (when BkMode is not -1 and BkFile is not empty) and the
// picture of every image object by the image-finding rule, turning each loaded picture by its Rotation. Returns
// "Konnte Bild (...) nicht Laden." for every picture that could not be loaded, in load order.
QStringList LoadCardPictures(CardDocument &doc, const QString &cardFileName, const QString &progPath);

// The image-finding rule: the stored name as it is (a bare name from the program folder), then
// the card file's folder joined with the stored name's file-name part (its folder cut at the
// last "/" or "\"). False when neither loads; rec then keeps what it had.
bool LoadCardPicture(DibRecord &rec, const QString &storedName, const QString &cardFileName, const QString &progPath);
QString PictureNotLoadedMessage(const QString &storedName);
