// PACK directories: loading (and refusing damaged archives) and finding entries by name.
#include <gtest/gtest.h>

#include <string>

#include "framework/file/ArchiveFileList.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

using testsupport::PackBuilder;

namespace file_archive_test {

// The archive list takes its path and folder as UTF-16 and returns them that way, so expected
// paths are built with this same conversion of the path's narrow string.
std::u16string U16(const std::filesystem::path& p) { return kit::FromUtf8(p.string()); }

// Each test gets its own temporary folder. Every Load writes the same pack.bin there, so a later
// Load in a test replaces the file an earlier one used.
class ArchiveTest : public ::testing::Test {
protected:
    // Loads the bytes as an archive file; the directory, or null when it was refused.
    std::unique_ptr<CTeskArchiveFileList> Load(const std::string& bytes) {
        m_Dir.WriteFile("pack.bin", bytes);
        auto list = std::make_unique<CTeskArchiveFileList>(U16(m_Dir / "pack.bin"), u"data/");
        // These checks run on every refusal: a list whose Load failed must report itself unloaded
        // and hold no entries.
        if (!list->Load()) {
            EXPECT_FALSE(list->IsLoaded());
            EXPECT_EQ(list->GetCount(), 0);
            return nullptr;
        }
        return list;
    }
    std::string ReadEntry(const CTeskArchiveFileList& list, const std::u16string& key) {
        auto reader = list.OpenEntry(key, 0, 1, 0);
        if (!reader) return "<none>";
        // The buffer is 16 bytes longer than the size the reader reports, so a Read that gave more
        // than GetSize would show as extra bytes. The string is then cut to what Read returned.
        // For example, the "mma" entry reports 3, gets a 19-byte buffer and keeps 3 bytes.
        std::string bytes(static_cast<size_t>(reader->GetSize()) + 16, '\0');
        bytes.resize(reader->Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
        return bytes;
    }
    testsupport::TempDir m_Dir;
};

// Indices follow the order the entries were added. Keys match whatever their case and whether they
// use slash or backslash, as "IMG\\System/Loading.PNG" finding index 0 shows.
TEST_F(ArchiveTest, FindsEntriesWhateverTheKeysCaseAndSeparators) {
    auto list = Load(PackBuilder()
                         .Add("img/system/loading.png", "png")
                         .Add("stage/1_1.dsm", "stage")
                         .AddRaw("lower\\case.txt", "hidden")
                         .Build());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->FindEntry(u"img/system/loading.png", 0), 0);
    EXPECT_EQ(list->FindEntry(u"IMG\\System/Loading.PNG", 0), 0);
    EXPECT_EQ(list->FindEntry(u"stage/1_1.dsm", 0), 1);
    EXPECT_EQ(ReadEntry(*list, u"Stage\\1_1.DSM"), "stage");
    // A stored name that is not upper case can never be found.
    EXPECT_EQ(list->FindEntry(u"lower\\case.txt", 0), -1);
    // Even the upper-case spelling misses. This shows the key is folded to upper case and compared
    // with the stored bytes as they stand.
    EXPECT_EQ(list->FindEntry(u"LOWER\\CASE.TXT", 0), -1);
    // A prefix of a name, a name with more after it, a non-zero flag and an empty key find nothing.
    EXPECT_EQ(list->FindEntry(u"img/system/loading", 0), -1);
    EXPECT_EQ(list->FindEntry(u"img/system/loading.png2", 0), -1);
    // The name matches here, yet a flag of 1 still finds nothing.
    EXPECT_EQ(list->FindEntry(u"img/system/loading.png", 1), -1);
    EXPECT_EQ(list->FindEntry(u"", 0), -1);
    EXPECT_EQ(ReadEntry(*list, u"missing.png"), "<none>");
}

// A stored byte 0xE0 read as a signed char is -32, which widens to U+FFE0. Only a key holding
// U+FFE0 matches it. The lower-case ".txt" in that key still meets the stored ".TXT".
TEST_F(ArchiveTest, StoredBytesWidenAsSignedCharacters) {
    auto list = Load(PackBuilder().AddRaw("\xE0.TXT", "x").Build());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->FindEntry(u"\u00E0.txt", 0), -1);
    EXPECT_EQ(list->FindEntry(u"\u01E0.txt", 0), -1);  // the same low byte is not enough
    EXPECT_EQ(list->FindEntry(u"\uFFE0.txt", 0), 0);
}

// "a.txt" and "A.TXT" fold to the same name. The search returns index 0 and its data "first", and
// "B.TXT" at index 1 shows the duplicate does not shift the others.
TEST_F(ArchiveTest, OfEntriesWithOneNameTheFirstIsFound) {
    auto list = Load(PackBuilder().Add("a.txt", "first").Add("b.txt", "b").Add("A.TXT", "second").Build());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->FindEntry(u"a.txt", 0), 0);
    EXPECT_EQ(ReadEntry(*list, u"A.txt"), "first");
    EXPECT_EQ(list->FindEntry(u"B.TXT", 0), 1);
}

// Entry 0's name field is filled with 72 'A's and no zero byte. Neither the full 72 characters nor
// the 71-character prefix finds it, while entry 1 is still found.
TEST_F(ArchiveTest, ANameWithoutItsZeroWithinSeventyTwoBytesIsNeverFound) {
    const std::string name72(72, 'A');
    auto list = Load(testsupport::WithEntryName(PackBuilder().Add("x", "1").Add("y", "2").Build(), 0, name72));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->FindEntry(kit::FromUtf8(name72), 0), -1);
    EXPECT_EQ(list->FindEntry(kit::FromUtf8(name72.substr(0, 71)), 0), -1);
    EXPECT_EQ(list->FindEntry(u"y", 0), 1);
}

TEST_F(ArchiveTest, GettersOutOfRangeGiveNeutralValues) {
    auto list = Load(PackBuilder().Add("a", "12345").Build());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetEntrySize(0), 5u);
    // The data of the only entry starts just past the 8-byte header and one 80-byte directory
    // record: 8 + 80 = 88.
    EXPECT_EQ(list->GetEntryOffset(0), 8u + 80u);
    EXPECT_EQ(list->GetArchivePathAt(0), U16(m_Dir / "pack.bin"));
    // The indices tried are before the first entry, one past the last, and far beyond it.
    for (int index : {-1, 1, 1000}) {
        EXPECT_EQ(list->GetEntrySize(index), 0u);
        EXPECT_EQ(list->GetEntryOffset(index), 0u);
        EXPECT_EQ(list->GetArchivePathAt(index), u"");
    }
    EXPECT_EQ(list->GetFolder(), u"data/");
}

TEST_F(ArchiveTest, AnEmptyArchiveLoadsAndFindsNothing) {
    auto list = Load(PackBuilder().Build());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->FindEntry(u"a", 0), -1);
}

TEST_F(ArchiveTest, DamagedArchivesAreRefused) {
    const std::string good = PackBuilder().Add("a.txt", "alpha").Add("b.txt", "beta").Build();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Eight bytes plus 80 + 40 stops halfway through the second record. With a count of 3 the
    // directory needs 240 bytes, more than the file holds. 2^26 records of 80 bytes would need
    // over 5 GB, beyond any 32-bit size.
    const Case cases[] = {
        {"empty file", ""},
        {"shorter than its header", good.substr(0, 7)},
        {"wrong magic", testsupport::WithMagic(good, "KCAP")},
        {"lower-case magic", testsupport::WithMagic(good, "pack")},
        {"directory cut short", good.substr(0, 8 + 80 + 40)},
        {"count beyond the directory", testsupport::WithCount(good, 3)},
        {"count of 2^32-1", testsupport::WithCount(good, 0xFFFFFFFFu)},
        {"count of 2^26 with no directory", testsupport::WithCount("PACK", 1u << 26)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Load(c.bytes), nullptr);
    }
    // The undamaged archive still loads, so each refusal above comes from its damage and not from
    // the fixture.
    EXPECT_NE(Load(good), nullptr);
}

TEST_F(ArchiveTest, ARefusedArchiveIsLoggedByNameWithTheReason) {
    testsupport::TempDir logDir;
    // The log is sent to its own temporary folder, so Log.txt holds only this test's lines.
    // Logging is switched off again further down.
    SetKitLogFolder(kit::FromUtf8(logDir.Path().string()).c_str());
    EnableKitLogFile(1);
    const std::string good = PackBuilder().Add("a.txt", "alpha").Build();
    const std::string path = (m_Dir / "pack.bin").string();
    struct Case {
        std::string bytes;
        std::string why;
    };
    // The one-entry archive, with its count raised to 2, claims a directory of 2 × 80 = 160 bytes.
    const Case cases[] = {
        {good.substr(0, 7), "it is shorter than its 8-byte header"},
        {testsupport::WithMagic(good, "KCAP"), "bad magic (not PACK)"},
        {testsupport::WithCount(good, 2),
         "entry count 2 is too large: its directory of 160 bytes is longer than the file (" +
             std::to_string(good.size()) + " bytes)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Load(c.bytes), nullptr);
        // Log.txt keeps growing across the cases, so each reason is looked for anywhere in it
        // rather than at its end.
        EXPECT_NE(logDir.ReadFile("Log.txt").find("archive " + path + " is not mounted: " + c.why), std::string::npos)
            << c.why;
    }
    // An archive that is simply not there is no fault and says nothing.
    const std::string before = logDir.ReadFile("Log.txt");
    CTeskArchiveFileList absent(U16(m_Dir / "absent.bin"), u"");
    // The log is snapshotted before this Load. An unchanged log afterwards shows that a missing
    // file adds no line.
    EXPECT_FALSE(absent.Load());
    EnableKitLogFile(0);
    EXPECT_EQ(logDir.ReadFile("Log.txt"), before);
}

TEST_F(ArchiveTest, AMissingArchiveIsRefused) {
    CTeskArchiveFileList list(U16(m_Dir / "absent.bin"), u"");
    EXPECT_FALSE(list.Load());
}

TEST_F(ArchiveTest, EntriesPointingPastTheEndReadOnlyWhatIsThere) {
    std::string bytes = PackBuilder().Add("a.txt", "alpha").Add("b.txt", "beta").Add("c.txt", "gamma").Build();
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    // Entry 0 now starts 3 bytes before the end of the file, which are the last bytes of "gamma".
    // Only "mma" can be read from it.
    bytes = testsupport::WithEntryPlace(bytes, 0, size - 3, 100);       // runs off the end
    // Entry 1 now starts far past the end, so its window is empty; its start and size are also
    // near the 32-bit limit.
    bytes = testsupport::WithEntryPlace(bytes, 1, 0xFFFFFFF0u, 0xFFFFFFFFu);  // starts far beyond it
    auto list = Load(bytes);
    ASSERT_TRUE(list);
    EXPECT_EQ(ReadEntry(*list, u"a.txt"), "mma");
    EXPECT_EQ(ReadEntry(*list, u"b.txt"), "");
    EXPECT_EQ(ReadEntry(*list, u"c.txt"), "gamma");

    // The windows are cut at the end of the archive, so no caller sizes a buffer by a size
    // the file does not hold.
    auto runsOff = list->OpenEntry(u"a.txt", 0, 1, 0);
    ASSERT_TRUE(runsOff && runsOff->IsOpen());
    EXPECT_EQ(runsOff->GetSize(), 3);
    auto beyond = list->OpenEntry(u"b.txt", 0, 1, 0);
    ASSERT_TRUE(beyond && beyond->IsOpen());
    EXPECT_EQ(beyond->GetSize(), 0);
    char c;
    EXPECT_EQ(beyond->Read(&c, 1), 0u);
    EXPECT_TRUE(beyond->IsEOF());
    // On an empty window, a seek of -1 from origin 2 still succeeds and leaves the position at 0.
    EXPECT_TRUE(beyond->Seek(-1, 2));
    EXPECT_EQ(beyond->Tell(), 0);
}

// Each reader keeps its own position. a2 starts at "012" although a has already read those bytes,
// and a then goes on to "345".
TEST_F(ArchiveTest, EveryOpenEntryHasItsOwnPosition) {
    auto list = Load(PackBuilder().Add("a", "0123456789").Add("b", "abcdefghij").Build());
    ASSERT_TRUE(list);
    auto a = list->OpenEntry(u"a", 0, 1, 0);
    auto b = list->OpenEntry(u"b", 0, 1, 0);
    auto a2 = list->OpenEntry(u"a", 0, 1, 0);
    char buf[3];
    ASSERT_EQ(a->Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "012");
    ASSERT_EQ(b->Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "abc");
    ASSERT_EQ(a2->Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "012");
    ASSERT_EQ(a->Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "345");
}

}  // namespace file_archive_test
