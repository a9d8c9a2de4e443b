// The script API of "ADV": placing, highlighting and dimming speakers, messages, pictures,
// choices, auto mode, and what a call does while the scene is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "support/TalkFixture.h"
#include "support/TempDir.h"

namespace scene_api_test {

using namespace testsupport;

// Runs the code in the layer's state as a coroutine to its end, resuming through every yield;
// "" or the error.
std::string RunOn(BasicADVLayer& layer, const std::string& code) {
    lua_State* L = layer.m_Lua;
    lua_State* co = lua_newthread(L);
    const std::string chunk = "local g = g_ADVObject\n" + code;
    if (luaL_loadbuffer(co, chunk.data(), chunk.size(), "=api") != LUA_OK) return lua_tostring(co, -1);
    int status;
    while ((status = lua_resume(co, nullptr, 0)) == LUA_YIELD) lua_settop(co, 0);
    std::string out = status == LUA_OK ? "" : lua_tostring(co, -1);
    lua_pop(L, 1);
    return out;
}

// Runs chunks directly in the host's state (not as a scene) unless a scene is started.
class SceneApi : public ::testing::Test {
protected:
    void SetUp() override {
        m_Data.Mount();
        m_Layer = m_Data.MakeLayer();
        ASSERT_NE(m_Layer->m_Lua, nullptr);
        for (const char* name : {"A", "B", "C"})
            m_Layer->m_Charas[name] = stCharaEntry{name, std::string("<tume>") + name + "-name</tume>", {}, {}};
        m_Layer->m_Screen->Take();
    }
    std::string Run(const std::string& code) { return RunOn(*m_Layer, code); }
    std::string Global(const char* name) { return LuaGlobalText(m_Layer->m_Lua, name); }
    std::vector<std::string> Calls() { return m_Layer->m_Screen->Take(); }
    const stCharaSlot& Slot(int i) { return m_Layer->m_Slots[static_cast<size_t>(i)]; }

    TalkData m_Data;
    std::unique_ptr<TestTalkLayer> m_Layer;
};

TEST_F(SceneApi, ErrorTexts) {
    struct {
        const char* code;
        const char* error;
    } cases[] = {
        {"g:message('A', 'hi')", "キャラが設置されていません: A"},
        {"g:active('A', 4)", "ポジション番号が不正です: 4"},
        {"g:active('A', -1)", "ポジション番号が不正です: -1"},
        {"g:inactive('A')", "キャラが設置されていません: A"},
        {"g:active('Z', 0) g:message('Z', 'hi')", "キャラが登録されていません: Z"},
        {"g:active('A', 0) g:messageMulti('A;Q', 'hi', {})", "キャラが設置されていません: Q"},
        {"g:message(1, 'hi')", "No matching overload found for ADV:message"},
        {"g:wait('x')", "No matching overload"},
        {"g:message('A')", "No matching overload"},
        {"g.message('A', 'x')", "No matching overload"},
    };
    for (const auto& c : cases) {
        m_Layer->LuaDeleteAllChara();
        EXPECT_NE(Run(c.code).find(c.error), std::string::npos) << c.code << " -> " << Run(c.code);
    }
    // A long name is cut with the text at 1023 bytes.
    lua_pushstring(m_Layer->m_Lua, std::string(3000, 'n').c_str());
    lua_setglobal(m_Layer->m_Lua, "long");
    EXPECT_EQ(Run("g:message(long, 'x')").size(), 1023u);
}

TEST_F(SceneApi, MessageHighlightsTheSpeakerAndDimsTheOthers) {
    ASSERT_EQ(Run("g:active('A', 0) g:inactive('B', 2)"), "");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"place 0 1", "place 2 0"}));
    ASSERT_EQ(Run("g:message('B', 'hello')"), "");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"deactivate 0", "activate 2", "message 2 hello 0 0"}));
    EXPECT_FALSE(Slot(0).m_Active);
    EXPECT_TRUE(Slot(2).m_Active);
    ASSERT_EQ(m_Layer->m_Backlog.size(), 1u);
    const auto& r = m_Layer->m_Backlog.front();
    EXPECT_EQ(r.m_DisplayName, "<tume>B-name</tume>");
    EXPECT_EQ(r.m_Speaker, "B");
    EXPECT_EQ(r.m_Side, 1);
    EXPECT_EQ(r.m_Voice, -1);
}

TEST_F(SceneApi, MultiSpeakerMessage) {
    ASSERT_EQ(Run("g:active('A', 0) g:inactive('B', 1, 5) g:messageMulti('A;;B;', 'both', {1, 2})"), "");
    EXPECT_TRUE(Slot(0).m_Active && Slot(1).m_Active);
    EXPECT_EQ(Slot(0).m_Face, 1);
    EXPECT_EQ(Slot(1).m_Face, 2);
    const auto& r = m_Layer->m_Backlog.front();
    EXPECT_EQ(r.m_DisplayName, "<tume>A-name</tume><tume>&</tume><tume>B-name</tume>");
    EXPECT_EQ(r.m_Face, 1);
    // Entries that are not numbers give no face; a fraction reads as 0.
    ASSERT_EQ(Run("g:messageWithVoiceMulti('B;A', 'again', 7, {'x', 1.5})"), "");
    EXPECT_EQ(Slot(1).m_Face, 2);
    EXPECT_EQ(Slot(0).m_Face, 0);
    EXPECT_EQ(m_Layer->m_Voices, std::vector<std::string>{"B_7"});
    EXPECT_EQ(m_Layer->m_Backlog.front().m_Face, 2);  // the first speaker's face before the message
    // A name that would lead out of the voice folder plays no voice.
    m_Layer->m_Charas["../up"] = stCharaEntry{"../up", "<tume>x</tume>", {}, {}};
    m_Layer->m_Charas["a/b"] = stCharaEntry{"a/b", "<tume>x</tume>", {}, {}};
    ASSERT_EQ(Run("g:active('../up', 2) g:messageWithVoice('../up', 'x', 1) g:active('a/b', 3) g:messageWithVoice('a/b', 'x', 1)"), "");
    EXPECT_EQ(m_Layer->m_Voices, (std::vector<std::string>{"B_7", "a/b_1"}));
}

TEST_F(SceneApi, NewFaceRebuildsThePictureAndTheBacklogKeepsTheOldFace) {
    ASSERT_EQ(Run("g:active('A', 0, 1)"), "");
    Calls();
    ASSERT_EQ(Run("g:message('A', 'x', 3)"), "");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"remove 0 1", "place 0 1", "message 0 x 3 0"}));
    EXPECT_EQ(m_Layer->m_Backlog.front().m_Face, 1);
    EXPECT_EQ(Slot(0).m_Face, 3);
    // The same face again changes nothing.
    ASSERT_EQ(Run("g:active('A')"), "");
    EXPECT_TRUE(Calls().empty());
}

TEST_F(SceneApi, MirrorTakesEffectWhenTheCharacterIsPlacedAgain) {
    ASSERT_EQ(Run("g:active('A', 2) g:setMirror(2, true)"), "");
    Calls();
    EXPECT_FALSE(Slot(2).m_Mirror);
    ASSERT_EQ(Run("g:active('A', 2)"), "");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"remove 2 1", "place 2 1"}));
    EXPECT_TRUE(Slot(2).m_Mirror);
}

TEST_F(SceneApi, NarrationDimsOnlyTheFirstHighlightedPosition) {
    ASSERT_EQ(Run("g:active('A', 3) g:active('B', 1) g:messageMulti('A;B', 'x', {}) g:messageNoName('narration')"), "");
    EXPECT_FALSE(Slot(1).m_Active);
    EXPECT_TRUE(Slot(3).m_Active);
    const auto& r = m_Layer->m_Backlog.front();
    EXPECT_EQ(r.m_Text, "narration");
    EXPECT_EQ(r.m_Face, -1);
    EXPECT_EQ(r.m_Side, -1);
    EXPECT_EQ(Calls().back(), "message 0 narration 0 0");
}

TEST_F(SceneApi, DeleteCharaAndMovingACharacter) {
    ASSERT_EQ(Run("g:active('A', 0) g:active('A', 3)"), "");
    EXPECT_EQ(m_Layer->FindSlot("A"), 3);
    EXPECT_FALSE(Slot(0).m_InUse);
    ASSERT_EQ(Run("g:active('B', 3)"), "");  // B takes A's place
    EXPECT_EQ(m_Layer->FindSlot("A"), -1);
    Calls();
    ASSERT_EQ(Run("g:deleteChara('B') g:deleteAllChara()"), "");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"remove 3 1", "remove 0 0", "remove 1 0", "remove 2 0", "remove 3 0"}));
}

TEST_F(SceneApi, PicturesAreCachedByPathAndDrawImageIsAnImageObject) {
    ASSERT_EQ(Run("h1 = g:CreateImage('talk\\\\pic\\\\a.png') h2 = g:CreateImage('talk/pic/a.png')\n"
                  "g:createCache('talk/pic/b.png') g:ReleaseImage(h1) same = (h1 == h2)\n"
                  "bad = g:CreateImage('../x.png')"),
              "");
    EXPECT_EQ(m_Layer->m_Loader->m_Loads, (std::vector<std::string>{"talk/pic/a.png", "talk/pic/b.png"}));
    EXPECT_EQ(Global("same"), "true");
    ASSERT_EQ(Run("local r = CADVRect(0, 0, 10, 20) p = r.p r = nil collectgarbage()\n"
                  "o = g:drawImage(4, 'talk/pic/a.png', CADVPoint(5, 6), CADVRect(1, 2, 10, 20), true)\n"
                  "o:SetSrcRect():set(3, 4, 7, 8, 2) o:SetAlpha(300) alpha = o:GetAlpha()\n"
                  "kind = tostring(o) p.Px = 9 px = p.Px"),
              "");
    EXPECT_EQ(Global("kind").rfind("ImageDrawObject", 0), 0u);
    EXPECT_EQ(Global("alpha"), "44");
    EXPECT_EQ(Global("px"), "9.0");
    ASSERT_EQ(m_Layer->m_DrawList->Size(), 1u);
    const auto& entry = *m_Layer->m_DrawList->InOrder().begin();
    auto* image = dynamic_cast<ImageDrawObject*>(entry.m_Object.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(entry.m_Priority, 4);
    EXPECT_EQ(image->m_Src.m_P.m_X, 3);
    EXPECT_EQ(image->m_Src.m_Sx, 14);
    EXPECT_TRUE(image->m_Mirror);
    EXPECT_EQ(image->Image(), reinterpret_cast<TalkImage>(1));
}

// Files are found without regard to case and with either separator, and a loose file also
// through "." and doubled separators: every spelling of one file is one picture, loaded once,
// whether the file is loose or in the archive. Names of no file are alike without regard to case.
TEST(SceneApiPictures, EverySpellingOfAFileIsOnePicture) {
    TalkData data;
    data.Loose("talk/pic/a.png", "loose").Archive("talk/pic/b.png", "packed");
    data.Mount();
    auto layer = data.MakeLayer();
    ASSERT_EQ(RunOn(*layer, "a = {g:CreateImage('talk/pic/a.png'), g:CreateImage('TALK/PIC/A.PNG'),\n"
                            "  g:CreateImage('talk\\\\Pic\\\\a.PNG'), g:CreateImage('talk//pic/a.png'),\n"
                            "  g:CreateImage('./talk/./pic/a.png'), g:CreateImage('tALK/pIC/a.pNG')}\n"
                            "b = {g:CreateImage('talk/pic/b.png'), g:CreateImage('Talk\\\\PIC\\\\B.png')}\n"
                            "g:createCache('talk/pic/none.png') g:createCache('TALK\\\\PIC/NONE.PNG')\n"
                            "same = true for i = 2, #a do same = same and a[i] == a[1] end\n"
                            "same = same and #a == 6 and b[1] == b[2] and a[1] ~= b[1]"),
              "");
    EXPECT_EQ(LuaGlobalText(layer->m_Lua, "same"), "true");
    EXPECT_EQ(layer->m_Loader->m_Loads,
              (std::vector<std::string>{"talk/pic/a.png", "talk/pic/b.png", "talk/pic/none.png"}));
    EXPECT_EQ(layer->m_PictureCache.Size(), 3u);
}

// A script can make up names of no file without end: the failed loads the cache remembers stop
// at a bound, and a name past it is looked up anew each time.
TEST_F(SceneApi, NamesOfNoFileAreRememberedUpToABound) {
    m_Layer->m_Loader->m_LoadsFail = true;
    ASSERT_EQ(Run("for i = 1, 5000 do g:createCache('talk/none' .. i .. '.png') end\n"
                  "g:createCache('talk/none1.png') g:createCache('talk/none5000.png')"),
              "");
    EXPECT_EQ(m_Layer->m_PictureCache.Size(), 4096u);
    EXPECT_EQ(m_Layer->m_Loader->m_Peeks.size(), 5001u);
    EXPECT_EQ(m_Layer->m_Loader->m_Peeks.back(), "talk/none5000.png");
    EXPECT_TRUE(m_Layer->m_Loader->m_Loads.empty());
}

// The cache is bounded for the whole session, the set-up's loads included. A picture nothing
// holds is freed when another needs its room, least recently used first; one that does not fit
// beside those held is refused before it is loaded (only weighed), the log says so once a scene,
// it is not weighed again in that scene, and the next scene tries it anew.
TEST(SceneApiPictures, PicturesAreBoundedForTheWholeSession) {
    // Pictures of an eighth of the bound each, with their record; "big" takes two eighths.
    constexpr int64_t kEighth = kTalkPictureBytes / 8;
    TalkData data;
    auto layer = std::make_unique<TestTalkLayer>();
    auto path = [](const std::string& name) { return "talk/pic/" + name + ".png"; };
    for (const std::string name : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "big"}) {
        data.Archive(path(name), "picture");
        layer->m_Loader->m_Bytes[path(name)] = (name == "big" ? 2 : 1) * kEighth - kPictureRecordBytes;
    }
    data.Archive("talk/script/regData.lua", "for i = 1, 10 do g_ADVObject:createCache('talk/pic/' .. i .. '.png') end")
        .Archive("talk/script/lib.lua", "function Draw(name)\n"
                                        "  return g_ADVObject:drawImage(0, 'talk/pic/' .. name .. '.png', CADVPoint(0, 0),\n"
                                        "                               CADVRect(0, 0, 1, 1), false) end")
        // 3 to 9 held by the script, 1 by the draw list: big and 11 have no room.
        .Archive("talk/script/scenario/one.lua",
                 "held = {} for i = 3, 9 do held[#held + 1] = Draw(i) end\n"
                 "Draw(1) Draw('big') Draw(11) Draw('big')")
        .Archive("talk/script/scenario/two.lua", "held = nil collectgarbage() collectgarbage() Draw('big') Draw(2)");
    data.Mount();
    ASSERT_TRUE(layer->LateSetUp());
    const CountingPictures& loader = *layer->m_Loader;
    // The set-up's last two made room for themselves.
    EXPECT_EQ(loader.m_Freed, (std::vector<std::string>{path("1"), path("2")}));
    EXPECT_EQ(layer->m_PictureCache.Bytes(), kTalkPictureBytes);
    TempDir logs;
    SetKitLogFolder(kit::FromUtf8(logs.Path().string()).c_str());
    EnableKitLogFile(1);
    auto play = [&](const char* scene) {
        layer->RequestScript(scene);
        layer->Update();
        EXPECT_TRUE(layer->IsFinished()) << scene;
        layer->EndScene();
        layer->m_DrawList->Clear();
    };
    auto weighed = [&](const std::string& name) {
        return std::count(loader.m_Peeks.begin(), loader.m_Peeks.end(), path(name));
    };
    play("talk/script/scenario/one.lua");
    // 10, the only picture nothing held, made room for 1; big and 11 were weighed and refused,
    // and big not weighed again.
    EXPECT_EQ(loader.m_Freed.back(), path("10"));
    EXPECT_EQ(weighed("big"), 1);
    EXPECT_EQ(weighed("11"), 1);
    play("talk/script/scenario/two.lua");
    EnableKitLogFile(0);
    // Scene two: nothing is held any more; big takes the room of the two used longest ago, 2
    // that of the next.
    EXPECT_EQ(loader.m_Freed, (std::vector<std::string>{path("1"), path("2"), path("10"), path("3"), path("4"),
                                                        path("5")}));
    EXPECT_EQ(loader.m_Loads.back(), path("2"));
    EXPECT_EQ(std::count(loader.m_Loads.begin(), loader.m_Loads.end(), path("big")), 1);
    EXPECT_EQ(std::count(loader.m_Loads.begin(), loader.m_Loads.end(), path("11")), 0);
    EXPECT_LE(layer->m_PictureCache.Bytes(), kTalkPictureBytes);
    const std::string log = logs.Exists("Log.txt") ? logs.ReadFile("Log.txt") : "";
    const size_t told = log.find("talk pictures: talk/pic/big.png");
    EXPECT_NE(told, std::string::npos) << log;
    EXPECT_EQ(log.find("talk pictures:", told + 1), std::string::npos) << log;
}

// A picture a script asks for by "CreateImage" or "createCache" is held by nobody: the script's
// handle only compares, so it may be freed; a drawn picture is held by its object.
TEST_F(SceneApi, OnlyDrawnPicturesAreHeld) {
    ASSERT_EQ(Run("h = g:CreateImage('talk/pic/a.png') g:createCache('talk/pic/b.png')\n"
                  "o = g:drawImage(0, 'talk/pic/c.png', CADVPoint(), CADVRect(), false)"),
              "");
    std::vector<std::string> held;
    for (const char* name : {"a", "b", "c"}) {
        const TalkPictureRef picture = m_Layer->GetPicture(std::string("talk/pic/") + name + ".png");
        if (picture.use_count() > 2) held.push_back(name);
    }
    EXPECT_EQ(held, (std::vector<std::string>{"c"}));
}

// The engine's shutdown gives every picture back once, the ones still held included: a holder
// that outlives it (a draw object kept by the script) holds null and draws nothing.
TEST_F(SceneApi, ShutdownGivesEveryPictureBackOnceAndHoldersDrawNothing) {
    ASSERT_EQ(Run("kept = g:drawImage(0, 'talk/pic/a.png', CADVPoint(), CADVRect(), false)\n"
                  "g:createCache('talk/pic/b.png')"),
              "");
    const auto object = std::dynamic_pointer_cast<ImageDrawObject>(m_Layer->m_DrawList->InOrder().begin()->m_Object);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->Image(), nullptr);
    m_Layer->FreeLoadedData();
    EXPECT_EQ(object->Image(), nullptr);
    EXPECT_EQ(m_Layer->m_Loader->m_Freed, (std::vector<std::string>{"talk/pic/b.png", "talk/pic/a.png"}));
    std::shared_ptr<CountingPictures> loader = m_Layer->m_Loader;
    m_Layer.reset();
    EXPECT_EQ(loader->m_Freed.size(), 2u);
}

TEST_F(SceneApi, SrcRectKeepsItsPictureObjectAlive) {
    ASSERT_EQ(Run("local o = g:drawImage(4, 'a.png', CADVPoint(), CADVRect(), false) rect = o:SetSrcRect()"), "");
    m_Layer->m_DrawList->Clear();
    ASSERT_EQ(Run("collectgarbage() collectgarbage() rect:set(1, 2, 3, 4, 1) w = rect.Sx"), "");
    EXPECT_EQ(Global("w"), "3.0");
}

TEST_F(SceneApi, ChoicesAndSelection) {
    EXPECT_EQ(Run("r = g:getSelectResult()"), "");
    EXPECT_EQ(Global("r"), "-1");
    ASSERT_EQ(Run("g:setSelectMessage({'yes', 'no'})"), "");
    EXPECT_EQ(m_Layer->m_State, SCENE_CHOICE);
    EXPECT_EQ(m_Layer->m_ChoiceCount, 2);
    EXPECT_EQ(Calls().back(), "choices yes no");
    // A non-table or a table with another value shows nothing (the script goes on).
    m_Layer->m_State = SCENE_MESSAGE;
    ASSERT_EQ(Run("g:setSelectMessage(5) g:setSelectMessage({'a', 3})"), "");
    EXPECT_EQ(m_Layer->m_State, SCENE_MESSAGE);
    ASSERT_EQ(Run("g:clearSelectMessage()"), "");
    EXPECT_EQ(m_Layer->m_Cursor, -1);
}

TEST_F(SceneApi, ForcedAutoModeRestoresTheLayout) {
    m_Layer->m_Layout.m_LetterWait = 1;
    ASSERT_EQ(Run("g:setAutoMode(true, 2)"), "");
    EXPECT_EQ(m_Layer->m_Layout.m_LetterWait, 2);
    EXPECT_TRUE(m_Layer->m_Layout.m_Auto);
    EXPECT_EQ(m_Layer->m_State, SCENE_FORCED_AUTO);
    ASSERT_EQ(Run("g:setAutoMode(false)"), "");
    EXPECT_EQ(m_Layer->m_Layout.m_LetterWait, 1);
    EXPECT_FALSE(m_Layer->m_Layout.m_Auto);
    EXPECT_EQ(m_Layer->m_State, SCENE_MESSAGE);
    // Two "on" calls: the second saves the first's values.
    ASSERT_EQ(Run("g:setAutoMode(true, 2, 3, 4) g:setAutoMode(true, 5) g:setAutoMode(false)"), "");
    EXPECT_EQ(m_Layer->m_Layout.m_LetterWait, 2);
    EXPECT_EQ(m_Layer->m_Layout.m_AfterMessageWait, 4);
}

TEST_F(SceneApi, WhileSkippingCallsAreMuted) {
    m_Layer->m_Skipping = true;
    ASSERT_EQ(Run("g:active('A', 0) g:message('A', 'x') g:changeBGM(4) g:changeBGM(5) g:playSE(1)\n"
                  "o = g:drawImage(1, 'a.png', CADVPoint(), CADVRect(), false) o:SetAlpha(3) o:SetDelete(0)\n"
                  "c = g:getCharDrawObjByPos(0) c:SetFinal() r = g:getSelectResult() g:wait(5) g:createCache('b.png')"),
              "");
    m_Layer->m_Skipping = false;
    EXPECT_EQ(m_Layer->FindSlot("A"), -1);
    EXPECT_TRUE(m_Layer->m_Backlog.empty());
    EXPECT_TRUE(m_Layer->m_Music.empty());
    EXPECT_TRUE(m_Layer->m_Sounds.empty());
    EXPECT_EQ(m_Layer->m_PendingMusic, 5);
    EXPECT_EQ(m_Layer->m_DrawList->Size(), 0u);
    EXPECT_EQ(Global("r"), "0");
    EXPECT_EQ(m_Layer->m_WaitFrames, 0);
    EXPECT_EQ(m_Layer->m_Loader->m_Loads, std::vector<std::string>{"b.png"});
}

TEST_F(SceneApi, ValueClasses) {
    ASSERT_EQ(Run("local p = CADVPoint(1, 2) p:set(3, 4) local r = CADVRect() r:set(1, 2, 3, 4, 0.5)\n"
                  "v = p.Px + p.Py + r.p.Px + r.p.Py + r.Sx + r.Sy + eDir.left + eDir.right\n"
                  "local e = DrawEffect(4) e:move(0, 10, 5, 5, 0) e:alpha(0, 10, -255, 0)\n"
                  "local l = DrawEffect() l:loop(0, 3, e) l:loopPersistent(0, e) l:rotatePersistent(0, 5, 1.5, 0)\n"
                  "local o = g:drawImage(2, 'a.png', CADVPoint(), CADVRect(), false) o:SetDrawEffect(l) o:AddDrawEffect(e)\n"
                  "o:SetColor('0x80FF0000') col = o:GetColor() o:SetFinal() o:SetDelete(2) n = o:GetCount()"),
              "");
    EXPECT_EQ(Global("v"), "14.5");
    EXPECT_EQ(Global("col"), std::to_string(0x80FF0000u));
    EXPECT_EQ(Global("n"), "0");
}

}  // namespace scene_api_test
