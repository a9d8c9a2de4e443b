// Nothing the game reads from its data or save folders waits on a FIFO named as a file: every
// entry point that opens one refuses it at once, and the log names it once. A file there that
// cannot be opened (no rights to read it, a loop of links) is passed over as a missing one is,
// and the log says which and why, once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <lua.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data_folder_fixture.h"
#include "adv/ScriptLoader.h"
#include "core/SaveFile.h"
#include "framework/file/Mount.h"
#include "framework/file/OpenFile.h"
#include "framework/file/PlainFile.h"
#include "platform/KitFile.h"
#include "platform/KitImage.h"
#include "platform/KitSound.h"
#include "platform/KitSystem.h"
#include "platform/common/RegularFile.h"
#include "platform/common/Utf.h"
#include "platform/os/Profile.h"
#include "sprites/SpriteFrameFile.h"
#include "stagecore/StageInfo.h"
#include "support/FifoRescue.h"
#include "support/PackBuilder.h"
#include "support/Text.h"
#include "support/Unopenable.h"

namespace file_fifo_test {

// The game's data folder, mounted first.
const std::string kLoose = "data_ps4/";

using testsupport::CountOf;
using testsupport::LetterName;

std::string Refusal(const std::string& loose) { return loose + " is not a regular file (a FIFO); it is not read"; }

class FileFifo : public datafolder::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        Mount();
    }
};

// One entry point, asked for a file of the data folder: the game's path and the loose file's
// own. True when it refused the file.
struct stEntry {
    const char* m_Name;
    const char* m_File;  // under the data folder
    std::function<bool(const std::u16string& game, const std::string& loose)> m_Read;
    bool m_Logged = true;  // false: the caller is told, and says it itself
};

std::u16string Wide(const std::string& path) { return kit::FromUtf8(path); }

const stEntry kEntries[] = {
    {"the kit's descriptor", "a.dat",
     [](const std::u16string&, const std::string& loose) {
         const int fd = kit::OpenRegularFile(loose);
         if (fd >= 0) ::close(fd);
         return fd < 0;
     }},
    {"the kit's stream", "b.dat",
     [](const std::u16string&, const std::string& loose) {
         kit::stRegularStream* stream = kit::OpenRegularStream(loose);
         kit::CloseRegularStream(stream);
         return !stream;
     }},
    {"the kit's whole read", "c.dat",
     [](const std::u16string&, const std::string& loose) {
         std::string bytes;
         return !kit::ReadRegularFile(loose, bytes, 100);
     }},
    {"a kit file on plain files", "d.dat",
     [](const std::u16string&, const std::string& loose) {
         SetFileAccessTable(nullptr);
         const intptr_t h = OpenKitFile(Wide(loose).c_str());
         CloseKitFile(h);
         InstallKitFileHooks();
         return h == 0;
     }},
    {"a kit file through the file layer", "e.dat",
     [](const std::u16string& game, const std::string&) {
         std::vector<uint8_t> bytes;
         return !ReadWholeKitFile(game.c_str(), eWholeFileKind::Image, bytes);
     }},
    {"a plain file", "f.dat",
     [](const std::u16string&, const std::string& loose) { return !Dorvik::File::OpenPlainFile(Wide(loose), 0, 1, 0); }},
    {"a game path", "g.dat", [](const std::u16string& game, const std::string&) { return !OpenFile(game.c_str(), 0, 1, 0); }},
    {"a game path's identity", "talk/bg/fifo.png",
     [](const std::u16string& game, const std::string&) { return FileIdentity(game.c_str()).empty(); }},
    {"a profile", "KeyMap.ini",
     [](const std::u16string&, const std::string& loose) {
         return os::Profile::Read(Wide(loose)).GetInt("Key", "Up", -7) == -7;
     }},
    {"a save file", "save.dat",
     [](const std::u16string&, const std::string& loose) {
         std::string bytes, why;
         return ReadSaveFile(loose, bytes, &why) == eSaveRead::ReadError && why == "not a regular file";
     },
     false},
    {"a picture", "img/h.png", [](const std::u16string& game, const std::string&) { return LoadImageFile(game.c_str(), 0) == -1; }},
    {"a sound", "SE/i.wav", [](const std::u16string& game, const std::string&) { return LoadSoundFile(game.c_str()) == -1; }},
    {"a streamed sound", "BGM/j.ogg",
     [](const std::u16string& game, const std::string&) {
         SetSoundKeepMode(KIT_SOUNDKEEP_STREAM);
         const int h = LoadSoundFile(game.c_str());
         SetSoundKeepMode(KIT_SOUNDKEEP_MEMORY);
         return h == -1;
     }},
    {"the sprite frame file", "img/spriteframes.txt",
     [](const std::u16string& game, const std::string&) { return !LoadSpriteFrameFile(game.c_str()); }},
    {"a stage file", "stage/1_1.dsm",
     [](const std::u16string& game, const std::string&) { return !CStageInfo().Load(game); }},
    {"a talk script", "talk/script/lib.lua",
     [](const std::u16string& game, const std::string&) {
         lua_State* L = luaL_newstate();
         const int status = LoadScriptFile(L, kit::ToUtf8(game).c_str());
         lua_close(L);
         return status == LUA_ERRFILE;
     }},
};

// Each entry point refuses its FIFO at once (never found waiting on it) and the log says so,
// naming the loose file, once; or, where the caller reports, the log is left to it.
TEST_F(FileFifo, EveryEntryPointRefusesAFifoAtOnceAndTheLogSaysSo) {
    testsupport::cFifoRescue fifos;
    for (const stEntry& entry : kEntries) fifos.Make(m_Dir / (kLoose + entry.m_File));
    for (const stEntry& entry : kEntries) {
        SCOPED_TRACE(entry.m_Name);
        const std::string loose = kLoose + entry.m_File;
        const int rescues = fifos.Rescues();
        EXPECT_TRUE(entry.m_Read(Wide(entry.m_File), loose));
        EXPECT_EQ(fifos.Rescues(), rescues) << "waited on the FIFO";
        EXPECT_EQ(CountOf(Log(), Refusal(loose)), entry.m_Logged ? 1u : 0u) << Log();
    }
    // The refusals are plain lines: a caller that fails for want of the file reports its error.
    EXPECT_EQ(CountOf(Log(), "error: data_ps4/"), 0u) << Log();
}

// A file each entry point cannot open is passed over as a missing one is, and one error line says
// which and why, however often it is asked for; a missing file says nothing. The save's reader
// is the one caller told of a FIFO: of these it is not told, and it has the line alike.
TEST_F(FileFifo, EveryEntryPointPassesOverAFileItCannotOpenAndTheLogSaysWhyOnce) {
    using testsupport::eUnopenable;
    const struct {
        const char* m_Name;
        std::optional<eUnopenable> m_How;  // none: missing
        const char* m_Why;
    } kStandIns[] = {
        {"no rights", eUnopenable::NoRights, "Permission denied"},
        {"a loop of links", eUnopenable::LinkLoop, "Too many levels of symbolic links"},
        {"missing", std::nullopt, nullptr},
    };
    testsupport::cRightsBind rights;
    for (const auto& standIn : kStandIns) {
        for (const stEntry& entry : kEntries) {
            SCOPED_TRACE(std::string(standIn.m_Name) + ", " + entry.m_Name);
            const std::string loose = kLoose + entry.m_File;
            if (standIn.m_How) {
                testsupport::MakeUnopenable(m_Dir / loose, *standIn.m_How);
                ASSERT_EQ(testsupport::WhyNotOpened(m_Dir / loose), standIn.m_Why);
            }
            const size_t logged = Log().size();
            for (int ask = 0; ask < 2; ++ask) {
                const bool refused = entry.m_Read(Wide(entry.m_File), loose);
                if (entry.m_Logged) {
                    EXPECT_TRUE(refused);
                }
            }
            const std::string said = Log().substr(logged);
            EXPECT_EQ(CountOf(said, "error: " + loose + " is not read: it cannot be opened (" +
                                        (standIn.m_Why ? standIn.m_Why : "") + ")\n"),
                      standIn.m_How ? 1u : 0u)
                << said;
            if (!standIn.m_How) {
                EXPECT_EQ(CountOf(said, "cannot be opened"), 0u) << said;
            }
            std::filesystem::remove(m_Dir / loose);
        }
    }
}

// A folder the game may not look into answers for any name a script makes up in it: some
// names are told, then one line says that more are not, however many more are asked for. The
// names are spelt in letters: numbered ones would be one kind of line, which the log folds.
TEST_F(FileFifo, AFolderWithoutRightsIsToldOfForAFewNamesOnly) {
    std::filesystem::create_directories(m_Dir / "data_ps4/talk/locked");
    std::filesystem::permissions(m_Dir / "data_ps4/talk/locked", std::filesystem::perms::none);
    testsupport::cRightsBind rights;
    ASSERT_EQ(testsupport::WhyNotOpened(m_Dir / "data_ps4/talk/locked/a.png"), "Permission denied");
    for (int ask = 0; ask < 2; ++ask) {
        for (int i = 0; i < 1000; ++i) {
            const std::u16string path = u"talk/locked/" + Wide(LetterName(i)) + u".png";
            EXPECT_EQ(OpenFile(path.c_str(), 0, 1, 0), nullptr);
        }
    }
    const std::string log = Log();
    EXPECT_EQ(
        CountOf(log, "error: data_ps4/talk/locked/a.png is not read: it cannot be opened (Permission denied)\n"), 1u)
        << log;
    EXPECT_EQ(CountOf(log, " is not read: it cannot be opened (Permission denied)\n"), 64u) << log;
    EXPECT_EQ(CountOf(log, "error: further files that cannot be opened are not told (64 were)\n"), 1u) << log;
    EXPECT_EQ(CountOf(log, "error: "), 65u) << log;
    std::filesystem::permissions(m_Dir / "data_ps4/talk/locked", std::filesystem::perms::owner_all);
}

// A FIFO in a data folder is passed over as a folder is: the next place that has the file
// provides it.
TEST_F(FileFifo, AFifoIsPassedOverForTheNextPlaceThatHasTheFile) {
    testsupport::PackBuilder().Add("img/a.png", "from the archive").WriteTo(m_Dir / "data.bin");
    ClearMounts();
    m_Root.MountDefaultSlots();
    testsupport::cFifoRescue fifos;
    fifos.Make(m_Dir / "data_ps4/img/a.png");
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeKitFile(u"img/a.png", eWholeFileKind::Image, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "from the archive");
    EXPECT_NE(FileIdentity(u"img/a.png").find(u"archive "), std::u16string::npos);
    EXPECT_EQ(fifos.Rescues(), 0);
}

// However a script spells the FIFO's path, the log tells of it once; a link to it is refused
// as the FIFO is, a link to a regular file read as that file.
TEST_F(FileFifo, AFifoIsToldOnceHoweverItIsReachedAndLinksLeadToWhatTheyName) {
    testsupport::cFifoRescue fifos;
    fifos.Make(m_Dir / "data_ps4/talk/bg/fifo.png");
    std::filesystem::create_symlink("fifo.png", m_Dir / "data_ps4/talk/bg/link.png");
    m_Dir.WriteFile("data_ps4/talk/bg/real.png", "picture");
    std::filesystem::create_symlink("real.png", m_Dir / "data_ps4/talk/bg/linked.png");
    for (const char16_t* path :
         {u"talk/bg/fifo.png", u"talk//bg/./fifo.png", u"TALK/BG/FIFO.PNG", u"talk\\bg\\fifo.png", u"talk/bg/link.png"}) {
        SCOPED_TRACE(kit::ToUtf8(path));
        EXPECT_EQ(FileIdentity(path), u"");
        EXPECT_EQ(OpenFile(path, 0, 1, 0), nullptr);
    }
    EXPECT_EQ(fifos.Rescues(), 0);
    EXPECT_EQ(CountOf(Log(), "is not a regular file"), 1u) << Log();
    EXPECT_EQ(FileIdentity(u"talk/bg/linked.png"), FileIdentity(u"talk/bg/real.png"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeKitFile(u"talk/bg/linked.png", eWholeFileKind::Image, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "picture");
}

// Other things that are not regular files are refused alike, and said as what they are.
TEST_F(FileFifo, AFolderIsRefusedAndSaidToBeOne) {
    std::filesystem::create_directories(m_Dir / "data_ps4/img/folder.png");
    EXPECT_EQ(OpenFile(u"img/folder.png", 0, 1, 0), nullptr);
    EXPECT_EQ(CountOf(Log(), "data_ps4/img/folder.png is not a regular file (a folder); it is not read"), 1u)
        << Log();
}

}  // namespace file_fifo_test
