// The time, support and object magics: time stop and slow motion, speed-up, tea time,
// invincibility, the warp, and the bomb, decoy and rolling needle she places.
#include <algorithm>

#include "core/SaveData.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "player/MagicAct.h"
#include "player/Player.h"
#include "player/PlayerInternal.h"
#include "stagecore/Camera.h"

using namespace player_detail;

namespace {

constexpr int kWarpPointKind = 429;

// Rate 5 of the current save slot: the time magics' durations and cool-downs.
float TimeRate() {
    const int slot = g_SaveData.m_Slot;
    return slot >= 0 && slot < SAVE_SLOTS ? g_SaveData.m_MagicRates[5][slot] : 1.0f;
}
// (int)(rate 5 x frames); a damaged rate cannot make the conversion undefined.
int TimeScaled(int frames) { return objmath::TruncToInt(static_cast<double>(TimeRate()) * frames); }

// The stop and the slow: a chant in the casting stance, then the stage-wide counter.
struct stTimeMagic {
    int m_Kind;
    int m_CastSingle, m_CastDoubled;
    bool m_ClockDoubled;  // the clock sounds at the end of a doubled cast
    SoundPlayer::CSoundPlayer** m_Voice;
    int* m_Counter;
    int m_FramesSingle, m_CooldownSingle;
    int m_FramesDoubled, m_CooldownDoubled;  // both slots
};
const stTimeMagic TIME_MAGICS[2] = {
    {MAGIC_STOP, 70, 70, true, &g_Voice_kaliso_t_use19, &g_FreezeFrames, 360, 365, 540, 545},
    {MAGIC_SLOW, 70, 40, false, &g_Voice_kaliso_t_use21, &g_SlowFrames, 300, 305, 450, 455},
};

// The magics that place an object in front of or at her on a press.
struct stPlaceMagic {
    int m_Kind;
    int m_ObjectId;
    int m_CostSingle, m_CostDoubled;
    int m_SeId;  // -1: silent
    float m_FacingDx;   // x offset times her facing bit
    float m_GravityDy;  // y offset times the gravity sign
    bool m_ModeDoubled;  // the object's mode is 1 when doubled
    float m_SpeedSingle, m_SpeedDoubled;    // toward her facing side
    float m_ParamSingle, m_ParamDoubled;    // m_ParamA
    int m_LockSingle, m_LockDoubled;
    int m_CooldownSingle, m_CooldownDoubled;
};
constexpr stPlaceMagic PLACE_MAGICS[3] = {
    {MAGIC_BOMB, 409, 5, 5, SE_ID_PLAYERSHOT_S, 0.0f, 0.0f, true, 0.0f, 0.0f, 0.0f, 0.0f, 4, 3, 11, 7},
    {MAGIC_DECOY, 500, 30, 35, SE_ID_PUNI, 0.0f, -20.0f, false, 5.0f, 5.0f, 480.0f, 720.0f, 10, 10, 200, 200},
    {MAGIC_ROLLING_NEEDLE, 508, 4, 5, -1, 10.0f, -12.0f, true, 6.0f, 9.0f, 0.0f, 0.0f, 5, 4, 14, 10},
};

// A placed object with every other placement value 0, active.
void PlaceObject(int id, float x, float y, int mode, float speed, float paramA) {
    g_CharacterManager.SpawnObject(id, x, y, mode, speed, paramA, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f,
                                   1.0f);
}

bool WarpPointPlaced() {
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Active && o->m_Kind == kWarpPointKind) return true;
    return false;
}

// A line of hers played at once, unless she is still speaking.
void SayLine(cPlayer& p, SoundPlayer::CSoundPlayer* line) {
    if (p.m_MouthFrames >= 1) return;
    PlayNow(line);
    p.m_MouthFrames = 60;
}

// A magic that is used up leaves the active slot empty and binds the plain shot again.
void UseUp(cPlayer& p) {
    p.m_MagicKind[p.m_ActiveSlot & 1] = MAGIC_NONE;
    ActiveCooldown(p) = 0;
    p.SetMagic(MAGIC_NONE);
}

void Place(cPlayer& p, const stPlaceMagic& m) {
    const bool twice = p.BothSlotsHold(m.m_Kind);
    if (!Pressed(BTN_MAGIC) || ActiveCooldown(p) > 0) return;
    if (!p.PayMagicCost(twice ? m.m_CostDoubled : m.m_CostSingle)) return;
    if (m.m_SeId >= 0) PlaySeThrottled(m.m_SeId);
    CastFlash(p);
    p.SetCastPose();
    p.PlayVoice(2);
    const float toward = 1.0f - 2.0f * FacingF(p);
    PlaceObject(m.m_ObjectId, p.m_PrevX + m.m_FacingDx * FacingF(p), p.m_PrevY + m.m_GravityDy * GravityF(),
                m.m_ModeDoubled && twice ? 1 : 0, (twice ? m.m_SpeedDoubled : m.m_SpeedSingle) * toward,
                twice ? m.m_ParamDoubled : m.m_ParamSingle);
    p.m_ActionLock = twice ? m.m_LockDoubled : m.m_LockSingle;
    ActiveCooldown(p) = twice ? m.m_CooldownDoubled : m.m_CooldownSingle;
}

void CastTime(cPlayer& p, const stTimeMagic& m) {
    const bool twice = p.BothSlotsHold(m.m_Kind);
    if (Pressed(BTN_MAGIC) && p.m_Attacking == 0 && ActiveCooldown(p) < 1) {
        p.m_PrevAnimState = p.m_AnimState;
        p.m_AnimState = POSE_CHANT_TIME;
        p.m_Attacking = 1;
        p.m_MagicTimer = 0;
        p.m_AttackFrame = 0;
        ActiveCooldown(p) = 0;
        p.m_ActionLock = 20;
        p.PlayVoice(3);
        return;
    }
    if (p.m_Attacking == 1) {
        ++p.m_AttackFrame;
        p.m_ActionLock = 20;
        p.m_AnimState = POSE_CHANT_TIME;
        if (p.m_AttackFrame >= (twice ? m.m_CastDoubled : m.m_CastSingle)) {
            p.m_Attacking = 2;
            p.m_AttackFrame = 0;
            ActiveCooldown(p) = 0;
            p.m_ActionLock = 20;
            CastEffect(p.m_PrevX, p.m_PrevY, 140);
            if (!twice || m.m_ClockDoubled) PlaySeThrottled(SE_ID_CLOCK);
        }
    } else if (p.m_Attacking == 2) {
        SayLine(p, *m.m_Voice);
        p.EndAttack();
        p.m_ActionLock = 0;
        // The pose she had when she began; the movement has written the casting stance over it
        // every frame since, so she ends facing right. Kept as the game has it.
        p.m_AnimState = p.m_PrevAnimState & 1;
        if (twice) {
            *m.m_Counter = TimeScaled(m.m_FramesDoubled);
            p.m_MagicCooldown[0] = p.m_MagicCooldown[1] = TimeScaled(m.m_CooldownDoubled);
        } else {
            *m.m_Counter = TimeScaled(m.m_FramesSingle);
            ActiveCooldown(p) = TimeScaled(m.m_CooldownSingle);
        }
    }
}

}  // namespace

void cPlayer::MagicStop() { CastTime(*this, TIME_MAGICS[0]); }
void cPlayer::MagicSlow() { CastTime(*this, TIME_MAGICS[1]); }

void cPlayer::MagicSpeedUp() {
    if (!Pressed(BTN_MAGIC) || m_Attacking != 0 || ActiveCooldown(*this) >= 1) return;
    StoreMagicCost(30);
    SayLine(*this, g_Voice_kaliso_t_use20);
    PlaySeThrottled(SE_ID_CLOCK);
    m_MagicTimer = 0;
    m_AttackFrame = 0;
    CastEffect(m_PrevX, m_PrevY, 140, 0.0f, 0, 4);
    if (BothSlotsHold(MAGIC_SPEED_UP)) {
        m_MagicCooldown[0] = m_MagicCooldown[1] = TimeScaled(555);
        m_SpeedUpFrames = 555;
    } else {
        ActiveCooldown(*this) = 365;
        m_SpeedUpFrames = 365;
    }
    EndAttack();
}

void cPlayer::MagicTeaTime() {
    const int f = Facing();
    // A hit ends the tea at once, without the heal.
    if (m_InvincibleFrames >= 1) m_Attacking = 2;
    if (m_Attacking == 0) {
        m_Attacking = 1;
        m_ActionLock = 5;
        m_AnimState = POSE_TEA_TIME + f;
    } else if (m_Attacking == 1) {
        ++m_AttackFrame;
        m_ActionLock = 2;
        m_AnimState = POSE_TEA_TIME + f;
        if (m_AttackFrame == 80) PlayVoice(107);
        if (m_AttackFrame == 240) {
            for (int i = 0; i < 8; ++i) CastEffect(m_PrevX, m_PrevY, 60, 4.0f, 8192 * i);
            for (int i = 0; i < 14; ++i) {
                const float x = m_PrevX + static_cast<float>(RandomIn(-25, 25));
                const float y = m_PrevY + static_cast<float>(RandomIn(0, 60));
                g_CharacterManager.CreateEffect(x, y, 105, 3.0f, -0x4000 * g_GravitySign, 1, 255, 0, 0.2f, 0.0f, 0);
            }
            PlaySeThrottled(SE_ID_HPKAIHUKU);
            if (m_Hp < m_MaxHp) PlayVoice(8);
            m_Hp += std::min((m_MaxHp / 10) * 5, m_MaxHp - m_Hp);
        }
        if (m_AttackFrame > 288) m_Attacking = 2;
    }
    if (m_Attacking == 2) {
        m_ActionLock = 0;
        EndAttack();
        CastEffect(m_PrevX, m_PrevY, 134);
        UseUp(*this);
    }
}

void cPlayer::MagicInvincible() {
    if (m_Attacking == 0) {
        // While it runs, other music requests only replace the one to come back to.
        g_BgmManager.m_PendingId = g_BgmManager.m_CurrentId;
        g_BgmManager.Play(BGM_INVINCIBLE);
        m_AnimState &= 1;
        m_Attacking = 1;
        m_InvincibleMagicFrames = 1200;
    } else if (m_Attacking == 1) {
        --m_InvincibleMagicFrames;
        const int left = m_InvincibleMagicFrames;
        if (left % 2 == 0)
            CastEffect(m_PrevX + 4.0f + static_cast<float>(RandomIn(-20, 20)),
                       m_PrevY + static_cast<float>(RandomIn(-20, 20)), 57, 8.0f, RandomTurn());
        if (left % 6 == 0) m_Tint[0] = m_Tint[1] = m_Tint[2] = 90;
        if (left <= 2) m_Attacking = 2;
    } else if (m_Attacking == 2) {
        EndAttack();
        m_InvincibleMagicFrames = 0;
        UseUp(*this);
        g_BgmManager.Play(g_BgmManager.m_PendingId);
    }
}

void cPlayer::MagicWarp() {
    // A point placed earlier survives a change of magic and is found again.
    if (m_Attacking == 0 && WarpPointPlaced()) m_Attacking = 1;
    if (Pressed(BTN_MAGIC)) {
        if (m_Attacking == 0) {
            if (ActiveCooldown(*this) <= 0 && m_OnGround) {
                SetCastPose();
                m_Attacking = 1;
                ActiveCooldown(*this) = 25;
                m_ActionLock = 10;
                PlayNow(g_Se_switch_counton);
                PlaceObject(kWarpPointKind, m_PrevX, m_PrevY, 0, 0.0f, 0.0f);
            }
        } else if (m_Attacking == 1) {
            ActiveCooldown(*this) = 20;
            m_Attacking = 2;
            m_AttackFrame = 0;
            PlayVoice(3);
        }
    }
    if (m_Attacking != 2) return;
    ++m_AttackFrame;
    m_ActionLock = 12;
    m_AnimState = POSE_CHANT_TIME;
    if (m_AttackFrame <= 30) return;
    for (size_t i = 0; i < g_CharacterManager.m_StageObjects.size(); ++i) {
        cEnemyObjectBase& o = *g_CharacterManager.m_StageObjects[i];
        if (!o.m_Active || o.m_Kind != kWarpPointKind) continue;
        int x = objmath::TruncToInt(o.m_PrevX), y = objmath::TruncToInt(o.m_PrevY);
        SetPosition(x, y);
        ResetCameraToScrollPoint();
        o.m_Dead = 1;
    }
    for (int i = 0; i < 10; ++i) CastEffect(m_PrevX, m_PrevY, 40, 7.0f, 6553 * i, 4);
    m_Attacking = 0;
    m_AttackFrame = 0;
    m_GravityScale = 1.0f;
    m_AnimCounter = 0;
    m_ChargeBurstShown = 0;
    // As after the stop: the stance has been written over the pose she began with (kept).
    m_AnimState = m_PrevAnimState & 1;
}

void cPlayer::MagicBomb() { Place(*this, PLACE_MAGICS[0]); }
void cPlayer::MagicDecoy() { Place(*this, PLACE_MAGICS[1]); }
void cPlayer::MagicRollingNeedle() { Place(*this, PLACE_MAGICS[2]); }
