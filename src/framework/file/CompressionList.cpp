#define MSGPACK_NO_BOOST
#include "framework/file/CompressionList.h"

#include <cstring>
#include <msgpack.hpp>
#include <vector>

#include "framework/file/ArchiveFileList.h"
#include "framework/file/Mount.h"
#include "framework/file/PlainFile.h"
#include "framework/file/SyncDirectReadFile.h"
#include "framework/file/WholeReader.h"
#include "platform/KitText.h"
#include "platform/common/Utf.h"

namespace {

struct stCompressionRecord {
    std::string m_Name;
    uint32_t m_Value1 = 0;  // read and not used
    uint32_t m_Value2 = 0;  // read and not used
    MSGPACK_DEFINE(m_Name, m_Value1, m_Value2);
};

std::vector<stCompressionRecord> UnpackRecords(const uint8_t* data, size_t size) {
    std::vector<stCompressionRecord> records;
    try {
        // Every array element takes at least one byte, so no honest array is longer than the
        // input; msgpack-c allocates an array's elements from its declared length before it
        // reads them, so the limits keep a forged length from asking for gigabytes. The
        // records need two levels of nesting; four leaves room for ignored extra elements.
        const msgpack::unpack_limit limit(size, size, size, size, size, 4);
        std::size_t offset = 0;
        bool referenced = false;
        msgpack::object_handle handle =
            msgpack::unpack(reinterpret_cast<const char*>(data), size, offset, referenced, nullptr, nullptr, limit);
        const msgpack::object& root = handle.get();
        if (root.type != msgpack::type::ARRAY) throw msgpack::type_error();
        records.resize(root.via.array.size);
        for (uint32_t i = 0; i < root.via.array.size; ++i) {
            // Converted aside, so a record that fails half-way keeps no name.
            stCompressionRecord record;
            root.via.array.ptr[i].convert(record);
            records[i] = std::move(record);
        }
    } catch (const std::exception&) {
        // Ends the conversion: the records converted so far stay, the rest stay empty.
    }
    return records;
}

std::u16string FromCodePage932(const std::string& name) {
    const int bytes = ConvertStringCodePage(932, name.c_str(), 1200, nullptr);
    if (bytes < 2) return {};
    std::vector<char> buffer(static_cast<size_t>(bytes));
    if (ConvertStringCodePage(932, name.c_str(), 1200, buffer.data()) != bytes) return {};
    std::u16string out(static_cast<size_t>(bytes) / 2 - 1, u'\0');
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<char16_t>(static_cast<uint8_t>(buffer[2 * i]) |
                                       static_cast<uint8_t>(buffer[2 * i + 1]) << 8);
    }
    return out;
}

}  // namespace

CompressedNameSet ParseCompressionList(const uint8_t* data, size_t size) {
    CompressedNameSet names(8);
    names.max_load_factor(1.0f);
    if (!data || size == 0) return names;
    const std::vector<stCompressionRecord> records = UnpackRecords(data, size);
    // The game converted each name into a fixed buffer of 511 characters and a zero; a
    // longer name overran it. Names here are converted into a buffer of their own size.
    for (const stCompressionRecord& record : records) {
        if (record.m_Name.empty()) {
            names.insert(std::u16string());
            continue;
        }
        const std::u16string name = FromCodePage932(record.m_Name);
        // A name that is not Shift-JIS cannot name a file; it is left out.
        if (!name.empty()) names.insert(name);
    }
    return names;
}

CompressedNameSet ReadCompressionList(int slot, const CTeskArchiveFileList* directory) {
    // A file of this list is a few kilobytes; its kind's limit keeps a corrupt entry size from
    // turning into one huge allocation.
    std::vector<uint8_t> bytes;
    if (directory) {
        if (auto reader = directory->OpenEntry(u"compression.dat", 0, 1, 0))
            Dorvik::File::ReadWholeFile(*reader, eWholeFileKind::CompressionList,
                                        "compression.dat in " + kit::ToUtf8(directory->GetArchivePath()), bytes);
    } else if (slot >= 0 && slot < MOUNT_SLOT_COUNT) {
        const std::u16string path = g_MountSlots[slot].m_Folder + u"compression.dat";
        if (auto file = Dorvik::File::OpenPlainFile(path, 0, 1, 0)) {
            Dorvik::File::SyncDirectReadFile reader(std::move(file), path);
            Dorvik::File::ReadWholeFile(reader, eWholeFileKind::CompressionList, kit::ToUtf8(path), bytes);
        }
    }
    return ParseCompressionList(bytes.data(), bytes.size());
}
