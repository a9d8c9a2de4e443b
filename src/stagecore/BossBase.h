// The boss as the stage reaches it: the record every boss derives from, and the one current
// boss. The shared behaviour is in src/bosses (BossBase.cpp and its neighbours); each boss
// class binds its own operations as the action.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "stagecore/EnemyObjectBase.h"

enum eBossState {
    BOSS_WAITING = 0,     // not yet shown
    BOSS_TALK = 1,        // talk before the fight: her control is off
    BOSS_FIGHTING = 2,    // HUD drawn, pause allowed, she can touch and stomp it
    BOSS_AFTER_TALK = 3,  // talk after the fight
    BOSS_DEFEATED = 4,    // defeat and clear
};

struct stBossAura {
    int m_Frames = 0;  // frames left
    int m_Cell = 0;
    int m_Angle = 0;  // 16-bit angle units
    int m_Alpha = 120;
    float m_Scale = 1.0f;
};

class cBossBase;
// The action is a plain member-operation pointer: copying it is trivial, so a running pattern
// can replace it from inside itself and the call already under way is not disturbed.
using BossAction = void (cBossBase::*)();
static_assert(std::is_trivially_copyable_v<BossAction>);

class cBossBase : public cEnemyObjectBase {
public:
    float m_PhaseHp[10] = {};
    int m_NameId = 0;
    float m_PiyoriIdle = 0.0f;
    float m_PiyoriGauge = 0.0f;
    float m_PiyoriThreshold[10] = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
    int m_PiyoriFrames[10] = {500, 500, 500, 500, 500, 500, 500, 500, 500, 500};
    int m_PiyoriTimer = 0;  // stun frames left; above 0 means stunned
    int m_PiyoriDecayDelay = 150;
    int m_PiyoriDecayBase = 150;
    int m_LastPattern = 0;
    int m_Stock = 1;  // HP bars left, drawn as icons
    float m_TrailHp = 0.0f;
    int m_TrailWait = 0;
    stBossAura m_Aura;
    int m_Work[9] = {};
    int m_Phase = 0;
    int m_DrawValue = 0;
    uint8_t m_Invulnerable = 0;  // set by a boss while nothing may hurt it
    float m_DamageRate = 1.0f;
    int m_BossState = BOSS_WAITING;
    int m_DrawValue2 = 0;
    int m_PhaseCoins[6] = {10, 10, 15, 20, 25, 30};

    // The current action; a boss class's constructor binds its appearance, so it is never empty.
    BossAction m_Action = nullptr;

    cBossBase();
    ~cBossBase() override;

    void Step() override;
    void Hit() override;
    void HitByPlayerShot() override;
    void DrawBossBar() override;
    // The boss bar without its name: HP and trail, the stun gauge, the stock icons.
    void DrawBossGauges();
    // One frame of an aura record: its count-down, turn and fade, then its layers (both, or
    // the outer one only) at the world position.
    static void StepAndDrawAura(stBossAura& aura, float worldX, float worldY, bool outerOnly);

    virtual void UpdatePiyori();
    virtual void DecayPiyoriGauge();
    virtual void LoadParams();
    virtual void DrawAura();
    virtual void SetAura(int frames, int cell, int angle, int alpha, float scale);
    virtual void SetActionState(int state);
    // Binds the pattern of that group and number; the base binds nothing.
    virtual void SetAction(int group, int pattern);
    virtual void SetRandomAction(int group, int low, int high);
    virtual void Hook62();
    virtual void AddDamageRate(float x);
    virtual void ClearEnemies();
    virtual void Hook65();
    // The boss's own per-frame logic.
    virtual void Update();
    virtual void TakeHit(float damage, float piyori);
    virtual void ScatterCoins(int phase);
    virtual void FightHook();
    virtual void SetupPhaseHp(int phase);
    virtual void BreakPhase();
    virtual void ReopenDoors();
    virtual void Pattern1_1();
    virtual void Pattern1_2();
    virtual void Pattern1_3();
    virtual void Pattern1_4();
    virtual void Pattern1_5();
    virtual void Pattern1_6();
    virtual void Pattern1_7();
    virtual void Pattern1_8();
    virtual void Pattern1_9();
    virtual void Pattern2_1();
    virtual void Pattern2_2();
    virtual void Pattern2_3();
    virtual void Pattern2_4();
    virtual void Pattern2_5();
    virtual void Pattern2_6();
    virtual void Pattern2_7();
    virtual void Pattern2_8();
    virtual void Pattern2_9();
    virtual void Pattern3_1();
    virtual void Pattern3_2();
    virtual void Pattern3_3();
    virtual void Pattern3_4();
    virtual void Pattern3_5();
    virtual void Pattern3_6();
    virtual void Pattern3_7();
    virtual void Pattern3_8();
    virtual void Pattern3_9();
    virtual void Pattern4_1();
    virtual void Pattern4_2();
    virtual void Pattern4_3();
    virtual void Pattern4_4();
    virtual void Pattern4_5();
    virtual void Pattern4_6();
    virtual void Pattern4_7();
    virtual void Pattern4_8();
    virtual void Pattern4_9();
    virtual void PhaseChange1();
    virtual void PhaseChange2();
    virtual void PhaseChange3();
    virtual void PhaseChange4();

    // Binds one of this boss's operations (a pattern slot, a phase change, or an operation of
    // the boss class itself) as the action, from the next call of RunAction on.
    template <class T>
    void BindAction(void (T::*op)()) {
        static_assert(std::is_base_of_v<cBossBase, T>);
        m_Action = static_cast<BossAction>(op);
    }
    void RunAction() { (this->*m_Action)(); }
    // The pattern operation of a group (1-4) and number (1-9), or of a phase change (group 0,
    // number 1-4); nullptr outside those.
    static BossAction PatternSlot(int group, int pattern);

    // The frame steps every boss's Update shares: the action timer (from boss state 1 on), the
    // fight hook, the gauge decay, then either the running stun or the action.
    void RunFrame();
    // The class's stun reaction (first is true on the stun's first frame) and its stun
    // animation, run before the stun counts down.
    virtual void OnStun(bool first);
    // The stun has just run out; a class may bind its hub again here.
    virtual void OnStunEnd();
    // The heart each emptied bar drops at the boss's previous position.
    void DropHeart();
    // The talk hand-off: boss state 1 (before) or 3 (after), the scenario starts, the stage
    // goes to its talk state; the boss is not called until the talk has finished.
    void BeginTalk(int bossState, int scenario);
    // The talk after the fight, the same for every world boss: the first call starts the
    // scenario (boss state 3); the call after the talk binds the clear (boss state 4).
    template <class T>
    void AfterFightTalk(int scenario, void (T::*cleared)()) {
        if (StartAfterFightTalk(scenario)) BindAction(cleared);
    }
    bool StartAfterFightTalk(int scenario);
    // The fight starts: the first hub, boss state 2, her control given back.
    void BeginFight();
    // The HP table into m_PhaseHp and the stun table into the thresholds and lengths; nullptr
    // skips a table, and a file that cannot be read leaves the defaults.
    void LoadBossTables(const char* hpPath, const char* piyoriPath);
    // The clear's records, once on the clear action's first frame: story progress, the
    // no-damage and first-defeat achievements with their sound, the stage's clear count and
    // star fragments, the heroine held for her victory pose.
    // With noDamageOnce the no-damage branch runs only while its achievement is still locked.
    void RecordClear(int firstDefeatAchievement, int noDamageAchievement, bool noDamageOnce = false);
    // The stage's clear count and its star fragments in the current slot.
    void RecordStageClear();
    // The random pattern choice the world-5 and world-6 bosses share as their SetRandomAction:
    // a pattern of low..high, drawn again once when it repeats the last one.
    void PickRandomAction(int group, int low, int high);
    // The row of the per-phase tables for the current phase (0-9).
    int PhaseRow() const { return m_Phase < 0 ? 0 : (m_Phase > 9 ? 9 : m_Phase); }
};

// Kept outside the object lists: the factory replaces it, the stage clear empties it.
extern std::unique_ptr<cBossBase> g_Boss;
// A second slot that nothing fills.
extern std::unique_ptr<cBossBase> g_SubBoss;

// A boss replaced while its own code runs (a pattern that spawns a boss) is kept alive until the
// outermost boss call returns.
extern int g_BossCallDepth;
void RetireBoss();
void ReleaseRetiredBosses();
// Runs one call on the current boss; a boss replaced during it is released afterwards.
template <class F>
void CallBoss(F&& f) {
    cBossBase& boss = *g_Boss;
    ++g_BossCallDepth;
    f(boss);
    if (--g_BossCallDepth == 0) ReleaseRetiredBosses();
}

// The square of a float (the world-3 partner uses it).
inline float BossSquare(float v) { return v * v; }
