// The codecs behind OpenDib and SaveDib. Each decoder fills rec and returns true, or returns
// false with rec all zero (nothing allocated). Each encoder appends a complete file to out.
#pragma once

#include "DibInternal.h"

namespace pictora {

bool DecodeBmp(const uint8_t *data, size_t size, DibRecord *rec);  // "BM" files, RLE4/RLE8/RLE24
bool DecodeDib(const uint8_t *data, size_t size, DibRecord *rec);  // headerless clipboard DIB
bool DecodeTga(const uint8_t *data, size_t size, DibRecord *rec);
bool DecodePcx(const uint8_t *data, size_t size, DibRecord *rec);
bool DecodeIff(const uint8_t *data, size_t size, DibRecord *rec);  // FORM ILBM / PBM
bool DecodeJpeg(const uint8_t *data, size_t size, DibRecord *rec);
bool DecodePng(const uint8_t *data, size_t size, DibRecord *rec);
bool DecodeGif(const uint8_t *data, size_t size, DibRecord *rec);
bool DecodeTiff(const uint8_t *data, size_t size, DibRecord *rec);
bool DecodeWebp(const uint8_t *data, size_t size, DibRecord *rec);
bool DecodePnm(const uint8_t *data, size_t size, DibRecord *rec);

bool EncodeBmp(const DibRecord *rec, std::vector<uint8_t> &out);   // BITMAPFILEHEADER + DIB
bool EncodeDib(const DibRecord *rec, std::vector<uint8_t> &out);   // ".dib": same file layout as BMP
bool EncodeRle(const DibRecord *rec, std::vector<uint8_t> &out);   // BMP with RLE8
bool EncodeTga(const DibRecord *rec, std::vector<uint8_t> &out);
bool EncodePcx(const DibRecord *rec, std::vector<uint8_t> &out);   // version 5, run-length
bool EncodeIlbm(const DibRecord *rec, std::vector<uint8_t> &out);  // FORM ILBM, ByteRun1
bool EncodeLbm(const DibRecord *rec, std::vector<uint8_t> &out);   // FORM PBM (chunky), ByteRun1
bool EncodeGif(const DibRecord *rec, std::vector<uint8_t> &out);
bool EncodeJpeg(const DibRecord *rec, std::vector<uint8_t> &out, int quality);
bool EncodeTiff(const DibRecord *rec, std::vector<uint8_t> &out);
bool EncodePng(const DibRecord *rec, std::vector<uint8_t> &out);

// Quality for the next JPEG save (SetJPEGQual), 1..100.
int JpegQuality();

} // namespace pictora
