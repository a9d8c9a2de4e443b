// The scenario table and the scene run model, frame by frame.
#include <gtest/gtest.h>

#include <string>

#include "adv/ADVManager.h"
#include "framework/input/Input.h"
#include "framework/input/KeyMap.h"
#include "frontend/KeyMap.h"
#include "support/TalkFixture.h"

namespace scene_run_test {

using namespace testsupport;

// Every fixture scene, and the SceneRunHide scenes, are archived and requested under this one
// path.
const char kRunScene[] = "talk/script/scenario/t.lua";

// A scene script on a fresh host with the character "A" registered; frames counted from the
// scene's first update (frame 1).
class SceneRun : public ::testing::Test {
protected:
    // Prefixes the code with a local g bound to g_ADVObject, mounts the archive, registers "A"
    // before the script is requested, then runs the first update, so m_Frame reads 1 once Start
    // returns.
    void Start(const std::string& code) {
        m_Data.Archive(kRunScene, "local g = g_ADVObject\n" + code);
        m_Data.Mount();
        m_Layer = m_Data.MakeLayer();
        // An ASSERT inside a void helper returns only from Start, so a failure here still lets the
        // test body run on.
        ASSERT_NE(m_Layer->m_Lua, nullptr);
        m_Layer->m_Charas["A"] = stCharaEntry{"A", "<tume>Alice</tume>", {}, {}};
        m_Layer->RequestScript(kRunScene);
        Frame();
    }
    // m_Frame counts updates since Start, which the tests compare against frame numbers such as
    // call + 61.
    void Frame() {
        m_Layer->Update();
        ++m_Frame;
    }
    // Runs up to and including frame n.
    void FrameTo(int n) {
        while (m_Frame < n) Frame();
    }
    // A key pressed in the next frame and released in the frame after.
    void Tap(int key) {
        SetKey(key, true);
        Frame();
        SetKey(key, false);
        Frame();
    }
    // Reads a Lua global as text; the tests expect "nil" for one the script has not set yet.
    std::string Global(const char* name) { return LuaGlobalText(m_Layer->m_Lua, name); }

    TalkData m_Data;
    std::unique_ptr<TestTalkLayer> m_Layer;
    int m_Frame = 0;
};

// Several numbers share a script (17 and 31, 18 and 32). 24 maps to a path with an empty name,
// whose load fails on the first update.
TEST(TalkScenarioTable, NumbersToScripts) {
    TalkData data;
    data.Mount();
    ADVManager manager;
    // With no layer yet, the manager does not report itself finished.
    EXPECT_FALSE(manager.IsFinished());  // no layer yet
    manager.m_Layer = data.MakeLayer();
    struct {
        int n;
        const char* path;
    } rows[] = {
        {17, "talk/script/scenario/talk_06_event02.lua"}, {31, "talk/script/scenario/talk_06_event02.lua"},
        {18, "talk/script/scenario/talk_06_event03.lua"}, {32, "talk/script/scenario/talk_06_event03.lua"},
        {0, "talk/script/scenario/talk_00_opening.lua"},  {30, "talk/script/scenario/talk_01_02_event.lua"},
        {24, "talk/script/scenario/.lua"},
    };
    // Each number is started without an update in between, so only the path and the unfinished
    // flag are checked here.
    for (const auto& row : rows) {
        manager.StartScenario(row.n);
        EXPECT_EQ(manager.m_Layer->m_ScenarioPath, row.path) << row.n;
        EXPECT_FALSE(manager.IsFinished());
    }
    // 24's script is missing: finished on the first update, with the loader's message.
    testing::internal::CaptureStdout();
    manager.Update();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: cannot fopen talk/script/scenario/.lua: No such file or directory\n");
    EXPECT_TRUE(manager.IsFinished());
    // The scene is ended first, so the ignored numbers below are tried from a finished state: each
    // leaves it finished, requests nothing and keeps 24's path.
    manager.EndScene();
    for (int ignored : {26, 29, -1, 33}) {
        manager.StartScenario(ignored);
        EXPECT_TRUE(manager.IsFinished()) << ignored;
        EXPECT_FALSE(manager.m_Layer->m_StartRequested) << ignored;
        EXPECT_EQ(manager.m_Layer->m_ScenarioPath, "talk/script/scenario/.lua");
    }
    // Shutdown drops the layer, which the null check confirms.
    manager.Shutdown();
    EXPECT_EQ(manager.m_Layer, nullptr);
}

// While the screen is busy, Decide ends the auto mode without advancing (step stays nil) and sends
// only "auto 0" to the screen. Once nothing is busy, Decide advances to step = 1.
TEST_F(SceneRun, DecideOnBusyMessageHurriesAndEndsAutoThenAdvances) {
    Start("g:active('A', 0) g:message('A', 'one') step = 1 g:message('A', 'two') step = 2");
    m_Layer->m_Layout.m_Auto = true;
    m_Layer->m_AutoOffAtSceneEnd = true;
    m_Layer->m_Screen->m_Busy = 1;
    // Clears the screen calls made so far, so the next Take holds only what the tap produced.
    m_Layer->m_Screen->Take();
    Tap(KEY_DECIDE);
    EXPECT_EQ(Global("step"), "nil");
    EXPECT_FALSE(m_Layer->m_Layout.m_Auto);
    EXPECT_EQ(m_Layer->m_Screen->Take(), std::vector<std::string>{"auto 0"});
    m_Layer->m_Screen->m_Busy = 0;
    Tap(KEY_DECIDE);
    EXPECT_EQ(Global("step"), "1");
}

// Ctrl is held from before Start. Counting from frame 2, n changes at frames 10, 15, 20 and 25 and
// records no voice.
TEST_F(SceneRun, FastForwardAdvancesEveryFiveFramesWithoutVoices) {
    SetKey(KEY_LCTRL, true);
    Start("g:active('A', 0) for i = 1, 20 do n = i g:messageWithVoice('A', 'x', i) end");
    std::vector<int> advancedAt;
    std::string last = Global("n");
    for (int f = 2; f <= 26; ++f) {
        Frame();
        if (Global("n") != last) advancedAt.push_back(m_Frame), last = Global("n");
    }
    EXPECT_EQ(advancedAt, (std::vector<int>{10, 15, 20, 25}));
    EXPECT_TRUE(m_Layer->m_Voices.empty());
    // Released, a voiced line plays its voice.
    SetKey(KEY_LCTRL, false);
    Frame();
    Tap(KEY_DECIDE);
    EXPECT_EQ(m_Layer->m_Voices, std::vector<std::string>{"A_6"});
}

// wait(60) ends on the Decide release in frame 12, and waitMust is called in that same frame.
// Neither the second Decide nor held Ctrl shortens it: b is still nil at frame 72 and set at frame
// 73, which is call + 61.
TEST_F(SceneRun, WaitIsCutByDecideButWaitMustIsNot) {
    Start("g:wait(60) a = 1 g:waitMust(60) b = 1 g:wait(1)");
    FrameTo(10);
    Tap(KEY_DECIDE);  // frame 11 pressed, 12 released
    EXPECT_EQ(Global("a"), "1");  // went on in frame 12
    const int call = 12;
    FrameTo(20);
    Tap(KEY_DECIDE);
    SetKey(KEY_LCTRL, true);
    FrameTo(call + 60);
    EXPECT_EQ(Global("b"), "nil");
    Frame();
    EXPECT_EQ(m_Frame, call + 61);
    EXPECT_EQ(Global("b"), "1");
}

TEST(SceneRunHide, GuardThenFreeze) {
    for (const auto& [pressAt, hides] : {std::pair{31, false}, std::pair{32, true}}) {
        TalkData data;
        data.Archive(kRunScene, "g_ADVObject:wait(1000)");
        data.Mount();
        auto layer = data.MakeLayer();
        layer->RequestScript(kRunScene);
        for (int f = 1; f < pressAt; ++f) layer->Update();
        SetKey(KEY_I, true);
        layer->Update();
        SetKey(KEY_I, false);
        EXPECT_EQ(layer->m_WindowHidden, hides) << pressAt;
        if (!hides) continue;
        // While hidden, ten updates leave the wait count unchanged. The Decide update only shows
        // the window again, and the wait resumes one frame later (frames - 1).
        const int frames = layer->m_WaitFrames;
        for (int f = 0; f < 10; ++f) layer->Update();
        EXPECT_EQ(layer->m_WaitFrames, frames);  // the scene stands still
        SetKey(KEY_DECIDE, true);
        layer->Update();
        SetKey(KEY_DECIDE, false);
        EXPECT_FALSE(layer->m_WindowHidden);
        layer->Update();
        EXPECT_EQ(layer->m_WaitFrames, frames - 1);
    }
}

// Start's frame has already played BGM 1. Escape runs the rest of the script within the tap: of
// BGM 2 and 3 only 3 is played, and the choice is answered 0.
TEST_F(SceneRun, SkipRemembersTheLastMusicAndAnswersChoicesWithZero) {
    Start("g:changeBGM(1) g:active('A', 0) g:message('A', 'x') g:changeBGM(2) g:wait(50) g:changeBGM(3)\n"
          "g:setSelectMessage({'a', 'b'}) r = g:getSelectResult() g:message('A', 'y') done = 1");
    EXPECT_EQ(m_Layer->m_Music, std::vector<int>{1});
    m_Layer->m_Screen->Take();
    Tap(KEY_ESCAPE);
    EXPECT_EQ(m_Layer->m_Music, (std::vector<int>{1, 3}));
    EXPECT_EQ(Global("r"), "0");
    EXPECT_EQ(Global("done"), "1");
    EXPECT_TRUE(m_Layer->IsFinished());
    // Nothing was shown while skipping.
    for (const auto& call : m_Layer->m_Screen->Take()) EXPECT_EQ(call.rfind("message", 0), std::string::npos) << call;
}

TEST_F(SceneRun, SkipOfAScriptThatNeverEndsIsCapped) {
    Start("while true do g:wait(1) end");
    testing::internal::CaptureStdout();
    Tap(KEY_ESCAPE);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(m_Layer->IsFinished());
    EXPECT_NE(out.find("100000"), std::string::npos) << out;
}

// The test checks each state's use of Up and Cancel through m_State and the recorded screen calls.
TEST_F(SceneRun, UpAndCancelServeTwoActionsEach) {
    Start("g:active('A', 0) g:message('A', 'x') g:setSelectMessage({'a', 'b', 'c'}) r = g:getSelectResult()\n"
          "g:message('A', 'y')");
    FrameTo(40);
    m_Layer->m_Screen->Take();
    Tap(KEY_UP);  // message state: the backlog opens
    EXPECT_EQ(m_Layer->m_State, SCENE_BACKLOG);
    Tap(KEY_UP);  // in the backlog it scrolls; the backlog action does not close it
    EXPECT_EQ(m_Layer->m_State, SCENE_BACKLOG);
    Tap(KEY_CANCEL);  // cancel closes it
    EXPECT_EQ(m_Layer->m_State, SCENE_MESSAGE);
    EXPECT_EQ(m_Layer->m_Screen->Take(),
              (std::vector<std::string>{"backlog open", "backlog scroll 0", "backlog close"}));
    Tap(KEY_CANCEL);  // in the message state it hides the window
    EXPECT_TRUE(m_Layer->m_WindowHidden);
    Tap(KEY_DECIDE);
    EXPECT_FALSE(m_Layer->m_WindowHidden);
    Tap(KEY_DECIDE);
    EXPECT_EQ(m_Layer->m_State, SCENE_CHOICE);
    // With three entries, Up from no selection lands on index 2, and Down from 2 wraps to 0, which
    // Decide then returns as r = 0.
    Tap(KEY_UP);  // in a choice it moves the cursor (to the last entry) and opens nothing
    EXPECT_EQ(m_Layer->m_State, SCENE_CHOICE);
    EXPECT_EQ(m_Layer->m_Cursor, 2);
    Tap(KEY_DOWN);
    EXPECT_EQ(m_Layer->m_Cursor, 0);
    Tap(KEY_DECIDE);
    EXPECT_EQ(Global("r"), "0");
}

// Up at a talk spot starts its scene while the key is still down: the scene takes that press
// as held, so the backlog stays shut until up is pressed again.
TEST_F(SceneRun, UpHeldFromThePressThatStartedTheSceneOpensNoBacklog) {
    // Up is down before Start. Only a release, followed by a fresh press, opens the backlog.
    SetKey(KEY_UP, true);
    Start("g:active('A', 0) g:message('A', 'x') g:message('A', 'y')");
    FrameTo(40);
    EXPECT_EQ(m_Layer->m_State, SCENE_MESSAGE);
    SetKey(KEY_UP, false);
    Frame();
    Tap(KEY_UP);
    EXPECT_EQ(m_Layer->m_State, SCENE_BACKLOG);
}

// Holding Ctrl through frame 30 never passes the first message after stopFast. Releasing it for
// one frame and pressing again does pass it.
TEST_F(SceneRun, StopFastHoldsUntilReleased) {
    Start("g:active('A', 0) g:stopFast() g:message('A', 'x') step = 1 g:message('A', 'y')");
    SetKey(KEY_LCTRL, true);
    FrameTo(30);
    EXPECT_EQ(Global("step"), "nil");
    SetKey(KEY_LCTRL, false);
    Frame();
    SetKey(KEY_LCTRL, true);
    Frame();
    EXPECT_EQ(Global("step"), "1");
}

// EndScene resets the letter wait from 2 to 4 and clears the auto mode, backlog, mirror map and
// slots, while Lua globals such as keep survive.
TEST_F(SceneRun, EndSceneClearsTheSceneAndKeepsTheState) {
    Start("g:active('A', 1) g:setMirror(1, true) g:setAutoMode(true, 2) keep = 'kept' g:message('A', 'x')");
    EXPECT_EQ(m_Layer->m_Layout.m_LetterWait, 2);
    EXPECT_EQ(m_Layer->m_Backlog.size(), 1u);
    m_Layer->EndScene();
    EXPECT_TRUE(m_Layer->IsFinished());
    EXPECT_EQ(m_Layer->m_Layout.m_LetterWait, 4);
    EXPECT_FALSE(m_Layer->m_Layout.m_Auto);
    EXPECT_TRUE(m_Layer->m_Backlog.empty());
    EXPECT_TRUE(m_Layer->m_MirrorMap.empty());
    EXPECT_EQ(m_Layer->FindSlot("A"), -1);
    EXPECT_EQ(m_Layer->m_Slots[1].m_Face, -1);
    EXPECT_EQ(Global("keep"), "kept");
}

// In forced auto, Decide is ignored while busy. With nothing busy, each frame advances one
// message: step is 1 after one frame and 2 after the next.
TEST_F(SceneRun, ForcedAutoGoesOnByItselfWhenNothingIsBusy) {
    Start("g:active('A', 0) g:setAutoMode(true) g:message('A', 'one') step = 1 g:message('A', 'two') step = 2");
    EXPECT_EQ(m_Layer->m_State, SCENE_FORCED_AUTO);
    m_Layer->m_Screen->m_Busy = 1;
    Tap(KEY_DECIDE);  // no input in forced auto
    EXPECT_EQ(Global("step"), "nil");
    m_Layer->m_Screen->m_Busy = 0;
    Frame();
    EXPECT_EQ(Global("step"), "1");
    Frame();
    EXPECT_EQ(Global("step"), "2");
}

// Decide with nothing selected returns nothing. Two Downs select index 1, and each move and the
// decision record sound 0.
TEST_F(SceneRun, ChoiceNeedsASelectionBeforeDecide) {
    Start("g:setSelectMessage({'a', 'b'}) r = g:getSelectResult()");
    Tap(KEY_DECIDE);
    EXPECT_EQ(Global("r"), "nil");
    Tap(KEY_DOWN);
    Tap(KEY_DOWN);
    Tap(KEY_DECIDE);
    EXPECT_EQ(Global("r"), "1");
    EXPECT_EQ(m_Layer->m_Sounds, (std::vector<int>{0, 0, 0}));  // two moves and the decision
}

// Nothing binds the reload action in the game; bound here, it restarts the scene from its
// beginning on a fresh state.
TEST_F(SceneRun, ReloadRestartsTheSceneOnAFreshState) {
    // The reload action is bound here to 0x13. After the tap, marker is gone and runs is 1 again,
    // showing a fresh Lua state. The restarted wait(1000) has already had one update, leaving 999.
    Start("runs = (runs or 0) + 1 extra = 1 g:wait(1000)");
    m_Layer->m_Input->AddKey(TALK_RELOAD, 0x13);
    EXPECT_EQ(Global("runs"), "1");
    lua_pushinteger(m_Layer->m_Lua, 5);
    lua_setglobal(m_Layer->m_Lua, "marker");
    Tap(0x13);
    EXPECT_EQ(Global("marker"), "nil");
    EXPECT_EQ(Global("runs"), "1");
    EXPECT_EQ(m_Layer->m_WaitFrames, 999);
    EXPECT_FALSE(m_Layer->IsFinished());
}

// Changes the global g_KeyMap, which the closing SetDefaultKeyMap restores for later tests.
TEST(TalkKeyConfig, RebindingChangesTheTalkKeysAndKeepsTheFixedOnes) {
    SetDefaultKeyMap();
    ADVManager manager;
    manager.m_Input = std::make_shared<InputFunctionLayer>();
    g_KeyMap[0].m_KeyCodes[BTN_DECIDE] = 0x1C;  // Enter
    manager.ApplyKeyConfig();
    // Releases all keys and updates first, so the press is seen as new. It then reads the pressed
    // bit for the action and releases again.
    auto pressed = [&](int key, int action) {
        ReleaseAllKeys();
        manager.m_Input->Update();
        SetKey(key, true);
        manager.m_Input->Update();
        const bool on = manager.m_Input->Check(action, TALK_BIT_PRESSED);
        ReleaseAllKeys();
        return on;
    };
    EXPECT_TRUE(pressed(0x1C, TALK_DECIDE));
    // After rebinding, the default Decide key no longer fires TALK_DECIDE, while the fixed keys
    // below keep their actions.
    EXPECT_FALSE(pressed(KEY_DECIDE, TALK_DECIDE));
    const std::pair<int, int> fixed[] = {{KEY_LCTRL, TALK_FAST}, {0x9D, TALK_FAST},     {KEY_I, TALK_HIDE},
                                         {KEY_ESCAPE, TALK_SKIP}, {KEY_SPACE, TALK_AUTO}, {KEY_UP, TALK_BACKLOG}};
    for (const auto& [key, action] : fixed)
        EXPECT_TRUE(pressed(key, action)) << key;
    SetDefaultKeyMap();
}

}  // namespace scene_run_test
