// What the pickup tests share: a walled room with a floor, the heroine placed by hand, pickups
// made through the factory, and the state they change (money, lives, slots, banners, the
// achievements and the fragment records) set back to a known start.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "framework/sound/SeCooldown.h"
#include "gimmicks/Pickups.h"
#include "player/MagicKind.h"
#include "stagecore/Achievements.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/PlayerSandbox.h"

namespace pickuptest {

// 30 x 12 tiles: walls at both ends, the floor's top at y 440, the start at (100, 410).
inline constexpr const char* kRoom =
    "name=room\nmusic=0\nbackground=0\nchipset=0\nlegend # chip 1\ngrid\n"
    "#............................#\n"
    "#............................#\n"
    "#............................#\n"
    "#............................#\n"
    "#............................#\n"
    "#............................#\n"
    "#............................#\n"
    "#............................#\n"
    "#............................#\n"
    "#.@..........................#\n"
    "#............................#\n"
    "##############################\n";

inline constexpr float kFloorY = 440.0f;

class PickupTest : public ::testing::Test {
protected:
    testsupport::cPlayerSandbox m_Sandbox;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_Sandbox.Load(kRoom, &error)) << error;
        for (auto& c : g_CharacterManager.m_Coins) c->m_Active = 0;
        g_CharacterManager.ResetEffects();
        g_CharacterManager.ResetPlayerBullets();
        cSaveData& d = g_SaveData;
        d.m_Slot = 0;
        d.m_CurrentMoney = 0;
        d.m_MoneyEarned[0] = 0;
        d.m_Lives[0] = 5;
        std::fill(std::begin(g_AchievementFlags), std::end(g_AchievementFlags), 0);
        for (auto& w : d.m_Fragments[0])
            for (auto& s : w) std::fill(std::begin(s), std::end(s), 0);
        std::fill(std::begin(g_StageScene.m_StageFragments), std::end(g_StageScene.m_StageFragments), 0);
        g_StageScene.m_Notice.m_Active = 0;
        g_StageScene.m_Notice.m_Kind = -1;
        std::fill(std::begin(g_SeCooldown), std::end(g_SeCooldown), 0);
        g_WorldNo = 1;
        g_StageNo = 7;
        g_LevelOffset = 0;
        g_GravitySign = 1;
        g_HitStopFrames = g_FreezeFrames = 0;
        cRecordingPlayer& p = Hero();
        p.m_MagicKind[0] = p.m_MagicKind[1] = 0;
        p.m_MagicCooldown[0] = p.m_MagicCooldown[1] = 0;
        p.m_ActiveSlot = 0;
        p.m_Voices.clear();
    }

    using cRecordingPlayer = testsupport::cRecordingPlayer;
    cRecordingPlayer& Hero() { return m_Sandbox.Heroine(); }

    // Her position now and at the end of the last frame, standing still, her box made.
    void PlaceHero(float x, float y) {
        cRecordingPlayer& p = Hero();
        p.m_X = p.m_PrevX = x;
        p.m_Y = p.m_PrevY = y;
        p.m_Vx = p.m_Vy = 0.0f;
        p.m_AnimState = 0;
        p.m_Returning = 0;
        p.UpdateHitBox();
    }

    // The factory's newest object, as its class; null when the factory made none.
    template <class T>
    static T* Spawn(int id, float x, float y, int mode = 0, float speed = 0.0f, float paramA = 0.0f,
                    float paramB = 0.0f, int int13 = 0, float life = 0.0f) {
        auto& list = g_CharacterManager.m_StageObjects;
        const size_t before = list.size();
        g_CharacterManager.SpawnObject(id, x, y, mode, speed, paramA, paramB, int13, 0, 0, 0, 0, 0, life, 0.0f, 0.0f,
                                       0.0f, 1.0f);
        if (list.size() == before) return nullptr;
        return dynamic_cast<T*>(list.back().get());
    }

    static int CountObjects(int kind) {
        int n = 0;
        for (const auto& o : g_CharacterManager.m_StageObjects) n += o->m_Kind == kind && !o->m_Dead;
        return n;
    }
    static int CountCoins() {
        int n = 0;
        for (const auto& c : g_CharacterManager.m_Coins) n += c->m_Active;
        return n;
    }
    // The newest active coin of the ring (the one before the cursor).
    static Coin& LastCoin() {
        auto& ring = g_CharacterManager.m_Coins;
        const int size = g_CharacterManager.m_CoinPoolSize;
        const int at = (g_CharacterManager.m_CoinCursor + size - 1) % size;
        return *ring[static_cast<size_t>(at)];
    }
};

}  // namespace pickuptest
