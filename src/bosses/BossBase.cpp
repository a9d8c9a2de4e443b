// What every boss shares: the frame skeleton, damage from the heroine's shots, the stun gauge,
// the level-scaled HP of each phase and the break between phases.
#include "stagecore/BossBase.h"

#include <algorithm>

#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/util/Angle.h"
#include "player/Player.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBullet.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

using objmath::Cos;
using objmath::RandomMod;
using objmath::RandomUnit;
using objmath::Sin;
using objmath::TruncToInt;

namespace {
constexpr int TYPE_MAGIC_MEDAL = 13;
constexpr int TYPE_NORMAL_DOOR = 200;
constexpr int TYPE_LIFE_UP = 430;
// Boss shots that outlive their spawner: a fight's end clears them with the enemies.
constexpr int kBossShotKinds[] = {406, 411, 412, 427, 432};

void Effect(float x, float y, int kind, float value, int angle, int intValue = 0, int alpha = 255,
            int alphaStep = 0, float scale = 1.0f, float value2 = 0.0f, int life = 0) {
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, life);
}

void PlayOnce(SoundPlayer::CSoundPlayer* player) {
    if (player) static_cast<SoundPlayer::ISound*>(player)->Play();
}

// A slot outside 0 to SAVE_SLOTS-1 reads as slot 0, so SetupPhaseHp indexes a real row.
int CurrentSlot() { return g_SaveData.m_Slot >= 0 && g_SaveData.m_Slot < SAVE_SLOTS ? g_SaveData.m_Slot : 0; }
}  // namespace

cBossBase::cBossBase() {
    m_Facing = 0;
    m_SolidBlock = 0;
}
cBossBase::~cBossBase() = default;

// ---- the frame ----

void cBossBase::RunFrame() {
    // The timer counts from the talk on. The action is skipped while she is stunned or while
    // stagger frames from a hit remain.
    if (m_BossState >= BOSS_TALK) ++m_Timer;
    if (m_BossState == BOSS_FIGHTING) FightHook();
    DecayPiyoriGauge();
    if (m_PiyoriTimer > 0) {
        // This is true only on the stun's first frame, while the timer still equals this row's
        // full stun length and before UpdatePiyori lowers it.
        OnStun(m_PiyoriTimer == m_PiyoriFrames[PhaseRow()]);
        UpdatePiyori();
        if (m_PiyoriTimer <= 0) OnStunEnd();
    } else if (m_StunFrames <= 0 && m_Action) {
        RunAction();
    }
}

void cBossBase::OnStun(bool) {}
void cBossBase::OnStunEnd() {}

void cBossBase::DropHeart() {
    // Mended: the heart was given the angle toward the heroine (0-65535) as its first vertical
    // speed, so it fell at full speed and left the map under reversed gravity. It starts with
    // the small upward hop the other hearts get.
    const float hop = -4.0f * static_cast<float>(g_GravitySign);
    g_CharacterManager.SpawnObject(TYPE_LIFE_UP, m_PrevX, m_PrevY, 0, 3.0f, hop, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f,
                                   0.0f, 0.0f, 0.0f, 1.0f);
}

void cBossBase::BeginTalk(int bossState, int scenario) {
    m_BossState = bossState;
    g_StageScene.StartTalk(scenario);
}

bool cBossBase::StartAfterFightTalk(int scenario) {
    // The method is called twice. The first call, in state 0, opens the talk and returns false;
    // the next marks the boss defeated, clears the timer and returns true.
    if (m_State == 0) {
        BeginTalk(BOSS_AFTER_TALK, scenario);
        m_State = 1;
        g_StageScene.m_StateFrames = -5;
        return false;
    }
    m_BossState = BOSS_DEFEATED;
    g_StageScene.m_StateFrames = -5;
    m_Timer = 0;
    return true;
}

void cBossBase::BeginFight() {
    // Kept: the hub is bound without restarting the timer, so after a talk it first reads 2.
    BindAction(&cBossBase::Pattern1_1);
    m_BossState = BOSS_FIGHTING;
    g_Player.m_Locked = 0;
    g_StageScene.m_StateFrames = -5;
}

void cBossBase::SetActionState(int state) {
    // Clearing the timer lets each state count its own frames from 0, as the phase changes' timer
    // checks expect.
    m_State = state;
    m_Timer = 0;
}
void cBossBase::SetAction(int, int) {}
void cBossBase::SetRandomAction(int, int, int) {}

void cBossBase::PickRandomAction(int group, int low, int high) {
    // low is pulled down to high, so n is at least 1. For example, low 5 with high 2 gives low 2
    // and n 1, a single pattern.
    low = std::min(low, high);
    const int n = high - low + 1;
    int pattern = low + objmath::RandomMod(n);
    // One redraw only, and it stands: a hub bound through SetAction stored 1, which no draw hits,
    // so this matters only after a stun left the interrupted pattern stored.
    if (pattern == m_LastPattern) pattern = low + objmath::RandomMod(n);
    SetAction(group, pattern);
}
void cBossBase::Hook62() {}
void cBossBase::Hook65() {}
void cBossBase::FightHook() {}
void cBossBase::LoadParams() {}
void cBossBase::Update() {}

// ---- after-work and hits ----

void cBossBase::Step() {
    if (m_InvincibleFrames > 0) --m_InvincibleFrames;
    if (!m_InWater) --m_WaterFrames;

    if (m_TrailWait > 0) --m_TrailWait;
    // After a hit the trail waits, then drains 0.2 a frame and snaps to HP once HP catches up or
    // rises. Damage 4 sets the wait to 100 frames in TakeHit.
    if (m_TrailWait <= 0) {
        if (m_TrailHp > m_Hp) m_TrailHp -= 0.2f;
        if (m_Hp >= m_TrailHp) m_TrailHp = m_Hp;
    }

    bool staggered = false;
    if (m_StunFrames > 0) {
        // Stagger drops 2 a frame: HitStun 20 gives 6, seen as 4, 2 and 0, so she is staggered for
        // two Steps. While staggered, her previous position and knockback stay frozen.
        m_StunFrames -= 2;
        staggered = m_StunFrames > 0;
    }
    if (!staggered) {
        // In slow frames she ends halfway from her previous position: moving from x 100 toward
        // 110, she lands on 105.
        if (g_SlowFrames > 0) {
            m_X += (m_PrevX - m_X) * 0.5f;
            m_Y += (m_PrevY - m_Y) * 0.5f;
        }
        m_PrevX = m_X;
        m_PrevY = m_Y;
        // Both knockback parts shrink by 5% a frame and snap to 0 within 0.01, and they decay only
        // while the vertical part is not 0.
        if (m_KnockY != 0.0f) {
            m_KnockX *= 0.95f;
            m_KnockY *= 0.95f;
            if (m_KnockX > -0.01f && m_KnockX < 0.01f) m_KnockX = 0.0f;
            if (m_KnockY > -0.01f && m_KnockY < 0.01f) m_KnockY = 0.0f;
        }
    }

    // A channel above 64 fades 10 a frame and stops at 64, so the hit tint's red of 230 reaches 64
    // after 17 frames.
    if (!m_KeepTint) {
        int* channels[3] = {&m_TintR, &m_TintG, &m_TintB};
        for (int* c : channels) {
            if (*c > 64) {
                *c -= 10;
                if (*c < 64) *c = 64;
            }
        }
    }
}

void cBossBase::Hit() {
    // Shots count only while HP is not negative and the boss is not defeated. Object collision is
    // separate.
    UpdateHitBox();
    if (m_Hp >= 0.0f && m_BossState != BOSS_DEFEATED) HitByPlayerShot();
    if (!m_NoCollide) CollideObjects();
}

void cBossBase::HitByPlayerShot() {
    m_ShotHit = 0;
    const float g = static_cast<float>(g_GravitySign);
    const float px = m_PrevX, py = m_PrevY;
    for (const auto& slot : g_CharacterManager.m_PlayerBullets) {
        cPlayerBullet& shot = *slot;
        if (!shot.m_Active) continue;
        const float sx = shot.m_X, sy = shot.m_Y;
        if (!ShotTouches(sx, sy, shot.m_Radius, true)) continue;
        m_TouchedElement = shot.m_Element;
        m_ContactX = sx;
        m_ContactY = sy;

        // A kind-0 shot knocks out carried magic. The medal appears 30 px left for facing bit 0 or
        // right for bit 1, and 18 px up along gravity. Clearing m_CarriedMagic drops it once.
        if (m_InvincibleFrames <= 0 && shot.m_Kind == 0 && m_CarriedMagic >= 1) {
            g_HitStopFrames = 10;
            const float her = static_cast<float>(g_Player.m_AnimState % 2);
            g_CharacterManager.SpawnObject(TYPE_MAGIC_MEDAL, px - 30.0f + 60.0f * static_cast<float>(m_Facing % 2),
                                           py - 18.0f * g, m_CarriedMagic, 5.0f - 10.0f * her, -7.0f * g, 0.0f, 0, 0,
                                           0, 0, 0, 0, 240.0f, 0.0f, 0.0f, 0.0f, 1.0f);
            m_CarriedMagic = 0;
            PlaySeStep(SE_ID_TUEPOKO, 3);
            const int angle = m_HitAngle + 24768 + RandomMod(16001);
            Effect(px, py, 50, 0.0f, angle);
        }

        // Each hit sets the invincible frames to the shot's interval, so with an interval above 0
        // the rest of this frame's shots deal nothing. Stun is 30% of HitStun truncated: 25 gives
        // 7.
        if (m_Damageable == 1 && m_InvincibleFrames <= 0) {
            --shot.m_HitsLeft;
            m_ShotHit = 1;
            ShotHitEffects(shot, sx, sy);
            TakeHit(shot.m_Damage, shot.m_Piyori);
            m_InvincibleFrames = shot.m_HitInterval;
            m_StunFrames = TruncToInt(static_cast<double>(shot.m_HitStun) * 0.3);
            SetTint(230, 170, 64);
        }
        // The angle comes from the shot-to-boss offset, and the next magic knock-out places its
        // effect from it.
        m_HitAngle = GetAngleF(px - sx, py - sy);
    }
}

void cBossBase::TakeHit(float damage, float piyori) {
    // When she is invincible or invulnerable the hit is ignored, but HP still clamps at 0. Damage
    // 10 at rate 0.2 deals 2 and sets the trail wait to 160.
    if (m_InvincibleFrames <= 0 && !m_Invulnerable) {
        const float dealt = damage * m_DamageRate;
        m_Hp -= dealt;
        m_LastDamage = TruncToInt(dealt);
        m_TrailWait = TruncToInt(static_cast<double>(damage) * 10.0 + 60.0);
        Effect(m_PrevX - 14.0f, m_PrevY, 201, dealt, m_PiyoriTimer > 0 ? 1 : 0);
        PlaySeStep(SE_ID_BOSSDAMAGE, 3);

        // Any damage restarts the idle count, so the gauge stops draining for the decay delay.
        m_PiyoriIdle = 0.0f;
        if (m_PiyoriTimer <= 0) {
            m_PiyoriGauge += piyori;
            const int row = PhaseRow();
            // The threshold stuns her: pose 12 with the mirror bit kept and the rate up 0.5.
            // UpdatePiyori takes back 0.4, so 0.2 becomes 0.7 while stunned and 0.3 after. The
            // gauge is held at the threshold so the bar reads full.
            if (m_PiyoriGauge >= m_PiyoriThreshold[row]) {
                m_Facing = (m_Facing & 1) + 12;
                m_Vx = 0.0f;
                m_Vy = 0.0f;
                m_DamageRate += 0.5f;
                g_Camera.m_ShakeStrength = 14.0f;
                g_Camera.m_ShakeFrames = 10;
                m_PiyoriDecayDelay = TruncToInt(static_cast<double>(m_PiyoriDecayBase) + 2.0 * damage);
                m_PiyoriGauge = m_PiyoriThreshold[row];
                m_PiyoriTimer = m_PiyoriFrames[row];
                PlayOnce(g_Se_bossbrake);
                Effect(m_PrevX, m_PrevY, 123, 0.0f, 0, 0, 200, -5, 0.4f, 0.02f, 40);
                for (int i = 0; i < 24; ++i) {
                    const float v = static_cast<float>(5 + RandomMod(6));
                    Effect(m_PrevX, m_PrevY, 57, v, RandomMod(65537));
                }
            }
        }
    }
    if (m_Hp <= 0.0f) m_Hp = 0.0f;
}

// ---- the stun ----

void cBossBase::UpdatePiyori() {
    --m_PiyoriTimer;
    m_Vx = 0.0f;
    // She sinks 0.1 a frame along gravity, capped at 3, with a sparkle every 14 frames.
    m_Vy += 0.1f * static_cast<float>(g_GravitySign);
    if (g_GravitySign >= 0 && m_Vy > 3.0f) m_Vy = 3.0f;
    if (g_GravitySign < 0 && m_Vy < -3.0f) m_Vy = -3.0f;
    if (m_PiyoriTimer % 14 == 0) Effect(m_PrevX, m_PrevY - 30.0f, 29, 1.0f, 42152 + RandomMod(14001));
    // The end resets state, timer, stagger and gauge, so the action restarts from state 0.
    if (m_PiyoriTimer <= 0) {
        m_State = 0;
        m_Timer = 0;
        m_StunFrames = 0;
        m_PiyoriGauge = 0.0f;
        m_PiyoriTimer = 0;
        m_DamageRate -= 0.4f;
    }
}

void cBossBase::DecayPiyoriGauge() {
    // The idle count grows every frame. From the decay delay on, the gauge drains 1 a frame to 0:
    // with a delay of 60, draining begins after 60 frames without damage.
    m_PiyoriIdle += 1.0f;
    if (m_PiyoriIdle >= static_cast<float>(m_PiyoriDecayDelay)) {
        m_PiyoriGauge -= 1.0f;
        if (m_PiyoriGauge < 0.0f) m_PiyoriGauge = 0.0f;
    }
}

void cBossBase::AddDamageRate(float x) {
    // Only the top is bounded, at 1.5, and negative steps are not limited here.
    m_DamageRate += x;
    if (m_DamageRate > 1.5f) m_DamageRate = 1.5f;
}

// ---- phases ----

void cBossBase::SetupPhaseHp(int phase) {
    const int row = phase < 0 ? 0 : (phase > 9 ? 9 : phase);
    float base = m_PhaseHp[row];
    if (g_EnjoyMode == 1) base *= 0.8f;
    m_TrailWait = 0;
    const int64_t level64 = static_cast<int64_t>(g_SaveData.m_SlotValues[CurrentSlot()][21]) + g_LevelOffset;
    const int L = objmath::ClampToInt(level64);
    m_Level = L;
    const double l = static_cast<double>(L);
    // HP grows with the square of the level: level 10 and base 100 give 100 + 700 = 800, and
    // anything below 1 becomes 1.
    double hp = l * l * base * 0.01 + l * base * 0.7;
    if (hp < 1.0) hp = 1.0;
    // Mended: a huge table value or level made the HP too large for a float, and the
    // conversion gave an endless bar (or anything at all); it is held at the largest float.
    m_Hp = m_MaxHp = m_TrailHp = objmath::ToFiniteFloat(hp);
    // Exp and Power are scaled in place, so each call applies the level to the last result again.
    // Exp 30 at level 10 gives 150 + 5 = 155; Power 10 gives (50 + 10)·109·0.01 = 65.4.
    if (m_Exp != 0) {
        const int64_t e = static_cast<int64_t>(m_Exp) * L / 2 + L / 2;
        m_Exp = objmath::ClampToInt(e);
        if (m_Exp < 1 && m_Exp != 0) m_Exp = 1;
    }
    m_Power = objmath::ToFiniteFloat((l * m_Power * 0.5 + l) * (l + 99.0) * 0.01);
}

void cBossBase::BreakPhase() {
    const float px = m_PrevX, py = m_PrevY;
    Effect(px, py, 70, 0.0f, 0);
    for (int i = 0; i < 13; ++i) {
        const float v = static_cast<float>(7.0 + 6.0 * RandomUnit());
        Effect(px, py, 72, v, RandomMod(65537));
    }
    for (int i = 0; i < 26; ++i) {
        const float v = static_cast<float>(3.0 + 5.0 * RandomUnit());
        Effect(px, py, 77, v, RandomMod(65537));
    }
    if (--m_Stock < 0) m_Stock = 0;
    PlayOnce(g_Se_bossbrake);
    g_CharacterManager.ResetEnemyBullets();
    m_Angle = 0;
    m_Vx = 0.0f;
    m_Timer = 0;
    m_ParamA = 0.0f;
    m_ParamB = 0.0f;
    // Coins use the phase that just ended, before the increment, and world 3 drops none.
    if (g_WorldNo != 3) ScatterCoins(m_Phase);
    ++m_Phase;
    m_Hp = 1.0f;
    m_StunFrames = 0;
    m_PiyoriTimer = 0;
    m_PiyoriGauge = 0.0f;
    m_Timer = 0;
    m_State = 0;
    g_Camera.m_ShakeStrength = 10.0f;
    g_Camera.m_ShakeFrames = 10;
}

void cBossBase::ScatterCoins(int) {
    // The argument is unused, and the row comes from m_Phase, clamped to 0 to 5. Coins start 32 px
    // up along gravity.
    const int row = m_Phase < 0 ? 0 : (m_Phase > 5 ? 5 : m_Phase);
    const int n = m_PhaseCoins[row];
    const float g = static_cast<float>(g_GravitySign);
    for (int i = 0; i < n; ++i) {
        const float vx = static_cast<float>(2.0 * RandomUnit() - 1.0);
        g_CharacterManager.SpawnCoin(m_PrevX, m_PrevY - 32.0f * g, 0, vx, -6.0f);
    }
}

void cBossBase::ClearEnemies() {
    for (const auto& o : g_CharacterManager.m_StageObjects) {
        // Objects already dead are skipped, and anything damageable or of a boss shot kind is
        // marked dead.
        if (o->m_Dead) continue;
        if (o->m_Damageable == 1) o->m_Dead = 1;
        for (int kind : kBossShotKinds)
            if (o->m_Kind == kind) o->m_Dead = 1;
    }
}

void cBossBase::ReopenDoors() {
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Kind == TYPE_NORMAL_DOOR) o->m_MapInt[4] = 0;
}

// This defines Pattern1_1 to Pattern4_9 with empty bodies, so every pattern slot has a body.
#define KALISO_EMPTY_PATTERN(g)         \
    void cBossBase::Pattern##g##_1() {} \
    void cBossBase::Pattern##g##_2() {} \
    void cBossBase::Pattern##g##_3() {} \
    void cBossBase::Pattern##g##_4() {} \
    void cBossBase::Pattern##g##_5() {} \
    void cBossBase::Pattern##g##_6() {} \
    void cBossBase::Pattern##g##_7() {} \
    void cBossBase::Pattern##g##_8() {} \
    void cBossBase::Pattern##g##_9() {}
KALISO_EMPTY_PATTERN(1)
KALISO_EMPTY_PATTERN(2)
KALISO_EMPTY_PATTERN(3)
KALISO_EMPTY_PATTERN(4)
#undef KALISO_EMPTY_PATTERN
void cBossBase::PhaseChange1() {}
void cBossBase::PhaseChange2() {}
void cBossBase::PhaseChange3() {}
void cBossBase::PhaseChange4() {}

BossAction cBossBase::PatternSlot(int group, int pattern) {
    // Group-major, nine per group; group 0 holds the four phase changes.
    static constexpr BossAction kSlots[5][9] = {
        {&cBossBase::PhaseChange1, &cBossBase::PhaseChange2, &cBossBase::PhaseChange3, &cBossBase::PhaseChange4},
        {&cBossBase::Pattern1_1, &cBossBase::Pattern1_2, &cBossBase::Pattern1_3, &cBossBase::Pattern1_4,
         &cBossBase::Pattern1_5, &cBossBase::Pattern1_6, &cBossBase::Pattern1_7, &cBossBase::Pattern1_8,
         &cBossBase::Pattern1_9},
        {&cBossBase::Pattern2_1, &cBossBase::Pattern2_2, &cBossBase::Pattern2_3, &cBossBase::Pattern2_4,
         &cBossBase::Pattern2_5, &cBossBase::Pattern2_6, &cBossBase::Pattern2_7, &cBossBase::Pattern2_8,
         &cBossBase::Pattern2_9},
        {&cBossBase::Pattern3_1, &cBossBase::Pattern3_2, &cBossBase::Pattern3_3, &cBossBase::Pattern3_4,
         &cBossBase::Pattern3_5, &cBossBase::Pattern3_6, &cBossBase::Pattern3_7, &cBossBase::Pattern3_8,
         &cBossBase::Pattern3_9},
        {&cBossBase::Pattern4_1, &cBossBase::Pattern4_2, &cBossBase::Pattern4_3, &cBossBase::Pattern4_4,
         &cBossBase::Pattern4_5, &cBossBase::Pattern4_6, &cBossBase::Pattern4_7, &cBossBase::Pattern4_8,
         &cBossBase::Pattern4_9},
    };
    // Group 0 lists four, so its patterns 5 to 9 hold null, as does anything out of range. For
    // example, (2, 3) gives kSlots[2][2], Pattern2_3.
    if (group < 0 || group > 4 || pattern < 1 || pattern > 9) return nullptr;
    return kSlots[group][pattern - 1];
}
