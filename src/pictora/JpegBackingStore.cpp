// A backing store for libjpeg: where the coefficients of a progressive or multi-scan JPEG do not
// fit the memory a decode may take, libjpeg keeps a window of them in memory and the rest in a
// temporary file, which it opens through jpeg_open_backing_store. That function is the part of
// libjpeg's memory manager that the system supplies; Debian's build supplies one that refuses.
// The definition here takes its place for the whole process: libjpeg calls it through its
// procedure linkage table, and the dynamic linker binds the name to the first definition it
// meets, which is this library's (it is loaded before libjpeg, which it needs). The decode
// test of a huge progressive picture fails if the binding ever stops holding.
#include "JpegBackingStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <jerror.h>
#include <jpeglib.h>

namespace {

// libjpeg's backing_store_info (its private header jmemsys.h) on systems with files: three
// methods, then the system's own fields, of which only the file is used here.
struct BackingStore {
    void (*read)(j_common_ptr cinfo, BackingStore *info, void *buffer, long offset, long count);
    void (*write)(j_common_ptr cinfo, BackingStore *info, void *buffer, long offset, long count);
    void (*close)(j_common_ptr cinfo, BackingStore *info);
    FILE *file; // libjpeg's temp_file; this store keeps the descriptor in it
    char name[64];
};

int Descriptor(const BackingStore *info) { return int(reinterpret_cast<intptr_t>(info->file)) - 1; }

void Fail(j_common_ptr cinfo, int code)
{
    cinfo->err->msg_code = code;
    (*cinfo->err->error_exit)(cinfo);
}

void Read(j_common_ptr cinfo, BackingStore *info, void *buffer, long offset, long count)
{
    auto *to = static_cast<char *>(buffer);
    while (count > 0) {
        const ssize_t got = pread(Descriptor(info), to, size_t(count), off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) Fail(cinfo, JERR_TFILE_READ);
        to += got, offset += long(got), count -= long(got);
    }
}

void Write(j_common_ptr cinfo, BackingStore *info, void *buffer, long offset, long count)
{
    const auto *from = static_cast<const char *>(buffer);
    while (count > 0) {
        const ssize_t put = pwrite(Descriptor(info), from, size_t(count), off_t(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) Fail(cinfo, JERR_TFILE_WRITE);
        from += put, offset += long(put), count -= long(put);
    }
}

void Close(j_common_ptr, BackingStore *info)
{
    if (Descriptor(info) >= 0) close(Descriptor(info));
    info->file = nullptr;
}

// An unnamed file in the folder for temporary files: it goes with its last descriptor, also
// when the program ends abnormally.
int OpenTemporaryFile()
{
    const char *folder = std::getenv("TMPDIR");
    if (!folder || !*folder) folder = "/tmp";
    const int fd = open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string pattern = std::string(folder) + "/kartensetzer-jpeg-XXXXXX";
    const int named = mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0) unlink(pattern.c_str());
    return named;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void jpeg_open_backing_store(j_common_ptr cinfo, BackingStore *info,
                                                                              long /*total_bytes_needed*/)
{
    const int fd = OpenTemporaryFile();
    if (fd < 0) Fail(cinfo, JERR_TFILE_CREATE);
    info->file = reinterpret_cast<FILE *>(intptr_t(fd) + 1);
    info->name[0] = '\0';
    info->read = Read;
    info->write = Write;
    info->close = Close;
}

bool pictora::JpegBackingStoreReached()
{
    static const bool reached =
        dlsym(RTLD_DEFAULT, "jpeg_open_backing_store") == reinterpret_cast<void *>(&jpeg_open_backing_store);
    return reached;
}
