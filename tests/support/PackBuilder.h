// Fixture builders for the file layer: PACK archives (well-formed and damaged), the
// compression.dat list, and a program folder to mount them from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Builds a PACK archive in memory: header, directory, then the entries' bytes in order.
class PackBuilder {
public:
    // An entry under the name the game stores for a relative path ("img/a.png" becomes
    // IMG\A.PNG).
    PackBuilder& Add(const std::string& relativePath, std::string data);
    // An entry under a stored name taken as it is (lower case, '/' or non-ASCII names, which
    // the game cannot find).
    PackBuilder& AddRaw(const std::string& storedName, std::string data);
    std::string Build() const;
    void WriteTo(const std::filesystem::path& path) const;

private:
    std::vector<std::pair<std::string, std::string>> m_Entries;
};

// Damage to a built archive (offsets as the format gives them).
std::string WithMagic(std::string archive, const std::string& magic4);
std::string WithCount(std::string archive, uint32_t count);
std::string WithEntryPlace(std::string archive, uint32_t index, uint32_t offset, uint32_t size);
// Fills the 72 name bytes of an entry; the name is cut or padded with zeros.
std::string WithEntryName(std::string archive, uint32_t index, const std::string& nameBytes);

// compression.dat: one record [name, 0, 0] per name (names as 8-bit Shift-JIS bytes).
std::string CompressionDat(const std::vector<std::string>& names);

// Makes a folder the program folder for the file layer: the working folder and
// g_RootFolder point to it until destruction, which also empties the mounts and the slots.
class FileRoot {
public:
    explicit FileRoot(const std::filesystem::path& folder);
    ~FileRoot();
    FileRoot(const FileRoot&) = delete;
    FileRoot& operator=(const FileRoot&) = delete;

    // The start-up's slots: 13 data_ps4, 14 data2, 15 data, then every slot mounted in order.
    void MountDefaultSlots();

private:
    std::filesystem::path m_Previous;
};

}  // namespace testsupport
