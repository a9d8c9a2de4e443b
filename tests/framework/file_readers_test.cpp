// The file readers: the game's SyncReadFile, loose files and archive-entry windows.
#include <gtest/gtest.h>

#include <string>

#include "framework/file/ArchiveFileList.h"
#include "framework/file/CReadFile.h"
#include "framework/file/PlainFile.h"
#include "framework/file/SyncDirectReadFile.h"
#include "framework/file/SyncReadFile.h"
#include "platform/common/Utf.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

using testsupport::PackBuilder;

namespace file_readers_test {

using namespace Dorvik::File;

std::u16string U16(const std::filesystem::path& p) { return kit::FromUtf8(p.string()); }

// Cycles the digits 0 to 9 by position, so Digits(12) is "012345678901" and each byte shows its
// offset modulo 10.
std::string Digits(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + i % 10));
    return s;
}

// An archive whose second entry is 60 bytes, so a window that ignored its start or end
// would read the neighbours' bytes.
class ArchiveEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // entry.bin lies between forty 'b' bytes and thirty 'a' bytes, so reading past the window
        // on either side would show letters among the digits.
        PackBuilder().Add("before.bin", std::string(40, 'b')).Add("entry.bin", Digits(60)).Add("after.bin", std::string(30, 'a')).WriteTo(m_Dir / "pack.bin");
        m_List = std::make_unique<CTeskArchiveFileList>(U16(m_Dir / "pack.bin"), u"");
        ASSERT_TRUE(m_List->Load());
        m_Entry = m_List->OpenEntry(u"entry.bin", 0, 1, 0);
        // The window must open here, since every test works on m_Entry.
        ASSERT_TRUE(m_Entry && m_Entry->IsOpen());
    }
    testsupport::TempDir m_Dir;
    std::unique_ptr<CTeskArchiveFileList> m_List;
    std::unique_ptr<SyncLimitDirectReadFile> m_Entry;
};

// The empty and missing paths must give the same neutral answers, and the failed read must leave
// the buffer's 'x' bytes unchanged.
TEST(SyncReadFileTest, EmptyOrMissingPathAnswersEveryCallNeutrally) {
    for (const std::u16string path : {u"", u"no/such/file.txt"}) {
        SyncReadFile file(path);
        char buffer[4] = {'x', 'x', 'x', 'x'};
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.IsValid());
        EXPECT_EQ(file.Read(buffer, 4), 0u);
        EXPECT_EQ(buffer[0], 'x');
        EXPECT_FALSE(file.Seek(0, 0));
        EXPECT_EQ(file.GetSize(), -1);
        EXPECT_EQ(file.Tell(), -1);
        EXPECT_EQ(std::u16string(file.GetFileName()), path);
        EXPECT_FALSE(file.IsMemory());
    }
}

TEST(SyncReadFileTest, ReadsALooseFileWholeAndFlagsTheShortRead) {
    testsupport::TempDir dir;
    dir.WriteFile("a.txt", "hello world");
    SyncReadFile file(U16(dir / "a.txt"));
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.IsValid());
    ASSERT_EQ(file.GetSize(), 11);
    std::string bytes(11, '\0');
    EXPECT_EQ(file.Read(bytes.data(), 11), 11u);
    EXPECT_EQ(bytes, "hello world");
    // Reading exactly the remaining 11 bytes does not set the end flag; only the following read,
    // which gets 0 of 4, does.
    EXPECT_FALSE(file.IsEOF());
    char more[4];
    EXPECT_EQ(file.Read(more, 4), 0u);
    EXPECT_TRUE(file.IsEOF());
    // The seek clears the end flag; reading 4 bytes from offset 6 gives "worl" and moves the
    // position to 10.
    EXPECT_TRUE(file.Seek(6, 0));
    EXPECT_FALSE(file.IsEOF());
    EXPECT_EQ(file.Read(more, 4), 4u);
    EXPECT_EQ(std::string(more, 4), "worl");
    EXPECT_EQ(file.Tell(), 10);
}

// GetSize at position 3 returns 10 and leaves the next read at '3'; after the file grows to 16
// bytes it still returns 10, because the size is measured once.
TEST(SyncDirectReadFileTest, GetSizeLeavesThePositionAndIsMeasuredOnce) {
    testsupport::TempDir dir;
    dir.WriteFile("a.bin", "0123456789");
    const std::u16string path = U16(dir / "a.bin");
    SyncDirectReadFile file(OpenPlainFile(path, 0, 1, 0), path);
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(file.Seek(3, 0));
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_EQ(file.Tell(), 3);
    char c;
    EXPECT_EQ(file.Read(&c, 1), 1u);
    EXPECT_EQ(c, '3');
    dir.WriteFile("a.bin", "0123456789abcdef");
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_EQ(std::u16string(file.GetFileName()), path);
}

TEST(PlainFileTest, AFolderDoesNotOpenAsAFile) {
    testsupport::TempDir dir;
    // A folder does not open as a file, and an empty path opens nothing.
    EXPECT_EQ(OpenPlainFile(U16(dir.Path()), 0, 1, 0), nullptr);
    EXPECT_EQ(OpenPlainFile(u"", 0, 1, 0), nullptr);
}

TEST_F(ArchiveEntryTest, ReadingPastTheEntryStopsAtItsEnd) {
    EXPECT_EQ(m_Entry->GetSize(), 60);
    std::string buffer(100, '\0');
    // Asking for 100 bytes gives only the entry's 60, none of the 'a' bytes that follow it.
    EXPECT_EQ(m_Entry->Read(buffer.data(), 100), 60u);
    EXPECT_EQ(buffer.substr(0, 60), Digits(60));
    EXPECT_TRUE(m_Entry->IsEOF());
    EXPECT_EQ(m_Entry->Read(buffer.data(), 100), 0u);
    EXPECT_EQ(m_Entry->Tell(), 60);
}

TEST_F(ArchiveEntryTest, AZeroByteReadSetsTheEndFlag) {
    char c;
    // Even a read of zero bytes sets the end flag, and a seek by 0 from the current position
    // clears it.
    EXPECT_EQ(m_Entry->Read(&c, 0), 0u);
    EXPECT_TRUE(m_Entry->IsEOF());
    EXPECT_TRUE(m_Entry->Seek(0, 1));
    EXPECT_FALSE(m_Entry->IsEOF());
}

TEST_F(ArchiveEntryTest, SeeksAreClampedToTheWindow) {
    struct Case {
        int64_t offset;
        int origin;
        int64_t tell;
    };
    // Traced: -10 from the start clamps to 0; 10 past the end clamps to 60; -5 from the end gives
    // 55; INT64_MAX and INT64_MIN from the current position clamp to 60 and 0 without overflowing;
    // 1000 from the start gives 60.
    const Case cases[] = {
        {-10, 0, 0}, {10, 2, 60}, {25, 0, 25}, {-5, 2, 55}, {INT64_MAX, 1, 60}, {INT64_MIN, 1, 0}, {1000, 0, 60},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(m_Entry->Seek(c.offset, c.origin)) << c.offset << "," << c.origin;
        EXPECT_EQ(m_Entry->Tell(), c.tell) << c.offset << "," << c.origin;
    }
    ASSERT_TRUE(m_Entry->Seek(25, 0));
    char two[2];
    ASSERT_EQ(m_Entry->Read(two, 2), 2u);
    // Offset 25 holds '5', so the two bytes read are "56" and the position moves to 27; then -4
    // gives 23, which reads "34".
    EXPECT_EQ(std::string(two, 2), "56");
    ASSERT_TRUE(m_Entry->Seek(-4, 1));
    ASSERT_EQ(m_Entry->Read(two, 2), 2u);
    EXPECT_EQ(std::string(two, 2), "34");
}

TEST_F(ArchiveEntryTest, AnUnknownOriginFailsButClearsTheEndFlag) {
    // From 58 only two bytes remain, so a read of 8 gives 2 and sets the end flag.
    ASSERT_TRUE(m_Entry->Seek(58, 0));
    char buffer[8];
    EXPECT_EQ(m_Entry->Read(buffer, 8), 2u);
    EXPECT_TRUE(m_Entry->IsEOF());
    // Origin 3 is unknown, so the seek fails, yet it clears the end flag and leaves the position
    // at 60.
    EXPECT_FALSE(m_Entry->Seek(5, 3));
    EXPECT_FALSE(m_Entry->IsEOF());
    EXPECT_EQ(m_Entry->Tell(), 60);
}

TEST_F(ArchiveEntryTest, TheFileNameIsTheArchivePath) {
    // The window reports the archive's path, not the entry's name.
    EXPECT_EQ(std::u16string(m_Entry->GetFileName()), U16(m_Dir / "pack.bin"));
    EXPECT_FALSE(m_Entry->IsMemory());
}

TEST(CReadFileTest, APathThatDoesNotOpenHasNoSizeAndReadsNothing) {
    // CReadFile gives the same neutral answers as SyncReadFile for a path that does not open: size
    // and Tell are -1, Read returns 0 and Seek fails.
    for (const std::u16string path : {u"", u"/no/such/file"}) {
        Dorvik::CReadFile file(path);
        char c = 'x';
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.IsValid());
        EXPECT_EQ(file.GetSize(), -1);
        EXPECT_EQ(file.Read(&c, 1), 0u);
        EXPECT_FALSE(file.Seek(0, 0));
        EXPECT_EQ(file.Tell(), -1);
    }
}

TEST(CReadFileTest, ReadsThroughTheKitHandles) {
    testsupport::TempDir dir;
    dir.WriteFile("font.bin", "abcdef");
    Dorvik::CReadFile file(U16(dir / "font.bin"));
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 6);
    EXPECT_TRUE(file.Seek(2, 0));
    char buffer[8];
    // Eight bytes are asked for from offset 2 of six, so only "cdef" comes back and the position
    // ends at 6.
    EXPECT_EQ(file.Read(buffer, 8), 4u);
    EXPECT_EQ(std::string(buffer, 4), "cdef");
    EXPECT_EQ(file.Tell(), 6);
}

}  // namespace file_readers_test
