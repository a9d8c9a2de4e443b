/*
 * Builds PACK archives and compression.dat lists for file-layer tests, and damages archives at
 * fixed header and directory offsets; this define comes before any include so msgpack needs no
 * Boost. PackBuilder collects entries and hands them to CPackWriter, so the archive has the layout
 * the game writes, and the With helpers then patch bytes of that result. FileRoot points the
 * working folder and g_RootFolder at a test folder, and puts both back and empties the mounts when
 * it is destroyed.
 */
#define MSGPACK_NO_BOOST
#include "support/PackBuilder.h"

#include <msgpack.hpp>
#include <sstream>
#include <stdexcept>

#include "core/App.h"
#include "framework/file/ArchiveFileList.h"
#include "framework/file/Mount.h"
#include "framework/file/PackWriter.h"
#include "platform/common/Utf.h"

namespace testsupport {

namespace {

void PutLe32(std::string& bytes, size_t at, uint32_t v) {
    // A write past the end first grows the string with zeros, so patching a short or empty archive
    // still works.
    if (bytes.size() < at + 4) bytes.resize(at + 4, '\0');
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Directory entries follow the header, each starting with its name and then holding offset and
// size as little-endian 32-bit words. Entry 2 begins at ARCHIVE_HEADER_SIZE + 2 *
// ARCHIVE_ENTRY_SIZE.
size_t EntryAt(uint32_t index) { return ARCHIVE_HEADER_SIZE + static_cast<size_t>(index) * ARCHIVE_ENTRY_SIZE; }

}  // namespace

PackBuilder& PackBuilder::Add(const std::string& relativePath, std::string data) {
    return AddRaw(Dorvik::File::ArchiveEntryName(relativePath), std::move(data));
}

PackBuilder& PackBuilder::AddRaw(const std::string& storedName, std::string data) {
    m_Entries.emplace_back(storedName, std::move(data));
    return *this;
}

std::string PackBuilder::Build() const {
    Dorvik::File::CPackWriter writer;
    for (const auto& [name, data] : m_Entries) {
        // A name the writer rejects throws invalid_argument naming it; a failed build throws
        // runtime_error with the writer's message.
        if (!writer.AddData(name, data)) throw std::invalid_argument("bad entry name: " + name);
    }
    std::string out;
    std::string error;
    if (!writer.Build(out, &error)) throw std::runtime_error(error);
    return out;
}

void PackBuilder::WriteTo(const std::filesystem::path& path) const {
    // Parent folders are created first, so a path under a new data folder can be written at once.
    std::filesystem::create_directories(path.parent_path());
    const std::string bytes = Build();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path.string());
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string WithMagic(std::string archive, const std::string& magic4) {
    archive.replace(0, 4, magic4.substr(0, 4));
    return archive;
}

std::string WithCount(std::string archive, uint32_t count) {
    // The entry count is the word at offset 4, right after the magic.
    PutLe32(archive, 4, count);
    return archive;
}

std::string WithEntryPlace(std::string archive, uint32_t index, uint32_t offset, uint32_t size) {
    PutLe32(archive, EntryAt(index) + ARCHIVE_NAME_SIZE, offset);
    PutLe32(archive, EntryAt(index) + ARCHIVE_NAME_SIZE + 4, size);
    return archive;
}

std::string WithEntryName(std::string archive, uint32_t index, const std::string& nameBytes) {
    std::string name = nameBytes.substr(0, ARCHIVE_NAME_SIZE);
    // Longer names are cut and shorter ones padded with zeros, so the directory layout never
    // shifts.
    name.resize(ARCHIVE_NAME_SIZE, '\0');
    archive.replace(EntryAt(index), ARCHIVE_NAME_SIZE, name);
    return archive;
}

std::string CompressionDat(const std::vector<std::string>& names) {
    std::stringstream out;
    msgpack::packer<std::stringstream> pk(out);
    pk.pack_array(static_cast<uint32_t>(names.size()));
    for (const std::string& name : names) {
        // Each record is a three-element array: the name as a msgpack string, then two zero
        // unsigned integers.
        pk.pack_array(3);
        pk.pack_str(static_cast<uint32_t>(name.size()));
        pk.pack_str_body(name.data(), static_cast<uint32_t>(name.size()));
        pk.pack_uint32(0);
        pk.pack_uint32(0);
    }
    return out.str();
}

// The old working folder is saved before the change, so the destructor can go back to it.
FileRoot::FileRoot(const std::filesystem::path& folder) : m_Previous(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
    g_RootFolder = kit::FromUtf8(folder.string());
    // A trailing '/' is dropped, so "/tmp/x/" becomes "/tmp/x".
    if (!g_RootFolder.empty() && g_RootFolder.back() == u'/') g_RootFolder.pop_back();
}

FileRoot::~FileRoot() {
    ClearMounts();
    for (stMountSlot& slot : g_MountSlots) slot = stMountSlot{};
    g_RootFolder.clear();
    std::error_code ec;
    // The error_code form does not throw, so the destructor still finishes if the old folder is
    // gone.
    std::filesystem::current_path(m_Previous, ec);
}

void FileRoot::MountDefaultSlots() {
    SetMountSlot(13, u"data_ps4", u"data_ps4.bin");
    SetMountSlot(14, u"data2", u"data2.bin");
    SetMountSlot(15, u"data", u"data.bin");
    // Every slot is mounted from 0 up, including the ones not set here.
    for (int slot = 0; slot < MOUNT_SLOT_COUNT; ++slot) MountArchive(slot);
}

}  // namespace testsupport
