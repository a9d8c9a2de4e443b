// Coela, the last boss: she talks, fights through four HP bars, each with its own pattern
// group, rebuilds the arena and raises the water between them, and her defeat clears the game.
// The class is shared by several source files: the life cycle (Boss6World.cpp), the phase
// changes and defeat (Boss6WorldPhase.cpp), one file per pattern group
// (Boss6WorldGroup1.cpp .. Boss6WorldGroup4.cpp) and the clear (Boss6WorldClear.cpp).
// A helper only one file needs stays a file-local function taking the boss.
#pragma once

#include <cstdint>
#include <memory>

#include "stagecore/BossBase.h"

class cPlayer;
namespace SoundPlayer {
class CSoundPlayer;
}

class Boss_6World : public cBossBase {
public:
    uint8_t m_MessageShown = 0;  // pattern 3-2's talk-strip message, once per boss object
    int32_t m_SpinAngles[2] = {0, 0};  // the finale's fourth and fifth running shot angles

    Boss_6World();

    void Move() override {}
    void Hit() override;
    void Draw() override;
    void LoadParams() override;
    void SetAction(int group, int pattern) override;
    void SetRandomAction(int group, int low, int high) override { PickRandomAction(group, low, high); }
    void Update() override;

    void Pattern1_1() override;  // group 1: the random hub
    void Pattern1_2() override;
    void Pattern1_3() override;
    void Pattern1_4() override;
    void Pattern1_5() override;
    void Pattern1_6() override;
    void Pattern1_7() override;
    void Pattern1_8() override;
    void Pattern2_1() override;  // group 2: the fixed chain
    void Pattern2_2() override;
    void Pattern2_3() override;
    void Pattern2_4() override;
    void Pattern2_5() override;
    void Pattern2_6() override;
    void Pattern2_7() override;
    void Pattern2_8() override;
    void Pattern2_9() override;
    void Pattern3_1() override;  // group 3: the forks and the gravity cycle
    void Pattern3_2() override;
    void Pattern3_3() override;
    void Pattern3_4() override;
    void Pattern3_5() override;
    void Pattern3_6() override;
    void Pattern3_7() override;
    void Pattern3_8() override;
    void Pattern4_1() override;  // group 4: the loop, then the finale
    void Pattern4_2() override;
    void Pattern4_3() override;
    void Pattern4_4() override;
    void Pattern4_8() override;
    void PhaseChange1() override;
    void PhaseChange2() override;
    void PhaseChange3() override;
    void PhaseChange4() override;  // defeat

    void Appear();
    void StartFight();
    void AfterFight();
    void OnCleared();

    // Animation id := (id bit 0) + k: the pose k with the mirror bit kept.
    void Pose(int k) { m_Facing = (m_Facing & 1) + k; }
    // Animation id k + 1 when her previous x is left of the boss's previous x, else k.
    void FaceHeroine(int k);
    // The aura most patterns show: 90 frames, cell 7, angle 0, alpha 150, scale 1.0.
    void Aura() { SetAura(90, 7, 0, 150, 1.0f); }

protected:
    void OnStun(bool first) override;
    void OnStunEnd() override;

private:
    int m_DrawnId = -1;   // the animation id of the previous draw
    int m_StarFrame = 0;  // the stun stars' frame
};

// What the boss's source files share: the heroine the stage runs, the fraction draw and the
// effect and shot calls with their usual defaults.
namespace coela {
cPlayer& Heroine();
// f: (GetRandom mod 100000001) / 100000000.
float Rf();
void Effect(float x, float y, int kind, float value = 0.0f, int angle = 0, int intValue = 0, int alpha = 255,
            int alphaStep = 0, float scale = 1.0f, float value2 = 0.0f, int life = 0);
// A sound effect played every time (no cooldown); nothing when it is not loaded.
void Play(SoundPlayer::CSoundPlayer* player);
// An enemy shot: position, movement kind, look, speed, angle, per-frame value, lifetime
// (0 = 1200 frames), turning frames, keep flag; strength 1.0.
void Shot(float x, float y, int move, int look, float speed, float angle, float perFrame = 0.0f,
          float lifetime = 0.0f, int turnFrames = 0, int keep = 0);
}  // namespace coela

std::unique_ptr<cBossBase> CreateBoss_6World();
