// Damage, lives and experience.
#include <algorithm>
#include <limits>

#include "core/SaveData.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "player/Player.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

namespace {

constexpr int kLivesCap = 999;

constexpr int kEffectHitBurst = 70;
constexpr int kEffectScreenBurst = 110;
constexpr int kEffectBurstSpark = 52;
constexpr int kEffectSmallSpark = 57;
constexpr int kEffectDamageNumber = 201;
constexpr int kEffectLevelUp = 204;

void Play(SoundPlayer::CSoundPlayer* player) {
    if (player) player->Play();
}

void Effect(float x, float y, int kind, float value = 0.0f, int angle = 0) {
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, 0, 255, 0, 1.0f, 0.0f, 0);
}

// The current slot's lives; null without a valid slot (nothing is counted then).
int* SlotLives() {
    cSaveData& d = g_SaveData;
    if (static_cast<unsigned>(d.m_Slot) >= static_cast<unsigned>(SAVE_SLOTS)) return nullptr;
    return &d.m_Lives[d.m_Slot];
}

// What every change of the lives is followed by: none left ends the game, and the count stays
// at most 999.
void SettleLives(int& lives) {
    if (lives < 1) g_StageScene.m_State = STAGE_GAME_OVER;
    if (lives > kLivesCap - 1) lives = kLivesCap;
}

// Truncation toward zero into T; a value beyond T's range (a saved record near the limits)
// stays at its end instead of converting out of range, which was undefined.
template <typename T>
T TruncClamped(double v) {
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
    if (!(v > lo)) return std::numeric_limits<T>::min();
    if (!(v < hi)) return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

// The last stage's final map: she can be hit there but never loses HP.
bool HarmlessMap() { return g_WorldNo == 6 && g_StageNo == 8 && g_MapPhase == 5; }

}  // namespace

void cPlayer::TakeDamage(int n) {
    if (m_InvincibleFrames >= 1 || g_StageScene.m_MissPending || m_InvincibleMagicFrames >= 1 ||
        g_StageScene.m_State != STAGE_PLAY)
        return;
    SetAnimState(POSE_HURT);
    m_X = m_PrevX;
    m_Y = m_PrevY;
    m_Vx = 0.0f;
    m_Vy = 0.0f;
    m_Attacking = 0;
    m_AttackFrame = 0;
    m_ActionLock = 0;
    m_GravityScale = 1.0f;
    g_FreezeFrames = 0;
    g_SlowFrames = 0;
    m_JumpFrames = m_JumpFramesMax + 3;
    g_BossNoDamage = 0;
    if (g_Camera.m_ShakeFrames <= 0) g_Camera.StartShake(5, 10);
    m_AnimCounter = 0;
    Effect(m_PrevX - 17.0f, m_PrevY, kEffectDamageNumber, static_cast<float>(n * 0.1), 2);

    if (!HarmlessMap()) {
        m_Hp -= n;
        Play(g_Se_playerdamage);
        if (m_Hp == 1) Play(g_Se_playerpinch);
        if (m_Hp < 0) m_Hp = 0;
        SpawnPlayerHurtEffect(m_PrevX, m_PrevY);
        m_Hurt = 1;
        m_InvincibleFrames = m_InvincibleLength;
    }

    if (m_Hp <= 0) {
        int* lives = SlotLives();
        if (lives) {
            *lives -= 1;
            SettleLives(*lives);
        }
        SetAnimState(POSE_DOWN);
        m_AnimCounter = 0;
        if (lives && *lives > 0) g_StageScene.m_MissPending = 1;
        m_MouthFrames = 0;
        PlayVoice(1);
    } else {
        PlayVoice(0);
    }
}

void cPlayer::Heal(int tenths) {
    PlaySeThrottled(SE_ID_HPKAIHUKU);
    const int amount = (m_MaxHp / 10) * tenths;
    if (m_Hp < m_MaxHp) PlayVoice(8);
    m_Hp += std::min(amount, m_MaxHp - m_Hp);
}

void AddLives(int n) {
    if (n > 0) PlaySeThrottled(SE_ID_1UP);
    int* lives = SlotLives();
    if (!lives) return;
    *lives += n;
    SettleLives(*lives);
}

void cPlayer::AddExp(int n) {
    m_Exp += static_cast<unsigned>(n);
    // The entry takes the new value and keeps its age and height, as the ring always did.
    m_ExpPopups.m_Value[m_ExpPopups.m_Index] = n;
    m_ExpPopups.m_Index = (m_ExpPopups.m_Index + 1) % EXP_POPUPS;
    if (m_Exp < m_NextExp) return;
    // One level per call, however much was added; the next call raises the next.
    Effect(m_PrevX, m_PrevY, kEffectLevelUp);
    Play(g_Se_secretmoon);
    m_Level += 1;
    const double d = 1.0 + 0.02 * m_Hp;
    m_MaxHp = TruncClamped<int>(m_MaxHp + d);
    m_Hp = TruncClamped<int>(m_Hp + d);
    m_Attack += 1.0f + 0.02f * m_Attack;
    if (m_Level >= 20) m_Attack += 0.4f;
    m_NextExp = TruncClamped<unsigned>(m_NextExp + 0.5 * (0.2 * m_NextExp + 10.0 * m_Level));
}

void SpawnPlayerHurtEffect(float x, float y) {
    Effect(x, y, kEffectHitBurst);
    Effect(0.0f, 0.0f, kEffectScreenBurst);
    for (int k = 1; k <= 12; ++k) {
        Effect(x, y, kEffectBurstSpark, 8.0f, 5461 * k);
        Effect(x, y, kEffectSmallSpark, 4.0f, 5461 * k);
    }
}
