// Every reader of a whole data file weighs it before it reads: a sparse file of 1.5 GB or 4 GB
// under any kind's name, loose or an archive entry whose directory says so, is refused from its
// size, unread, as an unreadable file of its kind is, with one error line naming the file and
// its size.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data_folder_fixture.h"
#include "adv/CharaRegistry.h"
#include "adv/ScriptLoader.h"
#include "bosses/BossParams.h"
#include "framework/file/CompressionList.h"
#include "framework/file/Mount.h"
#include "framework/font/FontTable.h"
#include "platform/KitFile.h"
#include "platform/KitImage.h"
#include "platform/KitSound.h"
#include "platform/KitSystem.h"
#include "platform/common/RegularFile.h"
#include "platform/common/Utf.h"
#include "player/Player.h"
#include "sprites/SpriteFrameFile.h"
#include "stagecore/StageInfo.h"
#include "support/PackBuilder.h"

namespace file_sizes_test {

constexpr int64_t kSizes[] = {int64_t(1500) << 20, int64_t(4) << 30};

// Bytes the process has read so far, by any means that reads (not mapping).
int64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

// A reading of one whole file stands for its reader's test; nothing else reads meanwhile but
// the probe, whose lines take some hundred bytes.
constexpr int64_t kMostRead = 1 << 20;

// The data files' reads (kit::ReadRegular's) give no more than kMostRead bytes from the count's
// clearing, and then answer as at the files' end: a reader whose limit is undone ends at once,
// and its test fails on the bytes it read, rather than read gigabytes.
std::atomic<int64_t> g_Served{0};

ssize_t BoundedRead(int fd, void* buffer, size_t n) {
    const int64_t left = kMostRead - g_Served.load();
    if (left <= 0) return 0;
    const ssize_t got = ::read(fd, buffer, std::min<size_t>(n, static_cast<size_t>(left)));
    if (got > 0) g_Served += got;
    return got;
}

// One reader of a whole file, asked for its file by the game's path: true when it went on as it
// does without the file.
struct stReader {
    const char* m_Name;
    const char* m_File;  // under the data folder
    std::function<bool(const std::u16string& game)> m_Read;
    // What the one error line says after the file's name and size ("" when the caller is told
    // in another way, as a script's loader is).
    const char* m_Said;
};

const stReader kReaders[] = {
    {"the sprite frame file", "img/spriteframes.txt",
     [](const std::u16string& game) { return !LoadSpriteFrameFile(game.c_str()); },
     "error: sprite frame file img/spriteframes.txt cannot be read (it holds "},
    {"a stage file", "stage/1_1.dsm",
     [](const std::u16string& game) {
         CStageInfo info;
         return !info.Load(game) && info.m_Fault.rfind("it holds ", 0) == 0;
     },
     nullptr},
    {"the heroine's table", "txt/playermagicdamage.txt",
     [](const std::u16string& game) {
         float table[PLAYER_TABLE_SIZE] = {7.0f};
         return !cPlayer::ReadTable(game.c_str(), table) && table[0] == 7.0f;
     },
     "error: player table not read: txt/playermagicdamage.txt (it holds "},
    {"a boss's table", "txt/world01bossHP.txt",
     [](const std::u16string& game) {
         float hp[3] = {5.0f, 5.0f, 5.0f};
         return !ReadBossTable(game.c_str(), {hp, {}}) && hp[0] == 5.0f;
     },
     "error: txt/world01bossHP.txt is not read: it holds "},
    {"a sound", "SE/bomb.wav", [](const std::u16string& game) { return LoadSoundFile(game.c_str()) == -1; },
     "error: sound load failed: SE/bomb.wav (it holds "},
    {"a font table", "font.nfq",
     [](const std::u16string& game) {
         Dorvik::CFontSprite2D* font = nullptr;
         return !LoadFont(game.c_str(), &font) && !font;
     },
     "error: font.nfq is not read: it holds "},
    {"a picture", "talk/bg/big.png", [](const std::u16string& game) { return LoadImageFile(game.c_str(), 0) == -1; },
     "error: image load failed: talk/bg/big.png (it holds "},
    {"a talk script", "talk/script/lib.lua",
     [](const std::u16string& game) {
         lua_State* L = luaL_newstate();
         const int status = LoadScriptFile(L, kit::ToUtf8(game).c_str());
         const std::string why = lua_tostring(L, -1);
         lua_close(L);
         return status == LUA_ERRFILE && why == "Error: talk/script/lib.lua is too large (a script may hold at most 8 MB)";
     },
     ""},
    {"a character's settings", "talk/chara/aqua/setting.xml",
     [](const std::u16string&) {
         CharaRegistry registry;
         return !RegisterCharaFromFolder(registry, "aqua", "talk/chara/aqua", "Aqua", [](const std::string&) {});
     },
     "error: talk/chara/aqua/setting.xml is not read: it holds "},
};

class FileSizes : public datafolder::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        kit::SetRegularReadCallForTests(BoundedRead);
    }
    void TearDown() override {
        kit::SetRegularReadCallForTests(nullptr);
        DataFolderTest::TearDown();
    }
    // Reads from here on are counted from none.
    static int64_t Before() {
        g_Served = 0;
        return BytesReadSoFar();
    }
    // A sparse file: its size costs no disk and no time to make.
    void MakeSparse(const std::string& path, int64_t size) {
        std::filesystem::create_directories((m_Dir / path).parent_path());
        { std::ofstream(m_Dir / path, std::ios::binary) << "lead"; }
        std::filesystem::resize_file(m_Dir / path, static_cast<uintmax_t>(size));
    }
    // Reads through one reader and checks what the refusal leaves.
    void ExpectRefused(const stReader& reader, const std::string& file, int64_t size) {
        const int errors = KitLogErrorCount();
        const size_t logged = Log().size();
        // The font loader leaves background loading on.
        EnableAsyncLoading(0);
        const int64_t before = Before();
        EXPECT_TRUE(reader.m_Read(kit::FromUtf8(reader.m_File)));
        EXPECT_LT(BytesReadSoFar() - before, kMostRead) << "the file was read";
        const std::string said = Log().substr(logged);
        if (!reader.m_Said) {
            EXPECT_EQ(KitLogErrorCount(), errors) << said;
        } else if (*reader.m_Said) {
            EXPECT_EQ(KitLogErrorCount(), errors + 1) << said;
            EXPECT_NE(said.find(reader.m_Said + std::to_string(size) + " bytes, more than the "), std::string::npos)
                << file << "\n"
                << said;
        } else {
            EXPECT_EQ(KitLogErrorCount(), errors) << said;
        }
    }
};

TEST_F(FileSizes, EveryReaderRefusesALargeLooseFileUnreadAndSaysSo) {
    Mount();
    for (const int64_t size : kSizes) {
        for (const stReader& reader : kReaders) {
            SCOPED_TRACE(std::string(reader.m_Name) + ", " + std::to_string(size) + " bytes");
            MakeSparse(std::string("data_ps4/") + reader.m_File, size);
            ExpectRefused(reader, reader.m_File, size);
            std::filesystem::remove(m_Dir / "data_ps4" / reader.m_File);
        }
    }
}

// An archive entry is outside input as much as a loose file: a sparse archive whose directory
// gives an entry of gigabytes is refused for that entry, as a loose file of that size is.
TEST_F(FileSizes, AnArchiveEntryOfGigabytesIsRefusedUnread) {
    testsupport::PackBuilder pack;
    for (const stReader& reader : kReaders) pack.Add(reader.m_File, "x");
    std::string archive = pack.Build();
    const int64_t size = int64_t(1500) << 20;
    for (uint32_t i = 0; i < std::size(kReaders); ++i)
        archive = testsupport::WithEntryPlace(archive, i, 4096, static_cast<uint32_t>(size));
    {
        std::ofstream out(m_Dir / "data.bin", std::ios::binary);
        out << archive;
    }
    std::filesystem::resize_file(m_Dir / "data.bin", static_cast<uintmax_t>(4096 + size));
    Mount();
    for (const stReader& reader : kReaders) {
        SCOPED_TRACE(reader.m_Name);
        ExpectRefused(reader, reader.m_File, size);
    }
}

// A directory that fits its sparse file of gigabytes is not read for all that: the archive is
// not mounted, and the log says why.
TEST_F(FileSizes, AnArchiveWhoseDirectoryTakesGigabytesIsNotMounted) {
    const std::string archive = testsupport::WithCount(testsupport::PackBuilder().Add("img/a.png", "a").Build(), 50000000);
    {
        std::ofstream out(m_Dir / "data.bin", std::ios::binary);
        out << archive;
    }
    std::filesystem::resize_file(m_Dir / "data.bin", int64_t(4) << 30);
    const int64_t before = Before();
    Mount();
    EXPECT_LT(BytesReadSoFar() - before, kMostRead);
    for (const stMount& mount : g_Mounts) EXPECT_FALSE(mount.m_Archive);
    EXPECT_NE(Log().find("is not mounted: its directory is refused (it holds 4000000000 bytes, more than the "),
              std::string::npos)
        << Log();
}

// compression.dat of a folder mount: refused alike, and no name counts as compressed.
TEST_F(FileSizes, ALargeCompressionListIsRefusedUnread) {
    for (const int64_t size : kSizes) {
        SCOPED_TRACE(size);
        MakeSparse("data_ps4/compression.dat", size);
        const int64_t before = Before();
        const int errors = KitLogErrorCount();
        Mount();
        EXPECT_LT(BytesReadSoFar() - before, kMostRead);
        EXPECT_EQ(KitLogErrorCount(), errors + 1);
        EXPECT_NE(Log().find("compression.dat is not read: it holds " + std::to_string(size) + " bytes"),
                  std::string::npos)
            << Log();
        SetFileAccessTable(nullptr);
        ClearMounts();
    }
}

}  // namespace file_sizes_test
