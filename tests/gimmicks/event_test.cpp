// Story events and the staff roll: each event's trigger, talk and flag (once per slot), the
// early-story barrier of event 0 and its hub return, event 6's walk and map change, an actor
// that must leave the map for its event to count, and the ending: the wait for the last enemy,
// the decide presses and the results panel's digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "GimmickKit.h"
#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/Wipe.h"
#include "framework/draw/DrawQueue.h"
#include "framework/input/Input.h"
#include "gimmicks/LastStage.h"
#include "gimmicks/ScenarioEvent.h"
#include "gimmicks/StaffRollEvent.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/PackBuilder.h"
#include "support/PlayerSandbox.h"
#include "support/TempDir.h"

namespace event_test {

using testsupport::cRecordingPlayer;

struct stTalkRecord {
    int scenario;
    bool heroineLocked;
};
std::vector<stTalkRecord> g_Talks;

// A room 30 tiles wide; the floor's top at y 1000, the start at (100, 940).
std::string Room() {
    std::string s = "name=room\nmusic=0\nbackground=0\nchipset=0\nlegend # chip 1\ngrid\n";
    for (int row = 0; row < 25; ++row) s += row == 23 ? "#.@..........................#\n" : "#............................#\n";
    s += "##############################\n";
    return s;
}

constexpr float kFloorTop = 1000.0f;

class EventTest : public ::testing::Test {
protected:
    testsupport::cPlayerSandbox m_Sandbox;

    void SetUp() override {
        ASSERT_TRUE(m_Sandbox.Load(Room()));
        m_Sandbox.Objects().Add(1100.0f, 100.0f);  // a map with no object at all restarts the stage
        g_Camera.m_Y = kFloorTop + 40.0f - 720.0f;  // the view on the floor
        g_Talks.clear();
        g_StageHooks.m_TalkStart = [](int n) { g_Talks.push_back({n, Hero().m_Locked != 0}); };
        cSaveData& d = g_SaveData;
        d.m_Slot = 0;
        for (auto& slot : d.m_SlotValues) std::fill(std::begin(slot), std::end(slot), 0);
        std::fill(std::begin(d.m_WorldReached), std::end(d.m_WorldReached), 1);
        std::fill(std::begin(g_StageScene.m_HeartGroupBroken), std::end(g_StageScene.m_HeartGroupBroken), 0);
        g_WorldNo = 2;
        g_StageNo = 3;
        g_MapPhase = 0;
        g_EntryCol = g_EntryRow = -1;
        g_StageScene.m_CheckpointValid = 0;
        g_StageScene.m_RestartMessage = 0;
        Frames(20);  // she lands
        ASSERT_EQ(Hero().m_OnGround, 1);
    }
    void TearDown() override { g_StageHooks.m_TalkStart = nullptr; }

    static cRecordingPlayer& Hero() { return static_cast<cRecordingPlayer&>(PlayerBase()); }
    void Frames(int n, std::initializer_list<int> down = {}) { m_Sandbox.Frames(n, down); }

    template <class T>
    static T* Spawn(int id, float x, float y, int mode) {
        auto& list = g_CharacterManager.m_StageObjects;
        const size_t before = list.size();
        g_CharacterManager.SpawnObject(id, x, y, mode, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f,
                                       0.0f);
        return list.size() == before ? nullptr : dynamic_cast<T*>(list.back().get());
    }
    static ScenarioEvent* Event(int mode, float x, float y) {
        return Spawn<ScenarioEvent>(SCENARIO_EVENT_KIND, x, y, mode);
    }
    static void RemoveEvents() {
        std::erase_if(g_CharacterManager.m_StageObjects,
                      [](const auto& o) { return o->m_Kind == SCENARIO_EVENT_KIND; });
    }
    static int Flag(int slot, int entry) { return g_SaveData.m_SlotValues[slot][entry]; }
};

std::vector<int> Scenarios() {
    std::vector<int> out;
    for (const auto& t : g_Talks) out.push_back(t.scenario);
    return out;
}

// Each event talks once per slot: a second one in the same slot stays quiet, the next slot
// hears it again. The heroine is locked for the scene and free afterwards.
TEST_F(EventTest, EventsTalkOncePerSlot) {
    struct Case {
        int mode, flag, talk;
        float dy;  // the event's place above her feet (the events that want her below)
    };
    const Case cases[] = {
        {3, 10, 10, 0}, {4, 11, 0, 0}, {5, 12, 30, 100}, {7, 19, 31, 100}, {8, 20, 32, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const struct {
            int slot;
            size_t talks;
        } visits[] = {{0, 1}, {0, 0}, {1, 1}};
        for (const auto& v : visits) {
            g_SaveData.m_Slot = v.slot;
            g_Talks.clear();
            g_StageScene.m_HeartGroupBroken[6] = 0;
            Event(c.mode, Hero().m_X, Hero().m_Y - c.dy);
            Frames(40);
            ASSERT_EQ(g_Talks.size(), v.talks) << "slot " << v.slot;
            if (v.talks) {
                EXPECT_EQ(g_Talks[0].scenario, c.talk);
                EXPECT_TRUE(g_Talks[0].heroineLocked);
            }
            EXPECT_EQ(Flag(v.slot, c.flag), 1);
            EXPECT_EQ(Hero().m_Locked, 0);
            RemoveEvents();
        }
        EXPECT_EQ(Flag(2, c.flag), 0);
    }
}

TEST_F(EventTest, EventSevenBreaksTheLastHeartGroupAndWaitsForAnUnbrokenOne) {
    g_StageScene.m_HeartGroupBroken[6] = 1;
    Event(7, Hero().m_X, Hero().m_Y - 100);
    Frames(40);
    EXPECT_TRUE(g_Talks.empty());
    RemoveEvents();
    g_StageScene.m_HeartGroupBroken[6] = 0;
    Event(7, Hero().m_X, Hero().m_Y - 100);
    Frames(40);
    EXPECT_EQ(Scenarios(), std::vector<int>{31});
    EXPECT_TRUE(HeartGroupBroken(6));
}

TEST_F(EventTest, EventsThreeAndFourWaitForHerToLand) {
    for (int mode : {3, 4}) {
        SCOPED_TRACE(mode);
        g_Talks.clear();
        Hero().m_Y = Hero().m_PrevY = kFloorTop - 400.0f;
        Hero().m_Vy = 0.0f;
        Frames(1);
        ASSERT_EQ(Hero().m_OnGround, 0);
        Event(mode, Hero().m_X, kFloorTop - 200.0f);
        Frames(3);
        EXPECT_TRUE(g_Talks.empty());
        Frames(60);
        EXPECT_EQ(g_Talks.size(), 1u);
        RemoveEvents();
    }
}

TEST_F(EventTest, EventFiveWantsHerBelowIt) {
    Event(5, Hero().m_X, Hero().m_Y + 100);
    Frames(40);
    EXPECT_TRUE(g_Talks.empty());
    EXPECT_EQ(Flag(0, 12), 0);
}

// Before world 4 the heroine cannot walk past event 0 to the right; standing at it she hears
// talk 9 and is sent to the hub of world 4.
TEST_F(EventTest, EventZeroEarlyBlocksHerAndReturnsToTheHub) {
    g_SaveData.m_WorldReached[0] = 3;
    const float at = Hero().m_X + 200.0f;
    Event(0, at, kFloorTop - 40.0f);
    for (int f = 0; f < 120 && g_Talks.empty(); ++f) {
        Frames(1, {BTN_RIGHT});
        EXPECT_LE(Hero().m_X, at);
    }
    ASSERT_EQ(Scenarios(), std::vector<int>{9});
    EXPECT_TRUE(g_Talks[0].heroineLocked);
    int toHubAt = 0;
    for (int f = 1; f <= 100 && !toHubAt; ++f) {
        Frames(1);
        if (g_StageScene.m_State == STAGE_TO_HUB) toHubAt = f;
    }
    EXPECT_GT(toHubAt, 60);
    EXPECT_EQ(g_WorldNo, 4);
    EXPECT_EQ(g_StageSelect.m_WorldMapNo, 1);
    EXPECT_EQ(g_StageSelect.m_MapPosX, 19);
    EXPECT_EQ(g_StageSelect.m_MapPosY, 12);
    EXPECT_EQ(Flag(0, 15), 0);
}

// From world 4 on she may pass it, and it talks (once a slot) when she comes within 500 px of
// its left edge.
TEST_F(EventTest, EventZeroLaterTalksWithin500PxOfItsLeft) {
    g_SaveData.m_WorldReached[0] = 4;
    const float herRight = Hero().m_Box.m_Right;
    struct Case {
        float x;
        bool talks;
    };
    const Case cases[] = {{herRight + 540.0f, false}, {herRight + 539.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        g_Talks.clear();
        Event(0, c.x, kFloorTop - 40.0f);
        Frames(5);
        EXPECT_EQ(g_Talks.size(), c.talks ? 1u : 0u);
        EXPECT_EQ(Flag(0, 15), c.talks ? 1 : 0);
        EXPECT_EQ(Hero().m_Locked, 0);
        RemoveEvents();
    }
    Event(0, herRight + 100.0f, kFloorTop - 40.0f);
    Frames(5);
    EXPECT_EQ(Scenarios(), std::vector<int>{12});
}

// Event 6 walks her a little, talks, and changes to the stage's second map in phase 2 with a
// checkpoint where it stands; later visits change the map without the walk and the talk.
TEST_F(EventTest, EventSixMovesTheStageToItsSecondMap) {
    const float ex = 500.0f, ey = kFloorTop - 40.0f;
    const float startX = Hero().m_X;
    ScenarioEvent* e = Event(6, ex, ey);
    int frames = 0;
    while (g_StageScene.m_State != STAGE_MAP_CHANGE && frames < 400) {
        Frames(1);
        ++frames;
        if (g_StageScene.m_State == STAGE_PLAY && e->m_State <= 3 && e->m_State >= 1) {
            EXPECT_EQ(Hero().m_Locked, 1);
        }
    }
    ASSERT_EQ(g_StageScene.m_State, STAGE_MAP_CHANGE);
    EXPECT_EQ(Scenarios(), std::vector<int>{16});
    EXPECT_NEAR(Hero().m_X - startX, 70.0f, 1.0f);
    EXPECT_EQ(g_MapPhase, 2);
    EXPECT_EQ(g_WorldNo, 2);
    EXPECT_EQ(g_StageNo, 3);
    EXPECT_EQ(g_EntryCol, static_cast<int>(ex / 40));
    EXPECT_EQ(g_EntryRow, static_cast<int>(ey / 40));
    EXPECT_EQ(g_StageScene.m_RestartMessage, 100);
    EXPECT_EQ(g_StageScene.m_CheckpointValid, 1);
    EXPECT_EQ(g_StageScene.m_CheckpointStage, 3);
    EXPECT_EQ(g_MapPhaseCheckpoint, 2);
    EXPECT_EQ(Hero().m_RestartX, ex);
    EXPECT_EQ(Hero().m_RestartY, ey - 10.0f);
    EXPECT_EQ(g_Camera.m_CheckpointY, ey - 10.0f);
    EXPECT_EQ(Flag(0, 18), 1);
    EXPECT_EQ(e->m_State, 4);

    // The second visit: the stage starts afresh in phase 0.
    RemoveEvents();
    g_MapPhase = 0;
    g_StageScene.m_State = g_StageScene.m_PrevState = STAGE_PLAY;
    g_Talks.clear();
    Hero().m_Locked = 0;
    const float before = Hero().m_X;
    e = Event(6, ex, ey);
    std::vector<int> wipes;
    int changedAt = 0;
    for (int f = 1; f <= 200 && !changedAt; ++f) {
        const int pattern = g_WipeManager.m_Pattern;
        g_WipeManager.m_Pattern = -1;
        Frames(1);
        if (g_WipeManager.m_Pattern == 13) wipes.push_back(e->m_Timer);
        if (g_WipeManager.m_Pattern == -1) g_WipeManager.m_Pattern = pattern;
        if (g_StageScene.m_State == STAGE_MAP_CHANGE) changedAt = f;  // active from frame 1
    }
    EXPECT_EQ(changedAt, 120);
    EXPECT_EQ(wipes, std::vector<int>{10});
    EXPECT_TRUE(g_Talks.empty());
    EXPECT_EQ(Hero().m_X, before);
}

// Mended: the second map is the same map with her on the event's cell; there the event must
// not change the map again, or it would every 120 frames.
TEST_F(EventTest, EventSixStaysStillOnTheSecondMap) {
    g_SaveData.m_SlotValues[0][18] = 1;
    g_MapPhase = 2;
    Event(6, Hero().m_X, Hero().m_Y);
    Frames(200);
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
    EXPECT_TRUE(g_Talks.empty());
    EXPECT_EQ(g_EntryCol, -1);
}

// The actor of event 1 walks her in, talks and then leaves to the right: the event counts only
// once the actor is 50 px past the map's right edge.
TEST_F(EventTest, EventOneCountsOnceItsActorHasLeftTheMap) {
    ScenarioEvent* e = Event(1, 600.0f, 900.0f);
    Frames(5);
    EXPECT_EQ(Hero().m_Y, 972.0f);
    EXPECT_EQ(Hero().m_Locked, 1);
    EXPECT_EQ(e->m_Y, 960.0f);
    for (int f = 0; f < 400 && e->m_State != 2; ++f) Frames(1);
    ASSERT_EQ(e->m_State, 2);
    EXPECT_EQ(Scenarios(), std::vector<int>{2});
    Frames(1);
    EXPECT_EQ(Hero().m_Locked, 0);
    // Left before the actor is out: the event plays again next time.
    RemoveEvents();
    EXPECT_EQ(Flag(0, 16), 0);
    e = Event(1, 600.0f, 900.0f);
    for (int f = 0; f < 400 && Flag(0, 16) == 0; ++f) Frames(1);
    EXPECT_EQ(Scenarios(), (std::vector<int>{2, 2}));
    EXPECT_GT(e->m_X, static_cast<float>(g_MapWidthPx) + 50.0f);
    EXPECT_LE(e->m_X, static_cast<float>(g_MapWidthPx) + 54.0f);
    RemoveEvents();
    Event(1, 600.0f, 900.0f);
    Frames(60);
    EXPECT_EQ(Scenarios(), (std::vector<int>{2, 2}));
}

class StaffRollTest : public EventTest {
protected:
    StaffRollEvent* m_Roll = nullptr;
    void SetUp() override {
        EventTest::SetUp();
        m_Roll = Spawn<StaffRollEvent>(248, 300.0f, 500.0f, 0);
        ASSERT_TRUE(m_Roll);
    }
    // The roll's next Move sees timer t, with the decide button pressed or not.
    void MoveAt(int t, bool decide) {
        m_Roll->m_Timer = t - 1;
        g_ButtonHold[BTN_DECIDE] = 0;
        if (decide) {
            Frames(1, {BTN_DECIDE});
        } else {
            Frames(1);
        }
    }
};

// With an enemy alive only the particles rise; once the last is gone the heroine is locked for
// good, the slot is marked finished and the results follow 180 frames later.
TEST_F(StaffRollTest, WaitsForTheLastEnemy) {
    g_SaveData.m_Progress[0] = 5;
    cEnemyObjectBase& enemy = m_Sandbox.Objects().Add(900.0f, 500.0f);
    enemy.m_Damageable = 1;
    enemy.m_Hp = 5.0f;
    Frames(300);
    EXPECT_EQ(m_Roll->m_State, 0);
    EXPECT_EQ(Hero().m_Locked, 0);
    EXPECT_EQ(g_SaveData.m_Progress[0], 5);
    EXPECT_GT(gimmickkit::CountEffects(57), 0);
    enemy.m_Dead = 1;
    Frames(1);  // counted until the purge at the frame's end
    EXPECT_EQ(Hero().m_Locked, 0);
    Frames(1);
    EXPECT_EQ(Hero().m_Locked, 1);
    EXPECT_EQ(g_SaveData.m_Progress[0], 31);
    int phaseAt = 0;
    for (int f = 1; f <= 400 && !phaseAt; ++f) {
        Frames(1);
        if (m_Roll->m_State == 1) phaseAt = f;
    }
    EXPECT_EQ(phaseAt, 180);
}

TEST_F(StaffRollTest, AFinishedSlotKeepsItsProgress) {
    g_SaveData.m_Progress[0] = 40;
    Frames(2);
    EXPECT_EQ(g_SaveData.m_Progress[0], 40);
}

TEST_F(StaffRollTest, DecidePressesCountFrom240AndThen180) {
    struct Case {
        int phase, timer;
        bool advances;
    };
    const Case cases[] = {{1, 239, false}, {1, 240, true}, {2, 179, false}, {2, 180, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.phase) + " at " + std::to_string(c.timer));
        m_Roll->m_State = c.phase;
        MoveAt(c.timer, true);
        EXPECT_EQ(m_Roll->m_State, c.advances ? c.phase + 1 : c.phase);
    }
    m_Roll->m_State = 1;
    MoveAt(300, false);
    EXPECT_EQ(m_Roll->m_State, 1);
}

TEST_F(StaffRollTest, LeavesForTheTitleWithTheSlotSaved) {
    testsupport::TempDir dir;
    testsupport::FileRoot root(dir.Path());
    m_Roll->m_State = 3;
    MoveAt(299, false);
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
    MoveAt(300, false);
    EXPECT_EQ(g_StageScene.m_State, STAGE_SAVE_AND_QUIT);
    EXPECT_EQ(g_GameMode, GAME_MODE_TITLE);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "save.dat"));
}

// "x:digit" of each digit drawn on a row, left to right.
std::map<int, std::string> PanelRows() {
    std::map<int, std::string> rows;
    for (const stDrawRequest& r : g_DrawQueue) {
        if (r.m_Set != g_SpriteSets[SPR_SYS_225].get()) continue;
        std::string& row = rows[static_cast<int>(r.m_Y)];
        if (!row.empty()) row += ' ';
        row += std::to_string(static_cast<int>(r.m_X)) + ":" + std::to_string(r.m_Frame);
    }
    return rows;
}

TEST_F(StaffRollTest, ThePanelLaysOutEveryValue) {
    gimmickkit::MakeSpriteSets({SPR_SYS_224, SPR_SYS_225});
    struct Case {
        const char* name;
        int seconds, lives, misses, money, spent;
        std::map<int, std::string> rows;
    };
    const Case cases[] = {
        {"the clock's cap", 3599999, 7, 0, 0, 0,
         {{451, "1082:9 1100:9 1118:9 1167:5 1185:9 1220:5 1238:9"}, {498, "1126:7"}, {543, "1126:0"},
          {588, "1126:0"}, {633, "1126:0"}}},
        {"five minutes", 300, 42, 1234, 9999, 12345,
         {{451, "1100:0 1118:0 1167:0 1185:5 1220:0 1238:0"}, {498, "1126:4 1146:2"},
          {543, "1126:1 1146:2 1166:3 1186:4"}, {588, "1126:9 1146:9 1166:9 1186:9"},
          {633, "1126:1 1146:2 1166:3 1186:4 1206:5"}}},
        {"money past four digits", 3600 * 100 + 61, 123, 7, 54321, 99999,
         {{451, "1082:1 1100:0 1118:0 1167:0 1185:1 1220:0 1238:1"}, {498, "1106:1 1126:2 1146:3"},
          {543, "1126:7"}, {588, "1126:5 1146:4 1166:3 1186:2 1206:1"},
          {633, "1126:9 1146:9 1166:9 1186:9 1206:9"}}},
        {"a clock past its cap", 3599999 + 3600, 999, 0, 0, 0,
         {{451, "1082:9 1100:9 1118:9 1167:5 1185:9 1220:5 1238:9"}, {498, "1106:9 1126:9 1146:9"},
          {543, "1126:0"}, {588, "1126:0"}, {633, "1126:0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cSaveData& d = g_SaveData;
        d.m_PlaySeconds[0] = c.seconds;
        m_Roll->m_State = 1;
        MoveAt(60, false);
        // After the frame: the scene's money roll moves the saved money.
        d.m_Lives[0] = c.lives;
        d.m_Misses[0] = c.misses;
        d.m_Money[0] = c.money;
        d.m_MoneySpent[0] = c.spent;
        g_DrawQueue.clear();
        m_Roll->Draw();
        EXPECT_EQ(PanelRows(), c.rows);
    }
    gimmickkit::DropSpriteSets();
}

TEST_F(StaffRollTest, ThePanelFadesIn) {
    gimmickkit::MakeSpriteSets({SPR_SYS_224, SPR_SYS_225});
    m_Roll->m_State = 1;
    std::vector<int> alphas;
    for (int i = 0; i < 130; ++i) {
        g_DrawQueue.clear();
        m_Roll->Draw();
        for (const stDrawRequest& r : g_DrawQueue)
            if (r.m_Set == g_SpriteSets[SPR_SYS_224].get() && r.m_Frame == 3) alphas.push_back(static_cast<int>(r.m_Color >> 24));
    }
    ASSERT_EQ(alphas.size(), 130u);
    EXPECT_EQ(alphas[0], 2);
    EXPECT_EQ(alphas[126], 254);
    EXPECT_EQ(alphas[127], 255);
    EXPECT_EQ(alphas[129], 255);
    gimmickkit::DropSpriteSets();
}

}  // namespace event_test
