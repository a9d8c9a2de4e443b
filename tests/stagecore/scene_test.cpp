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
#include "stagecore/OccupancyGrid.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string> g_Trace;

class cHeroineProbe : public cPlayerBase {
public:
    void Control() override { g_Trace.push_back("control"); }
    void Move() override { g_Trace.push_back("move"); }
    void ClearContacts() override { g_Trace.push_back("clear"); }
    void AfterMove() override { g_Trace.push_back("after"); }
    void EndFrame() override { g_Trace.push_back("end"); }
    void TakeDamage(int damage) override { m_Damage += damage; }
    void SetPosition(int& x, int& y) override {
        m_X = m_PrevX = float(x);
        m_Y = m_PrevY = float(y);
    }
    int m_Damage = 0;
};

class cObjectProbe : public cEnemyObjectBase {
public:
    explicit cObjectProbe(std::string name) : m_Name(std::move(name)) {}
    void Move() override { g_Trace.push_back(m_Name + ":move"); }
    void Step() override { g_Trace.push_back(m_Name + ":step"); }
    std::string m_Name;
};

class Scene : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        SetPlayerBase(&m_Heroine);
        g_Trace.clear();
        m_Probe = &static_cast<cObjectProbe&>(AddStageObject(std::make_unique<cObjectProbe>("obj")));
        m_Probe->m_Active = 1;
        g_StageScene.m_State = STAGE_PLAY;
        g_StageScene.m_PrevState = STAGE_PLAY;
        g_StageScene.m_StateFrames = 5;
        g_SaveData.m_Lives[g_SaveData.m_Slot] = 5;
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
    }
    void TearDown() override { SetPlayerBase(nullptr); }

    // One update with `button` at hold count 1 (or none).
    void Frame(int button = -1) {
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
        if (button >= 0) g_ButtonHold[button] = 1;
        g_StageScene.Update();
    }

    cHeroineProbe m_Heroine;
    cObjectProbe* m_Probe = nullptr;
};

bool Has(const std::string& what) { return std::find(g_Trace.begin(), g_Trace.end(), what) != g_Trace.end(); }

TEST_F(Scene, FirstUpdateInANewStateOnlyTicksTheCooldowns) {
    g_StageScene.m_PrevState = STAGE_PAUSE;
    Frame();
    EXPECT_EQ(g_StageScene.m_StateFrames, -1);
    EXPECT_TRUE(g_Trace.empty());
    Frame();
    EXPECT_EQ(g_StageScene.m_StateFrames, 0);
    EXPECT_FALSE(g_Trace.empty());
}

TEST_F(Scene, PlayStepsRunInTheirOrder) {
    Frame();
    EXPECT_EQ(g_Trace, (std::vector<std::string>{"control", "move", "obj:move", "clear", "after", "end", "obj:step"}));
}

TEST_F(Scene, OpeningThePauseMenuLetsTheFrameFinish) {
    Frame(BTN_MENU);
    EXPECT_EQ(g_StageScene.m_State, STAGE_PAUSE);
    EXPECT_TRUE(Has("end"));
    EXPECT_TRUE(Has("obj:step"));
}

TEST_F(Scene, HitStopHoldsTheWorldButNotTheSwitchTimersOrThePause) {
    g_HitStopFrames = 5;
    g_StageScene.m_AppearBlockFrames = 10;
    Frame(BTN_MENU);
    EXPECT_TRUE(g_Trace.empty());
    EXPECT_EQ(g_HitStopFrames, 4);
    EXPECT_EQ(g_StageScene.m_AppearBlockFrames, 9);
    EXPECT_EQ(g_StageScene.m_State, STAGE_PAUSE);
}

TEST_F(Scene, TimeStopHoldsObjectsButNotTheHeroineOrCoins) {
    g_FreezeFrames = 10;
    Frame();
    EXPECT_FALSE(Has("obj:move"));
    EXPECT_TRUE(Has("move"));
    EXPECT_TRUE(Has("obj:step"));
}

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

TEST_F(Scene, PauseMenuCancelNeedsASecondFrame) {
    g_StageScene.m_State = STAGE_PAUSE;
    g_StageScene.ResetPauseMenu();
    Frame(BTN_CANCEL);
    EXPECT_EQ(g_StageScene.m_State, STAGE_PAUSE);
    Frame(BTN_CANCEL);
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
}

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

TEST_F(Scene, OptionsWithoutAScreenReturnToThePauseMenu) {
    g_StageScene.m_State = STAGE_OPTIONS;
    g_StageScene.m_PauseCursor = 3;
    Frame();
    EXPECT_EQ(g_StageScene.m_State, STAGE_PAUSE);
    EXPECT_EQ(g_StageScene.m_PauseCursor, 0);
    EXPECT_EQ(g_StageScene.m_PauseAlpha, 25);  // reset, then drawn once
}

TEST_F(Scene, UnboundShopReturnsToPlay) {
    g_StageScene.m_State = STAGE_SHOP;
    Frame();
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
}

TEST_F(Scene, RouletteFollowsTheTableByDrawAndBonus) {
    struct Case {
        int r, bonus, prize;
    } cases[] = {{0, 0, 0},   {10, 0, 0},   {11, 0, 1},   {60, 0, 2},   {61, 0, 3},   {100, 0, 4},
                 {0, 10, 2},  {20, 10, 2},  {21, 10, 3},  {75, 10, 4},  {76, 10, 5},  {94, 10, 6},
                 {5, 20, 2},  {6, 20, 3},   {50, 20, 4},  {80, 20, 5},  {90, 20, 6},  {91, 20, 7}};
    for (const Case& c : cases) EXPECT_EQ(RoulettePrize(c.r, c.bonus), c.prize) << c.r << " " << c.bonus;
}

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

TEST_F(Scene, MissAtAHundredPostsTheAchievementOnce) {
    const int slot = g_SaveData.m_Slot;
    g_SaveData.m_Misses[slot] = 98;
    for (int miss = 0; miss < 3; ++miss) {
        g_StageScene.m_MissPending = 1;
        g_StageScene.m_MissFrames = 0;
        for (int f = 0; f < 110 && g_StageScene.m_MissPending; ++f) {
            if (Manager().m_StageObjects.empty()) AddStageObject(std::make_unique<cObjectProbe>("again"));
            Frame();
            if (f == 49) EXPECT_EQ(g_WipeManager.m_Pattern, 14);
        }
        EXPECT_FALSE(g_StageScene.m_MissPending);
        EXPECT_EQ(g_SaveData.m_Misses[slot], 99 + miss);
        EXPECT_EQ(g_StageScene.m_Notice.m_Active, miss == 1 ? 1 : 0) << miss;
    }
    EXPECT_EQ(g_AchievementFlags[28], 1);
}

TEST_F(Scene, StartCountsTheTryInTheCurrentSlot) {
    g_SaveData.m_Slot = 2;
    g_WorldNo = 2;
    g_StageNo = 3;
    g_StageScene.Start();
    EXPECT_EQ(*StageCell(g_SaveData.m_StageTries[2], 2, 3), 1);
    EXPECT_EQ(*StageCell(g_SaveData.m_StageTries[0], 2, 3), 0);
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);
}

TEST_F(Scene, StartAfterACheckpointInAnotherMapGoesToItsStage) {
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

TEST_F(Scene, RestartTakesThePendingEntryCellOnce) {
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

TEST_F(Scene, HubReturnSavesAndLandsInTheHubAtLevelZero) {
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
    void SetUp() override {
        Scene::SetUp();
        CreateSpriteSets(SPRITE_SET_COUNT);
        // A handle stands in for the image; the cache holds none, so giving it back does nothing.
        for (int slot : kSlots)
            for (int f = 0; f < 8; ++f) SpriteSetAt(slot)->m_Frames.push_back(cSetImage::Cached(1));
        ClearDrawQueue();
    }
    void TearDown() override {
        ClearDrawQueue();
        for (int slot : kSlots) SpriteSetAt(slot)->m_Frames.clear();
        DestroySpriteSets();
        Scene::TearDown();
    }
    static constexpr int kSlots[2] = {SPR_MAIN_SET, SPR_NOTICE};

    // The x of each small digit queued at row y, with its digit.
    std::vector<std::pair<float, int>> Digits(float y) {
        std::vector<std::pair<float, int>> out;
        for (const stDrawRequest& r : g_DrawQueue)
            if (r.m_Source.y == 203 && r.m_Destination.y == y) out.push_back({r.m_Destination.x, int(r.m_Source.x / 12)});
        return out;
    }
};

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

TEST_F(Hud, FadesInTheTopLeftCornerAndBack) {
    m_Heroine.m_PrevX = 100;
    m_Heroine.m_PrevY = 100;
    for (int i = 0; i < 18; ++i) g_StageScene.DrawHud();
    EXPECT_EQ(g_StageScene.m_HudAlpha, 80);
    m_Heroine.m_PrevX = 700;
    for (int i = 0; i < 18; ++i) g_StageScene.DrawHud();
    EXPECT_EQ(g_StageScene.m_HudAlpha, 255);
}

TEST_F(Hud, NothingInShopOrTalk) {
    for (int state : {STAGE_SHOP, STAGE_TALK}) {
        g_DrawQueue.clear();
        g_StageScene.m_State = state;
        g_StageScene.DrawHud();
        EXPECT_TRUE(g_DrawQueue.empty()) << state;
    }
}

TEST_F(Hud, PauseMenuShowsTheAttack) {
    m_Heroine.m_Attack = 1234.0f;
    g_StageScene.ResetPauseMenu();
    g_StageScene.DrawPauseMenu();
    const float x = g_StageScene.m_PauseX, y = g_StageScene.m_PauseY;
    EXPECT_EQ(Digits(y + 153), (std::vector<std::pair<float, int>>{{x + 580, 1}, {x + 592, 2}, {x + 604, 3}, {x + 616, 4}}));
}

}  // namespace
