/*
 * Builds MessagePack save files for tests out of raw bytes. The mp helpers each encode one value.
 * SaveFileBuilder keeps the version object and every body element as separate encoded strings. It
 * is filled either from a record's own encoding, via FromEncoded, or from given elements. Chained
 * setters then swap, trim or add pieces, and Bytes joins them behind a freshly counted array
 * header. DecodedSaveData runs the decoder on the result and reports a failure through gtest.
 */
#include "support/SaveBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "core/SaveMsgpack.h"

namespace testsupport {

namespace {

// Packs whatever the callback writes into a fresh buffer and copies those bytes out as a string.
template <class Pack>
std::string Packed(Pack pack) {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> packer(buffer);
    pack(packer);
    return std::string(buffer.data(), buffer.size());
}

}  // namespace

namespace mp {

std::string Int(int64_t value) {
    return Packed([&](auto& p) { p.pack_int64(value); });
}
std::string Uint(uint64_t value) {
    return Packed([&](auto& p) { p.pack_uint64(value); });
}
// msgpack-c writes whole floats as integers, so the float forms are put together by hand.
std::string Float32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // The float32 marker, then the 32 bits most significant byte first, e.g. 1.0f (bits
    // 0x3F800000) gives CA 3F 80 00 00.
    std::string out(1, static_cast<char>(0xCA));
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(bits >> shift);
    return out;
}
std::string Float64(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Same layout with the float64 marker and all 8 bytes, high to low.
    std::string out(1, static_cast<char>(0xCB));
    for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>(bits >> shift);
    return out;
}
std::string Str(const std::string& text) {
    return Packed([&](auto& p) { p.pack(text); });
}
std::string Nil() {
    return Packed([&](auto& p) { p.pack_nil(); });
}
std::string Array(const std::vector<std::string>& items) {
    // Only the header is packed; the items are appended raw, so each must be exactly one encoded
    // object or the count will not match.
    std::string out = Packed([&](auto& p) { p.pack_array(static_cast<uint32_t>(items.size())); });
    for (const auto& item : items) out += item;
    return out;
}
std::string IntArray(std::initializer_list<int64_t> values) {
    std::vector<std::string> items;
    for (int64_t v : values) items.push_back(Int(v));
    return Array(items);
}
std::string Repeat(const std::string& item, size_t count) { return Array(std::vector<std::string>(count, item)); }

}  // namespace mp

SaveFileBuilder::SaveFileBuilder(std::vector<std::string> elements)
    : m_Version(mp::Uint(SAVE_VERSION)), m_Elements(std::move(elements)) {}

// Cuts the file into its version and elements, byte for byte (packing unpacked objects again
// would not give the same bytes: msgpack-c writes whole floats as integers).
SaveFileBuilder SaveFileBuilder::FromEncoded(const std::string& file) {
    size_t offset = 0;
    SaveFileBuilder builder;
    // Moves offset past the first object, the version, whose bytes are then kept untouched;
    // malformed input makes msgpack throw.
    msgpack::unpack(file.data(), file.size(), offset);
    builder.m_Version = file.substr(0, offset);
    const unsigned char header = static_cast<unsigned char>(file.at(offset));
    uint32_t count;
    // A fixarray keeps its count in the low nibble; 0xDC carries a big-endian 16-bit count, e.g.
    // DC 01 00 gives 256. Larger array forms reach the throw.
    if (header >= 0x90 && header <= 0x9F) {
        count = header & 0x0F;
        offset += 1;
    } else if (header == 0xDC) {
        count = (static_cast<unsigned char>(file.at(offset + 1)) << 8) | static_cast<unsigned char>(file.at(offset + 2));
        offset += 3;
    } else {
        throw std::runtime_error("body is not an array of a save file");
    }
    // Each element's bytes are the span the unpack moved offset over; anything after the last
    // element is dropped, so m_Trailing starts empty.
    for (uint32_t i = 0; i < count; ++i) {
        const size_t start = offset;
        msgpack::unpack(file.data(), file.size(), offset);
        builder.m_Elements.push_back(file.substr(start, offset - start));
    }
    return builder;
}

SaveFileBuilder SaveFileBuilder::From(const cSaveData& record) { return FromEncoded(EncodeSaveData(record)); }
SaveFileBuilder SaveFileBuilder::From(const stGlobalSave& record) { return FromEncoded(EncodeGlobalSave(record)); }
SaveFileBuilder SaveFileBuilder::From(const stResultSave& record) { return FromEncoded(EncodeResultSave(record)); }

SaveFileBuilder& SaveFileBuilder::Version(uint64_t version) {
    m_Version = mp::Uint(version);
    return *this;
}

SaveFileBuilder& SaveFileBuilder::VersionBytes(std::string encoded) {
    m_Version = std::move(encoded);
    return *this;
}

SaveFileBuilder& SaveFileBuilder::KeepElements(size_t count) {
    // Only shortens; a count at or past the size keeps every element.
    if (count < m_Elements.size()) m_Elements.resize(count);
    return *this;
}

SaveFileBuilder& SaveFileBuilder::Set(size_t element, std::string encoded) {
    // An index past the end throws std::out_of_range; new elements go through Append.
    m_Elements.at(element) = std::move(encoded);
    return *this;
}

SaveFileBuilder& SaveFileBuilder::Append(std::string encoded) {
    m_Elements.push_back(std::move(encoded));
    return *this;
}

SaveFileBuilder& SaveFileBuilder::Trailing(std::string bytes) {
    m_Trailing = std::move(bytes);
    return *this;
}

// The header is recounted from m_Elements, so it matches after KeepElements or Append.
std::string SaveFileBuilder::Bytes() const { return m_Version + mp::Array(m_Elements) + m_Trailing; }

std::unique_ptr<cSaveData> DecodedSaveData(const std::string& bytes) {
    auto record = std::make_unique<cSaveData>();
    // EXPECT rather than ASSERT, so the test goes on and gets the record as far as it decoded.
    EXPECT_EQ(DecodeSaveData(bytes.data(), bytes.size(), *record), eSaveDecode::Ok);
    return record;
}

}  // namespace testsupport
