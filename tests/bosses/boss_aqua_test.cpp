// Aqua, the world-2 boss, in a copy of her arena on the real stage scene: the walk-in and the
// talks, the hubs' choices, the last stand, the stun's end, the punches' shot origins, the
// flood, the defeat and the clear, and a seeded fight traced twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bosses/Boss2World.h"
#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "core/Wipe.h"
#include "framework/sound/SeCooldown.h"
#include "framework/util/Random.h"
#include "stagecore/Achievements.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/PlayerSandbox.h"
#include "FightLeftovers.h"

namespace boss_aqua_test {

// Her arena: one view wide (her dashes end at the map's edges), the floor's top at y 1320, below
// the heights where her jumps come down; the water waits under the floor.
std::string Arena() {
    std::string rows;
    for (int r = 0; r < 36; ++r) {
        std::string row(32, r >= 33 ? '#' : '.');
        if (r == 31) row[29] = 'B', row[3] = '@';
        rows += row + "\n";
    }
    return "name=arena\nmusic=0\nbackground=0\nchipset=0\nlegend # chip 1\nlegend B object 253\ngrid\n" + rows +
           "\nobject 0 34 12 p9=30 p10=32\n";
}

constexpr float kFloorTop = 1320.0f;

class AquaTest : public ::testing::Test {
protected:
    testsupport::cPlayerSandbox m_Sandbox;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_Sandbox.Load(Arena(), &error)) << error;
        g_SaveData.m_Slot = 0;
        g_SaveData.m_SlotValues[0][21] = 1;
        g_LevelOffset = 0;
        g_EnjoyMode = 0;
        g_WorldNo = 2;
        g_StageNo = 7;
        Hero().m_Hp = Hero().m_MaxHp = 100000;  // what she is dealt is not the point here
        ASSERT_NE(g_Boss, nullptr);
        ASSERT_NE(dynamic_cast<Boss_2World*>(g_Boss.get()), nullptr);
    }

    static Boss_2World& Boss() { return static_cast<Boss_2World&>(*g_Boss); }
    testsupport::cRecordingPlayer& Hero() { return m_Sandbox.Heroine(); }

    // She stands on the floor at x, in the fight, with `action` bound from its first frame.
    static void Fighting(float x, int phase, BossAction action) {
        Boss_2World& b = Boss();
        b.m_X = b.m_PrevX = x;
        b.m_Y = b.m_PrevY = kFloorTop - b.m_HalfH;
        b.m_Vx = b.m_Vy = 0.0f;
        b.m_Active = 1;
        b.m_Phase = phase;
        b.m_BossState = BOSS_FIGHTING;
        b.m_Invulnerable = 0;
        b.m_Hp = b.m_MaxHp = 100.0f;
        b.m_Stock = 2;
        b.m_Action = action;
        b.m_Timer = 0;
        b.m_State = 0;
        b.UpdateHitBox();
    }
    void HeroAt(float x) {
        auto& p = Hero();
        p.m_X = p.m_PrevX = x;
        p.m_Y = p.m_PrevY = kFloorTop - 30.0f;
        p.m_Returning = 0;
    }
    // Frames of the whole stage until `done`, at most `limit`; the number run.
    int FramesUntil(int limit, const std::function<bool()>& done) {
        for (int f = 1; f <= limit; ++f) {
            m_Sandbox.Frame();
            if (done()) return f;
        }
        return -1;
    }
};

BossAction Slot(int group, int pattern) { return cBossBase::PatternSlot(group, pattern); }

std::string ActionName(const cBossBase& b) {
    for (int g = 0; g <= 4; ++g)
        for (int p = 1; p <= 9; ++p)
            if (Slot(g, p) && b.m_Action == Slot(g, p)) return (g == 0 ? "change" : "p" + std::to_string(g)) + "_" + std::to_string(p);
    const struct {
        void (Boss_2World::*op)();
        const char* name;
    } own[] = {{&Boss_2World::Appear, "appear"},
               {&Boss_2World::StartFight, "start"},
               {&Boss_2World::AfterFight, "after"},
               {&Boss_2World::OnCleared, "cleared"}};
    for (const auto& o : own)
        if (b.m_Action == static_cast<BossAction>(o.op)) return o.name;
    return "?";
}

std::vector<const EnemyBullet*> LiveShots() {
    std::vector<const EnemyBullet*> out;
    for (const auto& b : g_CharacterManager.m_EnemyBullets)
        if (b->m_Active && b->m_State != 0) out.push_back(b.get());
    return out;
}

int CountKind(int kind) {
    int n = 0;
    for (const auto& o : g_CharacterManager.m_StageObjects) n += o->m_Kind == kind && !o->m_Dead;
    return n;
}

// ---- the walk-in and the opening talk ----

TEST_F(AquaTest, SheWalksInAtTwiceHerSpeedThenTalksAndTheFightStarts) {
    Boss_2World& b = Boss();
    std::vector<float> xs;
    int talkFrame = FramesUntil(200, [&] {
        xs.push_back(Boss().m_X);
        return g_StageScene.m_State == STAGE_TALK;
    });
    ASSERT_GT(talkFrame, 60);
    // Kept: the walk-in steps twice per frame (its own gravity move and the frame's move).
    const size_t n = xs.size();
    ASSERT_GE(n, 61u);
    for (size_t i = n - 59; i + 1 < n; ++i) EXPECT_FLOAT_EQ(xs[i - 1] - xs[i], 6.0f) << i;
    EXPECT_FLOAT_EQ(xs[n - 2] - xs[n - 1], 3.0f);  // the 60th: stopped after her own step
    EXPECT_EQ(b.m_BossState, BOSS_TALK);
    EXPECT_EQ(b.m_Action, static_cast<BossAction>(&Boss_2World::StartFight));
    EXPECT_EQ(b.m_Invulnerable, 0);
    EXPECT_FLOAT_EQ(b.m_DamageRate, 0.4f);
    EXPECT_FLOAT_EQ(b.m_MaxHp, 142.0f);  // level 1, base 200
    EXPECT_FLOAT_EQ(b.m_Hp, 142.0f);
    EXPECT_EQ(b.m_Stock, 2);
    EXPECT_EQ(g_BossNoDamage, 1);
    EXPECT_EQ(Hero().m_Locked, 1);
    // Mended: she is lowered onto the floor, not through it (her own move is off while held).
    const float feet = Hero().m_Y + static_cast<float>(Hero().m_HalfH);
    EXPECT_LE(feet, kFloorTop);
    EXPECT_GT(feet, kFloorTop - 3.0f);

    ASSERT_GT(FramesUntil(20, [&] { return b.m_BossState == BOSS_FIGHTING; }), 0);
    EXPECT_EQ(b.m_Action, Slot(1, 1));
}

// ---- the hubs' choices, predicted from a generator with the same seed ----

struct HubCase {
    int phase;
    float dx;       // her distance, to the right
    float gauge;    // share of the stun threshold in the gauge
    int timer;      // the hub's timer before the frame
    float hp;
    int expectBase, expectRange;  // the pattern chosen is base + r(range); range 0: no draw
    bool chooses;
};

TEST_F(AquaTest, HubsChooseByGaugeThenDistanceWithOneDraw) {
    const HubCase cases[] = {
        {0, 300.0f, 0.0f, 59, 100.0f, 3, 2, true},   // far: jump stomp or dash
        {0, 200.0f, 0.0f, 59, 100.0f, 3, 2, true},   // exactly 200: the far test comes first and wins
        {0, 120.0f, 0.0f, 59, 100.0f, 5, 2, true},   // near: close punch or back stomp
        {0, 120.0f, 0.0f, 58, 100.0f, 0, 0, false},  // before 60: no choice
        {0, 300.0f, 0.7f, 59, 100.0f, 2, 0, true},   // gauge: triple punch or back stomp (2 or 6)
        {0, 300.0f, 0.7f, 29, 100.0f, 0, 0, false},  // gauge, but not past 30
        {1, 300.0f, 0.0f, 59, 100.0f, 2, 3, true},   // far in phase 1: volley, chain or fan stomp
        {1, 120.0f, 0.0f, 59, 100.0f, 5, 2, true},   // near in phase 1: aimed punches or double dash
        {1, 300.0f, 0.7f, 59, 100.0f, 2, 0, true},   // gauge in phase 1: volley or fan stomp (2 or 4)
        {1, 300.0f, 0.7f, 59, 20.0f, 7, 0, true},    // HP 20: the last stand, no draw
    };
    for (uint32_t seed : {1u, 7u, 1234u}) {
        for (const HubCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " phase " << c.phase << " dx " << c.dx << " gauge "
                                            << c.gauge << " timer " << c.timer << " hp " << c.hp);
            Fighting(400.0f, c.phase, Slot(c.phase + 1, 1));
            Boss_2World& b = Boss();
            b.m_Hp = c.hp;
            b.m_Timer = c.timer;
            b.m_PiyoriGauge = b.m_PiyoriThreshold[c.phase] * c.gauge;
            b.m_PiyoriIdle = 0.0f;
            HeroAt(400.0f + c.dx);
            SeedRandom(seed);
            std::mt19937 predict(seed);
            b.Update();
            if (!c.chooses) {
                EXPECT_EQ(b.m_Action, Slot(c.phase + 1, 1));
                continue;
            }
            int expect = c.expectBase;
            const bool gauge = c.gauge > 0.0f && c.hp > 20.0f;
            if (gauge) {
                const int r = static_cast<int>((predict() >> 1) % 2);
                expect = r == 0 ? 2 : (c.phase == 0 ? 6 : 4);
            } else if (c.expectRange > 0) {
                expect += static_cast<int>((predict() >> 1) % static_cast<uint32_t>(c.expectRange));
            }
            EXPECT_EQ(b.m_Action, Slot(c.phase + 1, expect)) << ActionName(b);
            EXPECT_EQ(b.m_Timer, 0);
            // One draw at most: the next number is the generator's next.
            EXPECT_EQ(GetRandom(), predict());
        }
    }
}

// ---- phase 1's last stand ----

TEST_F(AquaTest, PhaseOneTurnsToTheLastStandAtTwentyHp) {
    struct Case {
        BossAction action;
        int state, timer, shots;
        float hp;
        BossAction expect;
        int expectState;
    };
    const Case cases[] = {
        {Slot(2, 1), 0, 29, 0, 20.0f, Slot(2, 7), 0},  // the hub, from its 30th frame
        {Slot(2, 1), 0, 29, 0, 21.0f, Slot(2, 1), 0},
        {Slot(2, 1), 0, 28, 0, 20.0f, Slot(2, 1), 0},
        {Slot(2, 3), 2, 5, 1, 20.0f, Slot(2, 1), 0},   // the punch chain returns at once
        {Slot(2, 3), 2, 70, 1, 21.0f, Slot(2, 3), 1},  // else punches again
        {Slot(2, 3), 2, 70, 3, 21.0f, Slot(2, 4), 0},  // or after three, the fan stomp
        {Slot(2, 5), 2, 5, 1, 20.0f, Slot(2, 1), 0},   // the aimed punches return at once
        {Slot(2, 5), 2, 60, 3, 21.0f, Slot(2, 6), 0},  // or after three, the double dash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ActionName(Boss()) << " timer " << c.timer << " hp " << c.hp);
        Fighting(640.0f, 1, c.action);
        Boss_2World& b = Boss();
        b.m_State = c.state;
        b.m_Timer = c.timer;
        b.m_Hp = c.hp;
        b.m_UserInt[0] = c.shots;
        HeroAt(700.0f);
        b.Update();
        EXPECT_EQ(b.m_Action, c.expect) << ActionName(b);
        EXPECT_EQ(b.m_State, c.expectState);
    }
}

TEST_F(AquaTest, TheLastStandWalksToTheCentreHoversAndFiresSixPairs) {
    Fighting(300.0f, 1, Slot(2, 7));
    HeroAt(900.0f);
    Boss_2World& b = Boss();
    const int frames = FramesUntil(400, [&] { return b.m_State == 1; });
    ASSERT_GT(frames, 0);
    EXPECT_GE(b.m_X, 630.0f);
    EXPECT_LE(b.m_X, 650.0f + 6.0f);
    ASSERT_GT(FramesUntil(100, [&] { return b.m_State == 2; }), 0);
    const float hover = b.m_Y;
    EXPECT_LT(hover, kFloorTop - 200.0f);
    // Volleys: frames on which exactly two new shots appear.
    int pairs = 0;
    auto active = LiveShots();
    ASSERT_GT(FramesUntil(400, [&] {
                  const auto now = LiveShots();
                  int fresh = 0;
                  for (const EnemyBullet* s : now) fresh += std::find(active.begin(), active.end(), s) == active.end();
                  if (fresh == 2) ++pairs;
                  active = now;
                  return b.m_State == 3;
              }),
              0);
    EXPECT_EQ(pairs, 6);
    EXPECT_FLOAT_EQ(b.m_Y, hover);
}

// ---- the stun ----

TEST_F(AquaTest, AStunsEndRebindsThePhasesHub) {
    struct Case {
        int phase;
        BossAction interrupted, hub;
    };
    for (const Case& c : {Case{0, Slot(1, 4), Slot(1, 1)}, Case{1, Slot(2, 6), Slot(2, 1)}}) {
        SCOPED_TRACE(c.phase);
        Fighting(640.0f, c.phase, c.interrupted);
        Boss_2World& b = Boss();
        b.m_State = 1;
        b.m_Facing = 11;
        b.m_PiyoriFrames[c.phase] = 3;
        b.m_PiyoriTimer = 3;
        b.m_DamageRate = 1.0f;
        b.Update();
        EXPECT_EQ(b.m_Facing, 13);  // dizzy, still facing left
        b.Update();
        EXPECT_EQ(b.m_Action, c.interrupted);
        b.Update();
        EXPECT_EQ(b.m_PiyoriTimer, 0);
        EXPECT_EQ(b.m_Action, c.hub);
        EXPECT_EQ(b.m_State, 0);
        EXPECT_EQ(b.m_Timer, 0);
        EXPECT_FLOAT_EQ(b.m_DamageRate, 0.6f);
        b.Update();
        EXPECT_EQ(b.m_Timer, 1);  // the hub's first frame
    }
}

// ---- where the punches' shots start ----

TEST_F(AquaTest, TheTriplePunchShootsFromAboveOrBelowHerTheClosePunchFromHerFist) {
    struct Case {
        BossAction action;
        int state, facing, frame, timer;
        float dx, dy;
        int angle;
    };
    // Kept: the triple punch's shot starts 30 px below her facing right, 30 px above facing left.
    const Case cases[] = {
        {Slot(1, 2), 2, 8, 4, 2, 0.0f, 30.0f, 0},
        {Slot(1, 2), 2, 9, 4, 2, 0.0f, -30.0f, 32768},
        {Slot(1, 5), 1, 8, 4, 4, 30.0f, 0.0f, 0},
        {Slot(1, 5), 1, 9, 4, 4, -30.0f, 0.0f, 32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.facing << " dy " << c.dy);
        g_CharacterManager.ResetEnemyBullets();
        Fighting(640.0f, 0, c.action);
        Boss_2World& b = Boss();
        b.m_State = c.state;
        b.m_Facing = c.facing;
        b.m_AnimFrame = static_cast<int16_t>(c.frame);
        b.m_Timer = c.timer;
        b.Update();
        const auto shots = LiveShots();
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_FLOAT_EQ(shots[0]->m_X, 640.0f + c.dx);
        EXPECT_FLOAT_EQ(shots[0]->m_Y, b.m_Y + c.dy);
        EXPECT_EQ(shots[0]->m_Angle, c.angle);
        EXPECT_EQ(shots[0]->m_State, EBMOVE_STRAIGHT);
        EXPECT_FLOAT_EQ(shots[0]->m_MapFloat[1], 120.0f);  // lifetime
    }
}

// ---- her dash ends at the map's edge ----

TEST_F(AquaTest, TheDashCrashesAtTheMapEdgeAndWaitsBeforeTheHub) {
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        Fighting(640.0f, 0, Slot(1, 4));
        HeroAt(right ? 900.0f : 300.0f);
        Boss_2World& b = Boss();
        ASSERT_GT(FramesUntil(300, [&] { return b.m_State == 2; }), 0);
        EXPECT_EQ(b.m_Facing, right ? 12 : 13);
        m_Sandbox.Frame();  // the crash's first frame stops her
        EXPECT_FLOAT_EQ(b.m_Vx, 0.0f);
        if (right) {
            EXPECT_GT(b.m_X, 1280.0f - 40.0f - b.m_HalfX);
        } else {
            EXPECT_LT(b.m_X, 40.0f + b.m_HalfX);
        }
        const int back = FramesUntil(300, [&] { return b.m_Action == Slot(1, 1); });
        EXPECT_GE(back, 178);
        EXPECT_LE(back, 180);
    }
}

// ---- the flood between the phases ----

TEST_F(AquaTest, TheFirstBreakFloodsTheArenaAndStartsPhaseOne) {
    Fighting(1100.0f, 0, Slot(1, 1));
    Boss_2World& b = Boss();
    cEnemyObjectBase* water = nullptr;
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Kind == 12) water = o.get();
    ASSERT_NE(water, nullptr);
    water->m_Active = 1;
    // A water object that is not active stays where it is.
    auto idle = std::make_unique<cEnemyObjectBase>();
    idle->m_Kind = 12;
    idle->m_Y = 2000.0f;
    cEnemyObjectBase* still = idle.get();
    g_CharacterManager.m_StageObjects.push_back(std::move(idle));
    const float level = water->m_Y;

    b.m_Hp = 0.0f;
    b.Update();
    EXPECT_EQ(b.m_Phase, 1);
    EXPECT_EQ(b.m_Action, Slot(0, 1));
    EXPECT_EQ(CountKind(17), 1);  // the heart (a LifeUP reports kind 17)
    EXPECT_EQ(b.m_Stock, 1);

    std::vector<float> rise;
    int frames = 0;
    while (b.m_Action == Slot(0, 1) && frames < 400) {
        const float before = water->m_Y;
        b.Update();
        b.Step();
        rise.push_back(before - water->m_Y);
        ++frames;
        EXPECT_EQ(b.m_Invulnerable, frames <= 150 ? 1 : 0) << frames;
    }
    ASSERT_EQ(frames, 151);
    for (int t = 1; t <= 151; ++t) EXPECT_FLOAT_EQ(rise[size_t(t - 1)], t >= 20 ? 7.0f : 0.0f) << t;
    EXPECT_FLOAT_EQ(level - water->m_Y, 924.0f);
    EXPECT_FLOAT_EQ(still->m_Y, 2000.0f);
    EXPECT_EQ(b.m_Action, Slot(2, 1));
    EXPECT_FLOAT_EQ(b.m_DamageRate, 0.4f);
    EXPECT_FLOAT_EQ(b.m_ParamA, 32768.0f);
    EXPECT_FLOAT_EQ(b.m_MaxHp, 0.71f * 250.0f);
    EXPECT_FLOAT_EQ(b.m_Hp, b.m_MaxHp);
    // Paced between 900 and 1000 from frame 80 on.
    EXPECT_GE(b.m_X, 897.0f);
    EXPECT_LE(b.m_X, 1003.0f);
}

// ---- the defeat, the closing talk and the clear ----

TEST_F(AquaTest, TheSecondBreakEndsInTheTalkThenTheClearReturnsToTheHub) {
    Fighting(640.0f, 1, Slot(2, 1));
    HeroAt(300.0f);
    Boss_2World& b = Boss();
    g_StageScene.m_State = STAGE_PLAY;
    b.m_Hp = 0.0f;
    b.Update();
    EXPECT_EQ(b.m_Phase, 2);
    EXPECT_EQ(b.m_Action, Slot(0, 2));

    const int toTalk = FramesUntil(300, [&] { return g_StageScene.m_State == STAGE_TALK; });
    ASSERT_GT(toTalk, 0);
    EXPECT_GE(toTalk, 140);
    EXPECT_EQ(b.m_BossState, BOSS_AFTER_TALK);
    EXPECT_EQ(b.m_Action, static_cast<BossAction>(&Boss_2World::AfterFight));
    EXPECT_FLOAT_EQ(b.m_DamageRate, 0.5f);
    EXPECT_EQ(Hero().m_InvincibleMagicFrames > 0, true);

    ASSERT_GT(FramesUntil(20, [&] { return b.m_Action == static_cast<BossAction>(&Boss_2World::OnCleared); }), 0);
    EXPECT_EQ(b.m_BossState, BOSS_DEFEATED);
    Hero().m_Voices.clear();
    const int toHub = FramesUntil(200, [&] { return g_StageScene.m_State == STAGE_TO_HUB; });
    ASSERT_GT(toHub, 0);
    EXPECT_EQ(g_WipeManager.m_Pattern, 17);
    EXPECT_EQ(std::count(Hero().m_Voices.begin(), Hero().m_Voices.end(), 4), 1);
    EXPECT_EQ(Hero().m_AnimState, 105);
    EXPECT_EQ(b.m_Facing, 13);  // she faces the heroine on her left
}

// Kept: the no-damage achievement is posted again on every clear without damage.
TEST_F(AquaTest, EveryClearWithoutDamagePostsTheNoDamageBannerAgain) {
    struct Case {
        uint8_t noDamage, firstDone, noDamageDone;
        bool banner;
        uint8_t noDamageAfter;
    };
    const Case cases[] = {
        {1, 1, 1, true, 1},   // both unlocked already: the no-damage banner still shows
        {0, 1, 1, false, 1},  // hurt, both unlocked: nothing
        {0, 0, 0, true, 0},   // hurt, first clear: the first-defeat banner only
        {1, 0, 0, true, 1},   // first clear without damage: both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.noDamage) << int(c.firstDone) << int(c.noDamageDone));
        Fighting(640.0f, 2, static_cast<BossAction>(&Boss_2World::OnCleared));
        g_AchievementFlags[8] = c.firstDone;
        g_AchievementFlags[10] = c.noDamageDone;
        g_BossNoDamage = c.noDamage;
        g_StageScene.m_Notice.m_Active = 0;
        g_StageScene.m_Notice.m_Kind = -1;
        const int clears = g_SaveData.m_StageClears[0][2][7];
        Boss().Update();
        EXPECT_EQ(g_StageScene.m_Notice.m_Active != 0, c.banner);
        if (c.banner) {
            EXPECT_EQ(g_StageScene.m_Notice.m_Kind, NOTICE_ACHIEVEMENT);
        }
        EXPECT_EQ(g_AchievementFlags[8], 1);
        EXPECT_EQ(g_AchievementFlags[10], c.noDamageAfter);
        EXPECT_EQ(g_SaveData.m_StageClears[0][2][7], clears + 1);
        g_StageScene.m_Notice.m_Active = 0;
        Boss().Update();  // the records are written on the first frame only
        EXPECT_EQ(g_SaveData.m_StageClears[0][2][7], clears + 1);
        EXPECT_EQ(g_StageScene.m_Notice.m_Active, 0);
    }
}

// ---- a seeded fight, traced twice ----

std::vector<std::string> TraceFight(testsupport::cPlayerSandbox& sandbox, uint32_t seed, int frames) {
    ClearFightLeftovers(sandbox);
    std::string error;
    EXPECT_TRUE(sandbox.Load(Arena(), &error)) << error;
    g_StageScene.m_State = STAGE_PLAY;
    g_StageScene.m_StateFrames = 5;
    SeedRandom(seed);
    std::vector<std::string> trace;
    for (int f = 0; f < frames; ++f) {
        auto& p = sandbox.Heroine();
        p.m_Hp = p.m_MaxHp = 100000;  // she stands and takes what comes
        sandbox.Frame();
        if (!g_Boss) break;
        const cBossBase& b = *g_Boss;
        char line[160];
        std::snprintf(line, sizeof line, "%d %s s%d x=%.3f y=%.3f shots=%zu objects=%zu", f, ActionName(b).c_str(),
                      b.m_State, b.m_X, b.m_Y, LiveShots().size(), g_CharacterManager.m_StageObjects.size());
        trace.emplace_back(line);
    }
    return trace;
}

TEST_F(AquaTest, OneSeedGivesTheSameFightTwice) {
    // A run first, so that both compared runs start from what a whole fight leaves behind.
    TraceFight(m_Sandbox, 1, 1500);
    const auto first = TraceFight(m_Sandbox, 1, 1500);
    const auto second = TraceFight(m_Sandbox, 1, 1500);
    ASSERT_EQ(first.size(), 1500u);
    ASSERT_EQ(second.size(), 1500u);
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << i;
    // The trace runs through several of her patterns.
    std::vector<std::string> seen;
    for (const std::string& l : first) {
        const std::string action = l.substr(l.find(' ') + 1, l.find(" s") - l.find(' ') - 1);
        if (std::find(seen.begin(), seen.end(), action) == seen.end()) seen.push_back(action);
    }
    EXPECT_GE(seen.size(), 5u);
    const auto other = TraceFight(m_Sandbox, 2, 1500);
    EXPECT_NE(first, other);
}

}  // namespace boss_aqua_test
