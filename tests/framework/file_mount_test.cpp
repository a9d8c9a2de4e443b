// Mount slots and OpenFile: which source serves a path, and which paths are refused.
#include <gtest/gtest.h>

#include <string>

#include "core/App.h"
#include "framework/file/ArchiveFileList.h"
#include "framework/file/Mount.h"
#include "framework/file/OpenFile.h"
#include "framework/file/SyncReadFile.h"
#include "platform/common/Utf.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

using testsupport::CompressionDat;
using testsupport::PackBuilder;

namespace file_mount_test {

// Converts through UTF-8 because the mounts and readers take UTF-16 paths.
std::u16string U16(const std::filesystem::path& p) { return kit::FromUtf8(p.string()); }

// What the game reads for a path: the whole file, or "<none>".
std::string Read(const std::u16string& path) {
    // SyncReadFile resolves the path through the mounts, the same way the game's own loads do.
    Dorvik::File::SyncReadFile file(path);
    if (!file.IsOpen()) return "<none>";
    std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
    // The string is cut to the count Read returns, so a short read would show up as a shorter
    // result.
    bytes.resize(file.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return bytes;
}

class MountTest : public ::testing::Test {
protected:
    testsupport::TempDir m_Dir;
    testsupport::FileRoot m_Root{m_Dir.Path()};
};

// SetMountSlot turns backslashes into slashes and gives a non-empty folder a trailing slash; an
// empty folder or archive stays empty.
TEST(MountSlotTest, FoldersAndArchiveNamesAreNormalised) {
    struct Case {
        std::u16string folder, archive, wantFolder, wantArchive;
    };
    const Case cases[] = {
        {u"data", u"data.bin", u"data/", u"data.bin"},
        {u"a\\b\\", u"sub\\x.bin", u"a/b/", u"sub/x.bin"},
        {u"a/b/", u"", u"a/b/", u""},
        {u"", u"only.bin", u"", u"only.bin"},
    };
    for (const Case& c : cases) {
        // Slot 3 is reused for every case, so each call must fully replace the previous values.
        SetMountSlot(3, c.folder, c.archive);
        EXPECT_EQ(g_MountSlots[3].m_Folder, c.wantFolder);
        EXPECT_EQ(g_MountSlots[3].m_Archive, c.wantArchive);
    }
}

TEST(MountSlotTest, SlotsCannotChangeOnceTheFrameworkRuns) {
    SetMountSlot(15, u"data", u"data.bin");
    // While g_KitUp is 1, SetMountSlot ignores both calls, for a slot already set and for an empty
    // one; it is reset to 0 before checking so later tests can set slots again.
    g_KitUp = 1;
    SetMountSlot(15, u"other", u"other.bin");
    SetMountSlot(2, u"other", u"other.bin");
    g_KitUp = 0;
    EXPECT_EQ(g_MountSlots[15].m_Folder, u"data/");
    EXPECT_EQ(g_MountSlots[2].m_Folder, u"");
    EXPECT_EQ(g_MountSlots[2].m_Archive, u"");
}

TEST_F(MountTest, SlotsMountInOrderWithArchiveOrFolder) {
    PackBuilder().Add("x.txt", "ps4").WriteTo(m_Dir / "data_ps4.bin");
    m_Dir.WriteFile("data/x.txt", "data");
    // data2.bin is missing and the folder data2 is empty of files: the slot still mounts its folder.
    m_Root.MountDefaultSlots();
    // The default slots mount in the order data_ps4, data2, data; this order is the lookup order
    // the later tests depend on.
    ASSERT_EQ(g_Mounts.size(), 3u);
    ASSERT_TRUE(g_Mounts[0].m_Archive);
    // The stored archive path is the root folder joined to the slot's archive name.
    EXPECT_EQ(g_Mounts[0].m_Archive->GetArchivePath(), U16(m_Dir.Path()) + u"/data_ps4.bin");
    EXPECT_EQ(g_Mounts[0].m_Folder, u"data_ps4/");
    EXPECT_FALSE(g_Mounts[1].m_Archive);
    EXPECT_EQ(g_Mounts[1].m_Folder, u"data2/");
    EXPECT_FALSE(g_Mounts[2].m_Archive);
    EXPECT_EQ(g_Mounts[2].m_Folder, u"data/");
    ClearMounts();
    EXPECT_TRUE(g_Mounts.empty());
}

// Slot 0 names an archive that does not exist, slot 1 names nothing, and slot 2's file is not a
// readable archive; none of the three has a folder, so none adds a mount.
TEST_F(MountTest, ASlotWithNeitherArchiveFileNorFolderAddsNoMount) {
    SetMountSlot(0, u"", u"missing.bin");
    SetMountSlot(1, u"", u"");
    PackBuilder().Build();
    m_Dir.WriteFile("bad.bin", "PACX");
    SetMountSlot(2, u"", u"bad.bin");
    // Each slot up to MOUNT_SLOT_COUNT is tried, including unset ones, and none of them may add a
    // mount.
    for (int slot = 0; slot < MOUNT_SLOT_COUNT; ++slot) MountArchive(slot);
    EXPECT_TRUE(g_Mounts.empty());
}

TEST_F(MountTest, ADamagedArchiveFallsBackToItsFolder) {
    // The archive's entry count is set to 9 while only one entry is packed; the rejected archive
    // leaves the slot mounted with its folder alone.
    m_Dir.WriteFile("data.bin", testsupport::WithCount(PackBuilder().Add("x.txt", "packed").Build(), 9));
    m_Dir.WriteFile("data/x.txt", "loose");
    m_Root.MountDefaultSlots();
    ASSERT_EQ(g_Mounts.size(), 3u);
    EXPECT_FALSE(g_Mounts[2].m_Archive);
    EXPECT_EQ(Read(u"x.txt"), "loose");
}

// An archive with no entries is still mounted, and a name it lacks falls through to the same
// slot's folder.
TEST_F(MountTest, AnEmptyArchiveMountsWithItsFolderAsSecondSource) {
    PackBuilder().WriteTo(m_Dir / "data.bin");
    m_Dir.WriteFile("data/x.txt", "loose");
    m_Root.MountDefaultSlots();
    ASSERT_TRUE(g_Mounts.back().m_Archive);
    EXPECT_EQ(g_Mounts.back().m_Archive->GetCount(), 0);
    EXPECT_EQ(Read(u"x.txt"), "loose");
}

// Lookup goes slot by slot (data_ps4, data2, data, then the current folder), and within a slot the
// archive comes before the folder: b.png is in the ps4 archive and the data2 folder, so the ps4
// archive serves it; e.png is in the data2 folder and the data archive, so the earlier slot's
// folder wins.
TEST_F(MountTest, TheFirstSourceInSlotOrderWins) {
    PackBuilder().Add("img/a.png", "ps4 archive").Add("img/b.png", "ps4 archive").WriteTo(m_Dir / "data_ps4.bin");
    m_Dir.WriteFile("data_ps4/img/c.png", "ps4 folder");
    PackBuilder().Add("img/a.png", "data2 archive").Add("img/d.png", "data2 archive").WriteTo(m_Dir / "data2.bin");
    m_Dir.WriteFile("data2/img/b.png", "data2 folder");
    m_Dir.WriteFile("data2/img/e.png", "data2 folder");
    PackBuilder().Add("img/a.png", "data archive").Add("img/e.png", "data archive").Add("img/f.png", "data archive").WriteTo(m_Dir / "data.bin");
    m_Dir.WriteFile("data/img/g.png", "data folder");
    m_Dir.WriteFile("img/a.png", "current folder");
    m_Dir.WriteFile("img/h.png", "current folder");
    m_Root.MountDefaultSlots();
    ASSERT_EQ(g_Mounts.size(), 3u);

    const std::pair<std::u16string, std::string> cases[] = {
        {u"img/a.png", "ps4 archive"},     {u"img/b.png", "ps4 archive"},  {u"img/c.png", "ps4 folder"},
        {u"img\\d.png", "data2 archive"},  {u"img/e.png", "data2 folder"}, {u"img/f.png", "data archive"},
        {u"img/g.png", "data folder"},     {u"img/h.png", "current folder"}, {u"img/none.png", "<none>"},
        {u"IMG/F.PNG", "data archive"},
    };
    for (const auto& [path, want] : cases) EXPECT_EQ(Read(path), want) << kit::ToUtf8(path);
}

TEST_F(MountTest, LooseFilesAreFoundWithoutRegardToCase) {
    // The folder, subfolder and file name each differ in case from the lower-case path used to
    // read it.
    m_Dir.WriteFile("Data/Img/Title.PNG", "title");
    m_Root.MountDefaultSlots();
    EXPECT_EQ(Read(u"img/title.png"), "title");
    EXPECT_EQ(Read(u"IMG\\TITLE.png"), "title");
}

// One rule for archived and loose files: "." names and doubled separators name nothing, as the
// file system reads a loose file's path; every spelling is one file.
TEST_F(MountTest, DotNamesAndDoubledSeparatorsAreSkippedInArchivesAsInFolders) {
    PackBuilder().Add("talk/bg/bg01.png", "packed").WriteTo(m_Dir / "data.bin");
    m_Dir.WriteFile("data/talk/bg/loose.png", "loose");
    m_Dir.WriteFile("data2/compression.dat", CompressionDat({"talk/bg/listed.png"}));
    m_Dir.WriteFile("data/talk/bg/listed.png", "listed");
    m_Root.MountDefaultSlots();
    // Each spelling has its % replaced by each file name, so twelve paths are checked against
    // their plain form by both content and FileIdentity.
    for (const char16_t* spelling : {u"./talk/bg/%", u"talk//bg/%", u"talk/./bg/%", u".\\talk\\\\bg/.//%"}) {
        for (const char* file : {"bg01.png", "loose.png", "listed.png"}) {
            std::u16string path(spelling);
            path.replace(path.find(u'%'), 1, kit::FromUtf8(file));
            const std::u16string plain = u"talk/bg/" + kit::FromUtf8(file);
            EXPECT_EQ(Read(path), Read(plain)) << kit::ToUtf8(path);
            EXPECT_EQ(FileIdentity(path.c_str()), FileIdentity(plain.c_str())) << kit::ToUtf8(path);
        }
    }
    EXPECT_EQ(Read(u"./talk/bg/bg01.png"), "packed");
    EXPECT_EQ(Read(u"talk//bg/loose.png"), "loose");
    // listed.png sits loose under data/, but data2's compression.dat names it and data2 comes
    // before data, so it is refused however it is spelled.
    EXPECT_EQ(Read(u"./talk/bg/listed.png"), "<none>");
}

// A name in a mount's compression.dat is refused from that mount onward: early.png is served by
// data_ps4, which comes before data2, while late.png is refused in the data folder and the current
// folder.
TEST_F(MountTest, CompressedNamesAreRefusedFromTheirMountOn) {
    // data2's list comes from its folder, data's from its archive.
    PackBuilder().Add("img/early.png", "ps4").WriteTo(m_Dir / "data_ps4.bin");
    m_Dir.WriteFile("data2/compression.dat", CompressionDat({"img/early.png", "img/late.png", "img/later.png"}));
    m_Dir.WriteFile("data/img/late.png", "data folder");
    m_Dir.WriteFile("img/late.png", "current folder");
    PackBuilder()
        .Add("compression.dat", CompressionDat({"bgm/song.ogg"}))
        .Add("bgm/song.ogg", "packed")
        .WriteTo(m_Dir / "data.bin");
    m_Dir.WriteFile("data/bgm/song.ogg", "loose");
    m_Dir.WriteFile("bgm/song.ogg", "current folder");
    m_Root.MountDefaultSlots();
    ASSERT_EQ(g_Mounts.size(), 3u);
    // data2 takes its three names from its loose compression.dat, and data takes one from the
    // compression.dat packed in its archive.
    EXPECT_EQ(g_Mounts[1].m_CompressedNames.size(), 3u);
    EXPECT_EQ(g_Mounts[2].m_CompressedNames, CompressedNameSet{u"bgm/song.ogg"});

    // data_ps4 comes before the mount whose list names early.png, so the list does not apply to
    // it.
    EXPECT_EQ(Read(u"img/early.png"), "ps4");
    EXPECT_EQ(Read(u"img/late.png"), "<none>");
    EXPECT_EQ(Read(u"img\\late.png"), "<none>");
    // The data archive holds bgm/song.ogg, but its own list refuses it, so neither the archive
    // copy nor the loose copies are served.
    EXPECT_EQ(Read(u"bgm/song.ogg"), "<none>");
    // The list is matched exactly, the archive without regard to case.
    EXPECT_EQ(Read(u"BGM/song.ogg"), "packed");
}

// An absolute path under the root loses the root and goes through the mounts, so the packed copy
// beats the current-folder copy; a path outside the root is opened as it stands.
TEST_F(MountTest, AbsolutePathsUnderTheProgramFolderGoThroughTheMounts) {
    PackBuilder().Add("img/a.png", "packed").WriteTo(m_Dir / "data.bin");
    m_Dir.WriteFile("img/a.png", "current folder");
    testsupport::TempDir elsewhere;
    elsewhere.WriteFile("img/a.png", "elsewhere");
    m_Root.MountDefaultSlots();
    const std::u16string root = U16(m_Dir.Path());
    EXPECT_EQ(Read(root + u"/img/a.png"), "packed");
    EXPECT_EQ(Read(root + u"\\img/a.png"), "packed");
    EXPECT_EQ(Read(U16(elsewhere / "img/a.png")), "elsewhere");
    // The root itself is a folder, so nothing opens; an empty path and a null path also open
    // nothing.
    EXPECT_EQ(Read(root), "<none>");
    EXPECT_EQ(Read(u""), "<none>");
    EXPECT_EQ(OpenFile(nullptr, 0, 1, 0), nullptr);
}

TEST_F(MountTest, TheRootTestIsAPlainPrefixTest) {
    // Kept behaviour: with the root .../Game, a file x in the sibling .../Games is looked up
    // in the mounts as "s\x".
    std::filesystem::create_directories(m_Dir / "Game");
    testsupport::FileRoot game(m_Dir / "Game");
    PackBuilder().Add("s/x", "from the mount").WriteTo(m_Dir / "Game/data.bin");
    m_Dir.WriteFile("Games/x", "sibling");
    game.MountDefaultSlots();
    // Removing the prefix .../Game from .../Games\x leaves "s\x", which matches the archive entry
    // s/x.
    EXPECT_EQ(Read(U16(m_Dir.Path()) + u"/Games\\x"), "from the mount");
    EXPECT_EQ(Read(U16(m_Dir.Path()) + u"/Games/y"), "<none>");
}

TEST_F(MountTest, APathWithADriveColonCountsAsAbsolute) {
    m_Dir.WriteFile("data/c:x.txt", "loose");
    m_Root.MountDefaultSlots();
    // Outside the root, so no mount is asked, and the path itself does not exist.
    EXPECT_EQ(Read(u"c:x.txt"), "<none>");
    // Under the root, the remainder "c:x.txt" is looked up in the mounts and found as
    // data/c:x.txt.
    EXPECT_EQ(Read(U16(m_Dir.Path()) + u"/c:x.txt"), "loose");
}

}  // namespace file_mount_test
