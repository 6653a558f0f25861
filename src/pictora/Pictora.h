/* Pictora: image files in and out, pictures in memory as device-independent bitmaps.
 *
 * A plain C interface so that any program can link the library or dlopen() it and look the
 * functions up by name. File names are UTF-8. Records are passed by pointer.
 *
 * Pictures in memory
 *   - 1, 4 or 8 bits per pixel with a colour table (HasPalette = 1), 24 bits (blue, green, red
 *     bytes), or 32 bits (blue, green, red, alpha bytes; straight, not premultiplied alpha) when
 *     the file carried transparency. A colour-table entry's reserved byte is its transparency
 *     (255 minus its alpha): 0, as in every plain table, is opaque. Palette and 1-, 4- and 8-bit
 *     grey files with transparency keep their depth this way.
 *   - Rows are stored top-down: Bits points to the top row, each row Stride bytes (a multiple
 *     of four). The header's biHeight is therefore negative (the standard top-down marker).
 *   - getpixel/setpixel count x from the left and y from the top, both from 0. Values are the
 *     palette index (1, 4, 8 bits), 0x00BBGGRR (24 bits) or 0xAABBGGRR (32 bits).
 *
 * Limits: a picture has at most PICTORA_MAX_SIDE pixels a side and PICTORA_MAX_PIXELS pixels
 * in all; readers refuse larger pictures and never allocate more than a file can justify.
 */
#ifndef PICTORA_H
#define PICTORA_H

#include <stddef.h>
#include <stdint.h>

#if defined(PICTORA_BUILDING)
#define PICTORA_API __attribute__((visibility("default")))
#else
#define PICTORA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define PICTORA_MAX_SIDE 65535
#define PICTORA_MAX_PIXELS (1u << 28)

#pragma pack(push, 1)
/* The standard 40-byte BITMAPINFOHEADER, little-endian. */
typedef struct PictoraInfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
} PictoraInfoHeader;

/* One colour-table entry as it follows the header: blue, green, red, reserved. */
typedef struct PictoraRgbQuad {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
} PictoraRgbQuad;
#pragma pack(pop)

typedef struct PictoraPaletteEntry {
    uint8_t peRed;
    uint8_t peGreen;
    uint8_t peBlue;
    uint8_t peFlags;
} PictoraPaletteEntry;

typedef struct PictoraLogPalette {
    uint16_t palVersion;
    uint16_t palNumEntries;
    PictoraPaletteEntry palPalEntry[256];
} PictoraLogPalette;

typedef struct DibRecord {
    /* Packed bitmap: a PictoraInfoHeader followed by the colour table (PictoraRgbQuad,
       1 << biBitCount entries for 1, 4 and 8 bits, none otherwise). */
    void *Info;
    int32_t Private1;
    int32_t Private2;
    uint8_t *Bits; /* null = no picture */
    int32_t Stride;
    uint8_t HasPalette;
    uint8_t Private3;
    PictoraLogPalette Palette;
    uint8_t Private4[2];
    void *PalHandle; /* always null on this platform */
    /* private to the library */
    int32_t Width;
    int32_t Height;
    int32_t BitCount;
    int32_t Reserved[5];
} DibRecord;

/* Reports 0..100 during long loads and saves; user is handed back unchanged. */
typedef void (*PictoraProgressFn)(void *user, int percent);

/* Reads a picture file. reserved must be 0; owner is opaque and may be null.
   Returns 1 and fills rec, or returns 0 with rec->Bits null. rec need not be initialised. */
PICTORA_API int OpenDib(DibRecord *rec, const char *fileName, int reserved, void *owner);
/* The same from bytes in memory (clipboard data, tests, fuzzing). */
PICTORA_API int OpenDibMemory(DibRecord *rec, const void *data, size_t size);
/* Writes rec in the format of formatCode (filter index of GetDIBSaveFilter + 2, so 3 = BMP
   .. 13 = TIF, 14 = PNG). Returns 1 on success; on failure 0 and no file is left behind
   (an existing file of that name stays as it was). */
PICTORA_API int SaveDib(const DibRecord *rec, const char *fileName, int formatCode, void *owner);

/* A new picture, all pixels 0. colourSource is a packed bitmap (header and table) whose
   colour table (with each entry's transparency) is copied, or null for a grey ramp; colours is the number of entries taken
   from it. Returns 1 on success; on failure 0 with rec->Bits null. */
PICTORA_API int newdib(DibRecord *rec, int width, int height, int bitsPerPixel,
                       const void *colourSource, int colours);
/* Frees pixels and header; rec->Bits and rec->Info become null. Null or empty is fine. */
PICTORA_API void deldib(DibRecord *rec);
PICTORA_API uint32_t getpixel(const DibRecord *rec, int x, int y);
PICTORA_API void setpixel(DibRecord *rec, int x, int y, uint32_t value);

/* An 8-bit halftoned copy for displays of 256 colours or less (optionally scaled). */
PICTORA_API int DIBHalftoneDIB(DibRecord *out, const DibRecord *src);
PICTORA_API int DIBHalftoneDIBXY(DibRecord *out, const DibRecord *src, int width, int height);

PICTORA_API void SetJPEGQual(int quality);
/* File-dialog filters: description|pattern|description|pattern... (static strings). */
PICTORA_API const char *GetDIBOpenFilter(void);
PICTORA_API const char *GetDIBSaveFilter(void);

PICTORA_API void SetDibProgressCallback(PictoraProgressFn fn, void *user);

#ifdef __cplusplus
}
#endif

#endif
