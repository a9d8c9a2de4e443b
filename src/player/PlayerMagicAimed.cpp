// The aimed and charged shots: the arrow and the charge water grow with the hold and fire on
// release, the charge water and the splash are aimed with the direction buttons, the control
// bubble is steered after it leaves.
#include <algorithm>

#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "player/MagicCast.h"
#include "player/Player.h"

using namespace player_detail;

namespace {

constexpr int kCursorId = 507;  // ChargeCursorobj
constexpr float kCursorDistance = 200.0f;
constexpr int kArrowFullCharge = 210;
constexpr int kWaterFullCharge = 182;

// A particle drawn in toward her from 90 px away; larger once the charge passes the action's
// threshold.
void GatheringParticle(const cPlayer& p, bool pastThreshold) {
    const int d = RandomTurn();
    const float x = p.m_PrevX + objmath::Cos(d) * 90.0f;
    const float y = p.m_PrevY + objmath::Sin(d) * 90.0f;
    g_CharacterManager.CreateEffect(x, y, 57, 6.0f, d + 0x8000, pastThreshold ? 0 : 1, 10, 8,
                                    pastThreshold ? 0.8f : 0.5f, 0.0f, 15);
}

// The full-charge burst, once per charge.
void FullChargeBurst(cPlayer& p) {
    if (p.m_ChargeBurstShown) return;
    p.m_ChargeBurstShown = 1;
    g_CharacterManager.CreateEffect(p.m_PrevX, p.m_PrevY, 123, 0.0f, 0, 3, 220, -8, 0.2f, 0.2f, 20);
    for (int i = 0; i < 6; ++i) {
        const float value = 12.0f + 11.0f * RandomFraction();
        g_CharacterManager.CreateEffect(p.m_PrevX, p.m_PrevY, 57, value, RandomTurn(), 2, 220, -5, 0.7f, -0.02f, 40);
    }
}

// Every live cursor of the charge water.
template <class Action>
void ForEachCursor(Action action) {
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Active && !o->m_Dead && o->m_Kind == kCursorId) action(*o);
}

void KillCursors(cPlayer& p) {
    ForEachCursor([](cEnemyObjectBase& o) { o.m_Dead = 1; });
    p.m_ChargeCursorOut = 0;
}

float CursorX(const cPlayer& p) { return p.m_PrevX + objmath::Cos(p.m_AimAngle) * kCursorDistance; }
float CursorY(const cPlayer& p) { return p.m_PrevY + objmath::Sin(p.m_AimAngle) * kCursorDistance; }

// A charged release: the shot, the second shot of the doubled arrow, and the action lock and
// cool-down that follow it.
struct stChargedShot {
    float m_Speed, m_Variant;
    float m_SecondSpeed, m_SecondVariant;  // speed 0: no second shot
    int m_Hold;
};

// After a charged shot: the lock and cool-down of its charge, and a new charge may begin.
void FinishCharge(cPlayer& p, int hold) {
    p.m_ActionLock = hold;
    ActiveCooldown(p) = hold;
    p.m_AttackFrame = 0;
    p.m_Attacking = 0;
    p.m_ChargeBurstShown = 0;
}

stChargedShot ArrowShot(int c, float t13, bool doubled) {
    stChargedShot s{};
    if (c <= 4) {
        s = {5.0f, 1.0f, 0.0f, 0.0f, 25};
    } else if (c <= 10) {
        s = {7.0f, t13, 3.0f, 1.0f, 12};
    } else if (c <= 38) {
        s = {static_cast<float>(c / 10 + 9), static_cast<float>(c / 16) + t13, 6.0f, 1.0f, 6};
    } else {
        const int v = std::min(15, c / 15 + 1);
        const float variant = doubled ? static_cast<float>(v + 1) + t13 : static_cast<float>(v);
        s = {static_cast<float>(std::min(20, c / 8 + 9)), variant, 7.0f, 1.0f, 3};
    }
    if (!doubled) s.m_SecondSpeed = 0.0f;
    return s;
}

stChargedShot ChargeWaterShot(int c, float t18, bool doubled) {
    if (c <= 15) return {9.0f, t18, 0.0f, 0.0f, 20};
    if (c <= 60) return {static_cast<float>(c / 10 + 16), static_cast<float>(c / 17) + t18, 0.0f, 0.0f, 10};
    const int v = std::min(14, c / 14 + 1);
    const float speed = static_cast<float>(std::min(40, c / 10 + 16) + (doubled ? 5 : 0));
    return {speed, doubled ? t18 + static_cast<float>(v) : static_cast<float>(v), 0.0f, 0.0f, 5};
}

// One frame of steering the aim toward a held direction, 400 units a frame. Kept as it was
// built: two opposite tests in a row, so an aim exactly opposite the right, down or up target
// does not move, an aim that stops between 300 and 400 beyond the target stays there, and
// holding right after aiming down alternates between 65520 and 384.
void SteerAim(int& aim) {
    constexpr int kStep = 400;
    auto inLeftHalf = [](int a) { return a > 0x4000 && a < 0xC000; };
    auto inRightHalf = [](int a) { return a < 0x4000 || a > 0xC000; };
    int target;
    if (g_ButtonHold[BTN_LEFT] >= 1) {
        target = 0x8000;
        if (aim > 0x8000) aim -= kStep;
        if (aim < 0x8000) aim += kStep;
    } else if (g_ButtonHold[BTN_RIGHT] >= 1) {
        target = 0;
        if (aim > 0x8000) aim += kStep;
        if (aim < 0x8000) aim -= kStep;
    } else if (g_ButtonHold[BTN_DOWN] >= 1) {
        target = 0x4000;
        if (inLeftHalf(aim)) aim -= kStep;
        if (inRightHalf(aim)) aim += kStep;
    } else if (g_ButtonHold[BTN_UP] >= 1) {
        target = 0xC000;
        if (inRightHalf(aim)) aim -= kStep;
        if (inLeftHalf(aim)) aim += kStep;
    } else {
        return;
    }
    if (aim < 0) aim += 0x10000;
    if (aim > 0x10000) aim -= 0x10000;
    // A target of 0 snaps only from above it: 65536 and just below are not "within 300".
    if (aim >= target - 300 && aim <= target + 300) aim = target;
}

}  // namespace

void cPlayer::DropChargeCursors() {
    if (m_MagicAction == &cPlayer::MagicChargeWater || !m_ChargeCursorOut) return;
    KillCursors(*this);
}

void cPlayer::MagicArrow() {
    const int hold = MagicHold();
    const int f = Facing();
    if (hold == 1) {
        if (m_Attacking || !Ready(*this)) return;
        PlaySeThrottled(SE_ID_ARROW);
        m_Attacking = 1;
        SetAnimState(POSE_ARROW_CHARGE);
        return;
    }
    if (!m_Attacking) return;

    if (hold >= 2) {
        const int c = ++m_AttackFrame;
        m_ActionLock = 3;
        SetAnimState(POSE_ARROW_CHARGE);
        if (c % 2 == 0) GatheringParticle(*this, c > 38);
        if (c >= kArrowFullCharge) FullChargeBurst(*this);
        return;
    }

    const int c = m_AttackFrame;
    if (c <= 0) {
        EndAttack();
        return;
    }
    SetAnimState(POSE_ARROW_RELEASE);
    CastEffect(m_PrevX + 10.0f - 90.0f * f, m_PrevY - 90.0f, 103, static_cast<float>(f));
    CastFlash(*this);
    PlayVoice(2);
    PlayNow(g_Se_arrow);
    const bool doubled = BothSlotsHold(MAGIC_ARROW);
    const stChargedShot s = ArrowShot(c, m_DamageTable[MAGIC_ARROW], doubled);
    const float y = m_PrevY - 19.0f * GravityF();
    const float angle = 32768.0f * static_cast<float>(f);
    Spawn(m_PrevX, y, MAGIC_ARROW, s.m_Speed, angle, s.m_Variant);
    if (s.m_SecondSpeed > 0.0f) Spawn(m_PrevX, y, MAGIC_ARROW, s.m_SecondSpeed, angle, s.m_SecondVariant);
    FinishCharge(*this, s.m_Hold);
}

void cPlayer::MagicChargeWater() {
    const int hold = MagicHold();
    // An aiming ended from outside (a pick-up ends the attack) leaves no cursor behind.
    if (!m_Attacking && m_ChargeCursorOut) KillCursors(*this);
    if (hold == 1 && !m_Attacking && ActiveCooldown(*this) < 1) {
        SetCastPose();
        m_Attacking = 1;
        m_AttackFrame = 0;
        if (g_ButtonHold[BTN_UP] >= 1) m_AimAngle = 0xC000;
        else if (g_ButtonHold[BTN_DOWN] >= 1) m_AimAngle = 0x4000;
        else m_AimAngle = Facing() ? 0x8000 : 0;
        g_CharacterManager.SpawnObject(kCursorId, CursorX(*this), CursorY(*this), 0, 0.0f,
                                       static_cast<float>(m_FlightAngle), 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f,
                                       0.0f, 1.0f);
        m_ChargeCursorOut = 1;
    }
    if (!m_Attacking) return;

    if (hold >= 1) {
        const int c = ++m_AttackFrame;
        m_ActionLock = 3;
        if (c % 2 == 0) GatheringParticle(*this, c > 60);
        SteerAim(m_AimAngle);
        const float x = CursorX(*this), y = CursorY(*this);
        ForEachCursor([x, y](cEnemyObjectBase& o) {
            o.m_X = x;
            o.m_Y = y;
        });
        // The charge pose turns to the side the aim points to: 0x4000 and 0xC000 count as left.
        const bool left = m_AimAngle >= 0x4000 && m_AimAngle <= 0xC000;
        m_AnimState = POSE_ATTACK_STAND + (left ? 1 : 0);
        if (c >= kWaterFullCharge) FullChargeBurst(*this);
        return;
    }

    const int c = m_AttackFrame;
    KillCursors(*this);
    if (c >= 3) {
        const int f = Facing();
        SetCastPose();
        PlayVoice(2);
        CastFlash(*this);
        for (int i = 0; i < c / 5 + 2; ++i)
            CastEffect(m_PrevX + 20.0f - 40.0f * static_cast<float>(f), m_PrevY - 10.0f, 151, 6.0f, m_AimAngle);
        PlayNow(g_Se_arrow);
        const stChargedShot s = ChargeWaterShot(c, m_DamageTable[MAGIC_CHARGE_WATER], BothSlotsHold(MAGIC_CHARGE_WATER));
        Spawn(m_PrevX, m_PrevY - 19.0f * GravityF(), MAGIC_CHARGE_WATER, s.m_Speed, static_cast<float>(m_AimAngle),
              s.m_Variant);
        FinishCharge(*this, s.m_Hold);
    } else {
        // A tap: no shot, and the pose keeps only its facing.
        EndAttack();
    }
}

void cPlayer::MagicControlBubble() {
    const int hold = MagicHold();
    if (hold == 1 && !m_Attacking && Ready(*this)) {
        SetAnimState(POSE_BUBBLE_CAST);
        PlayVoice(2);
        m_Attacking = 1;
        m_ActionLock = 10;
        Spawn(m_PrevX, m_PrevY - 30.0f * GravityF(), MAGIC_CONTROL_BUBBLE, 0.0f, 0.0f, 3.0f);
        return;
    }
    if (!m_Attacking) return;
    if (hold >= 2) {
        // She stands still while she steers the bubble.
        m_ActionLock = 10;
        SetAnimState(POSE_BUBBLE_CAST);
        GatheringParticle(*this, false);
    } else if (hold == 0) {
        // The bubble's own end later this frame sets the cool-down to 20 and the pose again.
        EndAttack();
        SetAnimState(POSE_BUBBLE_RELEASE);
        ActiveCooldown(*this) = 30;
    }
}

void cPlayer::MagicSplash() {
    const int hold = MagicHold();
    if (hold == 1) m_AttackFrame = 0;
    if (!PayCost(*this, COST_STORE_TEST, 1)) return;
    if (hold < 1 || !Ready(*this)) return;

    const bool doubled = BothSlotsHold(MAGIC_SPLASH);
    SetCastPose();
    if (++m_AttackFrame == 1) {
        PlayVoice(2);
        m_AimAngle = Facing() ? 0x8000 : 0;
    }

    // The jet pushes her the other way: down lifts her, sideways pushes her back.
    const bool left = g_ButtonHold[BTN_LEFT] >= 1, right = g_ButtonHold[BTN_RIGHT] >= 1;
    const float diagonalPush = doubled ? 4.25f : 3.4f;
    const float diagonalLift = doubled ? 2.55f : 2.125f;
    const float straightLift = doubled ? 3.0f : 2.5f;
    const float sidePush = doubled ? 5.0f : 4.0f;
    auto pushX = [this](float dv) {
        if (dv > 0.0f ? m_Vx < 12.0f : m_Vx > -12.0f) m_Vx += dv;
    };
    if (g_ButtonHold[BTN_DOWN] >= 1 || g_ButtonHold[BTN_UP] >= 1) {
        const bool down = g_ButtonHold[BTN_DOWN] >= 1;
        const int straight = down ? 0x4000 : 0xC000;
        m_AimAngle = straight;
        if (left) {
            m_AimAngle = down ? 0x6000 : 0xA000;
            pushX(diagonalPush);
        } else if (right) {
            m_AimAngle = down ? 0x2000 : 0xE000;
            pushX(-diagonalPush);
        }
        const float lift = m_AimAngle == straight ? straightLift : diagonalLift;
        if (down) {
            if (m_Y > 50.0f && m_Vy > -5.5f) m_Vy -= lift;
        } else if (m_Vy < 9.5f) {
            m_Vy += lift;
        }
    } else if (!left && (right || Facing() == 0)) {
        m_AimAngle = 0;
        pushX(-sidePush);
    } else {
        m_AimAngle = 0x8000;
        pushX(sidePush);
    }

    Spawn(m_PrevX, m_PrevY, MAGIC_SPLASH, doubled ? 10.0f : 7.0f, static_cast<float>(m_AimAngle), 80.0f);
    const float value = (doubled ? 6.0f : 4.0f) + 3.0f * RandomFraction();
    CastEffect(m_PrevX, m_PrevY, 151, value, m_AimAngle + RandomIn(-3000, 3000), 60);
    m_ActionLock = 3;
    ActiveCooldown(*this) = 3;
}
