// libtiff on memory: client procedures over a byte span (reading) or a growing vector
// (writing), with libtiff's messages swallowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <tiffio.h>

namespace pictora {

struct TiffMemoryFile {
    const uint8_t *readData = nullptr;      // reading: the file
    std::vector<uint8_t> *written = nullptr; // writing: the file so far
    size_t size = 0;
    uint64_t pos = 0;
    bool failed = false; // a write could not be stored
};

// Opens file with the given TIFFClientOpen mode ("rm" to read, "w" to write). The file must
// outlive the returned handle. Null when libtiff refuses the data.
TIFF *OpenTiffMemory(TiffMemoryFile &file, const char *mode);

} // namespace pictora
