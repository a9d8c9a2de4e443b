// The magics that fire shots from the heroine: the plain and power shot swings, and the
// elemental and special shots, most of which share one shape and differ by a row of data.
#include "framework/sound/SeCooldown.h"
#include "player/MagicCast.h"
#include "player/Player.h"
#include "stagecore/MapTile.h"
#include "stagecore/StageScene.h"

using namespace player_detail;

namespace {

constexpr int kSwingFrames = 27;
constexpr int kPowerShotFrame = 10;

// The two-shot swing of the plain shot (kind 0) and of the power shot (kind 41).
void ShotSwing(cPlayer& p, int kind) {
    if (MagicHold() == 1 && p.m_Attacking == 0) {
        p.m_AttackFrame = 0;
        // The shooting pose; for the power shot it turns her toward a held direction.
        p.SetAnimState(POSE_SHOT);
        PlaySeThrottled(SE_ID_TUESWING);
        p.PlayVoice(6);
        p.m_Attacking = 1;
    }
    if (p.m_Attacking != 1) return;

    ++p.m_AttackFrame;
    const float f = FacingF(p), g = GravityF();
    const float x = p.m_PrevX - 10.0f + 20.0f * f;
    if (p.m_AttackFrame == 1) {
        p.m_ActionLock = kSwingFrames;
        // Both start behind her and swing round to the front.
        const float back = 32768.0f - 32768.0f * f;
        Spawn(x, p.m_PrevY - 55.0f * g, kind, 0.0f, back, 0.0f);
        Spawn(x, p.m_PrevY - 20.0f * g, kind, 0.0f, back, 1.0f);
    }
    if (kind == MAGIC_POWER_SHOT && p.m_AttackFrame == kPowerShotFrame)
        Spawn(x, p.m_PrevY - 10.0f * g, 101, 14.0f, -32768.0f * f, 0.0f);
    if (p.m_AttackFrame >= kSwingFrames) p.EndAttack();
}

// One press-and-repeat shot magic; values in pairs are single, doubled.
struct stShotMagic {
    int m_Kind;
    int m_Repeat;  // fires again every this many frames of holding; 0: on the press only
    eCostRule m_CostRule;
    int m_Cost[2];
    int m_Se;  // throttled sound id, -1 silent
    int m_Lock[2];
    int m_Cooldown[2];
    bool m_VoiceOnRepeat;
    void (*m_Fire)(const cPlayer& p, bool doubled);
};

void FireFire(const cPlayer& p, bool doubled) {
    const float f = FacingF(p);
    const float x = p.m_PrevX + 15.0f - 30.0f * f;
    if (doubled) {
        Spawn(x, p.m_PrevY, MAGIC_FIRE, 10.0f, 32768.0f * f - 3000.0f, 25.0f);
        Spawn(x, p.m_PrevY, MAGIC_FIRE, 10.0f, 32768.0f * f + 3000.0f, 25.0f);
    } else {
        Spawn(x, p.m_PrevY, MAGIC_FIRE, 10.0f, 32768.0f * f, 25.0f);
    }
}

void FireWindCutter(const cPlayer& p, bool doubled) {
    const int spread = doubled ? 3000 : 2000;
    const float angle = 32768.0f * FacingF(p) + static_cast<float>(RandomIn(-spread, spread));
    Spawn(p.m_PrevX, p.m_PrevY, MAGIC_WIND_CUTTER, doubled ? 19.0f : 15.0f, angle, 0.0f);
}

void FireAquaBubble(const cPlayer& p, bool doubled) {
    const float f = FacingF(p);
    Spawn(p.m_PrevX + 20.0f - 40.0f * f, p.m_PrevY - (doubled ? 17.0f : 10.0f), MAGIC_AQUA_BUBBLE,
          doubled ? 3.5f : 2.5f, 32768.0f * f, doubled ? 1.0f : 0.0f);
}

void FireForceRing(const cPlayer& p, bool doubled) {
    const float angle = 32768.0f * FacingF(p);
    if (doubled) {
        Spawn(p.m_PrevX, p.m_PrevY, MAGIC_FORCE_RING, 7.0f, angle, 0.0f);
        Spawn(p.m_PrevX, p.m_PrevY, MAGIC_FORCE_RING, 12.0f, angle, 0.0f);
    } else {
        Spawn(p.m_PrevX, p.m_PrevY, MAGIC_FORCE_RING, 9.0f, angle, 0.0f);
    }
}

// Stars fall in from beyond the top of the view (rise from below it under reversed gravity).
void FirePetitStar(const cPlayer& p, bool doubled) {
    const float f = FacingF(p);
    const bool reversed = g_GravitySign != 1;
    auto star = [&](float x) {
        const float y = reversed ? g_StageScene.m_View[3] + 40.0f : g_StageScene.m_View[2] - 40.0f;
        const int angle = (reversed ? 47152 : 14384) + RandomIn(0, 4000);
        Spawn(x, y, MAGIC_PETIT_STAR, 10.0f, static_cast<float>(angle), 0.0f);
    };
    if (doubled) {
        star(p.m_X + 430.0f - 360.0f * f - static_cast<float>(RandomIn(0, 400)));
        star(p.m_X + 330.0f - 360.0f * f - static_cast<float>(RandomIn(0, 400)));
    } else {
        star(p.m_X + 370.0f - 440.0f * f - static_cast<float>(RandomIn(0, 300)));
    }
}

void FireBeachBall(const cPlayer& p, bool doubled) {
    const float f = FacingF(p);
    Spawn(p.m_PrevX + 15.0f - 30.0f * f, p.m_PrevY - 9.0f, MAGIC_BEACH_BALL, (3.0f - 6.0f * f) + p.m_Vx / 1.5f, 0.0f,
          doubled ? 1.0f : 0.0f);
}

// The angle argument of a ground spark is its crawl mode: the facing.
void FireGroundSpark(const cPlayer& p, bool doubled) {
    const float f = FacingF(p);
    Spawn(p.m_PrevX + 15.0f - 30.0f * f, p.m_PrevY - 9.0f, MAGIC_GROUND_SPARK, doubled ? 14.0f : 8.0f, f,
          doubled ? 1.0f : 0.0f);
}

// Bolts from beyond the view fall onto what is 120 (and 180) px in front of her.
void FireThunder(const cPlayer& p, bool doubled) {
    const float f = FacingF(p);
    const bool reversed = g_GravitySign != 1;
    const float edge = reversed ? g_StageScene.m_View[3] : g_StageScene.m_View[2];
    const float out = reversed ? 1.0f : -1.0f;
    const float angle = reversed ? 49152.0f : 16384.0f;
    Spawn(p.m_X + 120.0f - 240.0f * f, edge + 160.0f * out, MAGIC_THUNDER, 24.0f, angle, 0.0f);
    if (doubled) Spawn(p.m_X + 180.0f - 360.0f * f, edge + 140.0f * out, MAGIC_THUNDER, 24.0f, angle, 0.0f);
}

// The wind cutter is kept testing the cost the last magic stored without storing one of its
// own; nothing lowers the power, so the test always passes.
const stShotMagic SHOT_MAGICS[] = {
    {MAGIC_FIRE, 15, COST_STORE_TEST, {1, 2}, SE_ID_MAGIC_FIRE, {1, 1}, {7, 6}, true, FireFire},
    {MAGIC_WIND_CUTTER, 9, COST_TEST, {0, 0}, SE_ID_MAGIC_WIND_SLASH, {1, 1}, {4, 4}, true, FireWindCutter},
    {MAGIC_AQUA_BUBBLE, 19, COST_STORE_TEST, {3, 5}, SE_ID_BUBBLE, {2, 2}, {11, 11}, true, FireAquaBubble},
    {MAGIC_FORCE_RING, 21, COST_STORE_TEST, {1, 2}, SE_ID_MAGIC_WIND_SLASH, {1, 1}, {15, 12}, true, FireForceRing},
    {MAGIC_PETIT_STAR, 12, COST_STORE, {2, 3}, -1, {1, 1}, {8, 8}, false, FirePetitStar},
    {MAGIC_BEACH_BALL, 0, COST_STORE_TEST, {5, 5}, SE_ID_BALL, {9, 5}, {19, 14}, true, FireBeachBall},
    {MAGIC_GROUND_SPARK, 0, COST_NONE, {0, 0}, SE_ID_BIRIBIRI, {6, 3}, {15, 12}, true, FireGroundSpark},
    {MAGIC_THUNDER, 0, COST_NONE, {0, 0}, SE_ID_MAGIC_LIGHTNING_BOLT_2_2, {8, 8}, {14, 14}, true, FireThunder},
};

void CastShotMagic(cPlayer& p, int kind) {
    const stShotMagic* row = nullptr;
    for (const stShotMagic& r : SHOT_MAGICS)
        if (r.m_Kind == kind) row = &r;
    if (!row) return;
    const int d = p.BothSlotsHold(kind) ? 1 : 0;
    if (!PayCost(p, row->m_CostRule, row->m_Cost[d])) return;
    if (!PressOrRepeat(row->m_Repeat) || !Ready(p)) return;
    if (row->m_Se >= 0) PlaySeThrottled(row->m_Se);
    CastFlash(p);
    p.SetCastPose();
    if (row->m_VoiceOnRepeat || MagicHold() == 1) p.PlayVoice(2);
    row->m_Fire(p, d == 1);
    p.m_ActionLock = row->m_Lock[d];
    ActiveCooldown(p) = row->m_Cooldown[d];
}

}  // namespace

void cPlayer::MagicShot() { ShotSwing(*this, MAGIC_NONE); }

void cPlayer::MagicPowerShot() {
    ShotSwing(*this, MAGIC_POWER_SHOT);
    if (m_WaterFrames >= 1 && g_ButtonHold[BTN_JUMP] == 1 && !m_OnGround && m_Y > 20.0f &&
        m_Y <= static_cast<float>(g_MapHeightPx))
        SwimStroke();
}

void cPlayer::MagicFire() { CastShotMagic(*this, MAGIC_FIRE); }
void cPlayer::MagicBeachBall() { CastShotMagic(*this, MAGIC_BEACH_BALL); }
void cPlayer::MagicGroundSpark() { CastShotMagic(*this, MAGIC_GROUND_SPARK); }
void cPlayer::MagicThunder() { CastShotMagic(*this, MAGIC_THUNDER); }
void cPlayer::MagicAquaBubble() { CastShotMagic(*this, MAGIC_AQUA_BUBBLE); }
void cPlayer::MagicPetitStar() { CastShotMagic(*this, MAGIC_PETIT_STAR); }
void cPlayer::MagicForceRing() { CastShotMagic(*this, MAGIC_FORCE_RING); }
void cPlayer::MagicWindCutter() { CastShotMagic(*this, MAGIC_WIND_CUTTER); }

// A shot every frame the button is held and the slot is ready; the flash, sound and voice only
// open a hold.
void cPlayer::MagicIce() {
    if (!PayCost(*this, COST_STORE_TEST, 1)) return;
    if (MagicHold() == 1) m_AttackFrame = 0;
    if (MagicHold() < 1 || !Ready(*this)) return;

    SetCastPose();
    if (m_AttackFrame == 0) {
        CastFlash(*this);
        PlaySeThrottled(SE_ID_ICE);
        PlayVoice(2);
    }
    ++m_AttackFrame;

    const float f = FacingF(*this);
    const bool doubled = BothSlotsHold(MAGIC_ICE);
    float speed = 7.0f;
    float angle = 32768.0f * f;
    if (m_InWater) {
        speed = doubled ? 5.0f : 8.0f;
    } else if (doubled) {
        speed = 12.0f;
        angle += static_cast<float>(RandomIn(-1000, 1000));
    }
    Spawn(m_PrevX, m_PrevY, MAGIC_ICE, speed, angle, 0.0f);
    m_ActionLock = m_InWater ? 8 : 6;
    ActiveCooldown(*this) = m_InWater ? 30 : 8;
}

// A shot every frame the button is held and the slot is ready, sparks around her at each.
void cPlayer::MagicSpark() {
    const bool doubled = BothSlotsHold(MAGIC_SPARK);
    if (!PayCost(*this, COST_STORE_TEST, doubled ? 4 : 3)) return;
    if (MagicHold() == 0) {
        // Kept: the spark pose has no facing bit, so the end of the attack leaves her facing right.
        if (m_AttackFrame > 0) EndAttack();
        return;
    }
    if (MagicHold() == 1) m_AttackFrame = 0;
    if (!Ready(*this)) return;

    SetAnimState(POSE_SPARK);
    ++m_AttackFrame;
    if (m_AttackFrame == 1) PlayVoice(2);
    if (m_AttackFrame % 3 == 0) PlaySeThrottled(SE_ID_BIRIBIRI);
    CastEffect(m_PrevX, m_PrevY, 26, 4.0f, RandomIn(0, 21700));
    CastEffect(m_PrevX, m_PrevY, 26, 4.0f, 21700 + RandomIn(0, 21700));
    CastEffect(m_PrevX, m_PrevY, 26, 4.0f, 43400 + RandomIn(0, 22136));
    Spawn(m_PrevX, m_PrevY, MAGIC_SPARK, doubled ? 7.0f : 5.0f, static_cast<float>(RandomTurn()), 0.0f);
    m_ActionLock = 7;
    ActiveCooldown(*this) = 6;
}
