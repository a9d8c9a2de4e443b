// Builders for save files of any shape: well-formed files from records, and files with
// elements cut off, replaced, added or broken, for the tests and the fuzz seeds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class cSaveData;
struct stGlobalSave;
struct stResultSave;

namespace testsupport {

// Single MessagePack values, encoded (each the bytes of one object).
namespace mp {
std::string Int(int64_t value);     // shortest signed form
std::string Uint(uint64_t value);   // shortest unsigned form
std::string Float32(float value);
std::string Float64(double value);
std::string Str(const std::string& text);
std::string Nil();
// An array of already-encoded items.
std::string Array(const std::vector<std::string>& items);
std::string IntArray(std::initializer_list<int64_t> values);
// `count` copies of one encoded item.
std::string Repeat(const std::string& item, size_t count);
}  // namespace mp

// A save file as its version object and its body elements, each kept encoded.
class SaveFileBuilder {
public:
    // A file of the given elements (encoded), version SAVE_VERSION.
    explicit SaveFileBuilder(std::vector<std::string> elements = {});
    // The elements of a record's own encoding.
    static SaveFileBuilder From(const cSaveData& record);
    static SaveFileBuilder From(const stGlobalSave& record);
    static SaveFileBuilder From(const stResultSave& record);

    SaveFileBuilder& Version(uint64_t version);
    // Any encoded object in place of the version.
    SaveFileBuilder& VersionBytes(std::string encoded);
    SaveFileBuilder& KeepElements(size_t count);
    SaveFileBuilder& Set(size_t element, std::string encoded);
    SaveFileBuilder& Append(std::string encoded);
    // Bytes written after the body.
    SaveFileBuilder& Trailing(std::string bytes);

    size_t ElementCount() const { return m_Elements.size(); }
    const std::string& Element(size_t i) const { return m_Elements.at(i); }
    // Version, array header, elements, trailing bytes.
    std::string Bytes() const;

private:
    static SaveFileBuilder FromEncoded(const std::string& file);

    std::string m_Version;
    std::vector<std::string> m_Elements;
    std::string m_Trailing;
};

// A save.dat's bytes read back into a fresh record; a test failure, and the record as far as it
// decoded, when they do not decode.
std::unique_ptr<cSaveData> DecodedSaveData(const std::string& bytes);

}  // namespace testsupport
