// The talk strip's messages: who gets the strip when two want it, how long a message holds it
// and when it goes, where a placement starts, the random speakers by world, the idle chatter's
// timing, message 25 once a run, and the messages that must give the strip back (no script,
// a second message 25, removed while running).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "framework/sound/SeCooldown.h"
#include "framework/util/Random.h"
#include "game/ObjectCreators.h"
#include "gimmicks/ShortMessage.h"
#include "gimmicks/events/MessageScripts.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/ObjectSandbox.h"
#include "support/StageBuilder.h"

namespace message_test {

using testsupport::cObjectSandbox;

class cListeningHeroine : public cPlayerBase {
public:
    void PlayVoice(int event) override { m_Voices.push_back(event); }
    std::vector<int> m_Voices;
};

constexpr const char* kRoom =
    "name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\ngrid\n"
    "..........\n"
    "..........\n"
    "##########\n";

stTalkStrip& Strip() { return g_StageScene.m_TalkStrip; }

class MessageTest : public ::testing::Test {
protected:
    cListeningHeroine m_Heroine;
    cObjectSandbox m_Objects;

    void SetUp() override {
        Reset();
        SeedRandom(7);
    }
    // Everything but the random generator back to the start.
    void Reset() {
        InstallObjectCreators();
        SetPlayerBase(&m_Heroine);
        ASSERT_TRUE(m_Objects.Load(kRoom));
        Strip() = stTalkStrip{};
        g_StageScene.ResetMessageWindows();
        g_StageScene.m_Message25Shown = 0;
        g_StageScene.m_State = STAGE_PLAY;
        g_Camera.m_X = g_Camera.m_Y = 0.0f;
        g_Boss.reset();
        g_WorldNo = 1;
        g_FreezeFrames = 0;
        std::fill(std::begin(g_SeCooldown), std::end(g_SeCooldown), 0);
        m_Heroine.m_PrevX = m_Heroine.m_X = 200.0f;
        m_Heroine.m_PrevY = m_Heroine.m_Y = 300.0f;
        m_Heroine.m_Hp = 10;
    }
    void TearDown() override {
        g_CharacterManager.m_StageObjects.clear();
        SetPlayerBase(nullptr);
    }

    // Made as a stage file or the stage scene makes it: the id, the reaches and the opening
    // sound's flag; active at once.
    ShortMessageObj* Place(int id, float x, float y, int reachX = 0, int reachY = 0, float silent = 0.0f) {
        const size_t before = g_CharacterManager.m_StageObjects.size();
        g_CharacterManager.SpawnObject(SHORT_MESSAGE_KIND, x, y, id, 0.0f, 0.0f, 0.0f, reachX, 0, 0, reachY, 0, 0,
                                       silent, 0.0f, 0.0f, 0.0f, 1.0f);
        if (g_CharacterManager.m_StageObjects.size() == before) return nullptr;
        return dynamic_cast<ShortMessageObj*>(g_CharacterManager.m_StageObjects.back().get());
    }
    // Near the heroine, with a reach of 100 each way.
    ShortMessageObj* PlaceNear(int id) { return Place(id, 200.0f, 300.0f, 100, 100); }

    // The play frame's object passes, then the draw pass.
    void Frame() {
        m_Objects.Frame();
        for (auto& o : g_CharacterManager.m_StageObjects) {
            if (!o->m_Active) continue;
            ++o->m_AnimTimer;
            o->Draw();
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    static bool Present(const ShortMessageObj* m) {
        for (auto& o : g_CharacterManager.m_StageObjects)
            if (o.get() == m) return true;
        return false;
    }
};

int Sum(int id) {
    const stMessageScript& s = *FindMessageScript(id);
    int n = 0;
    for (int i = 0; i < s.count; ++i) n += s.lines[i].frames;
    return n;
}

// The strip goes to the first message triggered; the other waits and starts on the first frame
// after the first one ends, whatever the first one was.
TEST_F(MessageTest, TheSecondMessageStartsTheFrameAfterTheFirstEnds) {
    struct Case {
        const char* name;
        int first, second;
        int shown25;
        int startsAt;
    };
    const Case cases[] = {
        {"one line of 290", 14, 15, 0, 1 + 290 + 1},
        {"five lines", 8, 15, 0, 1 + 1250 + 1},
        {"message 25 the first time", 25, 15, 0, 1 + Sum(25) + 1},
        {"message 25 again in the run", 25, 15, 1, 2},
        {"an id without a script", 50, 15, 0, 2},
        {"an id above the random ones", 105, 15, 0, 2},
        {"a placed random message waits too", 14, 101, 0, 1 + 290 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_StageScene.m_Message25Shown = c.shown25;
        ShortMessageObj* first = PlaceNear(c.first);
        ShortMessageObj* second = PlaceNear(c.second);
        ASSERT_TRUE(first && second);
        Frame();
        EXPECT_EQ(second->m_State, 0);
        EXPECT_TRUE(second->m_Triggered);
        int startedAt = 0;
        for (int f = 2; f <= 3000 && !startedAt; ++f) {
            Frame();
            if (second->m_State == 1) startedAt = f;
        }
        EXPECT_EQ(startedAt, c.startsAt);
        EXPECT_TRUE(Strip().m_Locked);
        if (c.first == 25) {
            EXPECT_EQ(g_StageScene.m_Message25Shown, 1);
        }
        g_CharacterManager.m_StageObjects.clear();
    }
}

TEST_F(MessageTest, APostedMessageIsNotMadeWhileTheStripIsHeld) {
    PlaceNear(14);
    Frame();
    ASSERT_TRUE(Strip().m_Locked);
    EXPECT_EQ(Place(102, 200.0f, 300.0f), nullptr);
    Frames(290);
    ASSERT_FALSE(Strip().m_Locked);
    EXPECT_NE(Place(102, 200.0f, 300.0f), nullptr);
}

// Five lines of 290, 240, 240, 240 and 240 frames: each line starts when the last one has run
// out, the heroine's voices 20 frames into her lines, the strip free after exactly 1250 frames
// and the object gone 120 frames later.
TEST_F(MessageTest, MessageEightHoldsTheStripForItsLinesThenCloses) {
    ShortMessageObj* m = PlaceNear(8);
    std::vector<int> lineStarts, voiceFrames;
    int locked = 0, lastFrame = 0, line = -1;
    size_t voices = 0;
    for (int f = 1; f <= 1500 && Present(m); ++f) {
        Frame();
        lastFrame = f;
        if (Strip().m_Locked) ++locked;
        if (Present(m) && m->m_State == 1 && m->m_LineIndex != line) {
            line = m->m_LineIndex;
            lineStarts.push_back(f);
        }
        if (m_Heroine.m_Voices.size() != voices) {
            voices = m_Heroine.m_Voices.size();
            voiceFrames.push_back(f);
        }
    }
    EXPECT_EQ(locked, 1250);
    EXPECT_EQ(lineStarts, (std::vector<int>{1, 291, 531, 771, 1011}));
    EXPECT_EQ(m_Heroine.m_Voices, (std::vector<int>{89, 76}));
    EXPECT_EQ(voiceFrames, (std::vector<int>{771 + 20, 1011 + 20}));
    EXPECT_EQ(lastFrame, 1251 + 120);
}

TEST_F(MessageTest, LinesFillTheirSlotsAndTheNewLineFadesIn) {
    ShortMessageObj* m = PlaceNear(0);
    Frame();
    EXPECT_EQ(Strip().m_Speaker[0], 1);
    EXPECT_EQ(Strip().m_LineWidth[0], 80.0f);
    EXPECT_EQ(Strip().m_LineWidth[1], 80.0f);
    EXPECT_EQ(m->m_TextX, 115);
    Strip().m_TextAlpha[1] = 200;
    Frames(290);
    EXPECT_EQ(Strip().m_LineIndex, 1);
    EXPECT_EQ(Strip().m_Speaker[1], 3);
    EXPECT_EQ(Strip().m_TextAlpha[1], 0);
}

TEST_F(MessageTest, NameBarsFollowTheScript) {
    struct Case {
        int id;
        std::vector<float> byLine;  // the bar length while each line shows
    };
    const Case cases[] = {
        {4, {100, 100, 100}},
        {21, {80, 80, 100}},
        {20, {80, 80, 80, 80, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SetUp();
        ShortMessageObj* m = PlaceNear(c.id);
        std::vector<float> seen;
        int line = -1;
        for (int f = 0; f < 3000 && m->m_State != 2; ++f) {
            Frame();
            if (m->m_State == 1 && m->m_LineIndex != line) {
                line = m->m_LineIndex;
                seen.push_back(Strip().m_LineWidth[0]);
                EXPECT_EQ(Strip().m_LineWidth[0], Strip().m_LineWidth[1]);
            }
        }
        EXPECT_EQ(seen, c.byLine);
        g_CharacterManager.m_StageObjects.clear();
    }
}

// A placement with no reach triggers on screen with margins around the view; one with a reach
// triggers within it, inclusive.
TEST_F(MessageTest, WhereAPlacementTriggers) {
    struct Case {
        const char* name;
        int reachX, reachY;
        float x, y;  // the placement; the camera is at (1000, 0), the heroine at (200, 300)
        bool triggers;
    };
    const Case cases[] = {
        {"121 px left of the view", 0, 0, 1000 - 121, 300, false},
        {"120 px left of the view", 0, 0, 1000 - 120, 300, true},
        {"100 px left of the view", 0, 0, 1000 - 100, 300, true},
        {"1197 px from the view's left", 0, 0, 1000 + 1197, 300, true},
        {"1198 px from the view's left", 0, 0, 1000 + 1198, 300, false},
        {"at both reaches", 100, 50, 300, 350, true},
        {"one past the horizontal reach", 100, 50, 301, 300, false},
        {"one past the vertical reach", 100, 50, 200, 351, false},
        {"no vertical reach, level with her", 100, 0, 290, 300, true},
        {"no vertical reach, 1 px off", 100, 0, 200, 301, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_Camera.m_X = 1000.0f;
        ShortMessageObj* m = Place(3, c.x, c.y, c.reachX, c.reachY);
        Frame();
        EXPECT_EQ(m->m_Triggered != 0, c.triggers);
        EXPECT_EQ(m->m_State == 1, c.triggers);
        g_CharacterManager.m_StageObjects.clear();
    }
}

TEST_F(MessageTest, TheOpeningSoundPlaysUnlessPlacedSilentOrCoolingDown) {
    struct Case {
        const char* name;
        float silent;
        int cooldown;
        int after;
    };
    const Case cases[] = {
        {"posted", 0.0f, 0, 6},
        {"placed silent", 1.0f, 0, 0},
        {"sound still cooling down", 0.0f, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_SeCooldown[SE_ID_UI_CONFIRM_MAJOR] = c.cooldown;
        ShortMessageObj* m = Place(14, 200.0f, 300.0f, 100, 100, c.silent);
        Frame();
        EXPECT_EQ(g_SeCooldown[SE_ID_UI_CONFIRM_MAJOR], c.after);
        EXPECT_EQ(m->m_MapFloat[0], 1.0f);
        g_CharacterManager.m_StageObjects.clear();
    }
}

// The random speaker: 1-4 for 100-102, 1-3 for 103 and 104, always Coela in world 4, and
// message 103 drawn again from all four in worlds 5 and 6.
TEST_F(MessageTest, RandomSpeakersByWorld) {
    struct Case {
        int id, world;
        std::set<int> faces;
    };
    const Case cases[] = {
        {100, 1, {1, 2, 3, 4}}, {101, 2, {1, 2, 3, 4}}, {102, 3, {1, 2, 3, 4}}, {103, 1, {1, 2, 3}},
        {104, 2, {1, 2, 3}},    {100, 4, {4}},          {103, 4, {4}},          {104, 4, {4}},
        {103, 5, {1, 2, 3, 4}}, {103, 6, {1, 2, 3, 4}}, {104, 5, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " in world " + std::to_string(c.world));
        std::set<int> faces;
        for (int trial = 0; trial < 60; ++trial) {
            Reset();
            g_WorldNo = c.world;
            ShortMessageObj* m = PlaceNear(c.id);
            Frame();
            if (c.id == 104) {
                m->m_Timer = 600;
                Frame();
            }
            ASSERT_EQ(m->m_LineIndex, 1);
            faces.insert(Strip().m_Speaker[0]);
            const stRandomLine* line = FindRandomLine(c.id, Strip().m_Speaker[0], m->m_Choice);
            ASSERT_TRUE(line);
            EXPECT_EQ(line->text[0], u'\u3000');
            g_CharacterManager.m_StageObjects.clear();
        }
        EXPECT_EQ(faces, c.faces);
    }
}

TEST_F(MessageTest, TheCheckpointVoiceWaitsExceptTsubakis) {
    for (int face = 1; face <= 4; ++face) EXPECT_EQ(FindRandomMessage(102)->voiceFrame[face], face == 2 ? 20 : 90);
    for (int id : {100, 101, 103, 104}) EXPECT_EQ(FindRandomMessage(id)->voiceFrame[3], 20);
}

// The chatter starts with its map, takes the strip at frame 600 when she has 3 HP or more and
// shows its line 290 frames.
TEST_F(MessageTest, ChatterShowsItsLineFromFrame600) {
    ShortMessageObj* m = Place(104, 200.0f, 300.0f);
    std::vector<int> locked;
    for (int f = 1; f <= 1000 && Present(m); ++f) {
        Frame();
        if (Strip().m_Locked) locked.push_back(f);
    }
    ASSERT_EQ(locked.size(), 290u);
    EXPECT_EQ(locked.front(), 601);
    EXPECT_EQ(locked.back(), 890);
}

TEST_F(MessageTest, ChatterWithoutEnoughHpRunsOutSilently) {
    m_Heroine.m_Hp = 2;
    ShortMessageObj* m = Place(104, 200.0f, 300.0f);
    int finishedAt = 0;
    for (int f = 1; f <= 1200 && !finishedAt; ++f) {
        Frame();
        EXPECT_FALSE(Strip().m_Locked) << f;
        if (m->m_State == 2) finishedAt = f;
    }
    EXPECT_EQ(finishedAt, 1 + 650 + 290);
    EXPECT_EQ(Strip().m_Speaker[0], 0);
    EXPECT_TRUE(m_Heroine.m_Voices.empty());
}

TEST_F(MessageTest, ChatterLeavesAMapThatHasAnotherMessage) {
    Place(3, 5000.0f, 300.0f, 10, 10);  // far away: never triggered
    ShortMessageObj* chatter = Place(104, 200.0f, 300.0f);
    Frame();
    EXPECT_EQ(chatter->m_Dead, 1);
    Frame();
    EXPECT_FALSE(Present(chatter));
    EXPECT_FALSE(Strip().m_Locked);
}

// Mended: a message removed while it held the strip (a death field, a defeat pass) left the
// strip held until the next map load.
TEST_F(MessageTest, AMessageRemovedWhileHoldingTheStripGivesItBack) {
    ShortMessageObj* running = PlaceNear(14);
    ShortMessageObj* waiting = PlaceNear(15);
    Frame();
    ASSERT_TRUE(Strip().m_Locked);
    waiting->m_Dead = 1;  // waiting: it holds nothing
    Frame();
    EXPECT_TRUE(Strip().m_Locked);
    running->m_Dead = 1;
    Frame();
    EXPECT_FALSE(Strip().m_Locked);
    EXPECT_NE(Place(100, 200.0f, 300.0f), nullptr);
}

TEST_F(MessageTest, TheChatterRemovedByABossGivesTheStripBack) {
    ShortMessageObj* m = Place(104, 200.0f, 300.0f);
    Frame();
    m->m_Timer = 600;
    Frame();
    ASSERT_TRUE(Strip().m_Locked);
    g_Boss = std::make_unique<cBossBase>();
    Frame();
    EXPECT_EQ(m->m_Dead, 1);
    Frame();
    EXPECT_FALSE(Present(m));
    EXPECT_FALSE(Strip().m_Locked);
    g_Boss.reset();
}

// Message 25 shows once a program run, whatever slot: a second one ends at once, its opening
// sound aside, and never moves the strip's lines.
TEST_F(MessageTest, MessageTwentyFiveShowsOnceARun) {
    g_StageScene.m_Message25Shown = 1;
    ShortMessageObj* m = PlaceNear(25);
    Frame();
    EXPECT_EQ(m->m_State, 2);
    EXPECT_FALSE(Strip().m_Locked);
    EXPECT_EQ(g_SeCooldown[SE_ID_UI_CONFIRM_MAJOR], 6);
    Frames(500);
    EXPECT_EQ(Strip().m_LineIndex, 0);
    EXPECT_EQ(g_StageScene.m_Message25Shown, 1);
}

// Mended: while the timers stand still (hit stop, frozen time) the draw pass still runs, and
// replayed the line's voice on every frame.
TEST_F(MessageTest, AVoicePlaysOnceWhileTimeStandsStill) {
    ShortMessageObj* m = PlaceNear(13);
    Frames(21);
    ASSERT_EQ(m->m_Timer, 20);
    for (int i = 0; i < 5; ++i) m->Draw();
    EXPECT_EQ(m_Heroine.m_Voices, (std::vector<int>{90}));
}

TEST_F(MessageTest, NothingIsDrawnOrScriptedOutsidePlay) {
    ShortMessageObj* m = PlaceNear(13);
    g_StageScene.m_State = STAGE_PAUSE;
    m->Hit();
    m->Draw();
    EXPECT_EQ(m->m_State, 1);
    EXPECT_EQ(m->m_LineFrames, 420);  // the script has not run
    EXPECT_EQ(m->m_TextX, 115);
}

// After a miss the stage starts again; on the 2nd and 6th start of the program run and on every
// start one short of a multiple of ten a friend consoles her.
TEST_F(MessageTest, AMissConsolesOnTheRightStartCounts) {
    struct Case {
        int starts;
        bool consoles;
    };
    const Case cases[] = {{2, true}, {3, false}, {5, false}, {6, true}, {9, true}, {10, false}, {19, true}, {29, true}};
    testsupport::StageFileFolder files;
    files.PutPlayable({{1, 1}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts);
        Reset();
        g_StageNo = 1;
        m_Objects.Add(5000.0f, 100.0f);
        cStageScene& scene = g_StageScene;
        scene.m_State = scene.m_PrevState = STAGE_PLAY;
        scene.m_StateFrames = 5;
        scene.m_StartCount = c.starts - 1;
        scene.m_MissPending = 1;
        scene.m_MissFrames = 109;
        scene.Update();
        ASSERT_EQ(scene.m_StartCount, c.starts);
        int posted = 0;
        for (auto& o : g_CharacterManager.m_StageObjects) posted += o->m_Kind == SHORT_MESSAGE_KIND && o->m_Mode == 100;
        EXPECT_EQ(posted, c.consoles ? 1 : 0);
        g_CharacterManager.m_StageObjects.clear();
    }
    g_StageScene.m_MissPending = 0;
}

TEST(MessageScripts, EveryScriptedMessageHasItsShape) {
    const int lines[SCRIPTED_MESSAGES] = {4, 4, 3, 3, 3, 3, 2, 3, 5, 3, 4, 4, 3, 1, 1, 1, 1, 10, 12, 4, 5, 3, 2, 8, 2, 7, 4};
    for (int id = 0; id < SCRIPTED_MESSAGES; ++id) {
        SCOPED_TRACE(id);
        const stMessageScript* s = FindMessageScript(id);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->count, lines[id]);
        EXPECT_NE(s->lines[0].barLength, 0);
        for (int i = 0; i < s->count; ++i) {
            const bool cheer = id >= 14 && id <= 16;
            EXPECT_EQ(s->lines[i].text[0] == u'\u3000', !cheer);
            EXPECT_TRUE(s->lines[i].face >= 1 && s->lines[i].face <= 7 && s->lines[i].face != 6);
        }
    }
    EXPECT_EQ(FindMessageScript(27), nullptr);
    EXPECT_EQ(FindMessageScript(-1), nullptr);
    EXPECT_EQ(Sum(8), 1250);
    EXPECT_EQ(FindRandomLine(104, 2, 2)->text, std::u16string(u"　今日の運勢は…大吉です。"));
    EXPECT_EQ(FindRandomLine(104, 0, 0), nullptr);
    EXPECT_EQ(FindRandomLine(101, 2, 5), nullptr);
}

}  // namespace message_test
