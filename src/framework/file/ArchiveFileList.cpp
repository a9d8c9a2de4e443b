#include "framework/file/ArchiveFileList.h"

#include <algorithm>
#include <cstring>

#include "framework/file/PlainFile.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "platform/common/WholeFile.h"

namespace {

uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

CTeskArchiveFileList::CTeskArchiveFileList(std::u16string archivePath, std::u16string folder)
    : m_ArchivePath(std::move(archivePath)), m_Folder(std::move(folder)) {}

bool CTeskArchiveFileList::Load() {
    using namespace Dorvik::File;
    m_Loaded = 0;
    m_Entries.clear();
    m_Index.clear();
    // An archive that is not there is no fault (most slots have none); one that is there but
    // cannot be opened the opening tells.
    PlainFilePtr file = OpenPlainFile(m_ArchivePath, 0, 0, 0, &m_Refusal);
    if (!file) return false;
    // The archive was there but is not used: the log says which and why (once nothing did).
    auto refuse = [&](const std::string& why) {
        m_Refusal = why;
        KitLog("archive " + kit::ToUtf8(m_ArchivePath) + " is not mounted: " + why);
        return false;
    };
    uint8_t header[ARCHIVE_HEADER_SIZE];
    if (ReadPlainFile(header, sizeof header, 1, file.get()) != 1) return refuse("it is shorter than its 8-byte header");
    if (header[0] != 'P' || header[1] != 'A' || header[2] != 'C' || header[3] != 'K') return refuse("bad magic (not PACK)");
    const uint32_t count = ReadLe32(header + 4);

    // The count comes from the file: a directory that cannot fit in the file is refused
    // before anything is allocated for it.
    if (SeekPlainFile(file.get(), 0, 2) != 0) return refuse("its size cannot be found");
    const int64_t fileSize = TellPlainFile(file.get());
    if (fileSize < static_cast<int64_t>(ARCHIVE_HEADER_SIZE) || SeekPlainFile(file.get(), ARCHIVE_HEADER_SIZE, 0) != 0)
        return refuse("its size cannot be found");
    if (static_cast<uint64_t>(count) > static_cast<uint64_t>(fileSize - ARCHIVE_HEADER_SIZE) / ARCHIVE_ENTRY_SIZE) {
        return refuse("entry count " + std::to_string(count) + " is too large: its directory of " +
                      std::to_string(static_cast<uint64_t>(count) * ARCHIVE_ENTRY_SIZE) +
                      " bytes is longer than the file (" + std::to_string(fileSize) + " bytes)");
    }

    // Nor is one that fits a sparse file of gigabytes: the directory is weighed as a file of
    // its own kind, and read no further than its end.
    std::vector<uint8_t> raw;
    std::string refusal;
    int64_t left = static_cast<int64_t>(count) * ARCHIVE_ENTRY_SIZE;
    const auto readDirectory = [&](void* buffer, size_t n) {
        const size_t got = ReadPlainFile(buffer, 1, static_cast<size_t>(std::min<int64_t>(left, n)), file.get());
        left -= static_cast<int64_t>(got);
        return got;
    };
    if (!kit::ReadWholeFile(kit::ToUtf8(m_ArchivePath), eWholeFileKind::PackDirectory, left, readDirectory, raw,
                            &refusal))
        return refuse("its directory is refused (" + refusal + ")");
    if (raw.size() != static_cast<size_t>(count) * ARCHIVE_ENTRY_SIZE) return refuse("its directory cannot be read");
    m_Entries.resize(count);
    m_Index.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = raw.data() + static_cast<size_t>(i) * ARCHIVE_ENTRY_SIZE;
        stArchiveEntry& e = m_Entries[i];
        for (size_t j = 0; j < ARCHIVE_NAME_SIZE; ++j) e.m_Name[j] = static_cast<char>(p[j]);
        e.m_Offset = ReadLe32(p + ARCHIVE_NAME_SIZE);
        e.m_Size = ReadLe32(p + ARCHIVE_NAME_SIZE + 4);
        // A name without its zero within the 72 bytes can never be matched.
        const void* end = std::memchr(p, 0, ARCHIVE_NAME_SIZE);
        if (end)
            m_Index.emplace(std::string(reinterpret_cast<const char*>(p), static_cast<const uint8_t*>(end) - p),
                            static_cast<int>(i));  // the first entry of a name wins
    }
    m_FileSize = fileSize;
    m_Loaded = 1;
    return true;
}

std::u16string CTeskArchiveFileList::GetArchivePathAt(int index) const {
    return index >= 0 && index < GetCount() ? m_ArchivePath : std::u16string();
}

uint32_t CTeskArchiveFileList::GetEntrySize(int index) const {
    return index >= 0 && index < GetCount() ? m_Entries[index].m_Size : 0;
}

uint32_t CTeskArchiveFileList::GetEntryOffset(int index) const {
    return index >= 0 && index < GetCount() ? m_Entries[index].m_Offset : 0;
}

int CTeskArchiveFileList::FindEntry(std::u16string_view key, uint8_t flag) const {
    if (flag != 0 || key.empty()) return -1;
    // The key ends at its first zero, as the game's zero-terminated paths do.
    key = key.substr(0, key.find(u'\0'));
    if (key.empty() || key.size() >= ARCHIVE_NAME_SIZE) return -1;

    // The key as the stored bytes it can match. A stored byte widens as a signed 8-bit value
    // (kept), so bytes from 0x80 up stand for U+FF80..U+FFFF and a non-ASCII name can only be
    // found by such a key; any other character matches no stored byte.
    char bytes[ARCHIVE_NAME_SIZE];
    for (size_t i = 0; i < key.size(); ++i) {
        char16_t c = key[i];
        // Only ASCII letters change case, as the C locale's upper-casing does.
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        if (c == u'/') c = u'\\';
        if (c >= 0x80 && c < 0xFF80) return -1;
        bytes[i] = static_cast<char>(c & 0xFF);
    }
    const auto found = m_Index.find(std::string_view(bytes, key.size()));
    return found == m_Index.end() ? -1 : found->second;
}

std::unique_ptr<Dorvik::File::SyncLimitDirectReadFile> CTeskArchiveFileList::OpenEntry(std::u16string_view key,
                                                                                         int useCache, int blockRead,
                                                                                         int useAsync) const {
    using namespace Dorvik::File;
    const int index = FindEntry(key, 0);
    if (index < 0) return nullptr;
    PlainFilePtr file = OpenPlainFile(m_ArchivePath, useCache, blockRead, useAsync);
    if (!file) return nullptr;
    const stArchiveEntry& e = m_Entries[index];
    // The game trusted the directory's sizes, so a damaged entry could claim up to 4 GB past
    // the end of the file, and callers allocate GetSize bytes before they read: the window
    // is cut to the bytes the archive really holds.
    const int64_t start = std::min<int64_t>(e.m_Offset, m_FileSize);
    const int64_t size = std::min<int64_t>(e.m_Size, m_FileSize - start);
    return std::make_unique<SyncLimitDirectReadFile>(std::move(file), m_ArchivePath, static_cast<uint32_t>(start),
                                                     static_cast<uint32_t>(size));
}
