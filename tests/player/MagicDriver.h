// What the tests of the shooting magics share: the heroine standing in a stage in play with one
// magic bound, frames driven by scripted buttons, and every shot spawned in a frame recorded
// (a record that is active and has not aged yet), independent of what the shots then do.
#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "HeroKit.h"
#include "core/FrameLoop.h"
#include "framework/input/Input.h"
#include "player/ObjectCreators.h"

namespace magictest {

struct stSpawn {
    int frame;
    int kind;
    float x, y, speed;
    int angle;
    int variant;
    float value;  // the damage the spawn gave the record (the variant for arrow and charge water)
};

class MagicTest : public herokit::HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        g_GameMode = 5;
        m_Creators.objects[507] = CreateChargeCursorobj;
        SetObjectCreators(&m_Creators);
        for (int& h : g_ButtonHold) h = 0;
        cPlayer& p = g_Player;
        p.m_MagicKind[0] = p.m_MagicKind[1] = MAGIC_NONE;
        p.m_ActiveSlot = 0;
        p.m_MagicCooldown[0] = p.m_MagicCooldown[1] = 0;
        p.m_MagicPower[0] = p.m_MagicPower[1] = p.m_MagicPower[2] = 50;
        p.m_MagicPower[3] = 0;
        p.m_Attacking = 0;
        p.m_AttackFrame = 0;
        p.m_ChargeBurstShown = 0;
        p.m_ActionLock = 0;
        p.m_InWater = 0;
        p.m_WaterFrames = 0;
        p.m_Vx = p.m_Vy = 0.0f;
        p.m_AimAngle = 0;
        for (float& d : p.m_DamageTable) d = 1.0f;
        g_StageScene.m_View[2] = 100.0f;
        g_StageScene.m_View[3] = 820.0f;
    }
    void TearDown() override {
        SetObjectCreators(nullptr);
        g_CharacterManager.m_StageObjects.clear();
        HeroTest::TearDown();
    }

    // Slot 0 (active) holds kind, slot 1 holds kind too when doubled; the kind is bound, and
    // its action must be the one named.
    static void Equip(int kind, void (cPlayer::*action)(), bool doubled = false) {
        cPlayer& p = g_Player;
        p.m_MagicKind[0] = kind;
        p.m_MagicKind[1] = doubled ? kind : MAGIC_NONE;
        p.SetMagic(kind);
        EXPECT_TRUE(p.m_MagicAction == action) << "kind " << kind;
    }
    static void Face(int f) { g_Player.m_AnimState = POSE_STAND + f; }

    // One frame: the buttons' hold counts, then her magic update (the slots' cool-downs, the
    // bound action); the shots spawned are recorded with the frame number.
    void Frame(std::initializer_list<int> down = {}) { Frame(std::vector<int>(down)); }
    void Frame(const std::vector<int>& down) {
        ++m_Frame;
        const std::set<int> held(down.begin(), down.end());
        for (int b = 0; b < 12; ++b) g_ButtonHold[b] = held.count(b) ? g_ButtonHold[b] + 1 : 0;
        g_Player.UpdateMagic();
        for (const auto& b : g_CharacterManager.m_PlayerBullets) {
            if (!b->m_Active || b->m_Age != 0) continue;
            m_Spawns.push_back({m_Frame, b->m_Kind, b->m_X, b->m_Y, b->m_Speed, b->m_Angle, b->m_Variant, b->m_Damage});
            b->m_Age = 1;  // seen
        }
    }
    // Every button up, without a frame.
    static void LetGo() {
        for (int& h : g_ButtonHold) h = 0;
    }
    void Frames(int n, std::initializer_list<int> down = {}) {
        for (int i = 0; i < n; ++i) Frame(down);
    }
    // The frames of the recorded spawns, one entry per shot.
    std::vector<int> SpawnFrames() const {
        std::vector<int> frames;
        for (const stSpawn& s : m_Spawns) frames.push_back(s.frame);
        return frames;
    }
    // Live stage objects of a kind code.
    static std::vector<cEnemyObjectBase*> Objects(int kind) {
        std::vector<cEnemyObjectBase*> found;
        for (const auto& o : g_CharacterManager.m_StageObjects)
            if (o->m_Kind == kind && !o->m_Dead) found.push_back(o.get());
        return found;
    }
    // How many of her voice lines have played.
    int VoicesPlayed() {
        std::set<std::string> voices;
        for (int i = 0; i < VOICE_PLAYER_COUNT; ++i) voices.insert(herokit::Stem(VOICE_PLAYER_FILES[i].path));
        int n = 0;
        for (const std::string& s : m_Sounds.Played()) n += voices.count(s) ? 1 : 0;
        return n;
    }
    int Played(const std::string& name) {
        int n = 0;
        for (const std::string& s : m_Sounds.Played()) n += s == name ? 1 : 0;
        return n;
    }

    // A recorded spawn's kind, start, speed and angle.
    static void ExpectSpawn(const stSpawn& s, int kind, float x, float y, float speed, int angle) {
        EXPECT_EQ(s.kind, kind);
        EXPECT_FLOAT_EQ(s.x, x);
        EXPECT_FLOAT_EQ(s.y, y);
        EXPECT_FLOAT_EQ(s.speed, speed);
        EXPECT_EQ(s.angle, angle);
    }

    stObjectCreators m_Creators;
    std::vector<stSpawn> m_Spawns;
    int m_Frame = 0;
};

constexpr int MAGIC = BTN_MAGIC;

}  // namespace magictest
