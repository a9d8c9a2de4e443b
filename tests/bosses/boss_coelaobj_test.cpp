// The last boss's spawned objects, made through the factory in a small room on the real stage
// scene: the thunderbolt's warning, fall and shock waves; the water orb's HP, size and final
// ring; the laser's and the chain's lines, fades and hurting points; the reflecting shot; and
// which of them a boss's clearing of the enemies removes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bosses/CoelaObjects.h"
#include "core/SaveData.h"
#include "framework/input/Input.h"
#include "framework/util/Angle.h"
#include "stagecore/BossBase.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/PlayerSandbox.h"

namespace boss_coelaobj_test {

constexpr int kThunder = 411, kOrb = 424, kLaser = 426, kReflecting = 427, kChain = 432;
constexpr int kShockWaveKind = 212;  // what a shock wave reports

// One view wide and 30 rows tall: the floor's top at y 1120, the heroine above it at column 8.
// The camera rests at the bottom, so the view's top is y 480 with open room above it.
std::string Room() {
    std::string rows;
    for (int r = 0; r < 30; ++r) {
        std::string row(32, r >= 28 ? '#' : '.');
        if (r == 26) row[8] = '@';
        rows += row + "\n";
    }
    return "name=room\nmusic=0\nbackground=0\nchipset=0\nlegend # chip 1\ngrid\n" + rows;
}

class CoelaObjTest : public ::testing::Test {
protected:
    testsupport::cPlayerSandbox m_Sandbox;
    float m_HomeX = 0.0f, m_HomeY = 0.0f;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_Sandbox.Load(Room(), &error)) << error;
        // The pools outlive a stage: no shot of an earlier test is counted here.
        g_CharacterManager.ResetEnemyBullets();
        g_CharacterManager.ResetEffects();
        g_SaveData.m_SlotValues[0][21] = 1;
        g_LevelOffset = 0;

        Hero().m_Hp = Hero().m_MaxHp = 100000;  // what she is dealt is counted, not suffered
        Hero().m_Damage.clear();
        m_Sandbox.Frames(60);  // she lands on the floor
        m_HomeX = Hero().m_X;
        m_HomeY = Hero().m_Y;
    }

    testsupport::cRecordingPlayer& Hero() { return m_Sandbox.Heroine(); }
    float AimY() { return Hero().m_PrevY + Hero().m_HitOffsetY; }

    // Made active through the factory, as the boss makes them; answers the object's id.
    static int Spawn(int type, float x, float y, int mode, float speed, float paramA, float paramB = 0.0f) {
        g_CharacterManager.SpawnObject(type, x, y, mode, speed, paramA, paramB, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f,
                                       0.0f, 1.0f);
        return g_CharacterManager.m_StageObjects.back()->m_Id;
    }
    // The live object of that id, or null once it has ended.
    static cEnemyObjectBase* Find(int id) {
        for (const auto& o : g_CharacterManager.m_StageObjects)
            if (o->m_Id == id && !o->m_Dead) return o.get();
        return nullptr;
    }
    template <class T>
    static T& Get(int id) {
        cEnemyObjectBase* o = Find(id);
        EXPECT_NE(o, nullptr);
        return *dynamic_cast<T*>(o);
    }

    void Frame() { m_Sandbox.Frame(); }
    // Frames until the object's own frame t has run (its timer reads t); false when it ended
    // before.
    bool RunTo(int id, int t) {
        for (int i = 0; i < 5000; ++i) {
            const cEnemyObjectBase* o = Find(id);
            if (!o) return false;
            if (o->m_Timer >= t) return o->m_Timer == t;
            Frame();
        }
        return false;
    }
    // The object's alpha after each of its frames, by timer, and the frame it ended at.
    struct stTimeline {
        std::map<int, int> alpha;
        std::map<int, float> paramB;
        int endedAt = -1;
    };
    stTimeline Record(int id, int limit) {
        stTimeline out;
        int last = 0;
        for (int i = 0; i < limit; ++i) {
            Frame();
            const cEnemyObjectBase* o = Find(id);
            if (!o) {
                out.endedAt = last + 1;
                break;
            }
            last = o->m_Timer;
            out.alpha[last] = o->m_Alpha;
            out.paramB[last] = o->m_ParamB;
        }
        return out;
    }

    // Back on her spot, open to the next hit.
    void Reset() {
        int x = static_cast<int>(m_HomeX), y = static_cast<int>(m_HomeY);
        Hero().SetPosition(x, y);
        Hero().m_InvincibleFrames = 0;
        Hero().m_Damage.clear();
    }

    static std::vector<const EnemyBullet*> Shots(int look) {
        std::vector<const EnemyBullet*> out;
        for (const auto& b : g_CharacterManager.m_EnemyBullets)
            if (b->m_Active && b->m_Look == look) out.push_back(b.get());
        return out;
    }
};

TEST_F(CoelaObjTest, FactoryMakesEachClassWithItsKindCode) {
    const int ids[] = {kThunder, kOrb, kLaser, kReflecting, kChain};
    for (int type : ids) {
        const int id = Spawn(type, 600.0f, 700.0f, 0, 0.0f, 0.0f);
        const cEnemyObjectBase* o = Find(id);
        ASSERT_NE(o, nullptr) << type;
        EXPECT_EQ(o->m_Kind, type);
        const bool right = type == kThunder     ? dynamic_cast<const EnemyBullet_ThunderBrake*>(o) != nullptr
                           : type == kOrb       ? dynamic_cast<const CoelaBrakeObject*>(o) != nullptr
                           : type == kLaser     ? dynamic_cast<const ScrewLaser*>(o) != nullptr
                           : type == kReflecting ? dynamic_cast<const CoelaHanshaBullet*>(o) != nullptr
                                                 : dynamic_cast<const CoelaDamageChain*>(o) != nullptr;
        EXPECT_TRUE(right) << type;
    }
}

// ---------------------------------------------------------------------------------------------
// The thunderbolt

// Made at her x, it waits above the view there for 60 frames, whether or not she walks away,
// then falls 14 px a frame and breaks into two shock waves where it lands; it hurts her only
// when she stayed under it.
TEST_F(CoelaObjTest, ThunderWaitsAboveTheViewAtItsXThenSplitsOnTheFloor) {
    for (bool walksAway : {false, true}) {
        SCOPED_TRACE(walksAway ? "she walks away" : "she stays");
        SetUp();
        const float x = Hero().m_PrevX;
        // Where the boss makes it: at her x, just above the view.
        const int id = Spawn(kThunder, x, g_StageScene.m_View[2] - 60.0f, 0, 14.0f, 16384.0f);
        for (int t = 1; t <= 60; ++t) {
            m_Sandbox.Frame(walksAway ? std::vector<int>{BTN_RIGHT} : std::vector<int>{});
            const cEnemyObjectBase* o = Find(id);
            ASSERT_NE(o, nullptr) << t;
            EXPECT_FLOAT_EQ(o->m_Y, g_StageScene.m_View[2] - 50.0f) << t;
            EXPECT_NEAR(o->m_X, x, 0.01f) << t;
        }
        if (walksAway) {
            ASSERT_GT(Hero().m_X, x + 60.0f);
        }
        float lastX = 0.0f, lastY = 0.0f, y = Find(id)->m_Y;
        for (int i = 0; i < 200 && Find(id); ++i) {
            lastX = Find(id)->m_PrevX;
            lastY = Find(id)->m_PrevY;
            Frame();
            if (const cEnemyObjectBase* o = Find(id); o && o->m_Timer <= 65) {
                EXPECT_NEAR(o->m_Y - y, 14.0f, 0.01f);
                y = o->m_Y;
            }
        }
        ASSERT_EQ(Find(id), nullptr);
        EXPECT_NEAR(lastX, x, 0.01f);
        EXPECT_NEAR(lastY, 1120.0f - 26.0f, 1.0f);  // resting on the floor
        std::vector<const cEnemyObjectBase*> waves;
        for (const auto& o : g_CharacterManager.m_StageObjects)
            if (o->m_Kind == kShockWaveKind && !o->m_Dead) waves.push_back(o.get());
        ASSERT_EQ(waves.size(), 2u);
        std::sort(waves.begin(), waves.end(), [](auto* a, auto* b) { return a->m_SpawnX < b->m_SpawnX; });
        EXPECT_FLOAT_EQ(waves[0]->m_SpawnX, lastX - 20.0f);
        EXPECT_FLOAT_EQ(waves[0]->m_InitialVx, 6.0f);
        EXPECT_FLOAT_EQ(waves[1]->m_SpawnX, lastX + 20.0f);
        EXPECT_FLOAT_EQ(waves[1]->m_InitialVx, -6.0f);
        for (const auto* w : waves) EXPECT_FLOAT_EQ(w->m_SpawnY, lastY - 20.0f);
        EXPECT_EQ(!Hero().m_Damage.empty(), !walksAway);
    }
}

// ---------------------------------------------------------------------------------------------
// The water orb

TEST_F(CoelaObjTest, OrbHpIsLevelScaledInModeZeroAndSixtyInModeOne) {
    struct Case {
        int mode, slotLevel, offset;
    } cases[] = {{0, 1, 0}, {0, 30, 6}, {1, 1, 0}, {1, 30, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.slotLevel));
        g_SaveData.m_SlotValues[0][21] = c.slotLevel;
        g_LevelOffset = c.offset;
        const int id = Spawn(kOrb, 640.0f, 700.0f, c.mode, 0.0f, 0.0f);
        Frame();
        const cEnemyObjectBase& o = *Find(id);
        EXPECT_FLOAT_EQ(o.m_Hp, o.m_MaxHp);
        if (c.mode == 1) {
            EXPECT_FLOAT_EQ(o.m_Hp, 60.0f);
        } else {
            const float L = static_cast<float>(o.m_Level);
            EXPECT_GE(o.m_Level, c.slotLevel + c.offset);
            EXPECT_NEAR(o.m_Hp, L * L * 0.1f + 7.0f * L, 0.01f);
        }
        Find(id)->m_Dead = 1;
    }
}

// Drawn six times its size at full HP and smaller with every hit (never below 1); the hit
// circle follows the drawn size one frame later.
TEST_F(CoelaObjTest, OrbHitCircleFollowsItsDrawnSize) {
    const int id = Spawn(kOrb, 640.0f, 700.0f, 0, 0.0f, 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(Find(id)->m_Radius, 25.0f);  // its first frame ran before any drawing
    EXPECT_FLOAT_EQ(Find(id)->m_Scale, 6.0f);
    Frame();
    EXPECT_FLOAT_EQ(Find(id)->m_Radius, 50.0f);
    struct Case {
        float hpShare, scale, radius;
    } cases[] = {{0.5f, 3.0f, 35.0f}, {0.1f, 1.0f, 25.0f}, {1.0f, 6.0f, 50.0f}};
    for (const Case& c : cases) {
        cEnemyObjectBase& o = *Find(id);
        o.m_Hp = o.m_MaxHp * c.hpShare;
        Frame();  // drawn at the new size
        EXPECT_FLOAT_EQ(Find(id)->m_Scale, c.scale) << c.hpShare;
        Frame();
        EXPECT_FLOAT_EQ(Find(id)->m_Radius, c.radius) << c.hpShare;
    }
}

// Mode 0 bursts at frame 2400 into 16-px shots, mode 1 at 3600 into 4-px shots after an aimed
// shot every 260 frames: 28 shots 2340 apart, starting toward her, kept off screen.
TEST_F(CoelaObjTest, OrbEndsInARingOfTwentyEightShots) {
    struct Case {
        int mode, burstAt;
        float speed;
    } cases[] = {{0, 2400, 16.0f}, {1, 3600, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        SetUp();
        const int id = Spawn(kOrb, 900.0f, 700.0f, c.mode, 0.0f, 0.0f);
        if (c.mode == 1) {
            ASSERT_TRUE(RunTo(id, 259));
            EXPECT_TRUE(Shots(46).empty());
            ASSERT_TRUE(RunTo(id, 260));
            const auto aimed = Shots(46);
            ASSERT_EQ(aimed.size(), 1u);
            EXPECT_FLOAT_EQ(aimed[0]->m_Vx, 3.0f);
            EXPECT_EQ(aimed[0]->m_MapInt[4], 1800);
            EXPECT_EQ(aimed[0]->m_CullOffscreen, 0);
        }
        ASSERT_TRUE(RunTo(id, c.burstAt - 1));
        EXPECT_TRUE(Shots(45).empty());
        const cEnemyObjectBase& orb = *Find(id);
        const int toHer = GetAngleF(Hero().m_PrevX - orb.m_PrevX, AimY() - orb.m_PrevY);
        Frame();
        EXPECT_EQ(Find(id), nullptr);
        auto ring = Shots(45);
        ASSERT_EQ(ring.size(), 28u);
        std::sort(ring.begin(), ring.end(), [](auto* a, auto* b) { return a->m_Angle < b->m_Angle; });
        EXPECT_NEAR(ring[0]->m_Angle, toHer, 300);
        for (int k = 0; k < 28; ++k) {
            EXPECT_EQ(ring[k]->m_Angle, ring[0]->m_Angle + 2340 * k);
            EXPECT_FLOAT_EQ(ring[k]->m_Vx, c.speed);
            EXPECT_EQ(ring[k]->m_CullOffscreen, 0);
        }
    }
}

TEST_F(CoelaObjTest, OrbShotDownEarlyMakesNoRing) {
    const int id = Spawn(kOrb, 900.0f, 700.0f, 0, 0.0f, 0.0f);
    ASSERT_TRUE(RunTo(id, 10));
    Find(id)->m_Hp = 0.0f;
    for (int i = 0; i < 120 && Find(id); ++i) Frame();
    EXPECT_EQ(Find(id), nullptr);
    EXPECT_TRUE(Shots(45).empty());
}

// ---------------------------------------------------------------------------------------------
// The laser

TEST_F(CoelaObjTest, LaserFadesInHurtsWhileOpaqueAndEndsAtFrame2072) {
    const int id = Spawn(kLaser, 640.0f, 300.0f, 0, 53.0f, 0.0f, 30.0f);
    const stTimeline line = Record(id, 2200);
    const std::pair<int, int> alphaAt[] = {{1, 40},    {119, 40},   {120, 60},  {129, 240},
                                           {130, 255}, {2060, 255}, {2061, 215}, {2071, 15}};
    for (auto [t, alpha] : alphaAt) EXPECT_EQ(line.alpha.at(t), alpha) << t;
    EXPECT_EQ(line.endedAt, 2072);
}

TEST_F(CoelaObjTest, LaserTurnsByItsSpeedAndHalfInSlowMotion) {
    const int id = Spawn(kLaser, 640.0f, 300.0f, 0, 53.0f, 16384.0f, 30.0f);
    Frame();
    const float a = Find(id)->m_ParamA;
    EXPECT_FLOAT_EQ(a, 16384.0f + 53.0f);
    g_SlowFrames = 4;
    Frame();
    EXPECT_FLOAT_EQ(Find(id)->m_ParamA, a + 26.5f);
    g_SlowFrames = 0;

    // Its points lie 40 px apart from its origin along the direction.
    const int still = Spawn(kLaser, 300.0f, 200.0f, 1, 0.0f, 16384.0f, 30.0f);
    Frame();
    const auto& laser = Get<ScrewLaser>(still);
    for (int k : {0, 3, 30}) {
        EXPECT_NEAR(laser.m_PointX[k], 300.0f, 0.01f) << k;
        EXPECT_NEAR(laser.m_PointY[k], 200.0f + 40.0f * static_cast<float>(k), 0.01f) << k;
    }
}

// A still laser whose fifth point lies on her aim point.
class LaserHurtTest : public CoelaObjTest, public ::testing::WithParamInterface<std::tuple<int, bool, int>> {};

TEST_P(LaserHurtTest, HurtsOnlyWhenOpaqueAndSheIsOpen) {
    const auto [offset, invincible, expected] = GetParam();
    g_LevelOffset = offset;
    const int id = Spawn(kLaser, Hero().m_PrevX - 200.0f, AimY(), 0, 0.0f, 0.0f, 30.0f);
    ASSERT_TRUE(RunTo(id, 129));
    EXPECT_TRUE(Hero().m_Damage.empty()) << "not yet opaque";
    Reset();
    if (invincible) Hero().m_InvincibleFrames = 30;
    ASSERT_TRUE(RunTo(id, 130));
    if (expected < 0) {
        EXPECT_TRUE(Hero().m_Damage.empty());
    } else {
        ASSERT_EQ(Hero().m_Damage.size(), 1u);
        EXPECT_EQ(Hero().m_Damage[0], expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LaserHurtTest,
                         ::testing::Values(std::make_tuple(1, false, 50), std::make_tuple(6, false, 300),
                                           std::make_tuple(6, true, -1)));

// Asked for more points than it can hold, it stops at the storage's last point.
TEST_F(CoelaObjTest, LaserWithSixtyPointsStaysInItsStorage) {
    // Pointing left at her: point 41 would lie on her aim point, point 40 lies 40 px away.
    const float x0 = Hero().m_PrevX + 41.0f * 40.0f;
    const int id = Spawn(kLaser, x0, AimY(), 0, 0.0f, 32768.0f, 60.0f);
    ASSERT_TRUE(RunTo(id, 140));
    const auto& laser = Get<ScrewLaser>(id);
    EXPECT_NEAR(laser.m_PointX[40], x0 - 1600.0f, 0.1f);
    EXPECT_FLOAT_EQ(laser.m_PointY[0], laser.m_PrevY);  // not written over by a point past the storage
    EXPECT_TRUE(Hero().m_Damage.empty());
    EXPECT_EQ(ScrewLaser::LastIndex(60.0f), 40);
    EXPECT_EQ(ScrewLaser::LastIndex(-3.0f), 0);
    EXPECT_EQ(ScrewLaser::LastIndex(std::nanf("")), 0);
}

// ---------------------------------------------------------------------------------------------
// The reflecting shot

TEST_F(CoelaObjTest, ReflectingShotStaysInTheView) {
    struct Case {
        float x, y, angle;
    } cases[] = {{1200.0f, 800.0f, 0.0f}, {100.0f, 800.0f, 32768.0f}, {640.0f, 1150.0f, 16384.0f},
                 {640.0f, 530.0f, 49152.0f}, {1200.0f, 1150.0f, 8192.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle));
        const int id = Spawn(kReflecting, c.x, c.y, 0, 12.0f, c.angle);
        for (int i = 0; i < 300; ++i) {
            Frame();
            const cEnemyObjectBase& o = *Find(id);
            const float* view = g_StageScene.m_View;
            ASSERT_GE(o.m_X, view[0] - 12.0f) << i;
            ASSERT_LE(o.m_X, view[1] + 12.0f) << i;
            ASSERT_GE(o.m_Y, view[2] - 12.0f) << i;
            ASSERT_LE(o.m_Y, view[3] + 12.0f) << i;
        }
        Find(id)->m_Dead = 1;
    }
}

// Sitting on her, it hurts through frame 1799 and never from 1800, while it fades out.
TEST_F(CoelaObjTest, ReflectingShotStopsHurtingWhenItStartsFading) {
    const int id = Spawn(kReflecting, m_HomeX, m_HomeY, 0, 0.0f, 0.0f);
    ASSERT_TRUE(RunTo(id, 1798));
    Reset();
    ASSERT_TRUE(RunTo(id, 1799));
    EXPECT_EQ(Hero().m_Damage.size(), 1u);
    EXPECT_EQ(Find(id)->m_Alpha, 255);
    for (int t = 1800; t <= 1811; ++t) {
        Reset();
        ASSERT_TRUE(RunTo(id, t));
        EXPECT_TRUE(Hero().m_Damage.empty()) << t;
        EXPECT_EQ(Find(id)->m_Alpha, 255 - 20 * (t - 1799)) << t;
    }
    Frame();
    EXPECT_EQ(Find(id), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The chain

TEST_F(CoelaObjTest, ChainGrowsFromNothingToFortyLinksAndEndsAtFrame591) {
    const int id = Spawn(kChain, 640.0f, 300.0f, 0, 0.0f, 0.0f, 99.0f);
    const stTimeline line = Record(id, 700);
    struct Row {
        int t;
        float length;
        int alpha;
    } rows[] = {{1, 0, 40},     {49, 0, 40},    {50, 0, 60},     {59, 0, 240},    {60, 1, 255},
                {62, 1, 255},   {63, 2, 255},   {174, 39, 255},  {177, 40, 255},  {300, 40, 255},
                {579, 40, 255}, {580, 40, 215}, {590, 40, 15}};
    for (const Row& r : rows) {
        EXPECT_FLOAT_EQ(line.paramB.at(r.t), r.length) << r.t;
        EXPECT_EQ(line.alpha.at(r.t), r.alpha) << r.t;
    }
    EXPECT_EQ(line.endedAt, 591);
}

// Her aim point lies where link 5 will be: the chain, opaque from frame 60, hurts her (always
// for 1) only once it has grown that far, at frame 72; not while she is invincible.
TEST_F(CoelaObjTest, ChainHurtsOnceItReachesHer) {
    g_LevelOffset = 6;
    const int id = Spawn(kChain, Hero().m_PrevX - 200.0f, AimY(), 0, 0.0f, 0.0f);
    ASSERT_TRUE(RunTo(id, 71));
    EXPECT_EQ(Find(id)->m_Alpha, 255);
    EXPECT_TRUE(Hero().m_Damage.empty());
    Reset();
    ASSERT_TRUE(RunTo(id, 72));
    EXPECT_EQ(Hero().m_Damage, std::vector<int>{1});
    Reset();
    Hero().m_InvincibleFrames = 30;
    ASSERT_TRUE(RunTo(id, 73));
    EXPECT_TRUE(Hero().m_Damage.empty());
}

// ---------------------------------------------------------------------------------------------
// Clearing the enemies

class cProbeBoss : public cBossBase {};

TEST_F(CoelaObjTest, ClearingTheEnemiesLeavesOnlyTheLaser) {
    const struct {
        int type;
        bool cleared;
    } rows[] = {{kThunder, true}, {kOrb, true}, {kLaser, false}, {kReflecting, true}, {kChain, true}};
    std::vector<int> ids;
    for (const auto& r : rows) ids.push_back(Spawn(r.type, 640.0f, 700.0f, 0, 0.0f, 0.0f, 30.0f));
    Frame();
    cProbeBoss boss;
    boss.ClearEnemies();
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(Find(ids[i]) == nullptr, rows[i].cleared) << rows[i].type;
}

}  // namespace boss_coelaobj_test
