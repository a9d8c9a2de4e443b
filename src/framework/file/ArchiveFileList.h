// The directory of one PACK archive and the way entries are found and opened in it.
//
// PACK format (little-endian): "PACK", uint32 entry count n, n directory entries of 80 bytes
// (72-byte zero-terminated name, uint32 offset from the start of the file, uint32 size),
// then the entry data wherever the directory says. Names are upper case with '\' between
// folders and relative to the mount (IMG\SYSTEM\LOADING.PNG). Entries are stored as they are.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/file/SyncLimitDirectReadFile.h"

constexpr size_t ARCHIVE_HEADER_SIZE = 8;
constexpr size_t ARCHIVE_ENTRY_SIZE = 80;
constexpr size_t ARCHIVE_NAME_SIZE = 72;

struct stArchiveEntry {
    std::array<char, ARCHIVE_NAME_SIZE> m_Name{};
    uint32_t m_Offset = 0;
    uint32_t m_Size = 0;
};

class CTeskArchiveFileList {
public:
    CTeskArchiveFileList(std::u16string archivePath, std::u16string folder);

    // Reads the directory from the archive file; false (and nothing kept) when the file is
    // missing, cannot be opened, shorter than its header, lacks the magic or is shorter than its
    // directory. A refused archive that exists is logged by name with the reason, which Refusal
    // then gives (empty for a missing one).
    bool Load();
    bool IsLoaded() const { return m_Loaded != 0; }
    const std::string& Refusal() const { return m_Refusal; }

    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    // The archive path for an index below the count, else an empty string.
    std::u16string GetArchivePathAt(int index) const;
    uint32_t GetEntrySize(int index) const;    // 0 out of range
    uint32_t GetEntryOffset(int index) const;  // 0 out of range
    // The index of the entry named by key (any case, '/' or '\' separators), or -1. A
    // non-zero flag finds nothing. Safe to call from several threads at once.
    int FindEntry(std::u16string_view key, uint8_t flag) const;
    const std::u16string& GetArchivePath() const { return m_ArchivePath; }
    const std::u16string& GetFolder() const { return m_Folder; }
    const std::vector<stArchiveEntry>& GetEntries() const { return m_Entries; }

    // A reader over the named entry (each call opens the archive file anew, so any number of
    // entries can be open at once), or null when there is no such entry or the archive does
    // not open. An entry that runs past the end of the archive is cut at the end.
    std::unique_ptr<Dorvik::File::SyncLimitDirectReadFile> OpenEntry(std::u16string_view key, int useCache,
                                                                      int blockRead, int useAsync) const;

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };

    uint8_t m_Loaded = 0;
    std::vector<stArchiveEntry> m_Entries;
    // Each findable stored name (its bytes up to the terminating zero) to the first entry
    // that has it; built at load, only read afterwards.
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> m_Index;
    int64_t m_FileSize = 0;  // of the archive when the directory was read
    std::string m_Refusal;
    std::u16string m_ArchivePath;
    std::u16string m_Folder;
};
