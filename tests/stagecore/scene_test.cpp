// The stage scene: the sub-state counter, the play frame's order and its cut-offs, the enemy
// shots' touch, the money roll, the miss sequence, the start and restart bookkeeping, the
// pause menu, the roulette, the HUD numbers, the notice banner and the talk strip.
#include <algorithm>

#include "StageFixture.h"
#include "core/App.h"
#include "core/SaveData.h"
#include "core/Wipe.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/input/Input.h"
#include "sprites/SpriteSetId.h"
#include "sprites/SpriteSheetTables.h"
#include "stagecore/Camera.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "core/SaveGlobal.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "stagecore/StageMap.h"
#include "support/StageBuilder.h"
#include "support/TempDir.h"

namespace {

// Each probe override appends its name here through Note, and the tests read the list back to see
// which steps ran and in what order. SetUp clears it, and Has searches it without regard to order.
std::vector<std::string> g_Trace;

// What the play frame does without a virtual call to record: the route step, the camera step
// and the switch timers. While watched, each is noted once, before the next recorded call.
struct stWatch {
    // Only while this is set does Note add the three unrecorded steps; TakeDamage also notes
    // "hurt" only then, so the simpler traces never hold those entries.
    bool m_On = false;
    // The camera x taken just before the watched frame; the camera counts as stepped once its x
    // differs from this.
    float m_CameraX = 0.0f;
    // The appear block whose mode falling to 0 shows that the switch timers ran; when null,
    // "switch" is never noted.
    const cEnemyObjectBase* m_AppearBlock = nullptr;
    // One flag per watched step, so each step is noted once, at the first recorded call after its
    // change is seen.
    bool m_Route = false, m_Camera = false, m_Switch = false;
} g_Watch;

// Runs the watched checks before recording `what`, so a change made since the previous recorded
// call is listed just before this one. An unrecorded step's place in the trace is therefore only
// known to lie between two recorded calls.
void Note(const std::string& what) {
    stWatch& w = g_Watch;
    if (w.m_On) {
        // The route step counts as done once the route speed is 0; the full-frame test sets it to
        // 5 beforehand, so only that step can zero it. The comma operator pushes the entry and
        // sets the flag in one statement.
        if (!w.m_Route && g_ScrollRoute.m_Speed == 0.0f) g_Trace.push_back("route"), w.m_Route = true;
        if (!w.m_Camera && g_Camera.m_X != w.m_CameraX) g_Trace.push_back("camera"), w.m_Camera = true;
        if (!w.m_Switch && w.m_AppearBlock && w.m_AppearBlock->m_Mode == 0) g_Trace.push_back("switch"), w.m_Switch = true;
    }
    g_Trace.push_back(what);
}

class cHeroineProbe : public cPlayerBase {
public:
    void Control() override { Note("control"); }
    void Move() override {
        Note("move");
        m_X += m_Step;
    }
    void ClearContacts() override { Note("clear"); }
    void AfterMove() override { Note("after"); }
    void EndFrame() override { Note("end"); }
    void TakeDamage(int damage) override {
        // Damage always adds up in m_Damage, but "hurt" is traced only under the watch, so traces
        // in unwatched tests do not change with contacts.
        if (g_Watch.m_On) Note("hurt");
        m_Damage += damage;
    }
    // Start and Restart place the heroine through this. Setting the previous position too means
    // she has not moved when placed, and the tests read m_X and m_Y to check where she landed.
    void SetPosition(int& x, int& y) override {
        m_X = m_PrevX = float(x);
        m_Y = m_PrevY = float(y);
    }
    int m_Damage = 0;
    float m_Step = 0.0f;  // how far Move takes her
};

// A stage object that records its move and step calls under its own name, so several probes can be
// told apart in one trace.
class cObjectProbe : public cEnemyObjectBase {
public:
    explicit cObjectProbe(std::string name) : m_Name(std::move(name)) {}
    void Move() override { Note(m_Name + ":move"); }
    void Step() override { Note(m_Name + ":step"); }
    std::string m_Name;
};

// The stage tests start from one frame of play: the probe heroine as the player, one active probe
// object, and the play state both now and before.
class Scene : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        // TearDown sets this back to null because m_Heroine is a fixture member and is destroyed
        // with the fixture.
        SetPlayerBase(&m_Heroine);
        g_Trace.clear();
        // The cast is to the exact type that was just added, because AddStageObject returns a
        // reference to the base.
        m_Probe = &static_cast<cObjectProbe&>(AddStageObject(std::make_unique<cObjectProbe>("obj")));
        m_Probe->m_Active = 1;
        // Making the previous state equal the current one keeps Update out of the first-frame path
        // in a new state. That path only ticks cooldowns, as the first test shows.
        g_StageScene.m_State = STAGE_PLAY;
        g_StageScene.m_PrevState = STAGE_PLAY;
        g_StageScene.m_StateFrames = 5;
        // Five lives, so retry in the pause menu is open by default; the retry test drops this to
        // 1 to see it refused.
        g_SaveData.m_Lives[g_SaveData.m_Slot] = 5;
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
    }
    void TearDown() override { SetPlayerBase(nullptr); }

    // One update with `button` at hold count 1 (or none).
    void Frame(int button = -1) {
        // All holds are zeroed first, so a button pressed in an earlier frame never carries into
        // this one.
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
        if (button >= 0) g_ButtonHold[button] = 1;
        g_StageScene.Update();
    }

    cHeroineProbe m_Heroine;
    cObjectProbe* m_Probe = nullptr;
    // The stage files a start or a restart loads; a map that is not there cannot be played.
    testsupport::StageFileFolder m_Files;
};

bool Has(const std::string& what) { return std::find(g_Trace.begin(), g_Trace.end(), what) != g_Trace.end(); }

// A state change is seen as m_PrevState differing from m_State. That update runs no step and
// leaves the sub-state counter at -1, starting from 5; the next update counts it up to 0 and runs
// the play steps.
TEST_F(Scene, FirstUpdateInANewStateOnlyTicksTheCooldowns) {
    g_StageScene.m_PrevState = STAGE_PAUSE;
    Frame();
    EXPECT_EQ(g_StageScene.m_StateFrames, -1);
    EXPECT_TRUE(g_Trace.empty());
    Frame();
    EXPECT_EQ(g_StageScene.m_StateFrames, 0);
    EXPECT_FALSE(g_Trace.empty());
}

// With only the heroine and one object, the order is: heroine control, heroine move, object move,
// contact clear, after-move, end of frame, and the object's step last.
TEST_F(Scene, PlayStepsRunInTheirOrder) {
    Frame();
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"control", "move", "obj:move", "clear", "after", "end", "obj:step"}));
}

// Every pass present: an object in view, an enemy shot on the heroine, a coin, a player
// shot, a fighting boss, a route with no next node, the heroine leaving the camera's dead zone
// and an appear-block timer running out.
class cFullProbe : public cObjectProbe {
public:
    using cObjectProbe::cObjectProbe;
    // Adds the four hooks that an object in view, moving with the scroll and holding hit points,
    // takes part in: scroll move, contact clear, hit and draw.
    void MoveWithScroll() override { Note(m_Name + ":scroll"); }
    void ClearContacts() override { Note(m_Name + ":clear"); }
    void Hit() override { Note(m_Name + ":hit"); }
    void Draw() override { Note(m_Name + ":draw"); }
};
// An enemy shot that records its move and its hit test.
class cShotProbe : public EnemyBullet {
public:
    void Move() override { Note("bullet:move"); }
    void Hit() override { Note("bullet:hit"); }
};
// A coin that records all four of the hooks it takes part in.
class cCoinProbe : public Coin {
public:
    void Move() override { Note("coin:move"); }
    void ClearContacts() override { Note("coin:clear"); }
    void Hit() override { Note("coin:hit"); }
    void Step() override { Note("coin:step"); }
};
// A player shot that records its update and its wall test.
class cPlayerShotProbe : public cPlayerBullet {
public:
    void Update() override { Note("shot:update"); }
    void HitWalls() override { Note("shot:walls"); }
};
// A boss that records its update, hit and step, so the boss's place in the frame can be seen.
class cBossProbe : public cBossBase {
public:
    void Update() override { Note("boss:update"); }
    void Hit() override { Note("boss:hit"); }
    void Step() override { Note("boss:step"); }
};

TEST_F(Scene, PlayFrameRunsEveryStepInOrderWithEverythingPresent) {
    CharacterManager& cm = Manager();
    // Emptied so that only the objects made here take part, and the fixture's probe does not add
    // entries.
    cm.m_StageObjects.clear();
    // A wide map, so the object at 600, the coin at 650 and the boss at 900 all lie inside it.
    g_MapWidthPx = 20000;
    g_MapHeightPx = 2000;
    auto& obj = AddStageObject(std::make_unique<cFullProbe>("obj"));
    obj.SetPosition(600, 300);
    obj.m_Hp = 10;
    obj.m_MovesWithScroll = 1;
    // Far away and never active: the route's only point and an appear block.
    auto& point = AddStageObject(std::make_unique<cEnemyObjectBase>());
    point.m_Kind = 225;
    point.SetPosition(50000, 300);
    auto& block = AddStageObject(std::make_unique<cEnemyObjectBase>());
    block.m_Kind = 129;
    block.m_Mode = 1;
    block.SetPosition(50000, 400);
    // One frame left, so the appear-block timer runs out during this frame and the block's mode
    // drops from 1 to 0, which the watch notes as "switch".
    g_StageScene.m_AppearBlockFrames = 1;
    // Nonzero, so the watch can see the route step set the speed to 0 when the route has no next
    // node.
    g_ScrollRoute.m_Speed = 5.0f;

    // She starts at x 700, and Move's step of 4 takes her to 704, right onto the enemy shot at
    // 704,400; that is why "hurt" can follow her move.
    m_Heroine.m_X = m_Heroine.m_PrevX = 700;
    m_Heroine.m_Y = m_Heroine.m_PrevY = 400;
    m_Heroine.m_Step = 4;
    m_Heroine.m_HitRadius = 10;
    cm.m_EnemyBullets[0] = std::make_unique<cShotProbe>();
    EnemyBullet& shot = *cm.m_EnemyBullets[0];
    shot.SetPosition(704, 400);
    shot.m_Active = 1;
    shot.m_Hp = 1;
    shot.m_Strength = 1;
    shot.m_Radius = 10;
    cm.m_Coins[0] = std::make_unique<cCoinProbe>();
    cm.m_Coins[0]->SetPosition(650, 300);
    cm.m_Coins[0]->m_Active = 1;
    cm.m_PlayerBullets[0] = std::make_unique<cPlayerShotProbe>();
    cm.m_PlayerBullets[0]->m_Active = 1;
    g_Boss = std::make_unique<cBossProbe>();
    g_Boss->m_BossState = 2;
    g_Boss->SetPosition(900, 300);

    // The watch is reset and the camera baseline taken at this moment, so only camera moves made
    // during the frame are noted.
    g_Watch = {};
    g_Watch.m_On = true;
    g_Watch.m_CameraX = g_Camera.m_X;
    g_Watch.m_AppearBlock = &block;
    Frame();
    // The watch is switched off and the global boss dropped before the checks, because both
    // outlive the test.
    g_Watch = {};
    g_Boss.reset();

    const std::vector<std::string> expected = {
        "control",      // 8
        "obj:scroll",   // 9, the activation pass
        "move",         // 10
        "route",        // 11
        "boss:update",  // 12
        "obj:move",     // 13
        "bullet:move",
        "coin:move",    // 14
        "shot:update",  // 15
        "clear",        // 16
        "after",
        "obj:clear",    // 17
        "obj:hit",
        "bullet:hit",   // 18
        "shot:walls",   // 19
        "hurt",         // 20
        "coin:clear",   // 21
        "coin:hit",
        "boss:hit",     // 22
        "camera",       // 23
        "end",          // 24
        "obj:step",     // 25
        "coin:step",
        "boss:step",
        "switch",       // 27
        "obj:draw",     // then the frame end draws
    };
    // Only a prefix is compared: the frame-end drawing after "obj:draw" may add more entries.
    ASSERT_GE(g_Trace.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(g_Trace.begin(), g_Trace.begin() + expected.size()), expected);
    // With strength 1 the heroine takes 20; the enemy-shot test sees 40 from strength 2, so one
    // touch deals 20 times the shot's strength.
    EXPECT_EQ(m_Heroine.m_Damage, 20);
}

// Pressing Menu in play switches to the pause state, yet the end-of-frame and object step still
// run in that same frame.
TEST_F(Scene, OpeningThePauseMenuLetsTheFrameFinish) {
    Frame(BTN_MENU);
    EXPECT_EQ(g_StageScene.m_State, STAGE_PAUSE);
    EXPECT_TRUE(Has("end"));
    EXPECT_TRUE(Has("obj:step"));
}

// With 5 hit-stop frames, nothing is traced at all. Yet the hit stop counts down from 5 to 4, the
// appear-block timer from 10 to 9, and Menu still opens the pause.
TEST_F(Scene, HitStopHoldsTheWorldButNotTheSwitchTimersOrThePause) {
    g_HitStopFrames = 5;
    g_StageScene.m_AppearBlockFrames = 10;
    Frame(BTN_MENU);
    EXPECT_TRUE(g_Trace.empty());
    EXPECT_EQ(g_HitStopFrames, 4);
    EXPECT_EQ(g_StageScene.m_AppearBlockFrames, 9);
    EXPECT_EQ(g_StageScene.m_State, STAGE_PAUSE);
}

// While frozen, the object's move is skipped, but the heroine's move and the object's step still
// run.
TEST_F(Scene, TimeStopHoldsObjectsButNotTheHeroineOrCoins) {
    g_FreezeFrames = 10;
    Frame();
    EXPECT_FALSE(Has("obj:move"));
    EXPECT_TRUE(Has("move"));
    EXPECT_TRUE(Has("obj:step"));
}

// The two timers below become 0 and -4 after the count-up, and neither lets the object move. A
// timer of 1 becomes 2, and the object moves.
TEST_F(Scene, RespawningObjectWaitsUntilItsTimerRuns) {
    m_Probe->m_Respawns = 1;
    for (int timer : {-1, -5}) {  // the activation pass counts it up by one first
        g_Trace.clear();
        m_Probe->m_Timer = timer;
        Frame();
        EXPECT_FALSE(Has("obj:move")) << timer;
    }
    g_Trace.clear();
    m_Probe->m_Timer = 1;
    Frame();
    EXPECT_TRUE(Has("obj:move"));
}

// The shot sits at 300,300, and both radii are 10. The cases are on top of it (40 damage, from
// strength 2), left of the view, above the view, and 30 to the right. The last gets no damage,
// since 30 is more than the 20 the two radii reach together.
TEST_F(Scene, EnemyShotTouchesOnlyAPresentHeroineInView) {
    EnemyBullet& shot = *Manager().m_EnemyBullets[0];
    shot.m_Active = 1;
    shot.m_Hp = 1;
    shot.m_Strength = 2;
    shot.m_PrevX = 300;
    shot.m_PrevY = 300;
    shot.m_X = 300;
    shot.m_Y = 300;
    shot.m_Radius = 10;
    m_Heroine.m_HitRadius = 10;
    struct Case {
        float x, y;
        int damage;
    } cases[] = {{300, 300, 40}, {-100, 300, 0}, {300, -100, 0}, {330, 300, 0}};
    for (const Case& c : cases) {
        m_Heroine.m_Damage = 0;
        m_Heroine.m_X = c.x;
        m_Heroine.m_Y = c.y;
        Frame();
        EXPECT_EQ(m_Heroine.m_Damage, c.damage) << c.x << "," << c.y;
    }
}

// The shown amount rolls toward the real one, 500, in play, pause and talk alike. From 100 it
// rises by 1; from 800 it falls by 6; from 600 it falls by 1. The downward step grows with the gap
// (300 gives 6, 100 gives 1), while the upward one is 1 here even across a gap of 400.
TEST_F(Scene, MoneyRollRunsInEveryState) {
    const int slot = g_SaveData.m_Slot;
    for (int state : {STAGE_PLAY, STAGE_PAUSE, STAGE_TALK}) {
        g_StageScene.m_State = state;
        g_SaveData.m_CurrentMoney = 500;
        g_SaveData.m_Money[slot] = 100;
        Frame();
        EXPECT_EQ(g_SaveData.m_Money[slot], 101) << state;
        g_SaveData.m_Money[slot] = 800;
        Frame();
        EXPECT_EQ(g_SaveData.m_Money[slot], 794) << state;
        g_SaveData.m_Money[slot] = 600;
        Frame();
        EXPECT_EQ(g_SaveData.m_Money[slot], 599) << state;
    }
}

// The first Cancel press on a fresh menu leaves it paused; only the second returns to play.
TEST_F(Scene, PauseMenuCancelNeedsASecondFrame) {
    g_StageScene.m_State = STAGE_PAUSE;
    g_StageScene.ResetPauseMenu();
    Frame(BTN_CANCEL);
    EXPECT_EQ(g_StageScene.m_State, STAGE_PAUSE);
    Frame(BTN_CANCEL);
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
}

// Cursor 1 is retry. With one life, Decide leaves the menu in phase 0. With two, it opens the
// confirmation, phase 1, with the cursor on 1.
TEST_F(Scene, PauseMenuRetryIsRefusedWithOneLife) {
    g_StageScene.m_State = STAGE_PAUSE;
    g_StageScene.ResetPauseMenu();
    g_StageScene.m_PauseCursor = 1;
    g_SaveData.m_Lives[g_SaveData.m_Slot] = 1;
    Frame(BTN_DECIDE);
    EXPECT_EQ(g_StageScene.m_PausePhase, 0);
    g_SaveData.m_Lives[g_SaveData.m_Slot] = 2;
    Frame(BTN_DECIDE);
    EXPECT_EQ(g_StageScene.m_PausePhase, 1);
    EXPECT_EQ(g_StageScene.m_ConfirmCursor, 1);
}

// The same setup runs once per button: confirmation open with the cursor on 1. Cancel goes back to
// phase 0 and stays paused, while Decide on that choice closes the menu to play.
TEST_F(Scene, ConfirmationNoClosesTheMenuWhileCancelGoesBack) {
    for (int button : {BTN_CANCEL, BTN_DECIDE}) {
        g_StageScene.m_State = STAGE_PAUSE;
        g_StageScene.ResetPauseMenu();
        g_StageScene.m_PauseCursor = 2;
        g_StageScene.m_PausePhase = 1;
        g_StageScene.m_ConfirmCursor = 1;
        g_StageScene.m_PauseFrames = 5;
        Frame(button);
        if (button == BTN_CANCEL) {
            EXPECT_EQ(g_StageScene.m_State, STAGE_PAUSE);
            EXPECT_EQ(g_StageScene.m_PausePhase, 0);
        } else {
            EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
        }
    }
}

// An options state with nothing bound returns to the pause menu within one frame, with the cursor
// reset to 0. The alpha of 25 is what one draw after the reset leaves.
TEST_F(Scene, OptionsWithoutAScreenReturnToThePauseMenu) {
    g_StageScene.m_State = STAGE_OPTIONS;
    g_StageScene.m_PauseCursor = 3;
    Frame();
    EXPECT_EQ(g_StageScene.m_State, STAGE_PAUSE);
    EXPECT_EQ(g_StageScene.m_PauseCursor, 0);
    EXPECT_EQ(g_StageScene.m_PauseAlpha, 25);  // reset, then drawn once
}

// A shop state with nothing bound goes back to play within one frame.
TEST_F(Scene, UnboundShopReturnsToPlay) {
    g_StageScene.m_State = STAGE_SHOP;
    Frame();
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
}

// The draw r and the bonus pick the prize, and a larger bonus shifts the same draw toward higher
// prizes. For example, r 0 gives prize 0 with bonus 0 but prize 2 with bonus 10 or 20. The top
// prize seen is 4 with bonus 0, 6 with 10 and 7 with 20.
TEST_F(Scene, RouletteFollowsTheTableByDrawAndBonus) {
    struct Case {
        int r, bonus, prize;
    } cases[] = {{0, 0, 0},   {10, 0, 0},   {11, 0, 1},   {60, 0, 2},   {61, 0, 3},   {100, 0, 4},
                 {0, 10, 2},  {20, 10, 2},  {21, 10, 3},  {75, 10, 4},  {76, 10, 5},  {94, 10, 6},
                 {5, 20, 2},  {6, 20, 3},   {50, 20, 4},  {80, 20, 5},  {90, 20, 6},  {91, 20, 7}};
    for (const Case& c : cases) EXPECT_EQ(RoulettePrize(c.r, c.bonus), c.prize) << c.r << " " << c.bonus;
}

// Decide is held at count 1 for both calls. The first call lifts the counter from 10 to 120
// without ending the wait; the second ends it, going straight to phase 6 and passing over phase 5.
TEST_F(Scene, ClearWaitEndsOnlyFromItsHundredTwentiethFrame) {
    g_StageScene.m_State = STAGE_CLEAR;
    g_StageScene.m_ClearPhase = 4;
    g_StageScene.m_ClearFrames = 10;
    g_ButtonHold[BTN_DECIDE] = 1;
    g_StageScene.UpdateClear();
    EXPECT_EQ(g_StageScene.m_ClearPhase, 4);
    EXPECT_EQ(g_StageScene.m_ClearFrames, 120);
    g_StageScene.UpdateClear();
    EXPECT_EQ(g_StageScene.m_ClearPhase, 6);
}

// Leftover star values from an earlier clear are all zeroed when phase 0 starts a clear and moves
// it to phase 1.
TEST_F(Scene, AClearStartsWithANewStar) {
    cStageScene& s = g_StageScene;
    s.m_State = STAGE_CLEAR;
    s.m_ClearPhase = 0;
    s.m_ClearStarSize = 72;
    s.m_ClearStarHeight = -108.0f;
    s.m_ClearStarSpeed = 6.0f;
    s.m_ClearStarFrame = 23;
    s.UpdateClear();
    EXPECT_EQ(s.m_ClearPhase, 1);
    EXPECT_EQ(s.m_ClearStarSize, 0);
    EXPECT_EQ(s.m_ClearStarHeight, 0.0f);
    EXPECT_EQ(s.m_ClearStarSpeed, 0.0f);
    EXPECT_EQ(s.m_ClearStarFrame, 0);
}

// ShowNotice puts the banner at x -600, and 50 draws bring it to 50. A second notice while one is
// showing starts again at -600 with the new kind. When the talk strip is locked, the banner rests
// at y 600 with width 60, above the strip, which the next test shows settling at 640.
TEST_F(Scene, NoticeRestartsAndRisesAboveTheStrip) {
    g_StageScene.ShowNotice(NOTICE_CHECKPOINT);
    for (int i = 0; i < 50; ++i) g_StageScene.DrawNotice();
    EXPECT_EQ(g_StageScene.m_Notice.m_X, 50.0f);
    g_StageScene.ShowNotice(NOTICE_FRAGMENT);
    EXPECT_EQ(g_StageScene.m_Notice.m_X, -600.0f);
    EXPECT_EQ(g_StageScene.m_Notice.m_Kind, NOTICE_FRAGMENT);
    g_StageScene.m_TalkStrip.m_Locked = 1;
    g_StageScene.DrawNotice();
    EXPECT_EQ(g_StageScene.m_Notice.m_Y, 600.0f);
    EXPECT_EQ(g_StageScene.m_Notice.m_Width, 60.0f);
}

// The 1000-draw cap only stops the loop if the notice never ends.
TEST_F(Scene, NoticeFadesAfterItsTime) {
    g_StageScene.ShowNotice(NOTICE_ACHIEVEMENT);
    int frames = 0;
    while (g_StageScene.m_Notice.m_Active && frames < 1000) {
        g_StageScene.DrawNotice();
        ++frames;
    }
    // From frame 340 the fade's -20 meets the rise's +10 every frame.
    EXPECT_EQ(frames, 364);
}

// While locked in play, 40 draws bring the strip to 640, with its first line at 671. When the
// state turns to pause, still locked, the strip sinks to 730 and fades to alpha 0, with its line
// at 760.
TEST_F(Scene, TalkStripSinksOutsidePlayWhileStillOwned) {
    stTalkStrip& t = g_StageScene.m_TalkStrip;
    t.m_Locked = 1;
    for (int i = 0; i < 40; ++i) g_StageScene.DrawTalkStrip();
    EXPECT_EQ(t.m_StripY, 640.0f);
    EXPECT_EQ(t.m_LineY[0], 671.0f);
    g_StageScene.m_State = STAGE_PAUSE;
    for (int i = 0; i < 40; ++i) g_StageScene.DrawTalkStrip();
    EXPECT_EQ(t.m_StripY, 730.0f);
    EXPECT_EQ(t.m_StripAlpha, 0);
    EXPECT_EQ(t.m_LineY[0], 760.0f);
}

// Starting from 98 misses, three misses count 99, 100 and 101. The notice shows only for the
// second, the one that reaches 100, and achievement flag 28 ends up set.
TEST_F(Scene, MissAtAHundredPostsTheAchievementOnce) {
    g_WorldNo = 1;
    g_StageNo = 3;
    m_Files.PutPlayable({{1, 3}});
    const int slot = g_SaveData.m_Slot;
    g_SaveData.m_Misses[slot] = 98;
    for (int miss = 0; miss < 3; ++miss) {
        g_StageScene.m_MissPending = 1;
        g_StageScene.m_MissFrames = 0;
        for (int f = 0; f < 110 && g_StageScene.m_MissPending; ++f) {
            // An object is put back whenever the list is empty, so no frame of the miss sequence
            // runs with an empty object list.
            if (Manager().m_StageObjects.empty()) AddStageObject(std::make_unique<cObjectProbe>("again"));
            Frame();
            // Frame 49 of the sequence is where the closing wipe with pattern 14 is expected to be
            // under way.
            if (f == 49) {
                EXPECT_EQ(g_WipeManager.m_Pattern, 14);
            }
        }
        EXPECT_FALSE(g_StageScene.m_MissPending);
        EXPECT_EQ(g_SaveData.m_Misses[slot], 99 + miss);
        EXPECT_EQ(g_StageScene.m_Notice.m_Active, miss == 1 ? 1 : 0) << miss;
    }
    EXPECT_EQ(g_AchievementFlags[28], 1);
}

// The kit's log of one test, in a folder of its own; the lines it holds when read.
class SceneLogCapture {
public:
    // Keeps the error count from construction as its baseline, so Errors() reports only errors
    // logged during this capture. It then points the kit's log at a fresh temporary folder and
    // turns file logging on.
    SceneLogCapture() : m_Errors(KitLogErrorCount()) {
        m_Folder = kit::FromUtf8(m_Dir.Path().string());
        SetKitLogFolder(m_Folder.c_str());
        EnableKitLogFile(1);
    }
    // The destructor body runs before the members are destroyed, so file logging is off and the
    // folder cleared before the temporary folder goes.
    ~SceneLogCapture() {
        EnableKitLogFile(0);
        SetKitLogFolder(u"");
    }
    int Errors() const { return KitLogErrorCount() - m_Errors; }
    // Empty when the kit wrote no log file at all.
    std::string Text() const { return m_Dir.Exists("Log.txt") ? m_Dir.ReadFile("Log.txt") : ""; }

private:
    testsupport::TempDir m_Dir;
    std::u16string m_Folder;
    int m_Errors;
};

// Frames until play runs again, at most `limit`; the number run.
int SceneFramesUntilPlay(int limit) {
    // Returns `limit` if play never came back; the callers assert that it stayed below that.
    int f = 0;
    for (; f < limit && g_StageScene.m_State != STAGE_PLAY; ++f) {
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
        g_StageScene.Update();
    }
    return f;
}

// A map that places no stage object cannot be played: the start finds it once, logs one line
// naming the file and why, shows the notice, counts no start and no try, and a few seconds
// later she is in the hub.
TEST_F(Scene, AMapThatPlacesNothingIsTurnedBackToTheHubOnce) {
    // Saves go to a temporary folder so the way back to the hub can write the slot; the folder is
    // cleared at the end because it is global.
    testsupport::TempDir saves;
    const std::string folder = saves.Path().string() + "/";
    g_SaveFolder.assign(folder.begin(), folder.end());
    testsupport::ObjectRecord start;
    start.id = PLAYER_START_ID;
    const std::string playable = testsupport::PlayableStageFile();
    struct Case {
        const char* what;
        bool present;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"missing", false, "", "the file cannot be opened"},
        {"cut in half", true, playable.substr(0, playable.size() / 2), "the file is cut short or not a stage file"},
        {"no main map",
         true,
         testsupport::Pack(testsupport::StageRoot({testsupport::StageMap(10, 5, {}, {testsupport::StageObject(start)},
                                                                         1, 9999, 9999, 1)})),
         "the file has no main map"},
        {"a start and no object",
         true,
         testsupport::Pack(testsupport::StageRoot(
             {testsupport::StageMap(10, 5, {}, {testsupport::StageObject(start)}, 1, 9999, 9999)})),
         "its map places no object"},
    };
    // Only the hub is playable, so every turn-back in the cases below lands somewhere that can be
    // played.
    m_Files.PutPlayable({{1, 0}});
    const int slot = g_SaveData.m_Slot;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The missing case adds no file; each later case writes its own bytes for 2-3 over the
        // last.
        if (c.present) m_Files.Put(2, 3, c.bytes);
        SceneLogCapture log;
        // With an empty object list and the play state, the next frame loads stage 2-3 and meets
        // the case's file.
        Manager().m_StageObjects.clear();
        g_WorldNo = 2;
        g_StageNo = 3;
        g_StageScene.m_State = g_StageScene.m_PrevState = STAGE_PLAY;
        g_StageScene.m_Notice.m_Active = 0;
        // Counters read beforehand, to show that a turned-back start counts nothing.
        const int starts = g_StageScene.m_StartCount, allStarts = g_StageStartCount;
        const int resultStarts = g_ResultSave.m_StageStarts[2][3];
        Frame();
        EXPECT_EQ(g_StageScene.m_State, STAGE_TO_HUB);
        // The way back saves the slot: with the hub as its place, not the map turned away.
        EXPECT_EQ(g_WorldNo, 1);
        EXPECT_EQ(g_StageNo, 0);
        EXPECT_EQ(g_StageScene.m_Notice.m_Active, 1);
        EXPECT_EQ(g_StageScene.m_Notice.m_Kind, NOTICE_STAGE_UNPLAYABLE);
        const int toHub = SceneFramesUntilPlay(300);
        ASSERT_LT(toHub, 300) << "never back in play";
        // The stay must last more than 60 frames, so the notice can be read before the hub comes.
        EXPECT_GT(toHub, 60) << "the notice is there to be read";
        EXPECT_EQ(g_WorldNo, 1);
        EXPECT_EQ(g_StageNo, 0);
        EXPECT_FALSE(Manager().m_StageObjects.empty());
        EXPECT_EQ(g_StageScene.m_StartCount, starts);
        EXPECT_EQ(g_StageStartCount, allStarts);
        EXPECT_EQ(g_ResultSave.m_StageStarts[2][3], resultStarts);
        EXPECT_EQ(*StageCell(g_SaveData.m_StageTries[slot], 2, 3), 0);
        EXPECT_EQ(log.Errors(), 1);
        const std::string text = log.Text();
        EXPECT_NE(text.find(std::string("stage/2_3.dsm cannot be played: ") + c.why + "; back to the hub"),
                  std::string::npos)
            << text;
        // The hub shows the notice still.
        EXPECT_EQ(g_StageScene.m_Notice.m_Active, 1);
    }
    g_SaveFolder.clear();
}

// The same through a door (here one into world 0, which holds no stage): the map change finds
// the map empty and turns back; and when the hub itself cannot be played the way back leads to
// the title.
TEST_F(Scene, ADoorIntoNothingLeadsBackToTheHubAndAnEmptyHubToTheTitle) {
    // No hub file is put this time, so once the door fails the hub fails as well.
    testsupport::TempDir saves;
    const std::string folder = saves.Path().string() + "/";
    g_SaveFolder.assign(folder.begin(), folder.end());
    SceneLogCapture log;
    g_WorldNo = 0;
    g_StageNo = 0;
    g_StageScene.m_State = g_StageScene.m_PrevState = STAGE_MAP_CHANGE;
    // One frame short of the change; the next update performs it. The door test into the hub uses
    // the same 59.
    g_StageScene.m_MapChangeFrames = 59;
    Frame();
    EXPECT_EQ(g_StageScene.m_State, STAGE_TO_HUB);
    // The hub, world 1, replaces world 0 before the slot is saved.
    EXPECT_EQ(g_WorldNo, 1) << "a slot saved in world 0 would show as empty";
    EXPECT_NE(log.Text().find("stage/0_0.dsm cannot be played: the file cannot be opened; back to the hub"),
              std::string::npos);
    g_GameMode = GAME_MODE_STAGE;
    int f = 0;
    // The hub also fails, so the mode leaves stage for the title within 400 frames.
    for (; f < 400 && g_GameMode == GAME_MODE_STAGE; ++f) Frame();
    EXPECT_LT(f, 400);
    EXPECT_EQ(g_GameMode, GAME_MODE_TITLE) << "at the title";
    // Two errors in all: one for the door and one for the hub.
    EXPECT_EQ(log.Errors(), 2);
    EXPECT_NE(log.Text().find("stage/1_0.dsm cannot be played: the file cannot be opened; back to the title"),
              std::string::npos);
    EXPECT_TRUE(saves.Exists("save.dat"));
    // The state and the mode are reset because both are global and the next test expects play.
    g_StageScene.m_State = STAGE_PLAY;
    g_GameMode = GAME_MODE_STAGE;
    g_SaveFolder.clear();
}

// Each update of the walk-out moves her 2 px to the right until the pose, animation 104, is set.
// The full walk is 100 updates. At the right edge area she stops at once when standing, but in the
// air she walks 61 updates, from 3850 to 3972. Leaving the map through the bottom, or through the
// top under reversed gravity, ends the walk at once, while the bottom under reversed gravity does
// not.
TEST_F(Scene, ClearWalkOutStopsAtTheEdges) {
    g_MapWidthPx = 4000;
    g_MapHeightPx = 1000;
    struct Case {
        float x, y;
        int gravity;
        bool onGround;
        int updates;  // until the pose
    } cases[] = {
        {1000, 500, 1, true, 100},   // nothing in the way: the full walk
        {3850, 500, 1, true, 1},     // at the right edge area, standing
        {3850, 500, 1, false, 61},   // at the right edge area, in the air: at 160 anyway
        {1000, 975, 1, false, 1},    // falling out at the bottom
        {1000, 25, -1, false, 1},    // falling out at the top under reversed gravity
        {1000, 975, -1, true, 100},  // the bottom is no edge under reversed gravity
    };
    for (const Case& c : cases) {
        g_GravitySign = c.gravity;
        m_Heroine.m_X = c.x;
        m_Heroine.m_Y = c.y;
        m_Heroine.m_OnGround = c.onGround;
        g_StageScene.m_ClearPhase = 1;
        g_StageScene.m_ClearFrames = 0;
        int updates = 0;
        while (g_StageScene.m_ClearPhase == 1 && updates < 200) {
            g_StageScene.UpdateClear();
            ++updates;
        }
        EXPECT_EQ(updates, c.updates) << c.x << "," << c.y << " gravity " << c.gravity;
        EXPECT_EQ(m_Heroine.m_AnimState, 104);
        // The walk adds 2 px per update, for example 1000 + 2 × 100 = 1200 after the full walk.
        EXPECT_EQ(m_Heroine.m_X, c.x + 2.0f * updates);
    }
}

// Runs a stage clear from its first frame to the return to the hub, pressing Decide in the
// wait; returns the phases it went through.
std::vector<int> RunClear(int& frames) {
    // Records each phase once, when it first appears, so the result shows the order of phases
    // rather than their lengths.
    std::vector<int> phases;
    auto note = [&phases] {
        if (phases.empty() || phases.back() != g_StageScene.m_ClearPhase) phases.push_back(g_StageScene.m_ClearPhase);
    };
    g_StageScene.m_State = STAGE_CLEAR;
    for (frames = 0; g_StageScene.m_State == STAGE_CLEAR && frames < 1000; ++frames) {
        note();
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
        // The press waits for frame 120, since an earlier press only lifts the counter to 120
        // without ending the wait.
        if (g_StageScene.m_ClearPhase == 4 && g_StageScene.m_ClearFrames >= 120) g_ButtonHold[BTN_DECIDE] = 1;
        g_StageScene.Update();
    }
    // Adds the phase the clear ended in, which the loop body never saw.
    note();
    return phases;
}

// Runs frames until play runs again (the hub's or the new map's Restart).
void RunUntilPlay() {
    // At most 200 frames; the callers check the stage number afterwards, not whether play came
    // back.
    for (int f = 0; f < 200 && g_StageScene.m_State != STAGE_PLAY; ++f) {
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
        g_StageScene.Update();
    }
}

// Two clears in a row: each is followed by the return to the hub and a door from the hub into the
// next stage. This checks that the second clear goes through every phase as the first does.
TEST_F(Scene, ASecondClearAfterTheHubAndAMapChangeRunsInFull) {
    m_Files.PutPlayable({{1, 0}, {1, 1}, {1, 2}});
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    g_SaveFolder.assign(folder.begin(), folder.end());
    const int slot = g_SaveData.m_Slot;
    g_MapWidthPx = 4000;
    g_MapHeightPx = 1000;
    m_Heroine.m_OnGround = 1;
    g_WorldNo = 1;
    g_StageNo = 1;
    for (int stage : {1, 2}) {
        SCOPED_TRACE(stage);
        m_Heroine.m_X = 1000;
        m_Heroine.m_Y = 500;
        const int money = g_SaveData.m_CurrentMoney, lives = g_SaveData.m_Lives[slot];
        int frames = 0;
        EXPECT_EQ(RunClear(frames), (std::vector<int>{0, 1, 2, 3, 4, 6}));
        // Walk 100, pose 136, box 111, wait 120 and the press, the step to the hub.
        EXPECT_GE(frames, 100 + 136 + 111 + 120);
        EXPECT_EQ(g_StageScene.m_State, STAGE_TO_HUB);
        EXPECT_EQ(*StageCell(g_SaveData.m_StageClears[slot], 1, stage), 1);
        // Every prize pays either money or lives (prize 0 still pays 1 in money), so one of the
        // two has grown.
        EXPECT_TRUE(g_SaveData.m_CurrentMoney > money || g_SaveData.m_Lives[slot] > lives);

        RunUntilPlay();
        EXPECT_EQ(g_StageNo, 0);
        EXPECT_EQ(g_StageScene.m_ClearPhase, 0);
        // A door of the hub to the next stage: no full stage start in between.
        g_StageNo = 2;
        g_StageScene.m_State = STAGE_MAP_CHANGE;
        RunUntilPlay();
        EXPECT_EQ(g_StageNo, 2);
    }
    // No Start ran during either clear: the hub return and the map change reach play without a
    // full stage start.
    EXPECT_EQ(g_StageScene.m_StartCount, 0);
    g_SaveFolder.clear();
}

// The try is counted in the slot in use, 2, while slot 0's cell for 2-3 stays at 0.
TEST_F(Scene, StartCountsTheTryInTheCurrentSlot) {
    m_Files.PutPlayable({{2, 3}});
    g_SaveData.m_Slot = 2;
    g_WorldNo = 2;
    g_StageNo = 3;
    g_StageScene.Start();
    EXPECT_EQ(*StageCell(g_SaveData.m_StageTries[2], 2, 3), 1);
    EXPECT_EQ(*StageCell(g_SaveData.m_StageTries[0], 2, 3), 0);
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
}

// The checkpoint is saved in stage 1-4 at 500,600, at level offset 7 and under reversed gravity.
// Then the stage, offset and entry column are changed. Start goes back to the checkpoint's stage
// and offset, puts her at 500,600 with 30 invincible frames, and clears the entry column.
TEST_F(Scene, StartAfterACheckpointInAnotherMapGoesToItsStage) {
    m_Files.PutPlayable({{1, 4}});
    g_WorldNo = 1;
    g_StageNo = 4;
    g_LevelOffset = 7;
    g_GravitySign = -1;
    g_StageScene.SaveCheckpoint(500, 600);
    g_StageNo = 5;
    g_LevelOffset = 2;
    g_EntryCol = 3;
    g_StageScene.Start();
    EXPECT_EQ(g_WorldNo, 1);
    EXPECT_EQ(g_StageNo, 4);
    EXPECT_EQ(g_LevelOffset, 7);
    EXPECT_EQ(g_GravitySign, 1);  // every start is under normal gravity
    EXPECT_EQ(m_Heroine.m_X, 500.0f);
    EXPECT_EQ(m_Heroine.m_Y, 600.0f);
    EXPECT_EQ(m_Heroine.m_InvincibleFrames, 30);
    EXPECT_EQ(g_EntryCol, -1);
}

// The pending entry cell 3,4 places her at 140,180, and both entry values are cleared to -1, so a
// later Restart does not reuse them.
TEST_F(Scene, RestartTakesThePendingEntryCellOnce) {
    m_Files.PutPlayable({{1, 3}});
    g_WorldNo = 1;
    g_StageNo = 3;
    g_EntryCol = 3;
    g_EntryRow = 4;
    g_StageScene.Restart();
    EXPECT_EQ(m_Heroine.m_X, 140.0f);
    EXPECT_EQ(m_Heroine.m_Y, 180.0f);
    EXPECT_EQ(g_EntryCol, -1);
    EXPECT_EQ(g_EntryRow, -1);
    EXPECT_EQ(g_LevelOffset, 3);
}

// Sixty frames into the return to the hub, the next update writes the save and lands in world 1,
// stage 0, level offset 0. It also drops the checkpoint, sets the lives from 3 to 999 and resumes
// play.
TEST_F(Scene, HubReturnSavesAndLandsInTheHubAtLevelZero) {
    m_Files.PutPlayable({{1, 0}});
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    g_SaveFolder.assign(folder.begin(), folder.end());
    g_WorldNo = 2;
    g_StageNo = 5;
    g_LevelOffset = 5;
    g_StageScene.m_CheckpointValid = 1;
    g_StageScene.m_State = STAGE_TO_HUB;
    g_StageScene.m_PrevState = STAGE_TO_HUB;
    g_StageScene.m_StateFrames = 60;
    g_SaveData.m_Lives[g_SaveData.m_Slot] = 3;
    Frame();
    EXPECT_TRUE(dir.Exists("save.dat"));
    EXPECT_EQ(g_WorldNo, 1);
    EXPECT_EQ(g_StageNo, 0);
    EXPECT_EQ(g_LevelOffset, 0);
    EXPECT_EQ(g_StageScene.m_CheckpointValid, 0);
    EXPECT_EQ(g_SaveData.m_Lives[g_SaveData.m_Slot], 999);
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
    g_SaveFolder.clear();
}

// A door (or a fall) that leads into the hub is a map change like any other: it keeps the
// checkpoint and writes no save, unlike the return to the hub above.
TEST_F(Scene, ADoorIntoTheHubWritesNoSave) {
    // The same 59-frame map change as above, but into stage 1-0: play resumes there with the
    // checkpoint kept and no save file written.
    m_Files.PutPlayable({{1, 0}});
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    g_SaveFolder.assign(folder.begin(), folder.end());
    g_WorldNo = 1;
    g_StageNo = 0;
    g_StageScene.m_CheckpointValid = 1;
    g_StageScene.m_State = g_StageScene.m_PrevState = STAGE_MAP_CHANGE;
    g_StageScene.m_MapChangeFrames = 59;
    Frame();
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
    EXPECT_EQ(g_StageNo, 0);
    EXPECT_EQ(g_StageScene.m_CheckpointValid, 1);
    EXPECT_FALSE(dir.Exists("save.dat"));
    g_SaveFolder.clear();
}

// Only the sign of the argument counts, with 0 taken as 1, and a plain shot's angle is left alone.
// Reversing gravity turns a kind-0 shot by adding 32768 to its angle and swaps the tile's box, so
// its top lies below its centre.
TEST_F(Scene, GravityTakesOnlyASignAndTurnsPlainShots) {
    Manager().AddTile(2, 2, 1);
    cMapHitObjectBase& tile = *Manager().m_Tiles.back();
    cPlayerBullet& shot = *Manager().m_PlayerBullets[0];
    shot.m_Kind = 0;
    shot.m_Angle = 100;
    g_StageScene.SetGravity(0);
    EXPECT_EQ(g_GravitySign, 1);
    EXPECT_EQ(shot.m_Angle, 100);
    g_StageScene.SetGravity(-1);
    EXPECT_EQ(g_GravitySign, -1);
    EXPECT_EQ(shot.m_Angle, 100 + 32768);
    EXPECT_EQ(tile.m_BoxTop, tile.m_Y + tile.m_HalfSize);
    EXPECT_EQ(tile.m_BoxBottom, tile.m_Y - tile.m_HalfSize);
}

// The appear block's timer of 1 and the hidden block's timer of 2 run out on successive calls. The
// appear block's mode drops to 0 and grid cell 2,1 is freed. The hidden block's mode drops to 0
// one call later, and cell 5,1 is filled.
TEST_F(Scene, SwitchTimersFreeAndFillTheBlockCells) {
    cObjectProbe& appear = static_cast<cObjectProbe&>(AddStageObject(std::make_unique<cObjectProbe>("a")));
    appear.m_Kind = 129;
    appear.m_Mode = 1;
    appear.m_X = 100;
    appear.m_Y = 60;
    g_OccupancyGrid.Set(2, 1, 1);
    cObjectProbe& hidden = static_cast<cObjectProbe&>(AddStageObject(std::make_unique<cObjectProbe>("h")));
    hidden.m_Kind = 130;
    hidden.m_Mode = 1;
    hidden.m_X = 220;
    hidden.m_Y = 60;
    g_StageScene.m_AppearBlockFrames = 1;
    g_StageScene.m_HiddenBlockFrames = 2;
    g_SlowFrames = 4;  // even: slow motion skips this frame
    g_StageScene.UpdateSwitchTimers();
    // The counter is untouched by that skipped call, so the next call is the one that ends it.
    EXPECT_EQ(g_StageScene.m_AppearBlockFrames, 1);
    g_SlowFrames = 0;
    g_StageScene.UpdateSwitchTimers();
    EXPECT_EQ(appear.m_Mode, 0);
    EXPECT_EQ(g_OccupancyGrid.At(2, 1), 0);
    EXPECT_EQ(hidden.m_Mode, 1);
    g_StageScene.UpdateSwitchTimers();
    EXPECT_EQ(hidden.m_Mode, 0);
    EXPECT_EQ(g_OccupancyGrid.At(5, 1), 1);
}

// Phase 3 at frame 69 pays on the next update. Prize 0 pays 1 in money, prize 4 pays 100, prize 5
// one life, prize 7 five lives. Money stops at 99999, so 99990 + 100 gives 99999, while lives go
// past 999, to 1003.
TEST_F(Scene, ClearPaysThePrizeOnItsSeventiethFrame) {
    struct Case {
        int prize, money, lives;
    } cases[] = {{0, 1, 0}, {4, 100, 0}, {5, 0, 1}, {7, 0, 5}};
    const int slot = g_SaveData.m_Slot;
    for (const Case& c : cases) {
        g_SaveData.m_CurrentMoney = 99990;
        g_SaveData.m_Lives[slot] = 998;
        g_StageScene.m_ClearPhase = 3;
        g_StageScene.m_ClearFrames = 69;
        g_StageScene.m_Prize = c.prize;
        g_StageScene.UpdateClear();
        EXPECT_EQ(g_SaveData.m_CurrentMoney, std::min(99990 + c.money, 99999)) << c.prize;
        EXPECT_EQ(g_SaveData.m_Lives[slot], 998 + c.lives) << c.prize;  // not capped here
    }
}

// Pause is refused in stage 6-8 during map phase 5 but allowed in phase 2. With a boss present,
// state 2 allows it and state 1 refuses it. In stage 6-8, however, boss state 1 is allowed once
// her previous y passes 2040: 2041 is allowed, 2040 is not.
TEST_F(Scene, PauseIsOfferedOnlyWhereTheFightOrTheEndingAllows) {
    struct Case {
        int world, stage, phase;
        bool boss;
        int bossState;
        float heroineY;
        bool allowed;
    } cases[] = {
        {1, 2, 0, false, 0, 0, true},     {6, 8, 5, false, 0, 0, false}, {6, 8, 2, false, 0, 0, true},
        {1, 2, 0, true, 2, 0, true},      {1, 2, 0, true, 1, 0, false},  {6, 8, 0, true, 1, 2041, true},
        {6, 8, 0, true, 1, 2040, false},
    };
    for (const Case& c : cases) {
        g_WorldNo = c.world;
        g_StageNo = c.stage;
        g_MapPhase = c.phase;
        g_Boss.reset();
        if (c.boss) {
            g_Boss = std::make_unique<cBossBase>();
            g_Boss->m_BossState = c.bossState;
        }
        m_Heroine.m_PrevY = c.heroineY;
        EXPECT_EQ(StagePauseAllowed(), c.allowed) << c.world << "-" << c.stage << " boss " << c.boss;
    }
    g_Boss.reset();
}

// HUD drawing: the main set gets one fake frame so its requests are queued.
class Hud : public Scene {
protected:
    // Creates the sprite sets and gives each of the four sets used here 9 cached frames, so draw
    // requests for them are queued and not dropped.
    void SetUp() override {
        Scene::SetUp();
        CreateSpriteSets(SPRITE_SET_COUNT);
        // A handle stands in for the image; the cache holds none, so giving it back does nothing.
        for (int slot : kSlots)
            for (int f = 0; f < 9; ++f) SpriteSetAt(slot)->m_Frames.push_back(cSetImage::Cached(1));
        // Frames drawn as sheet frames need their table.
        SpriteSetAt(SPR_SYSTEM_COMMON)->m_SheetDef = &SHEET_SYSTEM_COMMON;
        SpriteSetAt(SPR_SYS_226)->m_SheetDef = &SHEET_SYS_226;
        ClearDrawQueue();
    }
    // Frames and sheet tables are removed before the sets are destroyed, and the queue is emptied,
    // so nothing points into freed sets.
    void TearDown() override {
        ClearDrawQueue();
        for (int slot : kSlots) {
            SpriteSetAt(slot)->m_Frames.clear();
            SpriteSetAt(slot)->m_SheetDef = nullptr;
        }
        DestroySpriteSets();
        Scene::TearDown();
    }
    static constexpr int kSlots[4] = {SPR_MAIN_SET, SPR_NOTICE, SPR_SYSTEM_COMMON, SPR_SYS_226};

    // The queued requests drawn from the given slot's set, in queue order.
    std::vector<const stDrawRequest*> From(int slot) {
        std::vector<const stDrawRequest*> out;
        for (const stDrawRequest& r : g_DrawQueue)
            if (r.m_Set == SpriteSetAt(slot)) out.push_back(&r);
        return out;
    }

    // The x of each small digit queued at row y, with its digit.
    std::vector<std::pair<float, int>> Digits(float y) {
        // Source row 203 holds the small digits, each 12 px wide, so the digit shown is the source
        // x divided by 12.
        std::vector<std::pair<float, int>> out;
        for (const stDrawRequest& r : g_DrawQueue)
            if (r.m_Source.y == 203 && r.m_Destination.y == y) out.push_back({r.m_Destination.x, int(r.m_Source.x / 12)});
        return out;
    }
};

// 7 in three places is one digit at the given x. 100000 in six places keeps its five inner zeros,
// drawn 12 px apart from 165 to 225. 1050000 draws all seven digits, and 0 draws a single 0.
TEST_F(Hud, NumbersDropLeadingZerosAndKeepInnerOnes) {
    using D = std::vector<std::pair<float, int>>;
    DrawHudNumber(7, 3, 185, 60, false, 255, 1);
    EXPECT_EQ(Digits(60), (D{{185, 7}}));
    DrawHudNumber(100000, 6, 165, 90, false, 255, 1);
    EXPECT_EQ(Digits(90), (D{{165, 1}, {177, 0}, {189, 0}, {201, 0}, {213, 0}, {225, 0}}));
    DrawHudNumber(1050000, 7, 273, 123, false, 255, 1);
    EXPECT_EQ(Digits(123).size(), 7u);
    DrawHudNumber(0, 4, 10, 5, false, 255, 1);
    EXPECT_EQ(Digits(5), (D{{10, 0}}));
}

// While she stands in the top-left corner, 18 draws fade the HUD to alpha 80; once she is at x
// 700, 18 more bring it back to 255.
TEST_F(Hud, FadesInTheTopLeftCornerAndBack) {
    m_Heroine.m_PrevX = 100;
    m_Heroine.m_PrevY = 100;
    for (int i = 0; i < 18; ++i) g_StageScene.DrawHud();
    EXPECT_EQ(g_StageScene.m_HudAlpha, 80);
    m_Heroine.m_PrevX = 700;
    for (int i = 0; i < 18; ++i) g_StageScene.DrawHud();
    EXPECT_EQ(g_StageScene.m_HudAlpha, 255);
}

// Both the shop and talk states leave the draw queue empty.
TEST_F(Hud, NothingInShopOrTalk) {
    for (int state : {STAGE_SHOP, STAGE_TALK}) {
        g_DrawQueue.clear();
        g_StageScene.m_State = state;
        g_StageScene.DrawHud();
        EXPECT_TRUE(g_DrawQueue.empty()) << state;
    }
}

// The attack of 1234 is drawn as four small digits from the menu's x + 580, 12 px apart, on the
// row at its y + 153.
TEST_F(Hud, PauseMenuShowsTheAttack) {
    m_Heroine.m_Attack = 1234.0f;
    g_StageScene.ResetPauseMenu();
    g_StageScene.DrawPauseMenu();
    const float x = g_StageScene.m_PauseX, y = g_StageScene.m_PauseY;
    EXPECT_EQ(Digits(y + 153), (std::vector<std::pair<float, int>>{{x + 580, 1}, {x + 592, 2}, {x + 604, 3}, {x + 616, 4}}));
}

// A stage image list that never finishes.
class cNeverLoads : public Dorvik::Resource::IAsyncLoader {
public:
    // State always reports 1, and Step does nothing, so this loader never completes on its own.
    void SetCompletion(std::function<void()>) override {}
    std::function<void()> GetCompletion() const override { return {}; }
    void Step() override {}
    int State() const override { return 1; }
};

// While a loader is unfinished, the frame queues only the cover. That is one request: system frame
// 0 stretched to 1280 by 800 at the origin, with colour 0xFF404040 and priority 42767. This holds
// even in pause, which has a screen of its own. After Finish, the full frame, the main set
// included, is queued.
TEST_F(Hud, OnlyTheLoadingCoverWhileTheStageImagesLoad) {
    g_StageScene.m_ImageLoadList.AddLoader(std::make_shared<cNeverLoads>(), nullptr, nullptr);
    g_StageScene.m_State = STAGE_PAUSE;  // a sub-state that draws a screen of its own
    g_StageScene.QueueFrame();
    ASSERT_EQ(g_DrawQueue.size(), 1u);
    const stDrawRequest& cover = g_DrawQueue[0];
    EXPECT_EQ(cover.m_Set, SpriteSetAt(SPR_SYSTEM_COMMON));
    EXPECT_EQ(cover.m_Frame, 0);
    EXPECT_EQ(cover.m_Priority, 42767);
    EXPECT_EQ(cover.m_Color, 0xFF404040u);
    EXPECT_EQ(cover.m_X, 0.0f);
    EXPECT_EQ(cover.m_Y, 0.0f);
    EXPECT_EQ(cover.m_ScaleX, 1280.0f);  // the dot stretched over the screen
    EXPECT_EQ(cover.m_ScaleY, 800.0f);

    g_StageScene.m_ImageLoadList.Finish();
    ClearDrawQueue();
    g_StageScene.QueueFrame();
    EXPECT_GT(g_DrawQueue.size(), 1u);
    EXPECT_FALSE(From(SPR_MAIN_SET).empty());
}

TEST_F(Hud, GameOverLettersRiseInTurnAndRestAboveTheirLines) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    g_SaveFolder.assign(folder.begin(), folder.end());
    // The y each letter must end above, within 300 px.
    static constexpr float kStopY[GAME_OVER_LETTERS] = {440, 475, 458, 471, 447, 496, 475, 490, 552};
    g_WorldNo = 1;
    g_StageNo = 3;
    // The hub is put as well, because the game over ends in the hub.
    m_Files.PutPlayable({{1, 0}, {1, 3}});
    g_StageScene.Start();
    // Added after Start so that the frames below do not run with an empty object list.
    AddStageObject(std::make_unique<cObjectProbe>("again"));
    g_StageScene.m_State = STAGE_GAME_OVER;
    // A nonzero level offset, so the check that the hub resets it to 0 means something.
    g_LevelOffset = 4;
    std::vector<int> firstMove(GAME_OVER_LETTERS, -1);
    for (int f = 1; f <= 200; ++f) {
        ClearDrawQueue();
        Frame();
        ASSERT_EQ(g_StageScene.m_GameOverFrames, f);
        for (int i = 0; i < GAME_OVER_LETTERS; ++i)
            if (firstMove[i] < 0 && g_StageScene.m_GameOverLetterY[i] != 730.0f) firstMove[i] = f;
    }
    for (int i = 0; i < GAME_OVER_LETTERS; ++i) {
        SCOPED_TRACE(i);
        // Each letter starts at y 730. The first starts to rise on frame 1, and letter i on frame
        // 15 × i.
        EXPECT_EQ(firstMove[i], i == 0 ? 1 : 15 * i);
        EXPECT_EQ(g_StageScene.m_GameOverLetterVy[i], 0.0f);
        EXPECT_LT(g_StageScene.m_GameOverLetterY[i], kStopY[i]);
        EXPECT_GT(g_StageScene.m_GameOverLetterY[i], kStopY[i] - 300.0f);
    }
    // Drawn as the set's frames at their places, behind the black cover.
    ClearDrawQueue();
    g_StageScene.DrawGameOver();
    const auto letters = From(SPR_SYS_226);
    ASSERT_EQ(letters.size(), size_t(GAME_OVER_LETTERS));
    for (int i = 0; i < GAME_OVER_LETTERS; ++i) {
        EXPECT_EQ(letters[i]->m_Frame, i);
        EXPECT_EQ(letters[i]->m_X, g_StageScene.m_GameOverLetterX[i]);
        EXPECT_EQ(letters[i]->m_Y, g_StageScene.m_GameOverLetterY[i]);
        EXPECT_EQ(letters[i]->m_Priority, 33252);
    }
    const auto cover = From(SPR_SYSTEM_COMMON);
    ASSERT_EQ(cover.size(), 1u);
    EXPECT_EQ(cover[0]->m_ScaleX, 1280.0f);
    EXPECT_EQ(cover[0]->m_ScaleY, 720.0f);
    // The cover's alpha, the top byte of its colour, is 100.
    EXPECT_EQ(cover[0]->m_Color >> 24, 100u);

    // A press ends the screen: the letters hold still through the closing wipe, then the hub.
    Frame(BTN_DECIDE);
    EXPECT_EQ(g_StageScene.m_GameOverPhase, 3);
    EXPECT_EQ(g_WipeManager.m_Pattern, 13);
    // A nonzero speed is forced on the first letter, so the loop shows that the letters are not
    // moved while the wipe runs.
    g_StageScene.m_GameOverLetterVy[0] = -5.0f;
    const float held = g_StageScene.m_GameOverLetterY[0];
    // Within 61 frames the wipe finishes and the hub takes over. There, play resumes at level
    // offset 0 with 999 lives, and the slot is saved.
    for (int f = 0; f < 61 && g_StageScene.m_State == STAGE_GAME_OVER; ++f) {
        EXPECT_EQ(g_StageScene.m_GameOverLetterY[0], held);
        Frame();
    }
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
    EXPECT_EQ(g_WorldNo, 1);
    EXPECT_EQ(g_StageNo, 0);
    EXPECT_EQ(g_LevelOffset, 0);
    EXPECT_EQ(g_SaveData.m_Lives[g_SaveData.m_Slot], 999);
    EXPECT_TRUE(dir.Exists("save.dat"));
    g_SaveFolder.clear();
}

}  // namespace
