// compression.dat: the names a mount declares compressed, from well-formed and damaged lists.
#define MSGPACK_NO_BOOST
#include <gtest/gtest.h>

#include <functional>
#include <msgpack.hpp>
#include <sstream>
#include <string>

#include "framework/file/CompressionList.h"
#include "support/PackBuilder.h"

namespace {

CompressedNameSet Parse(const std::string& bytes) {
    return ParseCompressionList(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A list written record by record, for shapes CompressionDat does not make.
template <typename Fn>
std::string Pack(Fn fn) {
    std::stringstream out;
    msgpack::packer<std::stringstream> pk(out);
    fn(pk);
    return out.str();
}

}  // namespace

TEST(CompressionListTest, ReadsShiftJisNamesAsUtf16) {
    const auto names = Parse(testsupport::CompressionDat({"bgm/a.ogg", "img/\x83\x65\x83\x58\x83\x67.png"}));
    EXPECT_EQ(names, (CompressedNameSet{u"bgm/a.ogg", u"img/\u30C6\u30B9\u30C8.png"}));
}

TEST(CompressionListTest, RecordsMayCarryBinNamesAndFewerValues) {
    const std::string bytes = Pack([](auto& pk) {
        pk.pack_array(3);
        pk.pack_array(1);
        pk.pack_bin(5);
        pk.pack_bin_body("a.png", 5);
        pk.pack_array(2);
        pk.pack(std::string("b.png"));
        pk.pack(uint32_t{7});
        pk.pack_array(4);  // an element past the third is not looked at
        pk.pack(std::string("c.png"));
        pk.pack(1);
        pk.pack(2);
        pk.pack(-3);
    });
    EXPECT_EQ(Parse(bytes), (CompressedNameSet{u"a.png", u"b.png", u"c.png"}));
}

TEST(CompressionListTest, ABadRecordEndsTheListButKeepsTheNamesBeforeIt) {
    struct Case {
        const char* what;
        std::function<void(msgpack::packer<std::stringstream>&)> third;
    };
    const Case cases[] = {
        {"negative integer", [](auto& pk) { pk.pack_array(2); pk.pack(std::string("c")); pk.pack(-1); }},
        {"integer above 32 bits", [](auto& pk) { pk.pack_array(2); pk.pack(std::string("c")); pk.pack(uint64_t{1} << 32); }},
        {"name that is a number", [](auto& pk) { pk.pack_array(1); pk.pack(5); }},
        {"record that is a string", [](auto& pk) { pk.pack(std::string("c")); }},
        {"record that is a map", [](auto& pk) { pk.pack_map(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string bytes = Pack([&](auto& pk) {
            pk.pack_array(4);
            pk.pack_array(1);
            pk.pack(std::string("a"));
            pk.pack_array(1);
            pk.pack(std::string("b"));
            c.third(pk);
            pk.pack_array(1);
            pk.pack(std::string("d"));
        });
        // The records after the bad one stay empty, and an empty name is a name.
        EXPECT_EQ(Parse(bytes), (CompressedNameSet{u"a", u"b", u""}));
    }
}

TEST(CompressionListTest, ListsThatAreNotAnArrayOrNotMessagePackGiveNoNames) {
    const std::string cases[] = {
        "",
        Pack([](auto& pk) { pk.pack_map(1); pk.pack(std::string("a")); pk.pack(std::string("b")); }),
        Pack([](auto& pk) { pk.pack(std::string("a.png")); }),
        std::string("\xc1", 1),                       // a byte MessagePack never uses
        std::string("\x92\x91\xa5" "a.p", 6),         // cut in the middle of a name
        std::string("\xdd\xff\xff\xff\xff", 5),       // an array claiming 2^32-1 records
        std::string("\x91\xdd\xff\xff\xff\xff", 6),   // the same one level down
        std::string("\xdf\xff\xff\xff\xff", 5),       // a map claiming 2^32-1 pairs
        std::string(200, '\x91'),                     // nested far deeper than records are
    };
    for (const std::string& bytes : cases) EXPECT_TRUE(Parse(bytes).empty()) << bytes.size() << " bytes";
}

TEST(CompressionListTest, ANameThatIsNotShiftJisIsLeftOut) {
    EXPECT_EQ(Parse(testsupport::CompressionDat({"ok.png", "bad\x81\x20.png"})), CompressedNameSet{u"ok.png"});
}

TEST(CompressionListTest, LongNamesAreKeptWhole) {
    const std::string name(2000, 'n');
    EXPECT_EQ(Parse(testsupport::CompressionDat({name})), CompressedNameSet{std::u16string(2000, u'n')});
}
