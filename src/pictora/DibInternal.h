// Internal helpers shared by the library's codecs. Not part of the public interface.
#pragma once

#include "Pictora.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pictora {

// Allocates header, colour table (for 1/4/8 bits) and zeroed pixels. Refuses sizes beyond the
// library limits. rec is overwritten (not freed) on entry; on failure rec is all zero.
bool AllocDib(DibRecord *rec, int width, int height, int bitsPerPixel);

// Turns a 32-bit picture into 24 bits in place (the alpha bytes dropped) and gives the
// freed memory back. False (rec unchanged) unless rec holds a 32-bit picture.
bool NarrowToRgb(DibRecord *rec);

// Sets colour-table entry i (both the packed table after the header and the logical palette).
void SetPaletteColor(DibRecord *rec, int index, uint8_t r, uint8_t g, uint8_t b);
// Sets the alpha of colour-table entry i (kept as its transparency, 255 - alpha).
void SetPaletteAlpha(DibRecord *rec, int index, uint8_t alpha);
// The alpha of colour-table entry i (255: opaque, also for an index beyond the table).
uint8_t PaletteAlpha(const DibRecord *rec, int index);
// Reads colour-table entry i as 0x00BBGGRR.
uint32_t PaletteColor(const DibRecord *rec, int index);
// Number of colour-table entries (2, 16, 256 or 0).
int PaletteSize(const DibRecord *rec);

inline uint8_t *Row(const DibRecord *rec, int y) { return rec->Bits + std::ptrdiff_t(y) * rec->Stride; }

// Whether width x height at the given depth is within the library limits.
bool SizeAllowed(int64_t width, int64_t height);

// Progress reporting to the callback the program registered (no-op when none).
void ReportProgress(int percent);
// Reports row y of h as a percentage, at most once per percent.
class ProgressRows {
public:
    explicit ProgressRows(int rows) : rows_(rows) {}
    void Row(int y);
    ~ProgressRows();
private:
    int rows_;
    int last_ = -1;
};

// Bounds-checked little/big-endian reader over a byte span.
class ByteReader {
public:
    ByteReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    size_t Size() const { return size_; }
    size_t Pos() const { return pos_; }
    size_t Left() const { return pos_ <= size_ ? size_ - pos_ : 0; }
    bool Seek(size_t pos) { if (pos > size_) return false; pos_ = pos; return true; }
    bool Skip(size_t n) { if (n > Left()) { pos_ = size_; ok_ = false; return false; } pos_ += n; return true; }
    bool Ok() const { return ok_; }
    const uint8_t *Data() const { return data_; }
    const uint8_t *Here() const { return data_ + pos_; }
    uint8_t U8();
    uint16_t U16LE();
    uint32_t U32LE();
    uint16_t U16BE();
    uint32_t U32BE();
    bool Bytes(void *out, size_t n);
private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Writes a file whole or not at all: bytes go to a temporary file beside the target, which
// replaces the target by an atomic rename only when everything was written.
bool WriteFileAtomically(const char *fileName, const std::vector<uint8_t> &bytes);
// Reads a whole file. False when it cannot be opened or read.
bool ReadWholeFile(const char *fileName, std::vector<uint8_t> &out);

// Little-endian appenders for encoders.
inline void PutU8(std::vector<uint8_t> &v, uint8_t x) { v.push_back(x); }
inline void PutU16LE(std::vector<uint8_t> &v, uint16_t x) { v.push_back(uint8_t(x)); v.push_back(uint8_t(x >> 8)); }
inline void PutU32LE(std::vector<uint8_t> &v, uint32_t x) { PutU16LE(v, uint16_t(x)); PutU16LE(v, uint16_t(x >> 16)); }
inline void PutU16BE(std::vector<uint8_t> &v, uint16_t x) { v.push_back(uint8_t(x >> 8)); v.push_back(uint8_t(x)); }
inline void PutU32BE(std::vector<uint8_t> &v, uint32_t x) { PutU16BE(v, uint16_t(x >> 16)); PutU16BE(v, uint16_t(x)); }

} // namespace pictora
