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

#include "adv/ADVManager.h"
#include "adv/CharaRegistry.h"
#include "adv/ScenarioTable.h"
#include "adv/ScriptLoader.h"
#include "adv/TextLayout.h"
#include "adv/zemzemADVDrawLayer.h"
#include "core/App.h"
#include "framework/draw/DrawQueue.h"
#include "framework/input/Input.h"
#include "framework/sound/BgmManager.h"
#include "frontend/KeyMap.h"
#include "platform/KitSystem.h"
#include "platform/headless/HeadlessKit.h"
#include "demodata/DemoData.h"
#include "framework/file/Mount.h"
#include "framework/file/SyncReadFile.h"
#include "platform/common/ImageDecode.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

namespace demotalk_test {

const std::filesystem::path kBuiltArchive = std::filesystem::path(KALISO_TEST_DEMODATA) / "data.bin";

// The scenario scripts the game starts, each once (the table's rows without the empty stem).
std::vector<std::string> SceneScripts() {
    std::set<std::string> paths;
    for (int n = -1; n <= 40; ++n)
        if (const char* script = ScenarioScript(n); script && std::string(script) != "talk/script/scenario/.lua")
            paths.insert(script);
    return {paths.begin(), paths.end()};
}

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
        for (const std::string& s : SceneScripts()) paths.push_back(s);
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
    // Together the scenes call every method of the scene API but the three of a choice, which
    // the talk screen does not draw (a scene that asks is played through below).
    std::string all;
    for (const std::string& path : Scripts()) all += Read(path);
    for (const char* method : {"message", "messageMulti", "messageWithVoice", "messageWithVoiceMulti", "messageNoName",
                               "active", "inactive", "deleteChara", "deleteAllChara", "regChara", "drawBG", "wait",
                               "waitMust", "stopFast", "drawImage", "changeBGM", "playSE", "CreateImage",
                               "ReleaseImage", "createCache", "getCharDrawObjByPos", "setMirror", "setAutoMode"})
        EXPECT_NE(all.find(std::string(":") + method + "("), std::string::npos) << method;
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

// The music of the stage each scene starts on: a boss scene's is its world's boss stage
// music, which the scene plays over and gives back; the others leave the music alone.
int StageMusicOf(int scenario) {
    switch (scenario) {
        case 1: case 3: return 21;
        case 4: case 6: return 22;
        case 7: case 8: return 23;
        case 14: return 25;
        case 19: case 20: return 26;
        default: return 4;
    }
}

// Where a message's layout breaks a line but after a space: the words on either side of every
// break that the clip makes (and that the text's own line feeds do not), as "left|right". A
// break inside a word splits it, one before a space starts the next line with a blank.
// Laid out with and without the clip, the text gives the same letters in the same order, so a
// pair of neighbours on one line unclipped but on two lines clipped is such a break.
std::vector<std::string> WordsSplitByTheClip(const stMessageLayout& layout, IFontPhysicalLayer& font,
                                             const CADVPoint& at, const std::string& text, const CADVRect& clip) {
    SentStringLayout clipped, free;
    clipped.Build(layout, font, at, text, 0, 0xFFFFFFFF, &clip);
    free.Build(layout, font, at, text, 0, 0xFFFFFFFF, nullptr);
    auto letters = [](const SentStringLayout& laid) {
        std::vector<stLayoutObject> out;
        for (const stLayoutObject& o : laid.m_Children)
            if (o.m_Kind == MESSAGE_TEXT || o.m_Kind == MESSAGE_ICON) out.push_back(o);
        return out;
    };
    const std::vector<stLayoutObject> a = letters(clipped), b = letters(free);
    std::vector<std::string> splits;
    if (a.size() != b.size()) return {"the two layouts differ"};
    auto blank = [](const stLayoutObject& o) { return o.m_Kind == MESSAGE_TEXT && o.m_Text == " "; };
    for (size_t i = 1; i < a.size(); ++i) {
        const bool broken = a[i].m_Position.m_Y > a[i - 1].m_Position.m_Y;
        const bool ownLine = b[i].m_Position.m_Y > b[i - 1].m_Position.m_Y;
        if (!broken || ownLine || blank(a[i - 1])) continue;
        std::string left, right = a[i].m_Text;
        for (size_t k = i; k-- > 0 && !blank(a[k]);) left = a[k].m_Text + left;
        for (size_t k = i + 1; k < a.size() && !blank(a[k]) && a[k].m_Position.m_Y == a[i].m_Position.m_Y; ++k)
            right += a[k].m_Text;
        splits.push_back(left + "|" + right);
    }
    return splits;
}

// Every scene the game starts runs to its end on the engine made as at start-up (reading the
// key map builds it, lib.lua and regData.lua included), once played through with Decide alone
// and once skipped with Escape, without a script error, and ends on the music its stage had. A
// press while a message's letters still come shows them all; the next one moves on. The talk
// screen draws no choices, so a scene that asked one would hold its last line for good: Decide
// alone must see every scene out. And every line it shows breaks between words, where the
// message window's clip ends a line.
TEST_F(DemoTalkTest, EveryDemoSceneRunsToItsEndPlayedOrSkipped) {
    headless::Reset();
    InstallKitFileHooks();  // the kit reads the font's pages from the archive, for the layout
    g_FrameworkReady = 1;
    EnableAsyncLoading(0);
    InitInput();
    DeleteADVManager(g_ADVManager);
    g_ADVManager = nullptr;
    g_ScriptReportSink = SCRIPT_REPORT_STDERR_AND_LOG;
    const std::string folder = m_Dir.Path().string();
    SetKitLogFolder(std::u16string(folder.begin(), folder.end()).c_str());
    EnableKitLogFile(1);
    SetDefaultKeyMap();
    ASSERT_NE(g_ADVManager, nullptr);
    ADVManager& talk = *g_ADVManager;
    ASSERT_NE(talk.m_Layer->m_Lua, nullptr);  // lib.lua and regData.lua ran
    const CADVRect& clip = zemzemADVDrawLayer::kMessageClip;
    auto* drawLayer = dynamic_cast<zemzemADVDrawLayer*>(talk.m_Layer->GetDrawLayer().get());
    ASSERT_NE(drawLayer, nullptr);
    const zemzemADVDrawLayer& screen = *drawLayer;
    ASSERT_NE(talk.m_Layer->m_DrawList->Font(), nullptr);
    {
        // The letters advance: the demo font is loaded, and the breaks are where a player sees them.
        SentStringLayout word;
        word.Build(talk.m_Layer->m_Layout, *talk.m_Layer->m_DrawList->Font(), CADVPoint(318, 500), "Wm", 0, 0xFFFFFFFF,
                   &clip);
        ASSERT_EQ(word.m_Children.size(), 4u);  // the two font changes around the letters
        EXPECT_GT(word.m_Children[2].m_Position.m_X, word.m_Children[1].m_Position.m_X + 12);
    }
    // Script errors are error lines of the log that name a talk script (the music cannot
    // stream here, which logs errors of its own).
    auto scriptErrors = [&] {
        const std::string log = m_Dir.Exists("Log.txt") ? m_Dir.ReadFile("Log.txt") : "";
        int count = 0;
        for (size_t at = log.find("error: talk script"); at != std::string::npos; at = log.find("error: talk script", at + 1))
            ++count;
        return count;
    };
    auto frame = [&](std::initializer_list<int> keys) {
        auto& in = headless::CurrentInput();
        for (auto& k : in.keys) k = 0;
        for (int k : keys) in.keys[k] = 1;
        PollInput();
        talk.Update();
    };
    constexpr int kKeyZ = 44, kKeyEscape = 1;
    int messages = 0;
    std::set<std::string> seen;
    for (int n = -1; n <= 33; ++n) {
        const char* script = ScenarioScript(n);
        if (!script || std::string(script) == "talk/script/scenario/.lua") continue;
        seen.insert(script);
        for (const bool skip : {false, true}) {
            SCOPED_TRACE(std::string(script) + (skip ? " skipped" : " played"));
            g_BgmManager.Play(StageMusicOf(n));
            talk.StartScenario(n);
            int frames = 0;
            std::shared_ptr<SentStringDrawObject> shown;  // held: a later one cannot reuse its address
            while (frames < 4000) {
                ++frames;
                // Escape skips from the message state; a stretch of forced auto mode takes no input.
                if (skip) frame(frames % 2 == 0 ? std::initializer_list<int>{kKeyEscape} : std::initializer_list<int>{});
                else frame(frames % 4 == 3 ? std::initializer_list<int>{kKeyZ} : std::initializer_list<int>{});
                const auto& message = screen.m_Message;
                if (!skip && message && message != shown) {
                    shown = message;
                    ++messages;
                    const std::string& text = talk.m_Layer->m_Backlog.front().m_Text;
                    // The game gives no icon a picture: one would show as an empty gap.
                    EXPECT_EQ(text.find("<icon"), std::string::npos) << text;
                    EXPECT_EQ(WordsSplitByTheClip(talk.m_Layer->m_Layout, *talk.m_Layer->m_DrawList->Font(),
                                                  message->m_BasePosition, text, clip),
                              std::vector<std::string>{})
                        << text;
                }
                if (talk.IsFinished()) break;
            }
            EXPECT_TRUE(talk.IsFinished()) << "still in state " << talk.m_Layer->m_State;
            // A stretch of forced auto mode shows its messages for their time, skipped or not.
            const bool forcedAuto = Read(script).find(":setAutoMode(true") != std::string::npos;
            if (skip && !forcedAuto) { EXPECT_LE(frames, 10); }
            else EXPECT_GE(frames, 3);  // the last line waited for the first Decide at least
            talk.EndScene();
            EXPECT_EQ(g_BgmManager.m_CurrentId, StageMusicOf(n));
            EXPECT_EQ(scriptErrors(), 0);
        }
    }
    EXPECT_EQ(seen.size(), 24u);
    EXPECT_GT(messages, 80);
    // Every picture the scenes showed is still loaded, with room to spare: none was refused or
    // freed to make room.
    EXPECT_EQ(m_Dir.ReadFile("Log.txt").find("talk pictures:"), std::string::npos);
    EXPECT_LT(talk.m_Layer->m_PictureCache.Bytes(), talk.m_Layer->m_PictureCache.Bound() / 2);
    if (scriptErrors()) std::printf("%s", m_Dir.ReadFile("Log.txt").c_str());
}

// The opening scene on the engine as the game makes it, drawn through the game's queue: the
// window (talk priority 3), the background (12) and the letters (1) of the first message,
// one more each frame from the message's second frame on, at the first line's top (516).
TEST_F(DemoTalkTest, TheOpeningDrawsItsScreenThroughTheGameQueue) {
    headless::Reset();
    InstallKitFileHooks();  // the kit reads pictures and fonts from the archive
    g_FrameworkReady = 1;
    EnableAsyncLoading(0);
    InitInput();
    // An engine made by an earlier test of this process loaded its pictures without the hooks.
    DeleteADVManager(g_ADVManager);
    g_ADVManager = nullptr;
    SetDefaultKeyMap();
    ASSERT_NE(g_ADVManager, nullptr);
    ADVManager& talk = *g_ADVManager;
    std::map<int, std::vector<stDrawRequest>> byPriority;
    auto frame = [&] {
        for (auto& k : headless::CurrentInput().keys) k = 0;
        PollInput();
        talk.Update();
        g_DrawQueue.clear();
        talk.Draw();
        byPriority.clear();
        for (const stDrawRequest& r : g_DrawQueue) byPriority[r.m_Priority].push_back(r);
    };
    talk.StartScenario(0);
    frame();
    ASSERT_EQ(byPriority[32997].size(), 1u);
    const stDrawRequest window = byPriority[32997][0];
    EXPECT_EQ(window.m_Destination.y, 471);
    EXPECT_EQ(window.m_Destination.w, 1280);
    EXPECT_EQ(window.m_Destination.h, 224);
    EXPECT_EQ(window.m_Source.y, 0);
    EXPECT_EQ(window.m_Color, 0xFFFFFFFFu);
    ASSERT_EQ(byPriority[33087].size(), 1u);
    EXPECT_EQ(byPriority[33087][0].m_Destination.w, 1280);
    EXPECT_EQ(byPriority[33087][0].m_Destination.h, 720);
    EXPECT_TRUE(byPriority[32977].empty());  // the message's first frame shows no letter yet
    frame();
    ASSERT_EQ(byPriority[32977].size(), 1u);  // "A"
    EXPECT_EQ(byPriority[32977][0].m_Destination.y, 516);
    for (int i = 0; i < 9; ++i) frame();
    // "A quiet mo": eight glyphs, the spaces draw nothing.
    EXPECT_EQ(byPriority[32977].size(), 8u);
    float lastX = 0;
    for (const stDrawRequest& r : byPriority[32977]) {
        EXPECT_EQ(r.m_Destination.y, 516);
        EXPECT_GT(r.m_Destination.x, lastX);
        lastX = r.m_Destination.x;
    }
    talk.EndScene();
    g_DrawQueue.clear();
    talk.Draw();
    EXPECT_TRUE(g_DrawQueue.empty());
}

}  // namespace demotalk_test
