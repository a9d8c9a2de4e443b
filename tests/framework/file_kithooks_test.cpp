// The kit's file-access entries: the kit's loads resolve through OpenFile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/file/KitFileHooks.h"
#include "framework/file/Mount.h"
#include "platform/KitSystem.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

using testsupport::PackBuilder;

namespace file_kithooks_test {

// Each test starts with data.bin packing img/a.png as the ten bytes "0123456789", the default
// slots mounted from the temporary folder, and the kit hooks installed; TearDown passes nullptr to
// SetFileAccessTable so the table is not left set for the next test.
class KitFileHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The archive must exist before MountDefaultSlots runs, since the mount step looks for
        // data.bin when the slots are mounted.
        PackBuilder().Add("img/a.png", "0123456789").WriteTo(m_Dir / "data.bin");
        m_Root.MountDefaultSlots();
        InstallKitFileHooks();
    }
    void TearDown() override { SetFileAccessTable(nullptr); }
    testsupport::TempDir m_Dir;
    testsupport::FileRoot m_Root{m_Dir.Path()};
    // T refers to the KitFileHooks table itself, so the tests call its entries directly with the
    // kit's argument order.
    const stKitFileAccessTable& T = KitFileHooks;
};

TEST_F(KitFileHooksTest, ThePathsNothingProvidesFailToOpen) {
    EXPECT_EQ(T.Open(u"img/none.png", 0, 1, 0), 0);
    EXPECT_EQ(T.Open(nullptr, 0, 1, 0), 0);
    EXPECT_EQ(OpenKitFile(u"img/none.png"), 0);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(ReadWholeKitFile(u"img/none.png", eWholeFileKind::Image, bytes));
}

TEST_F(KitFileHooksTest, TheKitsOwnReadsComeFromTheArchive) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeKitFile(u"img/a.png", eWholeFileKind::Image, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
    // The upper-case, backslash spelling still opens the packed entry, so the kit's own paths need
    // no normalising by the caller.
    const intptr_t h = OpenKitFile(u"IMG\\A.PNG");
    ASSERT_NE(h, 0);
    EXPECT_EQ(GetKitFileSize(h), 10);
    EXPECT_EQ(CloseKitFile(h), 0);
}

TEST_F(KitFileHooksTest, ReadCountsWholeElementsAndTheEndShowsInTheEofEntry) {
    const intptr_t h = T.Open(u"img/a.png", 0, 1, 0);
    ASSERT_NE(h, 0);
    EXPECT_EQ(T.Seek(h, 4, 0), 0);
    EXPECT_EQ(T.Tell(h), 4);
    EXPECT_EQ(T.Eof(h), 0);
    char buffer[40];
    // Element size 4 and count 10 from position 4: six bytes remain, which is one whole element,
    // so 1 is returned, yet all six bytes land in the buffer and the end is reached.
    EXPECT_EQ(T.Read(buffer, 4, 10, h), 1u);  // six bytes left: one whole element
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(T.Eof(h), -1);
    // Origin 2 counts from the end: 10 - 2 puts the position at 8, and the seek clears the end
    // state.
    EXPECT_EQ(T.Seek(h, -2, 2), 0);
    EXPECT_EQ(T.Eof(h), 0);
    // An element size of 0 reads no elements, whatever the count.
    EXPECT_EQ(T.Read(buffer, 0, 10, h), 0u);
    // Origin 7 is none of 0, 1 or 2, so the seek fails with -1.
    EXPECT_EQ(T.Seek(h, 0, 7), -1);
    EXPECT_EQ(T.IdleCheck(h), 1);
    EXPECT_EQ(T.Close(h), 0);
}

// Handle 0 is what a failed Open returns; each entry must accept it without touching a file.
TEST_F(KitFileHooksTest, HandleZeroGivesTheNeutralResults) {
    char c;
    EXPECT_EQ(T.Close(0), 0);
    EXPECT_EQ(T.Tell(0), -1);
    EXPECT_EQ(T.Seek(0, 0, 0), -1);
    EXPECT_EQ(T.Read(&c, 1, 1, 0), 0u);
    EXPECT_EQ(T.Eof(0), -1);
}

TEST_F(KitFileHooksTest, DirectorySearchIsNotSupported) {
    char info[64];
    EXPECT_EQ(T.FindFirst(u"img/*", info), -1);
    EXPECT_EQ(T.FindNext(1, info), -1);
    EXPECT_EQ(T.FindClose(1), -1);
    // The table leaves GetDirS unset, so a caller must test it for null before calling it.
    EXPECT_EQ(T.GetDirS, nullptr);
}

TEST_F(KitFileHooksTest, DirectoryEntriesUseTheKitsFolder) {
    std::u16string here;
    ASSERT_EQ(GetKitDirectory(here), 0);
    char16_t buffer[260];
    ASSERT_EQ(T.GetDir(buffer), 0);
    EXPECT_EQ(std::u16string(buffer), here);
    // The folder must exist before ChangeDir can enter it; writing sub/f.txt creates it.
    m_Dir.WriteFile("sub/f.txt", "x");
    EXPECT_EQ(T.ChangeDir(u"sub"), 0);
    ASSERT_EQ(T.GetDir(buffer), 0);
    EXPECT_EQ(std::u16string(buffer), here + u"/sub");
    EXPECT_EQ(T.ChangeDir(u"no/such/folder"), -1);
}

}  // namespace file_kithooks_test
