// What the shot tests share: the heroine standing at (400, 300) facing right with attack 10,
// every damage-table entry 1 and every shop rate 1, an empty stage in play, stand-in creators
// for the objects water makes of shots, and one frame of a shot in the stage's order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "HeroKit.h"
#include "core/FrameLoop.h"
#include "framework/input/Input.h"
#include "stagecore/MapTile.h"
#include "stagecore/PlayerBullet.h"
#include "support/ObjectSandbox.h"

namespace shotkit {

template <int Kind>
std::unique_ptr<cEnemyObjectBase> MakeObject() {
    auto o = std::make_unique<testsupport::cSandboxObject>();
    o->m_Kind = Kind;
    return o;
}

class ShotTest : public herokit::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        // The sets the looks draw from, each with a sheet of stand-in frames.
        for (int slot : {int(SPR_THUNDER), int(SPR_SHOCKWAVE), int(SPR_WATER_BALL), int(SPR_DOT_70), int(SPR_DOT_95),
                         int(SPR_DOT_74)}) {
            CSpriteSet& set = *g_SpriteSets[slot];
            for (size_t f = 0; f < herokit::g_StandInFrames.size(); ++f) set.m_Frames.push_back(cSetImage::Cached(1));
            set.m_SheetDef = &herokit::g_StandInSheet;
        }
        for (int slot : {int(SPR_ENEMY_BULLET), int(SPR_COMMON_ENEMY)})
            g_SpriteSets[slot]->m_Frames.push_back(cSetImage::Cached(1));

        g_GameMode = GAME_MODE_STAGE;
        SetPlayerBase(&g_Player);
        m_Creators.objects[421] = MakeObject<421>;
        m_Creators.objects[509] = MakeObject<509>;
        SetObjectCreators(&m_Creators);
        CharacterManager& cm = g_CharacterManager;
        cm.ResetPlayerBullets();
        cm.ResetEffects();
        cm.m_PlayerBulletCursor = 0;
        cm.m_EffectCursor = 0;
        cm.m_StageObjects.clear();
        cm.m_Tiles.clear();
        g_MapWidthPx = 4000;
        g_MapHeightPx = 2000;
        g_MapBase.m_ChipSet = 0;
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
        for (auto& rates : g_SaveData.m_MagicRates)
            for (float& r : rates) r = 1.0f;
        cPlayer& p = g_Player;
        p.m_Attack = 10.0f;
        p.m_Vx = p.m_Vy = 0.0f;
        p.m_InWater = 0;
        p.m_MagicKind[0] = p.m_MagicKind[1] = 0;
        p.m_ActiveSlot = 0;
        p.m_MagicCooldown[0] = p.m_MagicCooldown[1] = 0;
        p.m_Attacking = 0;
        p.m_AttackFrame = 0;
        for (int i = 0; i < 4; ++i) {
            p.m_PosHistory.m_X[i] = 400.0f;
            p.m_PosHistory.m_Y[i] = 300.0f;
        }
        for (int k = 0; k < PLAYER_TABLE_SIZE; ++k) {
            p.m_DamageTable[k] = 1.0f;
            p.m_StunTable[k] = 50.0f;
        }
    }
    void TearDown() override {
        SetObjectCreators(nullptr);
        SetPlayerBase(nullptr);
        g_CharacterManager.m_StageObjects.clear();
        g_CharacterManager.m_Tiles.clear();
        HeroTest::TearDown();
    }

public:
    // The record the spawn takes (the one under the cursor, which is free in these tests).
    static cPlayerBullet& Spawn(float x, float y, int kind, float speed, float angle, float variant) {
        CharacterManager& cm = g_CharacterManager;
        const int slot = cm.m_PlayerBulletCursor;
        cm.SpawnPlayerBullet(x, y, kind, speed, angle, variant);
        return *cm.m_PlayerBullets[slot];
    }
    // One frame of a shot as the stage runs it: update, wall test, draw.
    static void Frame(cPlayerBullet& b) {
        if (b.m_Active) b.Update();
        if (b.m_Active) b.HitWalls();
        if (b.m_Active) b.Draw();
    }
    static void Frames(cPlayerBullet& b, int n) {
        for (int i = 0; i < n; ++i) Frame(b);
    }
    static int CountObjects(int kind) {
        return static_cast<int>(std::count_if(g_CharacterManager.m_StageObjects.begin(),
                                              g_CharacterManager.m_StageObjects.end(),
                                              [kind](const auto& o) { return o->m_Kind == kind; }));
    }
    static int CountEffects(int kind) { return static_cast<int>(Effects(kind).size()); }
    int CountPlayed(const char* name) {
        return static_cast<int>(std::count(m_Sounds.Played().begin(), m_Sounds.Played().end(), name));
    }
    // Solid tiles over the cells [col0, col1] x [row0, row1].
    static void SolidTiles(int col0, int row0, int col1, int row1, int chip = 1) {
        for (int r = row0; r <= row1; ++r)
            for (int c = col0; c <= col1; ++c) g_CharacterManager.AddTile(c, r, chip);
    }

protected:
    stObjectCreators m_Creators;
};

}  // namespace shotkit
