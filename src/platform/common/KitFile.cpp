// The kit's file access: every file the kit reads goes through the installed table, or
// through plain files until one is installed.
#include "platform/KitFile.h"

#include <string>

#include "platform/common/Paths.h"
#include "platform/common/RegularFile.h"
#include "platform/common/Utf.h"

namespace {

stKitFileAccessTable g_Table;  // written once at set-up, before any load; read afterwards

// Mended: a look at the name, then fopen, could open a FIFO put there between the two, and
// wait for its writer for good.
intptr_t PlainOpen(const char16_t* path, int, int, int) {
    return reinterpret_cast<intptr_t>(kit::OpenRegularStream(kit::ResolvePath(path)));
}
kit::stRegularStream* Stream(intptr_t h) { return reinterpret_cast<kit::stRegularStream*>(h); }
int PlainClose(intptr_t h) {
    kit::CloseRegularStream(Stream(h));
    return 0;
}
int64_t PlainTell(intptr_t h) { return kit::TellRegularStream(Stream(h)); }
int PlainSeek(intptr_t h, int64_t offset, int origin) { return kit::SeekRegularStream(Stream(h), offset, origin); }
size_t PlainRead(void* buffer, size_t size, size_t count, intptr_t h) {
    return kit::ReadRegularStream(buffer, size, count, Stream(h));
}
int PlainEof(intptr_t h) { return kit::RegularStreamEnded(Stream(h)) ? -1 : 0; }

bool Installed() { return g_Table.Open && g_Table.Close && g_Table.Read; }

}  // namespace

int SetFileAccessTable(const stKitFileAccessTable* table) {
    g_Table = table ? *table : stKitFileAccessTable{};
    return 0;
}

intptr_t OpenKitFile(const char16_t* path) {
    if (!path) return 0;
    return Installed() ? g_Table.Open(path, 0, 1, 0) : PlainOpen(path, 0, 1, 0);
}
int CloseKitFile(intptr_t h) { return Installed() ? g_Table.Close(h) : PlainClose(h); }
// A handle that an installed table opened is that table's own: an entry the table leaves
// empty answers as a failure rather than handing the handle to the plain-file calls.
int64_t TellKitFile(intptr_t h) {
    if (Installed()) return g_Table.Tell ? g_Table.Tell(h) : -1;
    return PlainTell(h);
}
int SeekKitFile(intptr_t h, int64_t offset, int origin) {
    if (Installed()) return g_Table.Seek ? g_Table.Seek(h, offset, origin) : -1;
    return PlainSeek(h, offset, origin);
}
size_t ReadKitFile(void* buffer, size_t size, intptr_t h) {
    return Installed() ? g_Table.Read(buffer, 1, size, h) : PlainRead(buffer, 1, size, h);
}
int EofKitFile(intptr_t h) {
    if (Installed()) return g_Table.Eof ? g_Table.Eof(h) : -1;
    return PlainEof(h);
}

int64_t GetKitFileSize(intptr_t h) {
    int64_t here = TellKitFile(h);
    if (here < 0 || SeekKitFile(h, 0, 2) != 0) return -1;
    int64_t size = TellKitFile(h);
    SeekKitFile(h, here, 0);
    return size;
}

bool ReadWholeKitHandle(intptr_t h, eWholeFileKind kind, const std::string& name, std::vector<uint8_t>& bytes,
                        std::string* refusal) {
    return kit::ReadWholeFile(
        name, kind, GetKitFileSize(h), [h](void* buffer, size_t n) { return ReadKitFile(buffer, n, h); }, bytes,
        refusal);
}

bool ReadWholeKitFile(const char16_t* path, eWholeFileKind kind, std::vector<uint8_t>& bytes, std::string* refusal) {
    bytes.clear();
    const intptr_t h = OpenKitFile(path);
    if (!h) return false;
    const bool read = ReadWholeKitHandle(h, kind, kit::ToUtf8(path), bytes, refusal);
    CloseKitFile(h);
    return read;
}
