// The archive writer used by packtool, the demo data and the fixtures: what it writes is
// what the game reads.
#include <gtest/gtest.h>

#include <string>

#include "framework/file/ArchiveFileList.h"
#include "framework/file/Mount.h"
#include "framework/file/PackWriter.h"
#include "framework/file/SyncReadFile.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

using namespace Dorvik::File;

// A stored name must fit 71 bytes plus its terminating zero, so 71 A's are accepted and 72
// refused; an empty name is refused too, leaving one entry.
TEST(PackWriterTest, StoredNamesMustLeaveRoomForTheirZero) {
    CPackWriter writer;
    EXPECT_TRUE(writer.AddData(std::string(71, 'A'), "x"));
    EXPECT_FALSE(writer.AddData(std::string(72, 'A'), "x"));
    EXPECT_FALSE(writer.AddData("", "x"));
    EXPECT_EQ(writer.GetCount(), 1u);
    // Stored names are upper-cased and use backslashes, which is why lookups of any case and
    // separator match them.
    EXPECT_EQ(ArchiveEntryName("img/System/loading.png"), "IMG\\SYSTEM\\LOADING.PNG");
}

TEST(PackWriterTest, APackedFolderReadsBackThroughTheMounts) {
    testsupport::TempDir dir;
    dir.WriteFile("src/img/system/loading.png", "png");
    dir.WriteFile("src/Stage/1_1.dsm", "stage");
    dir.WriteFile("src/empty.txt", "");
    std::string error;
    // The archive is written inside the folder being packed, and it must not end up packing
    // itself.
    ASSERT_TRUE(PackFolder(dir / "src", dir / "src/data.bin", &error)) << error;

    testsupport::FileRoot root(dir.Path());
    // Moving data.bin beside the root lets the default data slot mount it.
    std::filesystem::rename(dir / "src/data.bin", dir / "data.bin");
    root.MountDefaultSlots();
    ASSERT_EQ(g_Mounts.size(), 3u);
    ASSERT_TRUE(g_Mounts[2].m_Archive);
    // The archive written inside the folder it packs did not pack itself.
    EXPECT_EQ(g_Mounts[2].m_Archive->GetCount(), 3);
    for (const auto& [path, want] : {std::pair<std::u16string, std::string>{u"img/system/loading.png", "png"},
                                     {u"stage/1_1.dsm", "stage"}, {u"empty.txt", ""}}) {
        SyncReadFile file(path);
        std::string got = file.IsOpen() ? std::string(static_cast<size_t>(file.GetSize()), '\0') : "<none>";
        if (file.IsOpen()) got.resize(file.Read(got.data(), static_cast<uint32_t>(got.size())));
        EXPECT_EQ(got, want);
    }
}

// clash has a.png and A.PNG, which give the same stored name; long's name is 70 + 4 = 74 bytes,
// over the 71-byte limit; missing does not exist; each must fail with a non-empty reason.
TEST(PackWriterTest, FoldersThatCannotBePackedAreRefusedWithAReason) {
    testsupport::TempDir dir;
    dir.WriteFile("clash/a.png", "1");
    dir.WriteFile("clash/A.PNG", "2");
    dir.WriteFile("long/" + std::string(70, 'n') + ".png", "1");
    const char* folders[] = {"clash", "long", "missing"};
    for (const char* folder : folders) {
        std::string error;
        EXPECT_FALSE(PackFolder(dir / folder, dir / "out.bin", &error)) << folder;
        EXPECT_FALSE(error.empty()) << folder;
    }
}
