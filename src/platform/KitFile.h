// Kit operations: the replaceable file-access table through which the kit reads every file
// it loads (images, sounds, font pages, kit file handles).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/WholeFile.h"

// The table of thirteen entries. A file handle is pointer-sized; 0 is no file. An empty
// entry is left to the kit's own behaviour.
struct stKitFileAccessTable {
    intptr_t (*Open)(const char16_t* path, int useCache, int blockRead, int useAsync) = nullptr;
    int (*Close)(intptr_t handle) = nullptr;
    int64_t (*Tell)(intptr_t handle) = nullptr;
    int (*Seek)(intptr_t handle, int64_t offset, int origin) = nullptr;  // origin 0 start, 1 current, 2 end
    size_t (*Read)(void* buffer, size_t elementSize, size_t count, intptr_t handle) = nullptr;
    int (*Eof)(intptr_t handle) = nullptr;
    int (*IdleCheck)(intptr_t handle) = nullptr;
    int (*ChangeDir)(const char16_t* path) = nullptr;
    int (*GetDir)(char16_t* buffer) = nullptr;
    int (*GetDirS)(char16_t* buffer, size_t size) = nullptr;
    intptr_t (*FindFirst)(const char16_t* path, void* info) = nullptr;
    int (*FindNext)(intptr_t find, void* info) = nullptr;
    int (*FindClose)(intptr_t find) = nullptr;
};

// Installs the table; until then (and for entries left empty) the kit reads plain files.
int SetFileAccessTable(const stKitFileAccessTable* table);

// The kit's own file handles, opened through the table (0 on failure).
intptr_t OpenKitFile(const char16_t* path);
int CloseKitFile(intptr_t handle);
int64_t TellKitFile(intptr_t handle);
int SeekKitFile(intptr_t handle, int64_t offset, int origin);
size_t ReadKitFile(void* buffer, size_t size, intptr_t handle);
int EofKitFile(intptr_t handle);
int64_t GetKitFileSize(intptr_t handle);

// Reads a whole file of the kind through the table, within the kind's limit
// (platform/common/WholeFile.h): false (no bytes) when it cannot be opened or holds more than
// its kind may, which is logged unless `refusal` is given to take the reason. Safe on any thread.
bool ReadWholeKitFile(const char16_t* path, eWholeFileKind kind, std::vector<uint8_t>& bytes,
                      std::string* refusal = nullptr);
// The same over a handle the table opened, which is left open; `name` names the file.
bool ReadWholeKitHandle(intptr_t handle, eWholeFileKind kind, const std::string& name, std::vector<uint8_t>& bytes,
                        std::string* refusal = nullptr);
