// Writing PACK archives (see ArchiveFileList.h for the format): for the packing tool, the
// demo data and the test fixtures. The game itself never writes an archive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Dorvik::File {

// The name an archive stores for a path relative to its mount: ASCII letters in upper case,
// '\' between folders ("img/system/loading.png" -> "IMG\SYSTEM\LOADING.PNG").
std::string ArchiveEntryName(std::string_view relativePath);

class CPackWriter {
public:
    // Adds an entry under its stored name (taken as it is, at most 71 bytes so that the
    // zero fits). False when the name is empty or too long.
    bool AddData(std::string storedName, std::string data);
    // The same with the bytes taken from a file when the archive is written.
    bool AddFile(std::string storedName, std::filesystem::path source);
    size_t GetCount() const { return m_Entries.size(); }

    // The archive: header, directory, then the entries' bytes in the order they were added.
    // False (with a reason) when a source cannot be read or the archive would pass 4 GB.
    bool Build(std::string& out, std::string* error = nullptr) const;
    bool Write(const std::filesystem::path& path, std::string* error = nullptr) const;

private:
    struct stSource {
        std::string m_Name;
        std::string m_Data;
        std::filesystem::path m_File;  // empty when the bytes are in m_Data
    };
    bool Sizes(std::vector<uint64_t>& sizes, std::string* error) const;
    std::string Directory(const std::vector<uint64_t>& sizes) const;

    std::vector<stSource> m_Entries;
};

// Packs every regular file under a folder, under its ArchiveEntryName, in order of
// that name. False (with a reason) when a name does not fit, two names differ only in case,
// or a file cannot be read.
bool PackFolder(const std::filesystem::path& folder, const std::filesystem::path& out, std::string* error = nullptr);

}  // namespace Dorvik::File
