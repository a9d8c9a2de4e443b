// The melee and body magics: the sword combo, the charged axe, the broom dash, the ball body,
// the parasol, the mid-air jump, the wind and the swim stroke.
#include <algorithm>

#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "player/MagicAct.h"
#include "player/Player.h"
#include "player/PlayerInternal.h"
#include "stagecore/BossBase.h"
#include "stagecore/Camera.h"
#include "stagecore/MapTile.h"

using namespace player_detail;

namespace {

// The stage-object kind that MagicAquaParasol bounces upward instead of damaging.
constexpr int kTogeMoveKind = 37;

// One stage of the sword combo. A press inside the queue window (frames of this stage) moves
// on to the next stage once the frame is past 23; without one the stage ends at frame 27.
struct stSwordStage {
    // Base pose of the stage; MagicSword adds Facing() to it each frame.
    int m_Pose;
    // Action lock set on the stage's first frame.
    int m_Lock;
    int m_Cut;  // the cut's angle argument: which of the three cuts
    // Inclusive frame range in which a press queues the next stage; the last stage's 0 to -1 is
    // empty, so no press ever matches.
    int m_QueueFirst, m_QueueLast;
};
// Example: a press at stage 1 frame 12 is remembered and moves on at frame 24; a press at stage 2
// frame 25 is both queued and past 23 on that frame, so stage 3 begins at once.
constexpr stSwordStage SWORD_STAGES[3] = {
    {POSE_SWORD_1, 20, 0, 5, 20},
    {POSE_SWORD_2, 27, 1, 9, 26},
    {POSE_SWORD_3, 27, 2, 0, -1},  // the last stage queues nothing
};
// A queued stage waits for the first frame above this one, so frame 24 at the earliest.
constexpr int kSwordMoveOn = 23;
constexpr int kSwordEnd = 27;

// Axe phases.
enum eAxePhase : int { AXE_NONE = 0, AXE_RAISE, AXE_HOLD, AXE_CHARGED, AXE_SWING, AXE_CHARGED_SWING };
// m_MagicTimer stops at 152, so it equals 151 on only one frame and the burst fires once; 24 raise
// frames plus 64 hold plus 64 charged frames also add up to 152.
constexpr int kAxeFullCharge = 152;
constexpr int kAxeBurstAt = 151;
constexpr int kAxeRaiseFrames = 24;
// A release in the hold phase before frame 32 keeps counting, and the swing starts when frame 32
// comes if the button is still up.
constexpr int kAxeTapSwingFrame = 32;
// Frames to go from hold to charged, and the charged frames needed before a release gives the
// charged swing rather than the plain one.
constexpr int kAxeChargeStageFrames = 64;
constexpr int kAxeSwingEnd = 38;

// Number of dash frames, counted 0 to 34, before the dash ends.
constexpr int kBroomDashFrames = 35;

// The heroine steers during the sword combo as she runs: toward the held side up to the top
// speed of the moment.
void SwordSteer(cPlayer& p) {
    // Adds one acceleration step toward the held side while below the top speed, then snaps a
    // speed that lands within one step above it to the top: top 6, step 1, Vx 5.5 becomes 6.5 and
    // then 6. A speed already beyond top plus a step is left as it is. Right wins over left.
    const float top = p.m_CurRunTop, acc = p.m_CurRunAccel;
    if (Held(BTN_RIGHT)) {
        if (p.m_Vx < top) p.m_Vx += acc;
        if (top <= p.m_Vx && p.m_Vx <= top + acc) p.m_Vx = top;
    } else if (Held(BTN_LEFT)) {
        if (p.m_Vx > -top) p.m_Vx -= acc;
        if (-top - acc <= p.m_Vx && p.m_Vx <= -top) p.m_Vx = -top;
    }
}

void SwordCut(const cPlayer& p, int cut) {
    // The cut appears 10 px to the left at Facing 0 and 10 px to the right at Facing 1; the
    // stage's cut index travels in the angle argument.
    g_CharacterManager.SpawnPlayerBullet(p.m_PrevX - 10.0f + 20.0f * FacingF(p), p.m_PrevY, MAGIC_SWORD, 2.0f,
                                         static_cast<float>(cut), 0.0f);
}

// The sparkles thrown up by the rising third cut.
void SwordSparkles(const cPlayer& p) {
    // One effect each of kinds 120 and 121, above her on the facing side, sent along a quarter
    // turn times the gravity sign, give or take 1000.
    for (int kind : {120, 121}) {
        const int dx = p.Facing() ? RandomIn(-90, -22) : RandomIn(20, 80);
        const int dy = RandomIn(-80, -40);
        const int angle = 0x4000 * g_GravitySign + RandomIn(-1000, 1000);
        CastEffect(p.m_PrevX + static_cast<float>(dx), p.m_PrevY + static_cast<float>(dy), kind, 3.0f, angle, 17);
    }
}

// The particle drawn in toward the raised axe from 90 px away.
void AxeGather(const cPlayer& p, int intValue, float scale) {
    const int a = RandomTurn();
    // The gathering centre sits 4 px to the facing side; adding half a turn to the random angle
    // sends each particle back toward it.
    const float cx = p.m_PrevX - 4.0f + 8.0f * FacingF(p), cy = p.m_PrevY;
    g_CharacterManager.CreateEffect(cx + objmath::Cos(a) * 90.0f, cy + objmath::Sin(a) * 90.0f, 57, 6.0f, a + 0x8000,
                                    intValue, 10, 8, scale, 0.0f, 15);
}

// Not guarded by a flag; MagicAxe calls it only on the one frame the timer equals 151.
void AxeFullChargeBurst(const cPlayer& p) {
    CharacterManager& cm = g_CharacterManager;
    cm.CreateEffect(p.m_PrevX, p.m_PrevY, 123, 0.0f, 0, 3, 220, -8, 0.2f, 0.2f, 32);
    for (int i = 0; i < 15; ++i)
        cm.CreateEffect(p.m_PrevX, p.m_PrevY, 57, 12.0f + 11.0f * RandomFraction(), RandomTurn(), 2, 220, -5, 0.7f,
                        -0.02f, 40);
}

// The axe shots of the charged swing: a visible one and an invisible one further out.
void AxeShots(const cPlayer& p, float nearX, float farX, float variant) {
    const float f = FacingF(p), g = GravityF();
    CharacterManager& cm = g_CharacterManager;
    // nearX - 2*nearX*f mirrors the offset: 110 becomes +110 at Facing 0 and -110 at Facing 1.
    cm.SpawnPlayerBullet(p.m_PrevX + nearX - 2.0f * nearX * f, p.m_PrevY - 10.0f * g, 100, 100.0f, 0.0f, variant);
    cm.SpawnPlayerBullet(p.m_PrevX + farX - 2.0f * farX * f, p.m_PrevY - 20.0f * g, 100, 0.0f, 0.0f, variant);
}

// Whether a box overlaps x in (left, right) and y in [top, bottom]. A stored box has its top
// and bottom exchanged under reversed gravity, so its smaller and larger edge are compared.
bool BoxInBand(float boxLeft, float boxRight, float boxTop, float boxBottom, float left, float right, float top,
               float bottom) {
    // Example under reversed gravity: a box stored with top 200 and bottom 150 is tested as 150 to
    // 200.
    const float lo = std::min(boxTop, boxBottom), hi = std::max(boxTop, boxBottom);
    return boxLeft < right && boxRight > left && lo <= bottom && hi >= top;
}

// The burst where the parasol strikes.
void ParasolHitBurst(float x, float y) {
    for (int i = 0; i < 3; ++i) CastEffect(x, y, 91, static_cast<float>(RandomIn(5, 10)), RandomTurn());
    for (int i = 0; i < 7; ++i) CastEffect(x, y, 27, static_cast<float>(RandomIn(3, 6)), RandomTurn());
}

}  // namespace

// m_Attacking holds the combo stage, 1 to 3, or 0 when idle; a start leaves frame 0 and the first
// stage runs on the next call.
void cPlayer::MagicSword() {
    const int f = Facing();
    if (m_Attacking == 0) {
        if (Pressed(BTN_MAGIC) && ActiveCooldown(*this) < 1) {
            PlayNow(g_Se_tueswing);
            m_SwordQueued = 0;
            m_AttackFrame = 0;
            m_AnimState = POSE_SWORD_1 + f;
            m_Attacking = 1;
        }
        return;
    }
    // The stages in order: a stage that moves on runs the next one's first frame at once.
    for (int stage = 1; stage <= 3; ++stage) {
        if (m_Attacking != stage) continue;
        const stSwordStage& s = SWORD_STAGES[stage - 1];
        ++m_AttackFrame;
        m_AnimState = s.m_Pose + f;
        if (m_AttackFrame == 1) {
            if (stage == 2) PlayNow(g_Se_sword02);
            if (stage == 3) {
                PlayNow(g_Se_sword03);
                PlayNow(g_Se_stardust);
                // Only the third cut sets a cool-down here, 55 frames, and only in water.
                if (m_InWater) ActiveCooldown(*this) = 55;
            }
            m_ActionLock = s.m_Lock;
            SwordCut(*this, s.m_Cut);
        }
        if (stage == 3) {
            // She steps forward while standing still, then rises with the upward cut.
            if (m_AttackFrame >= 2 && m_AttackFrame <= 5 && m_Vx == 0.0f) m_X += 2.0f - 4.0f * static_cast<float>(f);
            SwordSteer(*this);
            // For 13 frames her vertical speed is held at 10 against gravity.
            if (m_AttackFrame >= 7 && m_AttackFrame <= 19) {
                m_Vy = -10.0f * GravityF();
                SwordSparkles(*this);
            }
            if (m_AttackFrame >= kSwordEnd) EndAttack();
            break;
        }
        SwordSteer(*this);
        if (Pressed(BTN_MAGIC) && m_AttackFrame >= s.m_QueueFirst && m_AttackFrame <= s.m_QueueLast)
            m_SwordQueued = 1;
        // The press is remembered from its window, so a press at frame 5 still waits until frame
        // 24.
        if (m_SwordQueued && m_AttackFrame > kSwordMoveOn) {
            m_Attacking = stage + 1;
            m_AttackFrame = 0;
            m_SwordQueued = 0;
        } else if (m_AttackFrame >= kSwordEnd) {
            EndAttack();
        }
    }
}

// m_Attacking steps through eAxePhase; m_AttackFrame restarts at each phase, while m_MagicTimer
// counts the whole charge and later sizes the swing.
void cPlayer::MagicAxe() {
    const int f = Facing();
    // A start sets both the lock and the cool-down to 60, so a new raise cannot begin during this
    // swing.
    if (Pressed(BTN_MAGIC) && m_Attacking == AXE_NONE && ActiveCooldown(*this) <= 0) {
        m_Attacking = AXE_RAISE;
        m_AttackFrame = 0;
        m_MagicTimer = 0;
        m_AnimState = POSE_AXE_CAST + f;
        m_ActionLock = 60;
        ActiveCooldown(*this) = 60;
        return;
    }
    if (m_Attacking == AXE_NONE) return;

    ++m_AttackFrame;
    // The charge only grows in the raise, hold and charged phases, never during a swing.
    if (m_Attacking <= AXE_CHARGED && m_MagicTimer < kAxeFullCharge) {
        ++m_MagicTimer;
        if (m_MagicTimer == kAxeBurstAt) AxeFullChargeBurst(*this);
    }
    const bool held = Held(BTN_MAGIC);
    switch (m_Attacking) {
        case AXE_RAISE:
            if (m_AttackFrame >= kAxeRaiseFrames) {
                m_Attacking = AXE_HOLD;
                m_AttackFrame = 0;
                m_AnimState = POSE_AXE_SPIN_1 + f;
            }
            break;
        case AXE_HOLD:
            m_ActionLock = 10;
            if (!held) {
                // A tap still swings, once the raise has been held up for a moment.
                if (m_AttackFrame >= kAxeTapSwingFrame) {
                    m_Attacking = AXE_SWING;
                    m_AttackFrame = 0;
                }
            } else {
                if (m_AttackFrame % 2 == 0) AxeGather(*this, 1, 0.5f);
                if (m_AttackFrame >= kAxeChargeStageFrames) {
                    m_Attacking = AXE_CHARGED;
                    m_AttackFrame = 0;
                    m_AnimState = POSE_AXE_SPIN_2 + f;
                }
            }
            break;
        case AXE_CHARGED:
            m_ActionLock = 10;
            if (!held) {
                // The frame count restarts on entering this phase, so a charged swing needs 64
                // more frames here.
                m_Attacking = m_AttackFrame < kAxeChargeStageFrames ? AXE_SWING : AXE_CHARGED_SWING;
                m_AttackFrame = 0;
            } else if (m_AttackFrame % 2 == 0) {
                AxeGather(*this, 0, 0.8f);
            }
            break;
        case AXE_SWING:
        case AXE_CHARGED_SWING: {
            const bool charged = m_Attacking == AXE_CHARGED_SWING;
            const bool twice = BothSlotsHold(MAGIC_AXE);
            const int c = m_MagicTimer;
            const float t24 = m_DamageTable[24];
            // Example with table value D and a full timer of 152: a charged single swing gives D +
            // 11 + 10, and with both slots D + 11 + 12.
            const float variant = t24 + (charged ? 11.0f : 0.0f) + static_cast<float>(twice ? c / 12 : c / 15);
            // The swing's bullet comes once, on frame 1, 40 px to the side given by the facing
            // sign, aimed at 0xC000.
            if (m_AttackFrame == 1)
                g_CharacterManager.SpawnPlayerBullet(m_PrevX - 40.0f + 80.0f * static_cast<float>(f), m_PrevY,
                                                     MAGIC_AXE, 0.0f, 0xC000, variant);
            m_ActionLock = 6;
            m_AnimState = POSE_AXE_RELEASE + f;
            // Frame 19 is the impact: sound and camera shake, plus the near axe shots for a
            // charged swing.
            if (m_AttackFrame == 19) {
                PlaySeThrottled(SE_ID_AQUA_GROUNDPUNCH);
                if (charged) {
                    AxeShots(*this, 110.0f, 130.0f, variant);
                    g_Camera.StartShake(16, 12);
                } else {
                    g_Camera.StartShake(12, 6);
                }
            }
            // With a full timer of 152 this second pair gets 21 + D + 18.
            if (charged && twice && m_AttackFrame == 22)
                AxeShots(*this, 160.0f, 180.0f, static_cast<float>(c / 7) + t24 + 18.0f);
            if (m_AttackFrame >= kAxeSwingEnd) EndAttack();
            break;
        }
        default: break;
    }
}

// A start sets a 220-frame cool-down and stops vertical motion; the dash runs on the following
// calls, at 14 px per frame in the facing direction.
void cPlayer::MagicBroom() {
    const int f = Facing();
    const float ff = static_cast<float>(f);
    if (m_Attacking == 0) {
        if (Pressed(BTN_MAGIC) && ActiveCooldown(*this) < 1) {
            PlaySeThrottled(SE_ID_HOUKI);
            m_Attacking = 1;
            m_AttackFrame = 0;
            m_Vy = 0.0f;
            ActiveCooldown(*this) = 220;
        }
        return;
    }
    // Gravity is cleared and vertical speed zeroed on every dash frame, so she flies level.
    m_GravityScale = 0.0f;
    m_ActionLock = 2;
    // The counter is raised only after this test, so the broom bullet comes on the second dash
    // call.
    if (m_AttackFrame == 1)
        g_CharacterManager.SpawnPlayerBullet(m_PrevX + 45.0f - 90.0f * ff, m_PrevY, MAGIC_BROOM, 0.0f,
                                             static_cast<float>(0x8000 * f), 0.0f);
    m_Vx = 14.0f - 28.0f * ff;
    m_AnimState = POSE_BROOM + f;
    // Streaks behind her, counted on the frame before its step.
    const int back = 0x8000 * f;
    const int frame = m_AttackFrame;
    if (frame == 0 || frame == 10 || frame == 22) CastEffect(m_PrevX, m_PrevY, 106, 0.0f, back);
    if (frame % 2 == 0) {
        const float y = m_PrevY + static_cast<float>(RandomIn(-10, 25));
        const float v107 = static_cast<float>(RandomIn(5, 8));
        // Offsets from 31768 to 33768, around half a turn, send the streaks opposite the dash;
        // kind 57 spreads over 30768 to 34768.
        CastEffect(m_PrevX, y, 107, v107, back + 31768 + RandomIn(0, 2000));
        const float v57 = static_cast<float>(RandomIn(7, 11));
        CastEffect(m_PrevX, y, 57, v57, back + 30768 + RandomIn(0, 4000));
    }
    ++m_AttackFrame;
    m_Vy = 0.0f;
    if (m_AttackFrame >= kBroomDashFrames) {
        EndAttack();
        m_ActionLock = 0;
        // On the last frame the lock is cleared and her speed set to the land run top in the
        // facing direction, so the dash ends at running speed.
        m_Vx = TUNING[MOVE_LAND].m_RunTop * (1.0f - 2.0f * ff);
    }
}

void cPlayer::MagicBall() {
    ++m_AttackFrame;
    // A ball bullet at her current position on every second call; the counter is not reset here.
    if (m_AttackFrame % 2 == 0) g_CharacterManager.SpawnPlayerBullet(m_X, m_Y, MAGIC_BALL, 0.0f, 0.0f, 0.0f);
}

void cPlayer::MagicAquaParasol() {
    const int g = g_GravitySign;
    // Example: m_Y 300 under normal gravity gives yh 270, a strike band of 200 to 220 and a stop
    // band of 210 to 230; under reversed gravity yh 330 gives 380 to 400.
    const float yh = m_Y - 30.0f * static_cast<float>(g);
    // The band above her head where the parasol strikes, and the one where it stops bullets.
    const float strikeTop = g == 1 ? yh - 70.0f : yh + 50.0f, strikeBottom = g == 1 ? yh - 50.0f : yh + 70.0f;
    const float stopTop = g == 1 ? yh - 60.0f : yh + 40.0f, stopBottom = g == 1 ? yh - 40.0f : yh + 60.0f;
    const float t37 = m_DamageTable[37];
    CharacterManager& cm = g_CharacterManager;

    ++m_AttackFrame;
    // Hits are tested every second frame, while bullets are stopped on every frame.
    if (m_AttackFrame % 2 == 0) {
        // The boss is struck only in state 2, over a narrower span, 20 px to each side against 25
        // for objects.
        if (g_Boss && g_Boss->m_Active && g_Boss->m_BossState == 2 && !g_Boss->m_Invulnerable) {
            cBossBase& b = *g_Boss;
            if (BoxInBand(b.m_BoxLeft, b.m_BoxRight, b.m_BoxTop, b.m_BoxBottom, m_PrevX - 20.0f, m_PrevX + 20.0f,
                          strikeTop, strikeBottom) &&
                b.m_InvincibleFrames < 1 && b.m_Hp > 0.0f) {
                ParasolHitBurst(b.m_PrevX, b.m_PrevY);
                b.m_StunFrames = 2;
                b.TakeHit(m_Attack * 0.1f * t37, 20.0f);
                // Sets 15 invincible frames only if TakeHit did not set any.
                if (b.m_InvincibleFrames < 1) b.m_InvincibleFrames = 15;
            }
        }
        for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
            cEnemyObjectBase& o = *cm.m_StageObjects[i];
            // Inactive objects and respawning ones whose timer has run out are skipped.
            if (!o.m_Active || (o.m_Respawns && o.m_Timer <= 0)) continue;
            if (!BoxInBand(o.m_BoxLeft, o.m_BoxRight, o.m_BoxTop, o.m_BoxBottom, m_PrevX - 25.0f, m_PrevX + 25.0f,
                           strikeTop, strikeBottom))
                continue;
            if (o.m_Kind == kTogeMoveKind) {
                // A spike moving up at 4 or faster is skipped; under normal gravity the bounce
                // below sets -9.
                if (o.m_Vy <= -4.0f) continue;
                // A falling spike bounces off the top of the parasol.
                o.m_Vy = -9.0f * static_cast<float>(g);
                // The push sideways grows with its distance from her: 30 px to the right adds 2.
                o.m_Vx += (o.m_PrevX - m_PrevX) / 15.0f;
                PlaySeThrottled(SE_ID_BANE);
                // The effects sit at her hit radius along the angle from a point 50 above her box
                // top to the spike.
                const int a = GetAngle(objmath::TruncToInt(o.m_PrevX - m_PrevX),
                                       objmath::TruncToInt(o.m_PrevY - (m_Box.m_Top - 50.0f)));
                const float r = static_cast<float>(m_HitRadius);
                CastEffect(m_PrevX + objmath::Cos(a) * r, yh - 60.0f + objmath::Sin(a) * r, 69, 0.0f, a + 0x8000);
                for (int k = 0; k < 7; ++k) {
                    const float x = m_PrevX + objmath::Cos(a) * (r - 20.0f);
                    const float y = yh - 60.0f + objmath::Sin(a) * (r - 20.0f);
                    const float value = static_cast<float>(RandomIn(8, 14));
                    CastEffect(x, y, 57, value, a + RandomIn(-4000, 4000));
                }
            } else if (o.m_Damageable && o.m_InvincibleFrames < 1) {
                ParasolHitBurst(o.m_PrevX, o.m_PrevY);
                // Unlike the boss, objects get stun 3 and 15 invincible frames every time.
                o.m_StunFrames = 3;
                o.TakeDamage(m_Attack * 0.1f * t37);
                o.m_InvincibleFrames = 15;
            }
        }
    }
    for (auto& slot : cm.m_EnemyBullets) {
        EnemyBullet& b = *slot;
        if (!b.m_Active) continue;
        // Strict bounds: a bullet exactly on an edge of the stop band passes.
        if (m_PrevX - 25.0f < b.m_PrevX && b.m_PrevX < m_PrevX + 25.0f && stopTop < b.m_PrevY &&
            b.m_PrevY < stopBottom) {
            PlaySeThrottled(SE_ID_ENEMYBULLETHIT_S_2);
            CastEffect(b.m_PrevX, b.m_PrevY, 9);
            b.m_Active = 0;
        }
    }
}

void cPlayer::MagicAirBound() {
    // A jump press counts only in the air.
    const bool pressed = Pressed(BTN_MAGIC) || (Pressed(BTN_JUMP) && !m_OnGround);
    // Not in the first frames of a normal jump, which has just used the same press.
    if (!pressed || m_Attacking != 0 || ActiveCooldown(*this) > 0 || m_JumpFrames == 1 || m_JumpFrames == 2) return;
    StoreMagicCost(10);
    const float g = GravityF();
    m_AnimState = POSE_JUMP + Facing();
    PlayVoice(2);
    // She gets the full jump frames and 16 upward, which the 600-frame cool-down then blocks from
    // repeating.
    m_JumpFrames = m_JumpFramesMax;
    m_Vy = -16.0f * g;
    const float offsets[3] = {5.0f, 20.0f, 35.0f}, scales[3] = {0.5f, 0.6f, 0.7f};
    for (int i = 0; i < 3; ++i)
        g_CharacterManager.CreateEffect(m_PrevX, m_PrevY + offsets[i], 45, 0.0f, 0, 0, 120, -5, scales[i], 0.0f, 0);
    ActiveCooldown(*this) = 600;
    // With two air bounds the ready one takes over at once for the next jump.
    if (BothSlotsHold(MAGIC_AIR_BOUND) && OtherCooldown(*this) <= 0) SwapMagic();
}

void cPlayer::MagicWind() {
    const int g = g_GravitySign;
    // The wind shows only while she moves against gravity faster than 5.
    if (!(g == 1 ? m_Vy < -5.0f : m_Vy > 5.0f)) return;
    const int e = RandomIn(25, 50);
    // The effects sit 25 to 50 px below her along gravity; the second is 15 px further in plain +y
    // under either gravity.
    const float below = static_cast<float>(g == 1 ? e : -e);
    const float ys[2] = {m_PrevY + below, m_PrevY + below + 15.0f}, scales[2] = {0.6f, 0.5f};
    for (int i = 0; i < 2; ++i)
        g_CharacterManager.CreateEffect(m_PrevX, ys[i], 108, 0.0f, 9384 + RandomIn(0, 14000), 0, 200, -5, scales[i],
                                        0.0f, 0);
}

void cPlayer::MagicSwim() {
    const bool pressed = Pressed(BTN_MAGIC) || Pressed(BTN_JUMP);
    // Needs water frames, a magic or jump press, and a height above 20 up to the map height.
    if (m_WaterFrames >= 1 && pressed && 20.0f < m_Y && m_Y <= static_cast<float>(g_MapHeightPx)) SwimStroke();
}

void cPlayer::SwimStroke() {
    m_AnimState = POSE_STROKE + Facing();
    m_Vy = -7.0f * GravityF();
    CharacterManager& cm = g_CharacterManager;
    cm.CreateEffect(m_PrevX, m_PrevY + 5.0f, 45, 0.0f, 0, 0, 255, 0, 0.2f, 0.0f, 0);
    cm.CreateEffect(m_PrevX, m_PrevY + 15.0f, 45, 0.0f, 0, 0, 255, 0, 0.3f, 0.0f, 0);
    for (int i = 0; i < 4; ++i) {
        const float x = m_PrevX + static_cast<float>(RandomIn(-30, 30));
        const float y = m_Box.m_Bottom + static_cast<float>(RandomIn(-5, 5));
        // Under normal gravity Vy is -7, so the value runs from -6 to -2.
        const float value = static_cast<float>(RandomIn(1, 5)) + m_Vy;
        // The bubbles tilt against her run: Vx 2 gives angles 11384 to 17384.
        const int angle = 13384 - objmath::TruncToInt(1000.0f * m_Vx) + RandomIn(0, 6000);
        CastEffect(x, y, 152, value, angle, 90);
    }
    PlaySeThrottled(SE_ID_WATER01_2);
}
