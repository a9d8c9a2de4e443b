// The last boss's tests share: her shaft (42 columns, the lower arena's floor at y 2000, the
// platform row of chip 247 at y 1260, the water waiting under the floor), loaded on the real
// stage scene with a heroine who records what she is dealt, and a fixture that puts the boss
// in any phase with any action bound.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bosses/Boss6World.h"
#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "framework/sound/SeCooldown.h"
#include "framework/util/Random.h"
#include "stagecore/BossBase.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/PlayerSandbox.h"

namespace coelakit {

constexpr int kCols = 42;
constexpr int kRows = 54;
constexpr int kPlatformRow = 31;       // chip 247, centres at y 1260
constexpr float kFloorTop = 2000.0f;   // the lower arena's floor (row 50)
constexpr float kBossStartX = 1220.0f; // where the map places her (column 30)
constexpr float kHeroStartX = 340.0f;  // the heroine's start cell (column 8, a row above the floor)

// The shaft: side walls, the platform row, a floor of four rows, one water area below it
// (42 columns wide, 60 rows deep, so it still fills the arena once raised to the top).
inline std::string Arena() {
    std::string rows;
    for (int r = 0; r < kRows; ++r) {
        std::string row(kCols, '.');
        row.front() = row.back() = '#';
        if (r == kPlatformRow) std::fill(row.begin() + 1, row.end() - 1, '=');
        if (r >= 50) row.assign(kCols, '#');
        if (r == 48) row[30] = 'B';
        if (r == 48) row[8] = '@';
        rows += row + "\n";
    }
    return "name=shaft\nmusic=0\nbackground=0\nchipset=6\nlegend # chip 1\nlegend = chip 247\nlegend B object 261\n"
           "grid\n" +
           rows + "\nobject 0 52 12 p9=42 p10=60\n";
}

inline BossAction Slot(int group, int pattern) { return cBossBase::PatternSlot(group, pattern); }
template <class T>
BossAction Own(void (T::*op)()) {
    return static_cast<BossAction>(op);
}

// "p1_3", "change_2", "appear", ...: the bound action's name, for traces and messages.
inline std::string ActionName(const cBossBase& b) {
    for (int g = 0; g <= 4; ++g)
        for (int p = 1; p <= 9; ++p)
            if (Slot(g, p) && b.m_Action == Slot(g, p))
                return (g == 0 ? std::string("change") : "p" + std::to_string(g)) + "_" + std::to_string(p);
    const struct {
        void (Boss_6World::*op)();
        const char* name;
    } own[] = {{&Boss_6World::Appear, "appear"},
               {&Boss_6World::StartFight, "start"},
               {&Boss_6World::AfterFight, "after"},
               {&Boss_6World::OnCleared, "cleared"}};
    for (const auto& o : own)
        if (b.m_Action == Own(o.op)) return o.name;
    return "?";
}

// Live objects of a kind (not yet marked dead).
inline int CountKind(int kind) {
    int n = 0;
    for (const auto& o : g_CharacterManager.m_StageObjects) n += o->m_Kind == kind && !o->m_Dead;
    return n;
}
inline std::vector<cEnemyObjectBase*> ObjectsOfKind(int kind) {
    std::vector<cEnemyObjectBase*> out;
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Kind == kind && !o->m_Dead) out.push_back(o.get());
    return out;
}
inline std::vector<const EnemyBullet*> LiveShots() {
    std::vector<const EnemyBullet*> out;
    for (const auto& b : g_CharacterManager.m_EnemyBullets)
        if (b->m_Active && b->m_State != 0) out.push_back(b.get());
    return out;
}

class CoelaTest : public ::testing::Test {
protected:
    testsupport::cPlayerSandbox m_Sandbox;

    void SetUp() override {
        std::fill(std::begin(g_SeCooldown), std::end(g_SeCooldown), 0);
        g_CharacterManager.ResetEnemyBullets();
        g_CharacterManager.ResetEffects();
        g_Camera.m_X = g_Camera.m_Y = 0.0f;
        g_Camera.m_ShakeAngle = 0;
        g_MapPhase = 0;
        std::string error;
        ASSERT_TRUE(m_Sandbox.Load(Arena(), &error)) << error;
        g_SaveData.m_Slot = 0;
        g_SaveData.m_SlotValues[0][21] = 1;
        g_LevelOffset = 0;
        g_EnjoyMode = 0;
        g_WorldNo = 6;
        g_StageNo = 8;
        Hero().m_Hp = Hero().m_MaxHp = 100000;  // what she is dealt is not the point here
        ASSERT_NE(g_Boss, nullptr);
        ASSERT_NE(dynamic_cast<Boss_6World*>(g_Boss.get()), nullptr);
        SeedRandom(1);
    }
    void TearDown() override { g_GravitySign = 1; }

    static Boss_6World& Boss() { return static_cast<Boss_6World&>(*g_Boss); }
    testsupport::cRecordingPlayer& Hero() { return m_Sandbox.Heroine(); }

    // The boss at (x, y) in the fight in `phase`, its bar full (the phase's HP row at the
    // current level), `action` bound from its first frame.
    static void Fighting(int phase, BossAction action, float x = kBossStartX, float y = 1900.0f) {
        Boss_6World& b = Boss();
        b.m_X = b.m_PrevX = x;
        b.m_Y = b.m_PrevY = y;
        b.m_Vx = b.m_Vy = 0.0f;
        b.m_Active = 1;
        b.m_Phase = phase;
        b.m_BossState = BOSS_FIGHTING;
        b.m_Invulnerable = 0;
        b.m_HurtsPlayer = 0;
        b.SetupPhaseHp(phase);
        b.m_Stock = 4 - phase;
        b.m_Action = action;
        b.m_Timer = 0;
        b.m_State = 0;
        b.m_PiyoriTimer = 0;
        b.m_PiyoriGauge = 0.0f;
        b.m_DrawOffsetX = b.m_DrawOffsetY = 0.0f;
        b.UpdateHitBox();
    }
    // The heroine at (x, y), both positions, at rest.
    void HeroAt(float x, float y = kFloorTop - 30.0f) {
        auto& p = Hero();
        p.m_X = p.m_PrevX = x;
        p.m_Y = p.m_PrevY = y;
        p.m_Vx = p.m_Vy = 0.0f;
        p.m_Returning = 0;
        p.UpdateHitBox();
    }
    // Whole stage frames until `done`, at most `limit`; the number run, or -1.
    int FramesUntil(int limit, const std::function<bool()>& done) {
        for (int f = 1; f <= limit; ++f) {
            m_Sandbox.Frame();
            if (done()) return f;
        }
        return -1;
    }
    // Boss-only frames (Update, then the base's after-work), as the stage runs them.
    static void BossFrames(int n) {
        for (int i = 0; i < n; ++i) {
            Boss().Update();
            Boss().Step();
        }
    }
};

}  // namespace coelakit
