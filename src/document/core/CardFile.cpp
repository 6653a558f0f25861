/*
 * Turns a card document into the card file's bytes and back. EncodeCard writes the fixed header
 * fields, then the front's object records through WriteObjectList, then an optional back block and
 * the QR block. Reading goes ReadCardFile, then DecodeCard, which checks the header values,
 * gathers the front's records with ReadObjectList and the trailing blocks with ReadBlocks into a
 * CardFileContent. The document is changed only by ApplyCard, which copies that content in through
 * ApplyFace and PutStoredFields. StoredFields/PutStoredFields move the fields between a slot's
 * Tobs and a CardObject, while WriteObjectRecord and ReadObject keep those fields in one identical
 * order on disk.
 */
#include "document/core/CardFile.h"

#include "document/core/ObjectKinds.h"
#include "document/core/AnsiText.h"
#include "document/core/BinaryIO.h"
#include "document/core/CardDocument.h"
#include "document/core/Mapping.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstring>

namespace {

// Far beyond any real card (10000 objects with texts of a few kilobytes); a larger file is
// not read in.
constexpr qint64 kMaxCardFileBytes = qint64(64) << 20;

QByteArray StringBytes(const QString &text)
{
    QByteArray bytes = ToAnsi(text);
    // Strings are stored 0-terminated, so an inner 0 byte would cut the text on reading and shift
    // every later field; "A\0B" is written as "AB".
    if (bytes.contains('\0')) bytes.removeIf([](char c) { return c == '\0'; }); // it would end the string early
    return bytes;
}

} // namespace

void WriteObjectRecord(BinaryWriter &w, const CardObject &o)
{
    // This order must match ReadObject field for field: records carry no length, so any change
    // shifts every later record and block.
    w.I32(o.Slot);
    w.I32(o.x1);
    w.I32(o.y1);
    w.I32(o.x2);
    w.I32(o.y2);
    w.U8(o.KeepAspect ? 1 : 0);
    w.I32(o.Kind);
    w.U32(o.Color);
    w.I32(o.Shape);
    w.I32(o.Align);
    w.U32(o.Color2);
    w.I32(o.FillMode);
    w.U8(o.Shadow ? 1 : 0);
    w.U8(o.Outline ? 1 : 0);
    w.I32(o.ShadowDX);
    w.I32(o.ShadowDY);
    w.U8(o.Transparent ? 1 : 0);
    w.U8(o.AutoTransp ? 1 : 0);
    w.I32(o.LineWidth);
    w.I32(o.Rotation);
    w.CString(StringBytes(o.Data));
    w.U32(o.FontColor);
    w.I32(o.FontHeight);
    w.CString(StringBytes(o.FontName));
    w.U8(o.FontPitch);
    w.I32(o.FontSize);
    w.U8(o.FontStyle);
}

namespace {

// One object record after its slot number; false when the bytes end inside it.
bool ReadObject(BinaryReader &r, CardObject &o)
{
    o.x1 = r.I32();
    o.y1 = r.I32();
    o.x2 = r.I32();
    o.y2 = r.I32();
    o.KeepAspect = r.U8() != 0;
    o.Kind = r.I32();
    o.Color = r.U32();
    o.Shape = r.I32();
    o.Align = r.I32();
    o.Color2 = r.U32();
    o.FillMode = r.I32();
    o.Shadow = r.U8() != 0;
    o.Outline = r.U8() != 0;
    o.ShadowDX = r.I32();
    o.ShadowDY = r.I32();
    o.Transparent = r.U8() != 0;
    o.AutoTransp = r.U8() != 0;
    o.LineWidth = r.I32();
    o.Rotation = r.I32();
    o.Data = FromAnsi(r.CString());
    o.FontColor = r.U32();
    o.FontHeight = r.I32();
    o.FontName = FromAnsi(r.CString());
    o.FontPitch = r.U8();
    o.FontSize = r.I32();
    o.FontStyle = r.U8();
    // Ok is checked once after all reads; on false the caller drops the whole file, so values read
    // past the end are never used.
    return r.Ok();
}

} // namespace

bool ReadObjectRecord(BinaryReader &r, CardObject &o)
{
    // The slot is read on its own so that ReadObjectList can spot the end mark before reading a
    // record body.
    o.Slot = r.I32();
    return ReadObject(r, o);
}

namespace {

// NaN fails the first test; zero and negative values fail the second.
bool FinitePositive(double v) { return std::isfinite(v) && v > 0; }

bool FiniteFormat(const TEttType &t)
{
    // Only finiteness is checked; negative margins or sizes pass.
    for (double v : {t.RL, t.RO, t.AH, t.AV, t.Br, t.Ho})
        if (!std::isfinite(v)) return false;
    return true;
}

// The editing area at the stored zoom must fit a window (Qt's largest widget, 16777215
// pixels a side): even the largest card type at the deepest zoom stays far below that, so a
// larger value comes only from a damaged file.
bool FitsEditorSurface(const CardFileContent &c)
{
    constexpr int32_t kLargestSurface = 16777215;
    // DecodeCard calls this only after zoom and divisor have been found finite and positive and
    // both sizes non-negative.
    return UnitsToScreen(c.CardW, c.Zoom, c.ScreenDiv) <= kLargestSurface
        && UnitsToScreen(c.CardH, c.Zoom, c.ScreenDiv) <= kLargestSurface;
}

// Object records up to the end mark (any slot above 10000). False when the bytes end first,
// a slot is below 1 or there are more records than slots.
bool ReadObjectList(BinaryReader &r, std::vector<CardObject> &objects)
{
    for (;;) {
        // Example: slots 3, 7, 10001 give two records and true; a first slot of 0 gives false at
        // once.
        const int32_t slot = r.I32();
        if (!r.Ok() || slot < 1) return false;
        if (slot > kMaxObjects) return true;
        // The program writes each slot at most once; more records than slots is not a card.
        if (objects.size() >= size_t(kMaxObjects)) return false;
        CardObject &o = objects.emplace_back();
        o.Slot = slot;
        if (!ReadObject(r, o)) return false;
    }
}

void WriteObjectList(BinaryWriter &w, const CardFace &face)
{
    // The walk runs back to front and skips free slots, so records come out in ascending slot
    // order.
    for (auto [slot, obj] : face.Objects()) {
        CardObject stored = StoredFields(obj, slot);
        if (stored.Kind == KindQrCode) {
            // Level and quiet zone travel in the codes' block.
            stored.Shape = 0;
            // A reader that does not know the QR block therefore sees 0 for both.
            stored.FillMode = 0;
        }
        WriteObjectRecord(w, stored);
    }
    // The end mark follows even an empty face, whose list is then just this one number.
    w.I32(kCardEndMark);
}

QByteArray EncodeFaceBlock(const CardFace &face)
{
    BinaryWriter contents;
    // The contents are built first because the block head needs their length ahead of them.
    contents.I32(face.BkMode);
    contents.CString(StringBytes(face.BkFile));
    WriteObjectList(contents, face);
    BinaryWriter block;
    block.Raw(QByteArray(kBackBlockTag, 4));
    block.I32(int32_t(kBackBlockVersion));
    block.I32(int32_t(contents.Bytes().size()));
    block.Raw(contents.Bytes());
    return block.Bytes();
}

// The blocks after the end mark.
bool ReadBlocks(BinaryReader &r, CardFileContent &c)
{
    std::optional<std::vector<QrCodeEntry>> codes;
    // A tail shorter than one block head ends the loop and is ignored.
    while (r.Left() >= kBlockHeadBytes) {
        const QByteArray tag(r.Here(), 4);
        r.Skip(4);
        const uint32_t version = r.U32();
        const uint32_t length = r.U32();
        const bool back = tag == QByteArray(kBackBlockTag, 4);
        const bool qr = tag == QByteArray(kQrBlockTag, 4);
        // A known tag whose length runs past the end is damage; for an unknown tag the rest of the
        // file is passed over.
        if (length > uint64_t(r.Left())) {
            if (back || qr) return false;
            break; // someone else's bytes run to the end
        }
        const QByteArray contents(r.Here(), qsizetype(length));
        r.Skip(qsizetype(length));
        if (qr) {
            // A second QR block or one of another version is damage.
            if (version != kQrBlockVersion || codes) return false;
            codes = DecodeQrBlock(contents);
            if (!codes) return false;
            continue;
        }
        // Blocks of unknown tags are skipped by their length.
        if (!back) continue;
        // A second back block is damage, as is a back block of another version.
        if (version != kBackBlockVersion || c.Back) return false;
        c.Back = DecodeFaceBlock(contents);
        if (!c.Back) return false;
    }
    // The entries name slots of both faces: they go in once every block is read.
    if (codes) ApplyQrEntries(c, *codes);
    return true;
}

void ApplyFace(CardFace &face, const CardFaceContent &content)
{
    face.BkMode = content.BkMode;
    face.BkFile = content.BkFile;
    for (const CardObject &stored : content.Objects) {
        // DecodeCard only lets slots 1..10000 through; nothing is written outside the table.
        if (stored.Slot < 1 || stored.Slot > kMaxObjects) continue;
        Tobs &o = face.Obj(stored.Slot);
        // The old picture is dropped because Data may now name another file; LoadCardPictures
        // loads pictures later. A later record for the same slot overwrites an earlier one.
        o.ReleasePicture();
        PutStoredFields(o, stored);
    }
}

} // namespace

std::optional<CardFaceContent> DecodeFaceBlock(const QByteArray &contents)
{
    BinaryReader r(contents);
    CardFaceContent face;
    face.BkMode = r.I32();
    face.BkFile = FromAnsi(r.CString());
    // Unlike the file's tail, any byte left inside a back block makes it damaged.
    if (!r.Ok() || !ReadObjectList(r, face.Objects) || r.Left() != 0) return std::nullopt;
    return face;
}

QByteArray EncodeCard(const CardDocument &doc)
{
    BinaryWriter w;
    // The front's fields lie inline in this order; only the back and the QR settings travel as
    // blocks.
    w.Raw(QByteArray(kCardFileId, kCardFileIdBytes));
    w.Raw(EncodeEttType(doc.EttType));
    w.I32(doc.CardW);
    w.I32(doc.CardH);
    const CardFace &front = doc.Face(CardSide::Front);
    w.I32(front.BkMode);
    w.CString(StringBytes(front.BkFile));
    w.F64(doc.Zoom);
    w.F64(doc.ScreenDiv);
    WriteObjectList(w, front);
    // A one-sided card writes no back block; EncodeQrBlock returns nothing when there are no
    // codes, so such a card may end with the end mark.
    if (doc.HasBack()) w.Raw(EncodeFaceBlock(doc.Face(CardSide::Back)));
    w.Raw(EncodeQrBlock(doc));
    return w.Bytes();
}

CardReadStatus DecodeCard(const QByteArray &bytes, CardFileContent &out)
{
    // The identification is checked before any reading, so short or foreign data is NotACardFile
    // rather than Damaged.
    if (bytes.size() < kCardFileIdBytes || std::memcmp(bytes.constData(), kCardFileId, kCardFileIdBytes) != 0)
        return CardReadStatus::NotACardFile;
    BinaryReader r(bytes);
    r.Skip(kCardFileIdBytes);
    // The format record is decoded from raw bytes, so its length is checked first; the later
    // fields rely on r.Ok.
    if (r.Left() < kEttTypeBytes) return CardReadStatus::Damaged;
    CardFileContent c;
    c.EttType = DecodeEttType(r.Here());
    r.Skip(kEttTypeBytes);
    c.CardW = r.I32();
    c.CardH = r.I32();
    c.BkMode = r.I32();
    c.BkFile = FromAnsi(r.CString());
    c.Zoom = r.F64();
    c.ScreenDiv = r.F64();
    // The size checks come before FitsEditorSurface, and || stops at the first failure, so that
    // function sees only sane zoom, divisor and sizes.
    if (!r.Ok() || !FinitePositive(c.Zoom) || !FinitePositive(c.ScreenDiv) || !FiniteFormat(c.EttType) || c.CardW < 0
        || c.CardH < 0 || !FitsEditorSurface(c))
        return CardReadStatus::Damaged;
    if (!ReadObjectList(r, c.Objects) || !ReadBlocks(r, c)) return CardReadStatus::Damaged;
    // out is written only here, so every failed read leaves the caller's content untouched.
    out = std::move(c);
    return CardReadStatus::Ok;
}

CardReadStatus ReadCardFile(const QString &fileName, CardFileContent &out)
{
    QFile f(fileName);
    // A folder counts as a file that cannot be opened.
    if (QFileInfo(fileName).isDir() || !f.open(QIODevice::ReadOnly)) return CardReadStatus::CannotOpen;
    const QByteArray head = f.read(kCardFileIdBytes);
    if (f.error() != QFileDevice::NoError) return CardReadStatus::CannotOpen;
    // The identification is compared before the size, so a large file of another kind is
    // NotACardFile; a file shorter than 35 bytes gives a shorter head and fails here too.
    if (head != QByteArray(kCardFileId, kCardFileIdBytes)) return CardReadStatus::NotACardFile;
    if (f.size() > kMaxCardFileBytes) return CardReadStatus::Damaged;
    const QByteArray rest = f.readAll();
    if (f.error() != QFileDevice::NoError) return CardReadStatus::CannotOpen;
    // The head is put back because DecodeCard expects the identification at the start and checks
    // it again.
    return DecodeCard(head + rest, out);
}

CardObject StoredFields(const Tobs &o, int32_t slot)
{
    CardObject s;
    // The slot comes from the caller; the picture is not copied.
    s.Slot = slot;
    s.x1 = o.x1;
    s.y1 = o.y1;
    s.x2 = o.x2;
    s.y2 = o.y2;
    s.KeepAspect = o.KeepAspect;
    s.Kind = o.Kind;
    s.Color = o.Color;
    s.Shape = o.Shape;
    s.Align = o.Align;
    s.Color2 = o.Color2;
    s.FillMode = o.FillMode;
    s.Shadow = o.Shadow;
    s.Outline = o.Outline;
    s.ShadowDX = o.ShadowDX;
    s.ShadowDY = o.ShadowDY;
    s.Transparent = o.Transparent;
    s.AutoTransp = o.AutoTransp;
    s.LineWidth = o.LineWidth;
    s.Rotation = o.Rotation;
    s.Data = o.Data;
    s.FontColor = o.FontColor;
    s.FontHeight = o.FontHeight;
    s.FontName = o.FontName;
    s.FontPitch = o.FontPitch;
    s.FontSize = o.FontSize;
    s.FontStyle = o.FontStyle;
    return s;
}

void PutStoredFields(Tobs &o, const CardObject &s)
{
    // Slot is not copied: the caller has already chosen the target object.
    o.x1 = s.x1;
    o.y1 = s.y1;
    o.x2 = s.x2;
    o.y2 = s.y2;
    o.KeepAspect = s.KeepAspect;
    o.Kind = s.Kind;
    o.Color = s.Color;
    o.Shape = s.Shape;
    o.Align = s.Align;
    o.Color2 = s.Color2;
    o.FillMode = s.FillMode;
    o.Shadow = s.Shadow;
    o.Outline = s.Outline;
    o.ShadowDX = s.ShadowDX;
    o.ShadowDY = s.ShadowDY;
    o.Transparent = s.Transparent;
    o.AutoTransp = s.AutoTransp;
    o.LineWidth = s.LineWidth;
    o.Rotation = s.Rotation;
    o.Data = s.Data;
    o.FontColor = s.FontColor;
    o.FontHeight = s.FontHeight;
    o.FontName = s.FontName;
    o.FontPitch = s.FontPitch;
    o.FontSize = s.FontSize;
    o.FontStyle = s.FontStyle;
}

void ApplyCard(CardDocument &doc, const CardFileContent &content)
{
    // clearall first, so that slots the content does not name end up free.
    doc.clearall();
    doc.EttType = content.EttType;
    doc.CardW = content.CardW;
    doc.CardH = content.CardH;
    doc.Zoom = content.Zoom;
    doc.ScreenDiv = content.ScreenDiv;
    // The front's fields lie flat in CardFileContent; they are wrapped so that both faces share
    // ApplyFace. This copies the object list.
    ApplyFace(doc.Face(CardSide::Front), CardFaceContent{content.BkMode, content.BkFile, content.Objects});
    // Without a back in the content, the back stays as clearall left it.
    if (content.Back) ApplyFace(doc.Face(CardSide::Back), *content.Back);
}
