// What the projectile tests share: a walled room, the game's factory and heroine, sprite sets
// holding stand-in frames, frames that run the play passes and the draw pass of the stage
// objects, and readers for what the objects left in the pools.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/sound/SeCooldown.h"
#include "game/ObjectCreators.h"
#include "player/HeroKit.h"
#include "stagecore/BossBase.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/StageGlobals.h"
#include "support/ObjectSandbox.h"

namespace projectilekit {

// A room `width` tiles wide (walls at both ends) whose floor top is at y 600.
inline std::string Room(int width = 40) {
    std::string s = "name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\ngrid\n";
    const std::string row = "#" + std::string(width - 2, '.') + "#\n";
    for (int r = 0; r < 15; ++r) s += row;
    s += std::string(width, '#') + "\n";
    return s;
}

// An enemy bullet as the pool holds it after its spawn.
struct stBulletSeen {
    float x, y;
    int move, look;
    float speed;
    int angle;
    float lifetime;
    int strength;
};

class ProjectileTest : public herokit::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        SetPlayerBase(&g_Player);
        InstallObjectCreators();
        ASSERT_TRUE(m_Box.Load(Room()));
        g_CharacterManager.ResetEffects();
        g_CharacterManager.ResetEnemyBullets();
        g_CharacterManager.ResetPlayerBullets();
        g_FreezeFrames = 0;
        g_SlowFrames = 0;
        g_LevelOffset = 0;
        g_StageScene.m_View[0] = 0.0f;
        g_StageScene.m_View[1] = 1280.0f;
        g_StageScene.m_View[2] = 0.0f;
        g_StageScene.m_View[3] = 720.0f;
        // The heroine out of the way unless a test brings her in.
        Heroine(1400.0f, 100.0f);
        for (int slot : {int(SPR_WIND), int(SPR_SHOCKWAVE), int(SPR_BOMB), int(SPR_ENEMY_BULLET), int(SPR_WATER_BALL),
                         int(SPR_DOT_74), int(SPR_SNOW), int(SPR_ICE_BLOCK), int(SPR_THUNDER)}) {
            CSpriteSet& set = *g_SpriteSets[slot];
            for (size_t f = 0; f < herokit::g_StandInFrames.size(); ++f) set.m_Frames.push_back(cSetImage::Cached(1));
            set.m_SheetDef = &herokit::g_StandInSheet;
        }
    }
    void TearDown() override {
        g_Boss.reset();
        g_GravitySign = 1;
        SetPlayerBase(nullptr);
        HeroTest::TearDown();
    }

    static void Heroine(float x, float y) {
        cPlayer& p = g_Player;
        p.m_X = p.m_PrevX = x;
        p.m_Y = p.m_PrevY = y;
        p.m_HitOffsetY = 0.0f;
        p.UpdateHitBox();
    }

    // The object a spawn by factory id made (active at once), or null when it made none.
    static cEnemyObjectBase* Place(int id, float x, float y, int mode = 0, float speed = 0.0f, float paramA = 0.0f,
                                   float paramB = 0.0f) {
        const size_t before = g_CharacterManager.m_StageObjects.size();
        g_CharacterManager.SpawnObject(id, x, y, mode, speed, paramA, paramB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f);
        if (g_CharacterManager.m_StageObjects.size() == before) return nullptr;
        return g_CharacterManager.m_StageObjects.back().get();
    }
    static bool Present(const cEnemyObjectBase* o) {
        for (const auto& p : g_CharacterManager.m_StageObjects)
            if (p.get() == o) return true;
        return false;
    }
    static std::vector<cEnemyObjectBase*> OfKind(int kind) {
        std::vector<cEnemyObjectBase*> found;
        for (const auto& p : g_CharacterManager.m_StageObjects)
            if (p->m_Kind == kind && !p->m_Dead) found.push_back(p.get());
        return found;
    }
    static std::vector<stBulletSeen> Bullets() {
        std::vector<stBulletSeen> found;
        for (const auto& b : g_CharacterManager.m_EnemyBullets) {
            if (!b->m_Active) continue;
            found.push_back({b->m_X, b->m_Y, b->m_State, b->m_Look, b->m_Vx, b->m_Angle, b->m_MapFloat[1],
                             b->m_Strength});
        }
        return found;
    }

    // One play frame of the stage objects, then their draw pass (the queue holds only it).
    void Frame() {
        StepSeCooldowns();
        m_Box.Frame();
        g_DrawQueue.clear();
        for (const auto& p : g_CharacterManager.m_StageObjects) {
            if (!p->m_Active) continue;
            ++p->m_AnimTimer;
            p->Draw();
        }
    }
    // Runs frames until `o` is gone (or `limit` frames); the frames it lived.
    int RunUntilGone(const cEnemyObjectBase* o, int limit) {
        for (int f = 1; f <= limit; ++f) {
            Frame();
            if (!Present(o)) return f;
        }
        return -1;
    }

    testsupport::cObjectSandbox m_Box;
};

}  // namespace projectilekit
