// The game's talk screen and talk layer over recording back-ends: what is listed at which
// priority, in which colour, what a frame draws, the window modes, the backlog and the
// game's Lua names.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "adv/TextLayout.h"
#include "adv/zemzemADV.h"
#include "core/Wipe.h"
#include "support/RecordingTalkBackEnds.h"
#include "support/TalkFixture.h"

namespace talk_screen_test {

using namespace testsupport;

// The archived old_setting.xml of both characters: the picture "sheet" with ext "png" is the
// chara/a/sheet.png the tests find drawn, center_x 150 is subtracted from each slot's x in the
// expected rectangles (701 - 150, 284 - 150, 958 - 150), and height 500 gives the top 720 - 500.
const std::string kOldSetting =
    "<talk><image name=\"sheet\" ext=\"png\" width=\"300\" height=\"500\" center_x=\"150\" side_face_num=\"1\" "
    "face_num=\"1\"/></talk>";

// Each test gets a fresh talk layer over recording back-ends, with two registered characters and a
// scene already begun.
class TalkScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // The registration script gives A and B their folders and the names "Alice" and "Bob" that
        // show up as "string:Alice@0" and "string:Bob@0".
        m_Data.Archive("talk/script/regData.lua",
                       "g_ADVObject:regChara('A', 'chara/a', 'Alice')\n"
                       "g_ADVObject:regChara('B', 'chara/b', 'Bob')\n")
            .Archive("chara/a/old_setting.xml", kOldSetting)
            .Archive("chara/b/old_setting.xml", kOldSetting)
            .Mount();
        // The pictures and the font record into the same m_Drawn, so one frame's draws of both
        // kinds come out in a single list in drawing order.
        m_Pictures = std::make_shared<RecordingPictures>(m_Drawn);
        m_Layer = std::make_unique<zemzemADV>(m_Pictures, std::make_shared<RecordingFont>(m_Drawn),
                                              std::make_shared<InputFunctionLayer>());
        // The layer's layout takes the game's values, on which the expected message place (x 318)
        // and line height depend.
        SetGameMessageLayout(m_Layer->m_Layout);
        // A fatal failure here ends the test before its body runs, so no test uses a half set-up
        // layer.
        ASSERT_TRUE(m_Layer->LateSetUp());
        // Non-owning: the screen belongs to m_Layer and this pointer is only good while m_Layer
        // lives.
        m_Screen = m_Layer->m_Screen.get();
        m_Screen->BeginScene();
    }

    // What an object is: the picture's file, a string's characters, "message:" and its text.
    std::string Describe(const IDrawObject* o) const {
        // A picture is named by the path the recording back-end loaded it from, looked up by the
        // image handle's address.
        if (auto* image = dynamic_cast<const ImageDrawObject*>(o))
            return m_Pictures->PathOf(reinterpret_cast<uintptr_t>(image->Image()));
        std::string text;
        // A string is a container whose TextDrawObject children are joined; any other children add
        // nothing.
        if (auto* group = dynamic_cast<const ContainerDrawObject*>(o))
            for (const auto& c : group->m_Children)
                if (auto* t = dynamic_cast<const TextDrawObject*>(c.get())) text += t->m_Text.c_str();
        // Only the prefix tells a message from a plain string; anything that is neither picture
        // nor string is "other".
        if (dynamic_cast<const SentStringDrawObject*>(o)) return "message:" + text;
        if (dynamic_cast<const StringDrawObject*>(o)) return "string:" + text;
        return "other";
    }
    // The list as "what@priority", in drawing order.
    std::vector<std::string> Listed() const {
        std::vector<std::string> out;
        // For example, right after SetUp this gives the single entry "talk/talksystem.png@3".
        for (const auto& e : m_Layer->m_DrawList->InOrder())
            out.push_back(Describe(e.m_Object.get()) + "@" + std::to_string(e.m_Priority));
        return out;
    }
    bool IsListed(const std::string& what) const {
        for (const auto& l : Listed())
            if (l == what) return true;
        return false;
    }
    // One frame's step pass and draw; the pictures and characters drawn, as "what@priority".
    std::vector<std::string> Frame(bool step = true) {
        // With step false the frame draws the current state without advancing animations or letter
        // reveals.
        if (step) m_Layer->m_DrawList->StepAll(false);
        // Cleared first, so the result and FindDrawn see only this frame's draws.
        m_Drawn.clear();
        m_Layer->Draw();
        std::vector<std::string> out;
        for (const auto& d : m_Drawn)
            out.push_back((d.m_Char ? d.m_Text : m_Pictures->PathOf(d.m_Image)) + "@" + std::to_string(d.m_Priority));
        return out;
    }
    // The first picture drawn from that path; the pointer points into m_Drawn and is only good
    // until the next Frame clears it.
    const stRecordedTalkDraw* FindDrawn(const std::string& path) const {
        for (const auto& d : m_Drawn)
            if (!d.m_Char && m_Pictures->PathOf(d.m_Image) == path) return &d;
        return nullptr;
    }
    // Scans from the end, so this is the last character drawn; a default record if the frame drew
    // none.
    stRecordedTalkDraw LastChar() const {
        for (auto it = m_Drawn.rbegin(); it != m_Drawn.rend(); ++it)
            if (it->m_Char) return *it;
        return {};
    }
    const IDrawObject* Chara(int position) const { return m_Screen->m_Charas[position].get(); }
    // -99 comes back when FindPriority leaves p unchanged.
    int PriorityOf(const IDrawObject* o) const {
        int p = -99;
        m_Layer->m_DrawList->FindPriority(o, p);
        return p;
    }
    // Returns "" on success, otherwise the Lua error text, which is popped so the stack stays
    // balanced across calls.
    std::string RunLua(const std::string& code) {
        lua_State* L = m_Layer->m_Lua;
        if (luaL_dostring(L, code.c_str()) != LUA_OK) {
            std::string e = lua_tostring(L, -1);
            lua_pop(L, 1);
            return e;
        }
        return "";
    }
    // Reads WipePaternNum[name] from the layer's Lua state and pops both the table and the field.
    int WipePattern(const char* name) {
        lua_State* L = m_Layer->m_Lua;
        lua_getglobal(L, "WipePaternNum");
        lua_getfield(L, -1, name);
        const int v = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 2);
        return v;
    }
    using V = std::vector<std::string>;

    TalkData m_Data;
    // Every draw recorded by the pictures and the font since the last Frame.
    std::vector<stRecordedTalkDraw> m_Drawn;
    std::shared_ptr<RecordingPictures> m_Pictures;
    std::unique_ptr<zemzemADV> m_Layer;
    // Non-owning; set in SetUp from m_Layer's screen.
    zemzemADVDrawLayer* m_Screen = nullptr;
};

TEST_F(TalkScreen, LoadsItsPicturesAndStartsWithTheWindow) {
    for (const char* path : {"talk/talksystem.png", "talk/auto.png", "talk/backlog.png", "talk/bg/cutin01.png",
                             "talk/bg/bg02.png", "img/bg/BG_01_b.png"})
        EXPECT_NE(std::find(m_Pictures->m_Loads.begin(), m_Pictures->m_Loads.end(), path), m_Pictures->m_Loads.end())
            << path;
    // Right after SetUp the window is the only listed object, at priority 3.
    EXPECT_EQ(Listed(), (V{"talk/talksystem.png@3"}));
    Frame();
    const auto* window = FindDrawn("talk/talksystem.png");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_Rect.x, 0);
    EXPECT_EQ(window->m_Rect.y, 471);
    EXPECT_EQ(window->m_Rect.w, 1280);
    EXPECT_EQ(window->m_Rect.h, 224);
}

// An inactive character sits at priority 7, tinted 0xFFAAAAAA, with its name hidden; activating it
// moves it to 5, untinted, and lists its name at priority 0.
TEST_F(TalkScreen, AnInactiveCharacterIsDimmedWithoutNameUntilActivated) {
    m_Layer->LuaInactive("A", 2, 0);
    ASSERT_NE(Chara(2), nullptr);
    EXPECT_EQ(PriorityOf(Chara(2)), 7);
    EXPECT_EQ(Chara(2)->GetColor(), 0xFFAAAAAAu);
    EXPECT_FALSE(m_Screen->m_Names[2].m_Shown);
    m_Layer->LuaActive("A", 2, 0);
    EXPECT_EQ(PriorityOf(Chara(2)), 5);
    EXPECT_EQ(Chara(2)->GetColor(), 0xFFFFFFFFu);
    EXPECT_TRUE(IsListed("string:Alice@0"));
    // The entrance: from 20 pixels further out, transparent, to its place over 10 frames.
    for (int i = 0; i < 11; ++i) Frame();
    // After eleven frames the entrance is over: the picture stands at slot 2's x 701 minus
    // center_x 150, which is 551, with top 220 and full alpha.
    const auto* picture = FindDrawn("chara/a/sheet.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->m_Priority, 5);
    EXPECT_EQ(picture->m_Rect.x, 701 - 150);
    EXPECT_EQ(picture->m_Rect.y, 720 - 500);
    EXPECT_EQ(picture->m_Colour, 0xFFFFFFFFu);
}

// Slot 0 enters from the left and slot 3 from the right: in frame i the offset is 20 - 2i pixels
// and the alpha is 255 * i / 10, so frame 5 gives 10 pixels and 127, and frame 10 onwards the
// resting place and 255.
TEST_F(TalkScreen, CharactersSlideInFromTheOuterSideOfTheirHalf) {
    m_Layer->LuaActive("A", 0, 0);
    m_Layer->LuaActive("B", 3, 0);
    std::vector<float> left, right;
    std::vector<uint32_t> alpha;
    for (int i = 0; i < 12; ++i) {
        Frame();
        for (const auto& d : m_Drawn) {
            // Only pictures under chara/ count; x below 400 is the left character and x above 700
            // the right one.
            if (d.m_Char || m_Pictures->PathOf(d.m_Image).rfind("chara/", 0) != 0) continue;
            if (d.m_Rect.x < 400) left.push_back(d.m_Rect.x), alpha.push_back(d.m_Colour >> 24);
            else if (d.m_Rect.x > 700) right.push_back(d.m_Rect.x);
        }
    }
    // Exactly one left draw per frame, so the vector's index is the frame number.
    ASSERT_EQ(left.size(), 12u);
    EXPECT_EQ(left[0], 284 - 150 - 20);
    EXPECT_EQ(left[5], 284 - 150 - 10);
    EXPECT_EQ(left[11], 284 - 150);
    EXPECT_EQ(right[0], 958 - 150 + 20);
    EXPECT_EQ(right[11], 958 - 150);
    EXPECT_EQ(alpha[0], 0u);
    EXPECT_EQ(alpha[5], 127u);
    EXPECT_EQ(alpha[11], 255u);
}

// A two-speaker message lists both names at priority 0, Bob after Alice, so Bob is drawn over
// Alice at the same centre.
TEST_F(TalkScreen, TwoActiveCharactersShowBothNamesAtTheSamePlaceTheLaterOnTop) {
    m_Layer->LuaInactive("A", 0, 0);
    m_Layer->LuaInactive("B", 1, 0);
    m_Layer->ShowMessage({"A", "B"}, "both", -1, {});
    auto listed = Listed();
    const auto a = std::find(listed.begin(), listed.end(), "string:Alice@0");
    const auto b = std::find(listed.begin(), listed.end(), "string:Bob@0");
    ASSERT_NE(a, listed.end());
    ASSERT_NE(b, listed.end());
    EXPECT_LT(a, b);
    Frame();
    // Centred on x 153; names are condensed: "Alice" is five 9-pixel letters wide, "Bob" three.
    float ax = -1, bx = -1, by = -1;
    for (const auto& d : m_Drawn) {
        if (d.m_Text == "A") ax = d.m_Rect.x;
        if (d.m_Text == "B") bx = d.m_Rect.x, by = d.m_Rect.y;
    }
    // Half of 45 is 22.5, rounded down to 22; half of Bob's 27 gives 13; y is 513 plus 12, the
    // ruby height by which a first line sits below its position.
    EXPECT_EQ(ax, 153 - 22);
    EXPECT_EQ(bx, 153 - 13);
    EXPECT_EQ(by, 513 + 12);
}

// A new message removes the old one's letters at once, and the busy answer lasts until the new
// one's last letter is revealed.
TEST_F(TalkScreen, MessagesReplaceEachOtherAtOnceAndTimeTheBusyAnswer) {
    m_Screen->ShowMessage(0, "abcdefghij", 0, 0);
    Frame();
    EXPECT_NE(m_Screen->IsMessageBusy(), 0);
    m_Screen->ShowMessage(0, "xyz", 0, 0);
    auto frame = Frame();
    EXPECT_TRUE(IsListed("message:xyz@1"));
    for (const auto& l : Listed()) EXPECT_EQ(l.find("message:abc"), std::string::npos);
    // Outside auto mode the message is busy until its last letter shows (frame 3).
    int busySteps = 1;
    while (m_Screen->IsMessageBusy() != 0 && busySteps < 100) {
        Frame();
        ++busySteps;
    }
    EXPECT_EQ(busySteps, 4);
    m_Drawn.clear();
    Frame();
    std::string text;
    for (const auto& d : m_Drawn)
        if (d.m_Char) text += d.m_Text;
    EXPECT_EQ(text, "xyz");
    // The letters are half-width, 13 pixels each, so "z" is at 318 + 13 + 13; y 516 is the default
    // message line.
    EXPECT_EQ(LastChar().m_Rect.x, 318 + 26);
    EXPECT_EQ(LastChar().m_Rect.y, 516);
}

// Hiding the window keeps characters, backgrounds, the auto mark and the backlog panel drawn; the
// window, message letters and names disappear until ShowWindow.
TEST_F(TalkScreen, HidingTheWindowHidesNamesTextAndWindowOnly) {
    m_Layer->LuaActive("A", 0, 0);
    m_Screen->DrawBG(3);
    m_Screen->SetAutoIcon(true);
    m_Screen->ShowMessage(0, "hi", 0, 0);
    m_Screen->OpenBacklog();
    m_Screen->HideWindow();
    // Three frames first, so the frame checked is not the first one after the calls.
    for (int i = 0; i < 3; ++i) Frame();
    const V drawn = Frame();
    auto has = [&](const std::string& what) { return std::find(drawn.begin(), drawn.end(), what) != drawn.end(); };
    EXPECT_TRUE(has("chara/a/sheet.png@5"));
    // Background 3 is talk/bg/bg01.png, drawn at priority 12.
    EXPECT_TRUE(has("talk/bg/bg01.png@12"));
    EXPECT_TRUE(has("talk/auto.png@-4"));
    EXPECT_TRUE(has("talk/backlog.png@-10"));
    EXPECT_FALSE(has("talk/talksystem.png@3"));
    EXPECT_FALSE(has("h@1"));
    EXPECT_FALSE(has("A@0"));
    m_Screen->ShowWindow();
    const V again = Frame();
    EXPECT_NE(std::find(again.begin(), again.end(), "h@1"), again.end());
    EXPECT_NE(std::find(again.begin(), again.end(), "A@0"), again.end());
}

// Each valid background is added beside the earlier ones: 0 is the cut-in, 5 is BG_01_b, and 6 and
// -1 add nothing.
TEST_F(TalkScreen, BackgroundsStackAndOnlyZeroToFiveExist) {
    m_Screen->DrawBG(0);
    m_Screen->DrawBG(5);
    m_Screen->DrawBG(6);
    m_Screen->DrawBG(-1);
    EXPECT_EQ(Listed(), (V{"talk/talksystem.png@3", "talk/bg/cutin01.png@12", "img/bg/BG_01_b.png@12"}));
}

// Asking for the mark twice still lists it once; it sits at priority -4 at 1210, 406, and
// switching it off removes it from the list.
TEST_F(TalkScreen, TheAutoMarkComesAndGoes) {
    m_Screen->SetAutoIcon(true);
    m_Screen->SetAutoIcon(true);
    EXPECT_EQ(Listed(), (V{"talk/auto.png@-4", "talk/talksystem.png@3"}));
    Frame();
    const auto* mark = FindDrawn("talk/auto.png");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->m_Rect.x, 1210);
    EXPECT_EQ(mark->m_Rect.y, 406);
    m_Screen->SetAutoIcon(false);
    EXPECT_EQ(Listed(), (V{"talk/talksystem.png@3"}));
}

// Ending mode with 0 frames puts the window at y 445, 261 high, at full alpha at once, and keeps
// the auto mark listed.
TEST_F(TalkScreen, EndingModeShowsItsWindowAtOnceOrFadesItIn) {
    m_Layer->LuaActive("A", 0, 0);
    m_Screen->SetAutoIcon(true);
    m_Screen->SetEndingMode(0);
    EXPECT_EQ(Listed(), (V{"talk/auto.png@-4", "talk/talksystem.png@3"}));
    Frame();
    const auto* window = FindDrawn("talk/talksystem.png");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->m_Rect.y, 445);
    EXPECT_EQ(window->m_Rect.h, 261);
    EXPECT_EQ(window->m_Colour >> 24, 255u);

    // Over 30 frames the alpha in frame i is 255 * i / 30: 0 at 0, 127 at 15 (127.5 rounded down)
    // and 255 at 30.
    m_Screen->SetEndingMode(30);
    std::vector<uint32_t> alpha;
    for (int i = 0; i < 32; ++i) {
        Frame();
        alpha.push_back(FindDrawn("talk/talksystem.png")->m_Colour >> 24);
    }
    EXPECT_EQ(alpha[0], 0u);
    EXPECT_EQ(alpha[15], 127u);
    EXPECT_EQ(alpha[30], 255u);
    // The default mode keeps the ending window and resets the message place.
    m_Layer->LuaSetMessagePos(5, 5);
    m_Screen->SetDefaultMode(0);
    EXPECT_EQ(m_Screen->m_Mode, 0);
    EXPECT_EQ(m_Screen->m_MessageY, 516);
    Frame();
    EXPECT_EQ(FindDrawn("talk/talksystem.png")->m_Rect.y, 445);
}

// EndScene clears everything listed from -12 to 12, the window at 3 and the character at 5 among
// them, and leaves the message not busy.
TEST_F(TalkScreen, EndingASceneClearsOnlyItsBand) {
    m_Layer->LuaActive("A", 0, 0);
    m_Layer->LuaDrawImage(20, "talk/pic.png", CADVPoint(), CADVRect(0, 0, 4, 4), false);
    m_Layer->LuaDrawImage(-13, "talk/pic.png", CADVPoint(), CADVRect(0, 0, 4, 4), false);
    m_Screen->ShowMessage(0, "x", 0, 0);
    m_Layer->EndScene();
    // Kept: pictures a script placed outside -12..12 stay.
    EXPECT_EQ(Listed(), (V{"talk/pic.png@-13", "talk/pic.png@20"}));
    EXPECT_EQ(m_Screen->IsMessageBusy(), 0);
}

// Backlog tests, starting from the same talk screen.
class Backlog : public TalkScreen {
protected:
    // n records, newest first: "nK" and "tK" with K from 0 (the newest).
    void Fill(int n) {
        // Records are added oldest first, so the last one added, "n0" and "t0", is the newest.
        for (int k = n - 1; k >= 0; --k)
            m_Layer->AddBacklog({"n" + std::to_string(k), "", "t" + std::to_string(k), 0, 0, -1});
        m_Screen->OpenBacklog();
        m_Screen->RefreshBacklog();
    }
    // The rows as "y:text" of each laid-out line's first line, sorted.
    V Rows() {
        Frame();
        V out;
        for (const auto& e : m_Layer->m_DrawList->InOrder()) {
            if (e.m_Priority != -12) continue;
            auto* s = dynamic_cast<const StringDrawObject*>(e.m_Object.get());
            if (!s) continue;
            float y = -1;
            std::string text;
            for (const auto& c : s->m_Children)
                if (auto* t = dynamic_cast<const TextDrawObject*>(c.get())) {
                    if (y < 0) y = t->m_Rect.y;
                    text += t->m_Text.c_str();
                }
            out.push_back(std::to_string(static_cast<int>(y)) + ":" + text);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // The arrows are pictures at priority -10: y 35 is the top arrow and y 658 the bottom one.
    bool ArrowShown(bool top) {
        Frame();
        for (const auto& d : m_Drawn)
            if (!d.m_Char && d.m_Priority == -10 && d.m_Rect.y == (top ? 35 : 658)) return true;
        return false;
    }
};

// With two records the newest takes the bottom row (501), the next the one above (303), and
// neither arrow shows.
TEST_F(Backlog, TwoRecordsFillTheBottomRowsWithoutArrows) {
    Fill(2);
    // Each row's first line sits one ruby height below its row.
    EXPECT_EQ(Rows(), (V{"303:n1", "303:t1", "501:n0", "501:t0"}));
    EXPECT_FALSE(ArrowShown(true));
    EXPECT_FALSE(ArrowShown(false));
    const V listed = Listed();
    // Filling the backlog lists its panel only once.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "talk/backlog.png@-10"), 1);
}

// Twenty records, three rows a page: the cursor runs from 0 (newest) to 17 (20 - 3) and stops
// there however often it scrolls.
TEST_F(Backlog, ScrollingReachesTheOldestRecordAndStops) {
    Fill(20);
    EXPECT_TRUE(ArrowShown(true));
    EXPECT_FALSE(ArrowShown(false));
    m_Screen->ScrollBacklog(true);  // newer at the newest: nothing
    EXPECT_EQ(m_Screen->m_BacklogCursor, 0);
    for (int i = 0; i < 30; ++i) m_Screen->ScrollBacklog(false);
    EXPECT_EQ(m_Screen->m_BacklogCursor, 17);
    // Scrolling alone does not rebuild the rows; after the refresh the page shows records 19, 18
    // and 17, the oldest at the top.
    m_Screen->RefreshBacklog();
    EXPECT_EQ(Rows(), (V{"105:n19", "105:t19", "303:n18", "303:t18", "501:n17", "501:t17"}));
    EXPECT_FALSE(ArrowShown(true));
    EXPECT_TRUE(ArrowShown(false));
}

// Rows are keyed by the y of their characters; three records give three rows.
TEST_F(Backlog, RowColoursMarkTheNewestAndTheOldest) {
    Fill(3);
    Frame();
    std::map<float, std::vector<uint32_t>> byRow;
    for (const auto& d : m_Drawn)
        if (d.m_Char && d.m_Priority == -12) byRow[d.m_Rect.y].push_back(d.m_Colour);
    ASSERT_EQ(byRow.size(), 3u);
    // Newest (bottom): name 0xFFFFF0F0 then text 0xFFF0F0F0; oldest (top) both 0xFFF0F0F0.
    EXPECT_EQ(byRow[501].front(), 0xFFFFF0F0u);
    EXPECT_EQ(byRow[501].back(), 0xFFF0F0F0u);
    // The middle row's name is plain white, unlike the newest and the oldest rows.
    EXPECT_EQ(byRow[303].front(), 0xFFFFFFFFu);
    EXPECT_EQ(byRow[105].front(), 0xFFF0F0F0u);
}

// A record without a name or without a text lists just one string, so two records give two strings
// at -12.
TEST_F(Backlog, ARecordWithoutNameOrTextShowsOnlyWhatItHas) {
    m_Layer->AddBacklog({"", "", "only text", 0, 0, -1});
    m_Layer->AddBacklog({"only name", "", "", 0, 0, -1});
    m_Screen->OpenBacklog();
    m_Screen->RefreshBacklog();
    size_t strings = 0;
    for (const auto& l : Listed())
        if (l.rfind("string:", 0) == 0) ++strings;
    EXPECT_EQ(strings, 2u);
    EXPECT_TRUE(IsListed("string:only text@-12"));
    EXPECT_TRUE(IsListed("string:only name@-12"));
    // Closing drops the rows from the list at once.
    m_Screen->CloseBacklog();
    EXPECT_FALSE(IsListed("string:only text@-12"));
    Frame();  // the panel, set deleted, goes at the next step pass
    EXPECT_FALSE(IsListed("talk/backlog.png@-10"));
}

// The game's Lua object names work: setMessagePos moves the next message's letters to 100, 200,
// and resetMessagePos puts x back to 318.
TEST_F(TalkScreen, GameLuaNames) {
    EXPECT_EQ(RunLua("g_QuellmoorADVObject:setMessagePos(100, 200)"), "");
    m_Screen->ShowMessage(0, "q", 0, 0);
    Frame();
    // The second frame is needed because the single letter is revealed one step in.
    Frame();
    EXPECT_EQ(LastChar().m_Text, "q");
    EXPECT_EQ(LastChar().m_Rect.x, 100);
    EXPECT_EQ(LastChar().m_Rect.y, 200);
    EXPECT_EQ(RunLua("g_QuellmoorADVObject:resetMessagePos()"), "");
    EXPECT_EQ(m_Screen->m_MessageX, 318);

    // The pattern is set to 2 first, so the change to Blank's 18 is visible.
    g_WipeManager.WipeSet(2);
    EXPECT_EQ(RunLua("cWipeManagerObj:WipeSet(WipePaternNum.Blank)"), "");
    EXPECT_EQ(g_WipeManager.m_Pattern, 18);
    EXPECT_EQ(WipePattern("LeftBlind_White"), 10);
    // Patterns outside the wipe's table are ignored.
    EXPECT_EQ(RunLua("cWipeManagerObj:WipeSet(19) cWipeManagerObj:WipeSet(-1) cWipeManagerObj:WipeSet(99999)"), "");
    EXPECT_EQ(g_WipeManager.m_Pattern, 18);
    // Out-of-range arguments to CreateEffect must run without a Lua error.
    EXPECT_EQ(RunLua("cCharacterManagerObj:CreateEffect(0, 0, -5, 0, 0, 0, 255, 0, 1, 0, 0)\n"
                     "cCharacterManagerObj:CreateEffect(0, 0, 100000, 0, 0, 0, 255, 0, 1, 0, 0)"),
              "");
    // setEndingMode sets mode 1 and setDefaultMode puts it back to 0.
    EXPECT_EQ(RunLua("g_QuellmoorADVObject:setEndingMode(0)"), "");
    EXPECT_EQ(m_Screen->m_Mode, 1);
    EXPECT_EQ(RunLua("g_QuellmoorADVObject:setDefaultMode(0)"), "");
    EXPECT_EQ(m_Screen->m_Mode, 0);
}

}  // namespace talk_screen_test
