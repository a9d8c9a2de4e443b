/*
 * Builds PACK archives. AddData and AddFile queue entries. Sizes measures every entry and checks
 * the total against the 32-bit offsets. Directory lays out the header with each entry's offset,
 * and Build or Write append the bytes in the same order, so the offsets match. PackFolder gathers
 * a folder's files, sorts them by stored name, and rejects names that collide.
 */
#include "framework/file/PackWriter.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "framework/file/ArchiveFileList.h"

namespace Dorvik::File {

namespace {

// Low byte first: 0x12345678 is stored as 78 56 34 12.
void PutLe32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Always returns false, so callers can write `return Fail(...)`.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool ReadSource(const std::filesystem::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is not an error; only badbit marks a failed read.
    return !in.bad();
}

}  // namespace

std::string ArchiveEntryName(std::string_view relativePath) {
    std::string name(relativePath);
    for (char& c : name) {
        // Only ASCII letters change case; any other byte is kept as it is.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '/') c = '\\';
    }
    return name;
}

bool CPackWriter::AddData(std::string storedName, std::string data) {
    // The 72-byte field needs a terminating zero, so 71 bytes is the longest name accepted.
    if (storedName.empty() || storedName.size() >= ARCHIVE_NAME_SIZE) return false;
    m_Entries.push_back(stSource{std::move(storedName), std::move(data), {}});
    return true;
}

bool CPackWriter::AddFile(std::string storedName, std::filesystem::path source) {
    if (storedName.empty() || storedName.size() >= ARCHIVE_NAME_SIZE) return false;
    m_Entries.push_back(stSource{std::move(storedName), {}, std::move(source)});
    return true;
}

bool CPackWriter::Sizes(std::vector<uint64_t>& sizes, std::string* error) const {
    // Entry data starts after the header and the directory. For 3 entries, that is 8 + 3 × 80 =
    // 248.
    uint64_t end = ARCHIVE_HEADER_SIZE + ARCHIVE_ENTRY_SIZE * static_cast<uint64_t>(m_Entries.size());
    for (const stSource& e : m_Entries) {
        uint64_t size = e.m_Data.size();
        if (!e.m_File.empty()) {
            std::error_code ec;
            // A file's size is measured now and checked again when its bytes are copied.
            size = std::filesystem::file_size(e.m_File, ec);
            if (ec) return Fail(error, "cannot read " + e.m_File.string());
        }
        sizes.push_back(size);
        end += size;
    }
    // Offsets and sizes are stored as uint32_t, so the end of the last entry must fit.
    if (end > UINT32_MAX) return Fail(error, "the archive would be larger than 4 GB");
    return true;
}

std::string CPackWriter::Directory(const std::vector<uint64_t>& sizes) const {
    std::string out = "PACK";
    PutLe32(out, static_cast<uint32_t>(m_Entries.size()));
    // Each entry starts where the previous one ended. Two entries of 10 and 5 bytes get offsets
    // 168 and 178.
    uint64_t offset = ARCHIVE_HEADER_SIZE + ARCHIVE_ENTRY_SIZE * static_cast<uint64_t>(m_Entries.size());
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        std::string name = m_Entries[i].m_Name;
        // Zero padding to 72 bytes also supplies the name's terminator.
        name.resize(ARCHIVE_NAME_SIZE, '\0');
        out += name;
        PutLe32(out, static_cast<uint32_t>(offset));
        PutLe32(out, static_cast<uint32_t>(sizes[i]));
        offset += sizes[i];
    }
    return out;
}

bool CPackWriter::Build(std::string& out, std::string* error) const {
    std::vector<uint64_t> sizes;
    if (!Sizes(sizes, error)) return false;
    out = Directory(sizes);
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        const stSource& e = m_Entries[i];
        if (e.m_File.empty()) {
            out += e.m_Data;
            continue;
        }
        std::string bytes;
        // A file whose size changed since Sizes would shift every later offset, so it is refused.
        if (!ReadSource(e.m_File, bytes) || bytes.size() != sizes[i]) return Fail(error, "cannot read " + e.m_File.string());
        out += bytes;
    }
    return true;
}

bool CPackWriter::Write(const std::filesystem::path& path, std::string* error) const {
    std::vector<uint64_t> sizes;
    if (!Sizes(sizes, error)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(error, "cannot write " + path.string());
    const std::string directory = Directory(sizes);
    out.write(directory.data(), static_cast<std::streamsize>(directory.size()));
    // Entries from files are copied one at a time, so an archive never has to fit in memory.
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        const stSource& e = m_Entries[i];
        if (e.m_File.empty()) {
            out.write(e.m_Data.data(), static_cast<std::streamsize>(e.m_Data.size()));
            continue;
        }
        std::string bytes;
        if (!ReadSource(e.m_File, bytes) || bytes.size() != sizes[i]) return Fail(error, "cannot read " + e.m_File.string());
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // close() flushes the stream, so write errors show up in the stream state checked next.
    out.close();
    if (!out) return Fail(error, "cannot write " + path.string());
    return true;
}

bool PackFolder(const std::filesystem::path& folder, const std::filesystem::path& out, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return Fail(error, folder.string() + " is not a folder");
    // An archive written into the folder it packs is not packed into itself.
    const auto target = std::filesystem::weakly_canonical(out, ec);
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && std::filesystem::weakly_canonical(it->path(), ec) != target)
            files.push_back(it->path());
    }
    if (ec) return Fail(error, "cannot list " + folder.string() + ": " + ec.message());
    // Ordered by stored name, so names that differ only in case sit side by side.
    std::vector<std::pair<std::string, std::filesystem::path>> named;
    // The stored name comes from the path relative to the folder, with '/' separators.
    for (const auto& file : files) named.emplace_back(ArchiveEntryName(file.lexically_relative(folder).generic_string()), file);
    // Pairs sort by name, then by path, so equal names end up adjacent.
    std::sort(named.begin(), named.end());

    CPackWriter writer;
    for (size_t i = 0; i < named.size(); ++i) {
        const auto& [name, file] = named[i];
        const std::string relative = file.lexically_relative(folder).generic_string();
        // Two such files would share one entry name, and the game could only find the first.
        if (i > 0 && name == named[i - 1].first) return Fail(error, "two files differ only in case: " + relative);
        // AddFile fails only when a name is longer than 71 bytes, since relative names are never
        // empty.
        if (!writer.AddFile(name, file))
            return Fail(error, "name too long for an archive entry (71 bytes at most): " + relative);
    }
    // Nothing is written when any earlier check failed.
    return writer.Write(out, error);
}

}  // namespace Dorvik::File
