// What the bird and land-creature tests share: a flat stage with the factory's creators, a
// heroine standing still where the test puts her, a level without its random part, and the
// enemy shots each frame spawns, recorded.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "framework/sound/SeCooldown.h"
#include "framework/util/Random.h"
#include "game/ObjectCreators.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "support/ObjectSandbox.h"
#include "support/PlayerSandbox.h"

namespace landbird {

// One SpawnEnemyBullet call as the bullet records it.
struct stShotRecord {
    int frame;
    float x, y;
    int move, look;
    float speed;
    int angle;
    float step, lifetime;
    int turnFrames;
    int strength;
};

// A creator's class defaults and the HP the level gives them.
struct stClassRow {
    int id;
    int kind;
    float radius, halfX, halfH;
    int coins;
    int magic, initialMagic;
    int platform, stompable;
    float hpLevel1, hpLevel10;
    int expLevel1, expLevel10;
};

// 42 tiles wide, a floor at row 15 (its top at y 600), the heroine far away at (1500, 560).
inline const char* FLAT_STAGE =
    "legend # chip 1\n"
    "grid\n"
    "..........................................\n"
    "..........................................\n"
    "..........................................\n"
    "..........................................\n"
    "..........................................\n"
    "..........................................\n"
    "..........................................\n"
    "..........................................\n"
    "..........................................\n"
    "..........................................\n"
    "..........................................\n"
    "..........................................\n"
    "..........................................\n"
    "..........................................\n"
    "..........................................\n"
    "##########################################\n"
    "##########################################\n";

// A seed whose first draw gives the level's random part 0.
inline uint32_t SeedForLevelDrawZero() {
    for (uint32_t s = 1;; ++s) {
        SeedRandom(s);
        if ((GetRandom() >> 1) % 3 == 0) return s;
    }
}

class cEnemyTest : public ::testing::Test {
protected:
    testsupport::cObjectSandbox m_Box;
    testsupport::cRecordingPlayer m_Heroine;
    int m_Frame = 0;

    void SetUp() override {
        InstallObjectCreators();
        SetPlayerBase(&m_Heroine);
        g_SaveData.m_Slot = 0;
        g_SaveData.m_SlotValues[0][21] = 1;
        g_LevelOffset = 0;
        g_GravitySign = 1;
        g_FreezeFrames = g_HitStopFrames = g_SlowFrames = 0;
        g_StageScene.m_State = STAGE_PLAY;
        std::fill(std::begin(g_SeCooldown), std::end(g_SeCooldown), 0);
        std::fill(std::begin(g_AchievementFlags), std::end(g_AchievementFlags), 0);
        std::string error;
        ASSERT_TRUE(m_Box.Load(FLAT_STAGE, &error)) << error;
        PlaceHeroine(1500.0f, 560.0f);
    }
    void TearDown() override { SetPlayerBase(nullptr); }

    void PlaceHeroine(float x, float y) {
        m_Heroine.m_X = m_Heroine.m_PrevX = x;
        m_Heroine.m_Y = m_Heroine.m_PrevY = y;
    }

    // A placed object, active at once, at enemy level `level` exactly.
    cEnemyObjectBase& Spawn(int id, float x, float y, int mode = 0, float speed = 0.0f, float a = 0.0f,
                            float b = 0.0f, int int13 = 0, float magicSwitch = 0.0f, int level = 1) {
        g_SaveData.m_SlotValues[0][21] = level;
        SeedRandom(SeedForLevelDrawZero());
        g_CharacterManager.SpawnObject(id, x, y, mode, speed, a, b, int13, 0, 0, 0, 0, 0, magicSwitch, 0.0f, 0.0f,
                                       0.0f, 1.0f);
        return *g_CharacterManager.m_StageObjects.back();
    }

    // n frames of the object passes; the shots spawned in each, in spawn order. Frames count
    // on from the last call.
    std::vector<stShotRecord> Run(int n) {
        std::vector<stShotRecord> shots;
        CharacterManager& cm = g_CharacterManager;
        for (int i = 0; i < n; ++i) {
            const int before = cm.m_EnemyBulletCursor;
            m_Box.Frame();
            ++m_Frame;
            for (int c = before; c != cm.m_EnemyBulletCursor; c = (c + 1) % cm.m_EnemyBulletPoolSize) {
                const EnemyBullet& b = *cm.m_EnemyBullets[c];
                shots.push_back({m_Frame, b.m_X, b.m_Y, b.m_State, b.m_Look, b.m_Vx, b.m_Angle, b.m_MapFloat[0],
                                 b.m_MapFloat[1], b.m_MapInt[4], b.m_Strength});
            }
        }
        return shots;
    }

    // Each row's class made at levels 1 and 10 and checked against the row.
    template <size_t N>
    void ExpectClassRows(const stClassRow (&rows)[N]);

    static int CountKind(int kind) {
        return static_cast<int>(std::count_if(g_CharacterManager.m_StageObjects.begin(),
                                              g_CharacterManager.m_StageObjects.end(),
                                              [kind](const auto& o) { return o->m_Kind == kind && !o->m_Dead; }));
    }
};

inline std::vector<int> Frames(const std::vector<stShotRecord>& shots) {
    std::vector<int> f;
    for (const auto& s : shots) f.push_back(s.frame);
    return f;
}

// The creator rows and the level's HP and reward, checked by class.
inline void ExpectClassRow(const stClassRow& r, const cEnemyObjectBase& at1, const cEnemyObjectBase& at10) {
    SCOPED_TRACE("factory id " + std::to_string(r.id));
    EXPECT_EQ(at1.m_Kind, r.kind);
    EXPECT_FLOAT_EQ(at1.m_Radius, r.radius);
    EXPECT_FLOAT_EQ(at1.m_HalfX, r.halfX);
    EXPECT_FLOAT_EQ(at1.m_HalfH, r.halfH);
    EXPECT_EQ(at1.m_DropCoins[0], r.coins);
    EXPECT_EQ(at1.m_CarriedMagic, r.magic);
    EXPECT_EQ(at1.m_InitialMagic, r.initialMagic);
    EXPECT_EQ(at1.m_Platform, r.platform);
    EXPECT_EQ(at1.m_Stompable, r.stompable);
    EXPECT_EQ(at1.m_Level, 1);
    EXPECT_EQ(at10.m_Level, 10);
    EXPECT_NEAR(at1.m_Hp, r.hpLevel1, r.hpLevel1 * 1e-5);
    EXPECT_NEAR(at10.m_Hp, r.hpLevel10, r.hpLevel10 * 1e-5);
    EXPECT_EQ(at1.m_Exp, r.expLevel1);
    EXPECT_EQ(at10.m_Exp, r.expLevel10);
}

template <size_t N>
void cEnemyTest::ExpectClassRows(const stClassRow (&rows)[N]) {
    for (const auto& r : rows) {
        const cEnemyObjectBase& at1 = Spawn(r.id, 400, 300, 0, 0, 0, 0, 0, 0, 1);
        const cEnemyObjectBase& at10 = Spawn(r.id, 400, 300, 0, 0, 0, 0, 0, 0, 10);
        ExpectClassRow(r, at1, at10);
    }
}

}  // namespace landbird
