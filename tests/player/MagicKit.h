// What the tests of her magic actions share: the heroine of HeroTest with kinds equipped, frames
// of the magic update driven by a script of held buttons, and a record of what each frame made:
// the shots (records that turned active with age 0; taken out of the ring so the next frame sees
// only its own) and the objects placed through the factory.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "HeroKit.h"
#include "framework/input/Input.h"
#include "core/FrameLoop.h"
#include "game/ObjectCreators.h"
#include "stagecore/BossBase.h"

namespace magickit {

struct stShot {
    int frame;
    int kind;
    float x, y;
    float speed;
    int angle;
    int variant;
    int look;
    float damage;
};

struct stPlaced {
    int frame;
    int kind;
    float x, y;
    int mode;
    float vx;
    float paramA;
    bool active;
};

class MagicTest : public herokit::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        InstallObjectCreators();
        g_GameMode = GAME_MODE_STAGE;  // the factory keeps what it makes in the stage list
        SetPlayerBase(&g_Player);
        cPlayer& p = g_Player;
        p.EnterStage();
        p.m_Vx = p.m_Vy = 0.0f;
        p.m_Attacking = p.m_AttackFrame = p.m_MagicTimer = 0;
        p.m_InWater = 0;
        p.m_WaterFrames = 0;
        p.m_JumpFrames = 0;
        p.m_MouthFrames = 0;
        p.m_InvincibleFrames = 0;
        p.m_GravityScale = 1.0f;
        p.m_SwordQueued = 0;
        p.m_Attack = 10.0f;
        for (int k = 0; k < 70; ++k) p.m_DamageTable[k] = 1.0f;
        p.m_DamageTable[24] = 3.0f;
        p.m_DamageTable[37] = 2.0f;
        p.m_MagicPower[0] = p.m_MagicPower[1] = p.m_MagicPower[2] = 50;
        g_HitStopFrames = g_FreezeFrames = g_SlowFrames = 0;
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
        for (float& r : g_SaveData.m_MagicRates[5]) r = 1.0f;
        CharacterManager& cm = g_CharacterManager;
        cm.ResetEffects();
        for (auto& b : cm.m_PlayerBullets) b->m_Active = 0;
        for (auto& b : cm.m_EnemyBullets) b->m_Active = 0;
        cm.m_StageObjects.clear();
        g_Boss.reset();
        g_Camera.m_ShakeFrames = 0;
        m_Sounds.Played().clear();
        m_Frame = 0;
        m_Shots.clear();
        m_Placed.clear();
    }
    // A fresh start for the next case of a table.
    void Reset() {
        TearDown();
        SetUp();
    }
    void TearDown() override {
        g_CharacterManager.m_StageObjects.clear();
        g_Boss.reset();
        g_GameMode = GAME_MODE_TITLE;
        SetPlayerBase(nullptr);
        HeroTest::TearDown();
    }

    // Kinds in the two slots, the first one active and bound.
    static void Equip(int active, int other = MAGIC_NONE) {
        cPlayer& p = g_Player;
        p.m_ActiveSlot = 0;
        p.m_MagicKind[0] = active;
        p.m_MagicKind[1] = other;
        p.m_MagicCooldown[0] = p.m_MagicCooldown[1] = 0;
        p.SetMagic(active);
    }

    // One frame of the magic update with these buttons down (hold counts as the game keeps
    // them), then its shots and placed objects recorded.
    void Frame(std::initializer_list<int> down = {}) {
        for (int b = 0; b < 12; ++b) {
            const bool isDown = std::find(down.begin(), down.end(), b) != down.end();
            g_ButtonHold[b] = isDown ? g_ButtonHold[b] + 1 : 0;
        }
        const size_t objectsBefore = g_CharacterManager.m_StageObjects.size();
        g_Player.UpdateMagic();
        Record(objectsBefore);
        ++m_Frame;
    }
    void Frames(int n, std::initializer_list<int> down = {}) {
        for (int i = 0; i < n; ++i) Frame(down);
    }
    // Frames until `until` (exclusive) with the magic button held when `held` says so.
    template <typename F>
    void RunTo(int until, F held) {
        while (m_Frame < until) {
            if (held(m_Frame)) Frame({BTN_MAGIC});
            else Frame();
        }
    }

    // How often a sound of this file stem has played.
    int Played(const std::string& stem) {
        const auto& log = m_Sounds.Played();
        return static_cast<int>(std::count(log.begin(), log.end(), stem));
    }

    int m_Frame = 0;
    std::vector<stShot> m_Shots;
    std::vector<stPlaced> m_Placed;

private:
    void Record(size_t objectsBefore) {
        for (auto& slot : g_CharacterManager.m_PlayerBullets) {
            cPlayerBullet& b = *slot;
            if (!b.m_Active || b.m_Age != 0) continue;
            m_Shots.push_back({m_Frame, b.m_Kind, b.m_X, b.m_Y, b.m_Speed, b.m_Angle, b.m_Variant, b.m_Look, b.m_Damage});
            b.m_Active = 0;
        }
        const auto& list = g_CharacterManager.m_StageObjects;
        for (size_t i = objectsBefore; i < list.size(); ++i) {
            const cEnemyObjectBase& o = *list[i];
            m_Placed.push_back({m_Frame, o.m_Kind, o.m_X, o.m_Y, o.m_Mode, o.m_Vx, o.m_ParamA, o.m_Active == 1});
        }
    }
};

}  // namespace magickit
