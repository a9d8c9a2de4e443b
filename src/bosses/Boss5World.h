// Lamdae, the knight of world 5: no talk, one HP bar, two pattern groups (the second from half
// HP or the first stun on), ice pillars, crystal rings, gusts and charges; his defeat shows the
// results screen and leaves to the title with the slot saved.
// The class is shared by two source files: the fight (Boss5World.cpp) and the ending with its
// results screen and the drawing (Boss5WorldEnding.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "stagecore/BossBase.h"

class Boss_5World : public cBossBase {
public:
    // The results screen (filled by the ending).
    int32_t m_ResultAlpha = 0;
    int32_t m_ClearHours = 0;
    int32_t m_ClearMinutes = 0;
    int32_t m_ClearSeconds = 0;
    // Drawing state: the animation id of the previous draw and the stun stars' frame.
    int m_DrawnAnim = 0;
    int m_StarFrame = 0;
    // Where pattern 1-4 puts its pillar, and the two view-edge pillars of pattern 2-3.
    float m_TargetX = 0.0f;
    float m_EdgeX[2] = {0.0f, 0.0f};

    Boss_5World();
    ~Boss_5World() override;

    void Hit() override;
    void Draw() override;
    void LoadParams() override;
    void SetAction(int group, int pattern) override;
    void SetRandomAction(int group, int low, int high) override { PickRandomAction(group, low, high); }
    void Update() override;

    void Pattern1_1() override;  // group 1: the hub
    void Pattern1_2() override;  // leap across the arena
    void Pattern1_3() override;  // gust
    void Pattern1_4() override;  // ice pillar ahead
    void Pattern1_5() override;  // charge that shatters pillars
    void Pattern1_6() override;  // sword and twin shots
    void Pattern1_7() override;  // chase and three slashes
    void Pattern2_1() override;  // group 2: the one-frame hub
    void Pattern2_2() override;  // leap toward the centre (nothing selects it)
    void Pattern2_3() override;  // pillars at both view edges
    void Pattern2_4() override;  // strong gust
    void Pattern2_5() override;  // longer charge
    void Pattern2_6() override;  // ring of crystal bits
    void Pattern2_7() override;  // fast twin shots
    void Pattern2_8() override;  // quicker chase and slashes
    // Group 3 and the phase changes are reached only by a phase the fight never gets to.
    void Pattern3_1() override;
    void Pattern3_2() override;
    void Pattern3_3() override;
    void Pattern3_4() override;
    void Pattern3_5() override;
    void Pattern3_6() override;
    void Pattern3_7() override;
    void Pattern3_8() override;
    void Pattern4_1() override;
    void PhaseChange1() override;
    void PhaseChange2() override;
    void PhaseChange3() override;

    void Appear();
    void AfterFight();
    // The defeat: the wait in the boss-defeated sub-state, the results, the leaving.
    void Ending();

protected:
    void OnStun(bool first) override;
    void OnStunEnd() override;

private:
    struct stLeap;
    void Leap(const stLeap& l);
    struct stGust;
    void Gust(const stGust& g);
    struct stCharge;
    void Charge(const stCharge& c);
    struct stTwinShots;
    void TwinShots(const stTwinShots& t);
    struct stChase;
    void ChaseAndSlash(const stChase& c);
    void CrystalRing(int nextGroup, int nextPattern);
    void RefillPause(int voice, int frames, int nextGroup, bool burst);
    // The menu button's results post.
    void PostResults() const;
    void DrawResults();
};

std::unique_ptr<cBossBase> CreateBoss_5World();

// The results text: nine numbers (lives, misses, level, max HP, money spent, enemy level,
// hours, minutes, seconds) into the wide format, with the game's page address on the third
// line. The text is cut to fit `capacity` (the terminating NUL included); the length written.
size_t FormatResultsText(char16_t* out, size_t capacity, const int (&values)[9], const char16_t* pageAddress);
// The size of the results text buffer, in wide characters.
constexpr size_t RESULTS_TEXT_CAPACITY = 402;
