// What the tests of the shooting magics add to the magic fixture: the view's edges, a kind bound
// and its action checked, her facing, the hold counts of the shots of a script, one check of a
// spawn, the charge cursors in the stage and the voices played.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "MagicKit.h"

namespace magictest {

using magickit::stShot;

class MagicTest : public magickit::MagicTest {
protected:
    void SetUp() override {
        magickit::MagicTest::SetUp();
        cPlayer& p = g_Player;
        p.m_ActionLock = 0;
        p.m_ChargeBurstShown = 0;
        p.m_AimAngle = 0;
        p.m_MagicPower[3] = 0;
        g_StageScene.m_View[2] = 100.0f;
        g_StageScene.m_View[3] = 820.0f;
    }

    // Slot 0 (active) holds kind, slot 1 holds it too when doubled; the kind's action must be
    // the one named.
    static void Equip(int kind, void (cPlayer::*action)(), bool doubled = false) {
        magickit::MagicTest::Equip(kind, doubled ? kind : MAGIC_NONE);
        EXPECT_TRUE(g_Player.m_MagicAction == action) << "kind " << kind;
    }
    static void Face(int f) { g_Player.m_AnimState = POSE_STAND + f; }
    // Every button up, without a frame.
    static void LetGo() {
        for (int& h : g_ButtonHold) h = 0;
    }
    // A frame with the magic button and up to two more down.
    void FrameWith(const std::vector<int>& others) {
        switch (others.size()) {
            case 0: Frame({BTN_MAGIC}); break;
            case 1: Frame({BTN_MAGIC, others[0]}); break;
            default: Frame({BTN_MAGIC, others[0], others[1]}); break;
        }
    }

    // The hold count of the magic button on each shot's frame, for a script that holds it from
    // the first frame: frame 0 is count 1.
    std::vector<int> ShotCounts() const {
        std::vector<int> counts;
        for (const stShot& s : m_Shots) counts.push_back(s.frame + 1);
        return counts;
    }
    // A recorded shot's kind, start, speed and angle.
    static void ExpectShot(const stShot& s, int kind, float x, float y, float speed, int angle) {
        EXPECT_EQ(s.kind, kind);
        EXPECT_FLOAT_EQ(s.x, x);
        EXPECT_FLOAT_EQ(s.y, y);
        EXPECT_FLOAT_EQ(s.speed, speed);
        EXPECT_EQ(s.angle, angle);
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
};

constexpr int MAGIC = BTN_MAGIC;

}  // namespace magictest
