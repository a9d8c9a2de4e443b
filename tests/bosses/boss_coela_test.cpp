// The last boss in her shaft on the real stage scene: the entrance and its height rule, the
// pattern table, the stun's resume rules, the emptied bars and their hearts, the three phase
// changes (water, walls, the wait for the climb), the defeat, the clear's records and the
// closing map entry, and a seeded fight traced twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "core/Wipe.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SoundPlayer.h"
#include "gimmicks/GimmickKit.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Achievements.h"
#include "stagecore/MapTile.h"
#include "stagecore/OccupancyGrid.h"
#include "CoelaKit.h"
#include "FightLeftovers.h"
#include "enemies/EnemyKit.h"

namespace boss_coela_test {

using namespace coelakit;

constexpr int KIND_HEART = 17;  // a LifeUP reports kind 17
constexpr int KIND_WATER = 12;
constexpr int KIND_WALL = 217;
constexpr int KIND_SCREW_LASER = 426;
constexpr int KIND_HOMING_SHOT = 431;

// A sound player that counts what it is asked to do.
class cCountingPlayer : public SoundPlayer::CSoundPlayer {
public:
    cCountingPlayer() : CSoundPlayer(nullptr, -1) {}
    void Play() override {
        ++m_Plays;
        if (m_OnPlay) m_OnPlay();
    }
    void Stop() override { ++m_Stops; }
    int m_Plays = 0, m_Stops = 0;
    std::function<void()> m_OnPlay;
};

cEnemyObjectBase& TheWater() {
    std::vector<cEnemyObjectBase*> water = ObjectsOfKind(KIND_WATER);
    EXPECT_EQ(water.size(), 1u);
    return *water.front();
}

// ---- the entrance ----

TEST_F(CoelaTest, TheEntranceCountsOnlyFramesOnWhichSheIsLessThanFiftyBelowThenTalks) {
    Boss_6World& b = Boss();
    // The boss waits in the air, so that she can be held below it without touching the floor.
    b.m_Y = b.m_PrevY = 1800.0f;
    // 50 px below the boss (her previous y reset to it every frame): nothing counts.
    for (int f = 0; f < 90; ++f) {
        HeroAt(kHeroStartX, b.m_PrevY + 50.0f);
        m_Sandbox.Frame();
    }
    EXPECT_EQ(b.m_Timer, 0);
    EXPECT_EQ(b.m_Action, Own(&Boss_6World::Appear));
    EXPECT_EQ(Hero().m_Locked, 0);

    // 49 px below: the frame counts; she is held and stepped 2 px right and down, which takes
    // her to 51 px below, so the next frame does not count.
    HeroAt(kHeroStartX, b.m_PrevY + 49.0f);
    m_Sandbox.Frame();
    EXPECT_EQ(b.m_Timer, 1);
    EXPECT_EQ(Hero().m_Locked, 1);
    EXPECT_EQ(g_BossNoDamage, 1);
    EXPECT_FLOAT_EQ(Hero().m_X, kHeroStartX + 2.0f);
    EXPECT_GT(Hero().m_Y, b.m_PrevY + 50.0f);
    m_Sandbox.Frame();
    EXPECT_EQ(b.m_Timer, 1);

    // Well above it, the other 59 frames count and the talk starts.
    HeroAt(kHeroStartX, b.m_PrevY - 100.0f);
    const int toTalk = FramesUntil(100, [&] { return g_StageScene.m_State == STAGE_TALK; });
    EXPECT_EQ(toTalk, 59);
    EXPECT_FLOAT_EQ(Hero().m_X, kHeroStartX + 118.0f);
    EXPECT_FLOAT_EQ(Hero().m_Y, b.m_PrevY - 100.0f + 118.0f);
    EXPECT_EQ(b.m_BossState, BOSS_TALK);
    EXPECT_EQ(b.m_Action, Own(&Boss_6World::StartFight));
    EXPECT_EQ(b.m_Phase, 0);
    EXPECT_EQ(b.m_Invulnerable, 0);
    EXPECT_FLOAT_EQ(b.m_DamageRate, 0.4f);
    EXPECT_EQ(b.m_Stock, 4);
    EXPECT_FLOAT_EQ(b.m_MaxHp, 0.71f * 200.0f);  // level 1, the first bar's base

    ASSERT_GT(FramesUntil(10, [&] { return b.m_BossState == BOSS_FIGHTING; }), 0);
    EXPECT_EQ(b.m_Action, Slot(1, 1));
    EXPECT_EQ(Hero().m_Locked, 0);
}

// Mended: she is held during the entrance, her own move and collision off; the 2 px downward
// steps stop at the floor instead of sinking her into it.
TEST_F(CoelaTest, TheEntranceStepsHerDownOnlyOntoTheFloor) {
    ASSERT_GT(FramesUntil(200, [&] { return g_StageScene.m_State == STAGE_TALK; }), 60);
    const float feet = Hero().m_Y + static_cast<float>(Hero().m_HalfH);
    EXPECT_LE(feet, kFloorTop);
    EXPECT_GT(feet, kFloorTop - 3.0f);
}

// ---- the pattern table ----

TEST_F(CoelaTest, SetActionBindsTheFourGroupsAndKeepsTheActionOutsideThem) {
    const struct {
        int group, pattern;
        bool binds;
    } cases[] = {
        {1, 1, true}, {1, 8, true}, {1, 9, false}, {2, 9, true}, {3, 8, true}, {3, 9, false},
        {4, 4, true}, {4, 5, true},  // 4-5 to 4-7 bind the base's empty operations
        {4, 8, true}, {4, 9, false}, {0, 1, false}, {5, 1, false}, {1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.group << "-" << c.pattern);
        Fighting(0, Slot(1, 2));
        Boss_6World& b = Boss();
        b.m_Vx = 3.0f;
        b.m_Vy = -2.0f;
        b.m_Timer = 40;
        b.m_State = 2;
        b.SetAction(c.group, c.pattern);
        EXPECT_EQ(b.m_Action, c.binds ? Slot(c.group, c.pattern) : Slot(1, 2));
        EXPECT_EQ(b.m_LastPattern, c.pattern);
        EXPECT_EQ(b.m_Timer, 0);
        EXPECT_EQ(b.m_State, 0);
        EXPECT_FLOAT_EQ(b.m_Vx, 0.0f);
        EXPECT_FLOAT_EQ(b.m_Vy, 0.0f);
    }
}

// ---- the stun ----

TEST_F(CoelaTest, AStunResumesInThePhasesHubButRestartsTheInterruptedPatternInPhaseThree) {
    const struct {
        int phase;
        BossAction running, after;
    } cases[] = {
        {0, Slot(1, 4), Slot(1, 1)},
        {1, Slot(2, 5), Slot(2, 1)},
        {2, Slot(3, 6), Slot(3, 1)},
        {3, Slot(4, 3), Slot(4, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase);
        Fighting(c.phase, c.running);
        Boss_6World& b = Boss();
        b.m_LastPattern = 4;
        b.m_State = 3;
        b.m_Timer = 77;
        b.m_Facing = 3;
        b.m_PiyoriTimer = b.m_PiyoriFrames[c.phase];
        int frames = 0;
        while (b.m_PiyoriTimer > 0 && frames < 1000) {
            b.Update();
            ++frames;
            if (b.m_PiyoriTimer > 0) {
                EXPECT_EQ(b.m_Facing, 17);  // stunned, the mirror bit kept
            }
        }
        EXPECT_EQ(frames, 350);
        EXPECT_EQ(b.m_Action, c.after);
        EXPECT_EQ(b.m_State, 0);
        EXPECT_EQ(b.m_Timer, 0);
        // The hub bound directly leaves the interrupted pattern stored for the next draw.
        EXPECT_EQ(b.m_LastPattern, 4);
    }
}

TEST_F(CoelaTest, WhileStunnedSheStillMovesByHerVelocity) {
    Fighting(0, Slot(1, 1), kBossStartX, 1500.0f);
    Boss_6World& b = Boss();
    b.m_PiyoriTimer = 100;
    b.m_Vy = 0.0f;
    b.Update();
    EXPECT_FLOAT_EQ(b.m_Vy, 0.1f);
    EXPECT_FLOAT_EQ(b.m_Y, 1500.1f);
    for (int i = 0; i < 50; ++i) b.Update();
    EXPECT_FLOAT_EQ(b.m_Vy, 3.0f);  // capped
}

// ---- the emptied bars ----

TEST_F(CoelaTest, EachEmptyBarDropsOneHeartAndBindsItsPhaseChange) {
    const BossAction changes[] = {Slot(0, 1), Slot(0, 2), Slot(0, 3), Slot(0, 4)};
    for (int phase = 0; phase < 4; ++phase) {
        SCOPED_TRACE(testing::Message() << "phase " << phase);
        for (cEnemyObjectBase* h : ObjectsOfKind(KIND_HEART)) h->m_Dead = 1;
        Fighting(phase, Slot(phase + 1, 1));
        Boss_6World& b = Boss();
        b.m_Hp = 0.0f;
        g_Camera.m_ShakeAngle = 0;
        b.Update();
        EXPECT_EQ(b.m_Phase, phase + 1);
        EXPECT_EQ(b.m_Action, changes[phase]);
        EXPECT_EQ(b.m_Stock, 3 - phase);
        EXPECT_EQ(CountKind(KIND_HEART), 1);
        EXPECT_NE(g_Camera.m_ShakeAngle, 0);  // drawn when no shake ran
        // The heart hops up against the gravity rather than falling at once.
        const cEnemyObjectBase& heart = *ObjectsOfKind(KIND_HEART).front();
        EXPECT_FLOAT_EQ(heart.m_PrevX, b.m_PrevX);
        EXPECT_LT(heart.m_ParamA, 0.0f);
    }
}

// ---- the first phase change ----

TEST_F(CoelaTest, TheFirstChangeRisesRaisesTheWaterAndWaitsUntilSheHasClimbed) {
    // An empty slot as her action, so that nothing moves her before the bar breaks.
    Fighting(0, Slot(1, 9), kBossStartX, 1900.0f);
    HeroAt(kHeroStartX);
    Boss_6World& b = Boss();
    cEnemyObjectBase& water = TheWater();
    b.m_Hp = 0.0f;
    m_Sandbox.Frame();
    ASSERT_EQ(b.m_Action, Slot(0, 1));

    // Shots do nothing through the change; the stagger lasts to frame 120, then she rises.
    std::vector<float> ys;
    for (int f = 1; f <= 130; ++f) {
        m_Sandbox.Frame();
        ys.push_back(b.m_Y);
        EXPECT_EQ(b.m_Invulnerable, 1);
        EXPECT_EQ(b.m_HurtsPlayer, 0);
    }
    EXPECT_FLOAT_EQ(ys[118], 1900.0f);
    EXPECT_LT(ys[129], ys[120]);
    EXPECT_EQ(b.m_Facing & ~1, 12);

    // However long she stays below y 1222, the fight does not go on; the water stops at 960.
    int toState1 = FramesUntil(600, [&] { return b.m_State == 1; });
    ASSERT_GT(toState1, 0);
    EXPECT_LE(b.m_Y, 1100.0f);
    EXPECT_FLOAT_EQ(b.m_Vy, 0.0f);
    for (int f = 0; f < 1200; ++f) {
        HeroAt(kHeroStartX, 1222.0f);
        m_Sandbox.Frame();
        ASSERT_EQ(b.m_Action, Slot(0, 1)) << f;
    }
    EXPECT_FLOAT_EQ(water.m_Y, 960.0f);
    EXPECT_EQ(CountKind(123), 2);
    EXPECT_EQ(CountKind(10), 2);
    for (const cEnemyObjectBase* m : ObjectsOfKind(10)) EXPECT_EQ(m->m_Mode, 27);
    EXPECT_FLOAT_EQ(b.m_Hp, b.m_MaxHp);
    EXPECT_FLOAT_EQ(b.m_MaxHp, 0.71f * 250.0f);

    HeroAt(kHeroStartX, 1221.0f);
    m_Sandbox.Frame();
    EXPECT_EQ(b.m_Action, Slot(2, 1));
    EXPECT_EQ(b.m_Invulnerable, 0);
    EXPECT_FLOAT_EQ(b.m_DamageRate, 0.5f);
}

TEST_F(CoelaTest, TheFirstChangeNeverGoesOnBeforeItsHundredAndFiftyFirstFrame) {
    // Already above 1100: state 1 at frame 120. An empty slot keeps her still until the break.
    Fighting(0, Slot(1, 9), kBossStartX, 1050.0f);
    Boss_6World& b = Boss();
    b.m_Hp = 0.0f;
    b.Update();
    int frames = 0;
    while (b.m_Action == Slot(0, 1) && frames < 400) {
        HeroAt(kHeroStartX, 1100.0f);
        b.Update();
        ++frames;
    }
    EXPECT_EQ(frames, 120 + 151);
}

// ---- the second and third phase changes ----

TEST_F(CoelaTest, TheSecondChangeSealsRowThirtyOneWithFortyTwoWallsAndRemovesOnlyItsPlatformRow) {
    g_CharacterManager.AddTile(5, 20, 247);  // chip 247 elsewhere stays
    enemykit::SpawnActive(KIND_SCREW_LASER, 600.0f, 800.0f, 0, 0.0f, 0.0f);
    Fighting(1, Slot(2, 1), 800.0f, 900.0f);
    HeroAt(kHeroStartX, 1200.0f);
    Boss_6World& b = Boss();
    cEnemyObjectBase& water = TheWater();
    water.m_Active = 1;
    water.m_Y = 960.0f;
    b.m_Hp = 0.0f;
    b.Update();
    ASSERT_EQ(b.m_Action, Slot(0, 2));
    b.Update();

    std::vector<cEnemyObjectBase*> walls = ObjectsOfKind(KIND_WALL);
    ASSERT_EQ(walls.size(), 42u);
    for (size_t i = 0; i < walls.size(); ++i) {
        EXPECT_FLOAT_EQ(walls[i]->m_X, 40.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(walls[i]->m_Y, 1260.0f);
        EXPECT_EQ(walls[i]->m_Active, 1);
    }
    for (int col = 0; col < 42; ++col) EXPECT_EQ(g_OccupancyGrid.At(col, 31), 1) << col;
    int removed = 0, kept247 = 0, keptRowWalls = 0;
    for (const auto& t : g_CharacterManager.m_Tiles) {
        if (t->m_ChipId == 247 && t->m_Y == 1260.0f) removed += t->m_Removed;
        if (t->m_ChipId == 247 && t->m_Y != 1260.0f) kept247 += !t->m_Removed;
        if (t->m_ChipId == 1 && t->m_Y == 1260.0f) keptRowWalls += !t->m_Removed;
    }
    EXPECT_EQ(removed, 40);
    EXPECT_EQ(kept247, 1);
    EXPECT_EQ(keptRowWalls, 2);
    EXPECT_EQ(CountKind(KIND_SCREW_LASER), 0);

    int frames = 1;
    while (b.m_Action == Slot(0, 2) && frames < 400) {
        b.Update();
        ++frames;
        if (b.m_Action == Slot(0, 2)) {
            EXPECT_EQ(b.m_Invulnerable, 1);
        }
    }
    EXPECT_EQ(frames, 221);
    EXPECT_EQ(b.m_Action, Slot(3, 1));
    EXPECT_FLOAT_EQ(b.m_DamageRate, 0.2f);
    EXPECT_EQ(b.m_CarriedMagic, 41);
    // From frame 61, 5 px a frame: 96 steps reach 480, where it stays.
    EXPECT_FLOAT_EQ(water.m_Y, 480.0f);
}

TEST_F(CoelaTest, TheThirdChangeFloodsTheWholeArenaAndStartsTheLoop) {
    enemykit::SpawnActive(KIND_SCREW_LASER, 600.0f, 800.0f, 0, 0.0f, 0.0f);
    enemykit::SpawnActive(KIND_HOMING_SHOT, 700.0f, 800.0f, 0, 0.0f, 0.0f);
    Fighting(2, Slot(3, 1), 800.0f, 700.0f);
    Boss_6World& b = Boss();
    cEnemyObjectBase& water = TheWater();
    water.m_Active = 1;
    water.m_Y = 480.0f;
    b.m_Hp = 0.0f;
    b.Update();
    ASSERT_EQ(b.m_Action, Slot(0, 3));
    std::vector<float> levels;
    int frames = 0;
    while (b.m_Action == Slot(0, 3) && frames < 400) {
        b.Update();
        levels.push_back(water.m_Y);
        ++frames;
    }
    EXPECT_EQ(frames, 191);
    EXPECT_EQ(CountKind(KIND_SCREW_LASER), 0);
    EXPECT_EQ(CountKind(KIND_HOMING_SHOT), 0);
    EXPECT_FLOAT_EQ(levels[59], 480.0f);   // frame 60: not yet
    EXPECT_FLOAT_EQ(levels[60], 475.0f);   // frame 61: the first step
    EXPECT_FLOAT_EQ(levels.back(), 0.0f);  // 96 steps reach the top and stay there
    EXPECT_EQ(b.m_Action, Slot(4, 1));
    EXPECT_FLOAT_EQ(b.m_DamageRate, 0.2f);
    EXPECT_EQ(b.m_Invulnerable, 0);
}

// ---- the defeat ----

TEST_F(CoelaTest, TheDefeatSlowsTimeRestoresGravityStopsTheMusicAtFrame120AndHandsOverToTheTalk) {
    cCountingPlayer music;
    SoundPlayer::CSoundPlayer* const before = g_BgmPlayer;
    g_BgmPlayer = &music;
    Fighting(3, Slot(4, 8), 800.0f, 700.0f);
    Boss_6World& b = Boss();
    g_StageScene.SetGravity(-1);
    b.m_Hp = 0.0f;
    b.Update();
    ASSERT_EQ(b.m_Action, Slot(0, 4));
    b.Update();
    EXPECT_EQ(g_SlowFrames, 298);
    EXPECT_EQ(g_GravitySign, 1);
    EXPECT_EQ(b.m_BossState, BOSS_DEFEATED);
    int frames = 1;
    while (b.m_Action == Slot(0, 4) && frames < 400) {
        Hero().m_InvincibleMagicFrames = 0;
        b.Update();
        ++frames;
        EXPECT_EQ(music.m_Stops, frames >= 120 ? 1 : 0) << frames;
        if (b.m_Action == Slot(0, 4)) {
            EXPECT_EQ(b.m_Invulnerable, 1);
            EXPECT_EQ(Hero().m_InvincibleMagicFrames, 10);
        }
    }
    g_BgmPlayer = before;
    EXPECT_EQ(frames, 301);
    EXPECT_EQ(b.m_Action, Own(&Boss_6World::AfterFight));
    EXPECT_EQ(b.m_BossState, BOSS_DEFEATED);
    EXPECT_FLOAT_EQ(b.m_DamageRate, 0.4f);
}

// ---- drawing ----

const stDrawRequest* DrawnFrom(int set) {
    const stDrawRequest* found = nullptr;
    for (const stDrawRequest& r : g_DrawQueue)
        if (r.m_Set == SpriteSetAt(set)) found = &r;
    return found;
}

// Each pose draws its set at its offset; the frames advance every nth draw and wrap as the
// pose does; the slash holds its last frame and hands back to the stand.
TEST_F(CoelaTest, EachPoseDrawsItsSetAndStepsItsFrames) {
    gimmickkit::MakeSpriteSets({SPR_COELA_1, SPR_COELA_2, SPR_COELA_3, SPR_COELA_4, SPR_COELA_5, SPR_COELA_6,
                                SPR_COELA_7, SPR_COELA_8, SPR_DOT_87, SPR_DOT_94});
    const struct {
        int id, set;
        float dx, dy;
        int every, from, to;  // after `every` draws from frame `from` the frame is `to`
        int idAfter;
    } cases[] = {
        {1, SPR_COELA_1, 0, 0, 8, 11, 0, 1},       {2, SPR_COELA_2, -15, -5, 8, 5, 0, 2},
        {3, SPR_COELA_2, 15, -5, 8, 2, 3, 3},      {4, SPR_COELA_4, 0, 0, 8, 3, 0, 4},
        {7, SPR_COELA_3, 0, 0, 8, 3, 0, 7},        {8, SPR_COELA_5, 0, 0, 6, 3, 1, 8},
        {10, SPR_COELA_6, 12, 0, 4, 9, 10, 10},    {11, SPR_COELA_6, -12, 0, 4, 10, 10, 1},
        {13, SPR_COELA_8, 0, 0, 8, 3, 0, 13},      {16, SPR_COELA_7, 0, 0, 8, 0, 0, 16}  // the stars step instead,
    };
    g_Camera.m_X = 800.0f;
    g_Camera.m_Y = 1500.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Fighting(0, Slot(1, 1), 1200.0f, 1800.0f);
        Boss_6World& b = Boss();
        b.m_Facing = c.id;
        b.m_AnimFrame = static_cast<int16_t>(c.from);
        b.Draw();  // a new id: its counter starts again
        EXPECT_EQ(b.m_AnimTimer, 1);
        b.m_AnimTimer = 0;
        b.m_AnimFrame = static_cast<int16_t>(c.from);
        for (int i = 1; i < c.every; ++i) {
            g_DrawQueue.clear();
            b.Draw();
            ASSERT_EQ(b.m_AnimFrame, c.from) << i;
        }
        const stDrawRequest* body = DrawnFrom(c.set);
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->m_X, 400.0f + c.dx);
        EXPECT_FLOAT_EQ(body->m_Y, 300.0f + c.dy);
        EXPECT_EQ(DrawnFrom(SPR_DOT_87) != nullptr, c.id >= 16);
        g_DrawQueue.clear();
        b.Draw();
        EXPECT_EQ(b.m_AnimFrame, c.to);
        EXPECT_EQ(b.m_Facing, c.idAfter);
        if (c.id >= 16) {
            const stDrawRequest* stars = DrawnFrom(SPR_DOT_87);
            ASSERT_NE(stars, nullptr);
            EXPECT_EQ(stars->m_Frame, 1);
            EXPECT_FLOAT_EQ(stars->m_Y, 300.0f - 30.0f);
            EXPECT_FLOAT_EQ(stars->m_ScaleX, 1.5f);
        }
    }
    gimmickkit::DropSpriteSets();
}

// The arrow toward an unseen boss: in the fight only, once she is more than 40 px outside the
// view, at her position clamped into the screen and turned from the heroine toward her.
TEST_F(CoelaTest, TheOffScreenArrowShowsOnlyInTheFightBeyondFortyPixels) {
    gimmickkit::MakeSpriteSets({SPR_COELA_1, SPR_DOT_94});
    g_Camera.m_X = 0.0f;
    g_Camera.m_Y = 1000.0f;
    float* view = g_StageScene.m_View;
    view[0] = 0.0f, view[1] = 1280.0f, view[2] = 1000.0f, view[3] = 1720.0f;
    const struct {
        int state;
        float x, y;
        bool arrow;
        float ax, ay;
    } cases[] = {
        {BOSS_FIGHTING, 1320.0f, 1400.0f, false, 0, 0},  // exactly 40 px right of the view
        {BOSS_FIGHTING, 1321.0f, 1400.0f, true, 1260.0f, 400.0f},
        {BOSS_FIGHTING, 600.0f, 959.0f, true, 600.0f, 20.0f},
        {BOSS_FIGHTING, -100.0f, 1900.0f, true, 20.0f, 700.0f},
        {BOSS_TALK, 1500.0f, 1400.0f, false, 0, 0},
        {BOSS_DEFEATED, 1500.0f, 1400.0f, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " at " << c.x << ", " << c.y);
        Fighting(0, Slot(1, 1), c.x, c.y);
        Boss().m_BossState = c.state;
        HeroAt(640.0f, 1400.0f);
        g_DrawQueue.clear();
        Boss().Draw();
        const stDrawRequest* arrow = DrawnFrom(SPR_DOT_94);
        ASSERT_EQ(arrow != nullptr, c.arrow);
        if (!arrow) continue;
        EXPECT_FLOAT_EQ(arrow->m_X, c.ax);
        EXPECT_FLOAT_EQ(arrow->m_Y, c.ay);
        EXPECT_EQ(arrow->m_Angle, (Boss().AngleToPlayer(0) + 32768) & 0xFFFF);
    }
    gimmickkit::DropSpriteSets();
}

// ---- the clear ----

class CoelaClearTest : public CoelaTest {
protected:
    cCountingPlayer m_Sound;
    std::vector<int> m_LockedAtSound;  // the five, still locked when the sound played

    void SetUp() override {
        CoelaTest::SetUp();
        g_Se_secretmoon = &m_Sound;
        m_Sound.m_OnPlay = [this] {
            for (int id : kFive)
                if (!g_AchievementFlags[id]) m_LockedAtSound.push_back(id);
        };
        std::fill(std::begin(g_AchievementFlags), std::end(g_AchievementFlags), 0);
        for (int s = 0; s < SAVE_SLOTS; ++s) {
            g_SaveData.m_WorldReached[s] = 0;
            g_SaveData.m_StageClears[s][6][8] = 0;
            std::fill(std::begin(g_SaveData.m_Fragments[s][6][8]), std::end(g_SaveData.m_Fragments[s][6][8]), 0);
        }
    }
    void TearDown() override {
        g_Se_secretmoon = nullptr;
        CoelaTest::TearDown();
    }
    // A slot's record and the fight's damage flag; then the clear's first frame.
    void ClearWith(int slot, int seconds, int misses, int spent, int noDamage) {
        g_SaveData.m_Slot = slot;
        g_SaveData.m_PlaySeconds[slot] = seconds;
        g_SaveData.m_Misses[slot] = misses;
        g_SaveData.m_MoneySpent[slot] = spent;
        g_BossNoDamage = static_cast<uint8_t>(noDamage);
        g_StageScene.m_Notice = stStageNotice{};
        m_Sound.m_Plays = 0;
        m_LockedAtSound.clear();
        Fighting(3, Own(&Boss_6World::OnCleared));
        Boss().m_BossState = BOSS_DEFEATED;
        Boss().Update();
    }
    static constexpr int kFive[] = {26, 24, 31, 30, 32};
};

TEST_F(CoelaClearTest, AFirstPerfectClearUnlocksAllFiveWithOneSoundAndOneBanner) {
    g_StageScene.m_StageFragments[1] = 1;
    ClearWith(0, 7200, 20, 0, 1);  // every limit exactly met
    for (int id : kFive) EXPECT_EQ(g_AchievementFlags[id], 1) << id;
    EXPECT_EQ(m_Sound.m_Plays, 1);
    EXPECT_EQ(m_LockedAtSound, (std::vector<int>{26, 24, 31, 30, 32}));  // before the first unlock
    EXPECT_TRUE(g_StageScene.m_Notice.m_Active);
    EXPECT_EQ(g_StageScene.m_Notice.m_Kind, NOTICE_ACHIEVEMENT);
    EXPECT_EQ(g_SaveData.m_WorldReached[0], 6);
    EXPECT_EQ(g_SaveData.m_StageClears[0][6][8], 1);
    EXPECT_EQ(g_SaveData.m_Fragments[0][6][8][1], 1);
    EXPECT_EQ(Hero().m_Locked, 1);
    EXPECT_EQ(Hero().m_AnimState, 105);

    // The records are written on the first frame only.
    Boss().Update();
    EXPECT_EQ(g_SaveData.m_StageClears[0][6][8], 1);
    EXPECT_EQ(m_Sound.m_Plays, 1);
}

TEST_F(CoelaClearTest, EachLimitIsCheckedOnItsOwn) {
    const struct {
        int seconds, misses, spent, noDamage;
        std::vector<int> unlocked;
    } cases[] = {
        {7201, 21, 1, 0, {24}},
        {7201, 21, 1, 1, {26, 24}},
        {7200, 21, 1, 0, {24, 31}},
        {7201, 20, 1, 0, {24, 30}},
        {7201, 21, 0, 0, {24, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, " << c.misses << " misses, " << c.spent << " spent");
        std::fill(std::begin(g_AchievementFlags), std::end(g_AchievementFlags), 0);
        ClearWith(0, c.seconds, c.misses, c.spent, c.noDamage);
        std::vector<int> unlocked;
        for (int id : kFive)
            if (g_AchievementFlags[id]) unlocked.push_back(id);
        std::vector<int> want = c.unlocked;
        std::sort(want.begin(), want.end());
        std::sort(unlocked.begin(), unlocked.end());
        EXPECT_EQ(unlocked, want);
        EXPECT_EQ(m_Sound.m_Plays, 1);
    }
}

TEST_F(CoelaClearTest, ASecondClearInAnotherSlotUnlocksNothingButRecordsItsClear) {
    ClearWith(0, 100, 0, 0, 1);
    g_StageScene.m_StageFragments[2] = 1;
    g_SaveData.m_WorldReached[1] = 6;
    ClearWith(1, 100, 0, 0, 1);
    EXPECT_EQ(m_Sound.m_Plays, 0);
    EXPECT_FALSE(g_StageScene.m_Notice.m_Active);
    EXPECT_EQ(g_SaveData.m_StageClears[1][6][8], 1);
    EXPECT_EQ(g_SaveData.m_StageClears[0][6][8], 1);
    EXPECT_EQ(g_SaveData.m_Fragments[1][6][8][2], 1);
    EXPECT_EQ(g_SaveData.m_WorldReached[1], 6);
}

TEST_F(CoelaClearTest, StoryProgressNeverFalls) {
    g_SaveData.m_WorldReached[0] = 9;
    ClearWith(0, 100, 0, 0, 0);
    EXPECT_EQ(g_SaveData.m_WorldReached[0], 9);
}

TEST_F(CoelaClearTest, TheTalkThenTheClearReEnterTheMapAtTheClosingTile) {
    Fighting(3, Own(&Boss_6World::AfterFight));
    Boss_6World& b = Boss();
    b.m_BossState = BOSS_DEFEATED;
    g_StageScene.m_State = STAGE_PLAY;
    m_Sandbox.Frame();
    EXPECT_EQ(b.m_BossState, BOSS_AFTER_TALK);
    // The talk hands back at once here (no talk engine); the next call binds the clear.
    ASSERT_GT(FramesUntil(20, [&] { return b.m_Action == Own(&Boss_6World::OnCleared); }), 0);
    EXPECT_EQ(b.m_BossState, BOSS_DEFEATED);
    HeroAt(b.m_PrevX - 200.0f);
    const int toLeave = FramesUntil(100, [&] { return g_StageScene.m_State == STAGE_MAP_CHANGE; });
    // The 60th frame of the clear (the stage may hold the boss a few frames after the talk).
    EXPECT_GE(toLeave, 60);
    EXPECT_LE(toLeave, 66);
    EXPECT_EQ(b.m_Facing, 1);
    EXPECT_EQ(g_MapPhase, 5);
    EXPECT_EQ(g_EntryCol, 20);
    EXPECT_EQ(g_EntryRow, 150);
    EXPECT_EQ(g_WorldNo, 6);
    EXPECT_EQ(g_StageNo, 8);
    EXPECT_EQ(g_WipeManager.m_Pattern, 17);
}

// ---- a seeded fight, traced twice ----

// A whole fight with scripted damage: each bar is emptied 200 frames after its pattern group
// starts, so the trace runs through every phase change, the defeat and the clear.
std::vector<std::string> TraceFight(testsupport::cPlayerSandbox& sandbox, uint32_t seed) {
    ClearFightLeftovers(sandbox);
    g_GravitySign = 1;
    g_MapPhase = 0;
    std::string error;
    EXPECT_TRUE(sandbox.Load(Arena(), &error)) << error;
    g_StageScene.m_State = STAGE_PLAY;
    g_StageScene.m_StateFrames = 5;
    SeedRandom(seed);
    std::vector<std::string> trace;
    int fighting = 0;
    for (int f = 0; f < 5000 && g_StageScene.m_State != STAGE_MAP_CHANGE; ++f) {
        auto& p = sandbox.Heroine();
        p.m_Hp = p.m_MaxHp = 100000;
        // She climbs as the fight asks: into the upper arena once the first change waits.
        if (g_Boss && g_Boss->m_Phase >= 1 && p.m_PrevY >= 1222.0f) {
            p.m_X = p.m_PrevX = 600.0f;
            p.m_Y = p.m_PrevY = 1180.0f;
        }
        sandbox.Frame();
        if (!g_Boss) break;
        cBossBase& b = *g_Boss;
        const bool inGroup = b.m_BossState == BOSS_FIGHTING && b.m_Invulnerable == 0;
        fighting = inGroup ? fighting + 1 : 0;
        if (fighting == 200) b.m_Hp = 0.0f;
        char line[200];
        std::snprintf(line, sizeof line, "%d %s s%d x=%.3f y=%.3f g=%d shots=%zu objects=%zu", f,
                      ActionName(b).c_str(), b.m_State, b.m_X, b.m_Y, g_GravitySign, LiveShots().size(),
                      g_CharacterManager.m_StageObjects.size());
        trace.emplace_back(line);
    }
    return trace;
}

TEST_F(CoelaTest, OneSeedGivesTheSameFightTwice) {
    const auto first = TraceFight(m_Sandbox, 1);
    const auto second = TraceFight(m_Sandbox, 1);
    ASSERT_EQ(first, second);
    // The trace went through every phase change and ended in the clear.
    for (const char* action : {"change_1", "change_2", "change_3", "change_4", "after", "cleared"}) {
        const bool seen = std::any_of(first.begin(), first.end(),
                                      [&](const std::string& l) { return l.find(action) != std::string::npos; });
        EXPECT_TRUE(seen) << action;
    }
    EXPECT_EQ(g_StageScene.m_State, STAGE_MAP_CHANGE);
}

}  // namespace boss_coela_test
