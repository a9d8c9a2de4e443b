/*
 * Fills the kit's file-access table with hooks that open and read through the framework. HookOpen
 * resolves a path with OpenFile and hands the kit the released reader's address as its handle.
 * Tell, Seek, Read and Eof cast that handle back to the reader, and HookClose deletes it, so each
 * handle must be closed exactly once. The directory hooks pass through to the kit's own directory
 * calls, and the search hooks always fail.
 */
#include "framework/file/KitFileHooks.h"

#include <algorithm>
#include <string>

#include "framework/file/Mount.h"
#include "framework/file/OpenFile.h"
#include "platform/KitSystem.h"

namespace {

using Dorvik::File::IReadFile;

IReadFile* Reader(intptr_t handle) { return reinterpret_cast<IReadFile*>(handle); }

intptr_t HookOpen(const char16_t* path, int useCache, int blockRead, int useAsync) {
    // release() moves ownership into the handle; only HookClose frees it. A null reader becomes
    // handle 0.
    return reinterpret_cast<intptr_t>(OpenFile(path, useCache, blockRead, useAsync).release());
}

int HookClose(intptr_t handle) {
    delete Reader(handle);
    return 0;
}

int64_t HookTell(intptr_t handle) { return handle ? Reader(handle)->Tell() : -1; }

int HookSeek(intptr_t handle, int64_t offset, int origin) {
    return handle && Reader(handle)->Seek(offset, origin) ? 0 : -1;
}

size_t HookRead(void* buffer, size_t elementSize, size_t count, intptr_t handle) {
    if (!handle || elementSize == 0) return 0;
    IReadFile* reader = Reader(handle);
    // The readers take 32-bit counts; a larger request is read in pieces.
    size_t total = count > SIZE_MAX / elementSize ? SIZE_MAX / elementSize * elementSize : elementSize * count;
    size_t done = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (done < total) {
        // Pieces are at most 1 GiB, well inside the readers' uint32_t count.
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(total - done, 1u << 30));
        const uint32_t got = reader->Read(out + done, piece);
        done += got;
        // A short piece means end of file or a read error, so asking again would not help.
        if (got < piece) break;
    }
    // A trailing partial element is not counted: 10 bytes read with elementSize 4 returns 2.
    return done / elementSize;
}

// Both a null handle and end of file answer -1; 0 means more data remains.
int HookEof(intptr_t handle) { return !handle || Reader(handle)->IsEOF() ? -1 : 0; }

int HookIdleCheck(intptr_t) { return 1; }

int HookChangeDir(const char16_t* path) { return SetKitDirectory(path); }

// The kit's get-directory entry carries no buffer size; it is taken to be the Windows path
// limit of 260 characters, and a folder that does not fit is refused rather than overrun.
constexpr size_t GET_DIR_BUFFER = 260;

int HookGetDir(char16_t* buffer) {
    if (!buffer) return -1;
    std::u16string folder;
    // The terminator also needs a slot, so a folder must be at most 259 characters long.
    if (GetKitDirectory(folder) != 0 || folder.size() >= GET_DIR_BUFFER) return -1;
    std::copy(folder.begin(), folder.end(), buffer);
    buffer[folder.size()] = 0;
    return 0;
}

intptr_t HookFindFirst(const char16_t*, void*) { return -1; }
int HookFindNext(intptr_t, void*) { return -1; }
int HookFindClose(intptr_t) { return -1; }

stKitFileAccessTable MakeTable() {
    stKitFileAccessTable table{};
    table.Open = HookOpen;
    table.Close = HookClose;
    table.Tell = HookTell;
    table.Seek = HookSeek;
    table.Read = HookRead;
    table.Eof = HookEof;
    table.IdleCheck = HookIdleCheck;
    table.ChangeDir = HookChangeDir;
    table.GetDir = HookGetDir;
    table.GetDirS = nullptr;
    table.FindFirst = HookFindFirst;
    table.FindNext = HookFindNext;
    table.FindClose = HookFindClose;
    return table;
}

}  // namespace

const stKitFileAccessTable KitFileHooks = MakeTable();

// The table is a namespace-scope constant, so the pointer handed to the kit stays valid for the
// life of the program.
void InstallKitFileHooks() { SetFileAccessTable(&KitFileHooks); }
