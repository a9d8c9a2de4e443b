// Nothing the game reads waits for data a regular file does not have yet (a link to a /proc file
// that waits for it): every entry point reads with the descriptor non-blocking, takes the
// file's "not yet" as the end of what it can read, and the log says so once. A read that fails
// (a disk's I/O error) is said once too, as an error.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <functional>
#include <string>
#include <vector>

#include "data_folder_fixture.h"
#include "adv/ScriptLoader.h"
#include "core/SaveFile.h"
#include "framework/file/OpenFile.h"
#include "framework/file/PlainFile.h"
#include "platform/KitImage.h"
#include "platform/KitSound.h"
#include "platform/common/RegularFile.h"
#include "platform/os/Profile.h"
#include "sprites/SpriteFrameFile.h"
#include "stagecore/StageInfo.h"
#include "support/StalledFile.h"
#include "support/Text.h"

namespace file_waits_test {

const std::string kLoose = "data_ps4/";

struct stEntry {
    const char* m_Name;
    const char* m_File;  // under the data folder
    std::function<void(const std::u16string& game, const std::string& loose)> m_Read;
};

std::u16string Wide(const std::string& path) { return kit::FromUtf8(path); }

const stEntry kEntries[] = {
    {"the kit's whole read", "a.dat",
     [](const std::u16string&, const std::string& loose) {
         std::string bytes;
         kit::ReadRegularFile(loose, bytes, 100);
     }},
    {"the kit's stream", "b.dat",
     [](const std::u16string&, const std::string& loose) {
         kit::stRegularStream* stream = kit::OpenRegularStream(loose);
         char buffer[16];
         kit::ReadRegularStream(buffer, 1, sizeof buffer, stream);
         kit::CloseRegularStream(stream);
     }},
    {"a plain file", "c.dat",
     [](const std::u16string&, const std::string& loose) {
         char buffer[16];
         if (auto file = Dorvik::File::OpenPlainFile(Wide(loose), 0, 1, 0))
             Dorvik::File::ReadPlainFile(buffer, 1, sizeof buffer, file.get());
     }},
    {"a game path", "d.dat",
     [](const std::u16string& game, const std::string&) {
         char buffer[16];
         if (auto file = OpenFile(game.c_str(), 0, 1, 0)) file->Read(buffer, sizeof buffer);
     }},
    {"a kit file through the file layer", "e.dat",
     [](const std::u16string& game, const std::string&) {
         std::vector<uint8_t> bytes;
         ReadWholeKitFile(game.c_str(), eWholeFileKind::Image, bytes);
     }},
    {"a profile", "KeyMap.ini",
     [](const std::u16string&, const std::string& loose) { os::Profile::Read(Wide(loose)); }},
    {"a save file", "save.dat",
     [](const std::u16string&, const std::string& loose) {
         std::string bytes;
         ReadSaveFile(loose, bytes, nullptr);
     }},
    {"a picture", "img/h.png", [](const std::u16string& game, const std::string&) { LoadImageFile(game.c_str(), 0); }},
    {"a sound", "SE/i.wav", [](const std::u16string& game, const std::string&) { LoadSoundFile(game.c_str()); }},
    {"a streamed sound", "BGM/j.ogg",
     [](const std::u16string& game, const std::string&) {
         SetSoundKeepMode(KIT_SOUNDKEEP_STREAM);
         LoadSoundFile(game.c_str());
         SetSoundKeepMode(KIT_SOUNDKEEP_MEMORY);
     }},
    {"the sprite frame file", "img/spriteframes.txt",
     [](const std::u16string& game, const std::string&) { LoadSpriteFrameFile(game.c_str()); }},
    {"a stage file", "stage/1_1.dsm", [](const std::u16string& game, const std::string&) { CStageInfo().Load(game); }},
    {"a talk script", "talk/script/lib.lua",
     [](const std::u16string& game, const std::string&) {
         lua_State* L = luaL_newstate();
         LoadScriptFile(L, kit::ToUtf8(game).c_str());
         lua_close(L);
     }},
};

using testsupport::CountOf;

// What a file's reads answer, and the line the log then holds once after the file's name: an
// error line, or a plain one.
struct stReadCase {
    const char* name;
    testsupport::eStall how;
    const char* said;
    bool fault;
};

void PrintTo(const stReadCase& c, std::ostream* os) { *os << c.name; }

class FileWaits : public datafolder::DataFolderTest, public ::testing::WithParamInterface<stReadCase> {};

TEST_P(FileWaits, NoEntryPointWaitsAndTheLogSaysOnceWhatTheReadAnswered) {
    const stReadCase& c = GetParam();
    Mount();
    for (const stEntry& entry : kEntries) {
        SCOPED_TRACE(entry.m_Name);
        const std::string loose = kLoose + entry.m_File;
        // It says it holds something, so that readers that weigh it first go on to read it.
        m_Dir.WriteFile(loose, "data");
        testsupport::cStalledFile stalled(m_Dir / loose, c.how);
        entry.m_Read(Wide(entry.m_File), loose);
        entry.m_Read(Wide(entry.m_File), loose);
        EXPECT_EQ(stalled.Waits(), 0) << "a read waited for data";
        EXPECT_EQ(CountOf(Log(), ": " + loose + c.said + "\n"), 1u) << Log();
        EXPECT_EQ(CountOf(Log(), "error: " + loose), c.fault ? 1u : 0u) << Log();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileWaits,
    ::testing::Values(
        stReadCase{"NoDataYet", testsupport::eStall::UntilData,
                   " has no data to give yet and would wait for it; it is read as far as it has", false},
        stReadCase{"AnIOError", testsupport::eStall::WithAnError,
                   " cannot be read to its end (Input/output error); what came before is all that is read", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace file_waits_test
