// The demo data's talk scenes: every script is there with its byte-order mark and compiles,
// the three characters register from their folders with the faces the scripts show, and
// every voiced line has its voice file.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "adv/CharaRegistry.h"
#include "demodata/DemoData.h"
#include "framework/file/SyncReadFile.h"
#include "platform/common/ImageDecode.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

namespace {

const std::filesystem::path kBuiltArchive = std::filesystem::path(KALISO_TEST_DEMODATA) / "data.bin";

// The scenario scripts the game starts (the table's rows without the empty stem).
const std::vector<std::string> kScenes = {
    "talk_00_opening", "talk_01",        "talk_01_stage",   "talk_01_clear",   "talk_02",         "talk_02_stage",
    "talk_02_clear",   "talk_03",        "talk_03_clear",   "talk_04_start",   "talk_04_start02", "talk_04_clear",
    "talk_04_clear02", "talk_05",        "talk_05_clear",   "talk_06_start",   "talk_06_event",   "talk_06_event02",
    "talk_06_event03", "talk_06",        "talk_06_clear",   "talk_exflag01",   "talk_exflag02",   "talk_01_02_event",
};

class DemoTalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_symlink(kBuiltArchive, m_Dir / "data.bin");
        m_Root.MountDefaultSlots();
    }

    static std::string Read(const std::string& path) {
        Dorvik::File::SyncReadFile file(std::u16string(path.begin(), path.end()));
        if (!file.IsOpen()) return {};
        std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
        bytes.resize(file.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
        return bytes;
    }
    static std::vector<std::string> Scripts() {
        std::vector<std::string> paths = {"talk/script/lib.lua", "talk/script/regData.lua"};
        for (const std::string& s : kScenes) paths.push_back("talk/script/scenario/" + s + ".lua");
        return paths;
    }

    testsupport::TempDir m_Dir;
    testsupport::FileRoot m_Root{m_Dir.Path()};
};

TEST_F(DemoTalkTest, EveryScriptIsThereWithItsMarkAndCompiles) {
    lua_State* L = luaL_newstate();
    for (const std::string& path : Scripts()) {
        SCOPED_TRACE(path);
        const std::string text = Read(path);
        ASSERT_GE(text.size(), 3u);
        EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
        EXPECT_EQ(luaL_loadbufferx(L, text.data() + 3, text.size() - 3, path.c_str(), "t"), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
    }
    lua_close(L);
    // The rows with an empty stem are left missing on purpose.
    EXPECT_TRUE(Read("talk/script/scenario/.lua").empty());
}

TEST_F(DemoTalkTest, CharactersRegisterWithTheirFacesAndPictures) {
    CharaRegistry registry;
    std::set<std::string> broken;
    const CharaPictureLoader load = [&](const std::string& path) -> TalkPicture {
        const std::string bytes = Read(path);
        kit::stImagePixels pixels;
        if (!kit::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pixels)) broken.insert(path);
        return reinterpret_cast<TalkPicture>(1);
    };
    const std::map<std::string, std::pair<std::string, int>> charas = {
        {"Kaliso", {"talk/chara/kaliso", 8}}, {"Marin", {"talk/chara/marin/", 4}}, {"Aqua", {"talk/chara/aqua", 6}}};
    for (const auto& [name, where] : charas) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(RegisterCharaFromFolder(registry, name, where.first, name, load));
        const stCharaEntry& entry = registry.at(name);
        for (int face = 0; face < where.second; ++face)
            EXPECT_NE(LayoutCharaPicture(entry, face, 0, 0, 0, false).m_Kind, stCharaLayout::NONE) << face;
        EXPECT_EQ(LayoutCharaPicture(entry, where.second, 0, 0, 0, false).m_Kind, stCharaLayout::NONE);
    }
    EXPECT_TRUE(broken.empty()) << *broken.begin();
    // Kaliso's old file repeats her new picture's name: only its second image is taken.
    EXPECT_EQ(registry.at("Kaliso").m_Formats, (std::vector<int>{CHARA_FORMAT_NEW, CHARA_FORMAT_OLD}));
}

TEST_F(DemoTalkTest, EveryVoicedLineHasItsVoice) {
    int lines = 0;
    for (const std::string& path : Scripts()) {
        SCOPED_TRACE(path);
        const std::string text = Read(path);
        const std::vector<demodata::stTalkVoice> voices = demodata::TalkVoicesOf(text);
        // A voiced call written in a form the generator does not read would go without a voice.
        size_t calls = 0;
        for (size_t at = text.find(":messageWithVoice"); at != std::string::npos; at = text.find(":messageWithVoice", at + 1))
            ++calls;
        EXPECT_EQ(voices.size(), calls);
        for (const demodata::stTalkVoice& v : voices) {
            char name[64];
            std::snprintf(name, sizeof name, "voice/%s_%03d.wav", v.m_Speaker.c_str(), v.m_Number);
            EXPECT_FALSE(Read(name).empty()) << name;
        }
        lines += static_cast<int>(voices.size());
    }
    EXPECT_GT(lines, 10);
}

}  // namespace
