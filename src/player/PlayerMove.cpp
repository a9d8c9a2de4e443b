// Gravity, friction, the held rise, slopes, the return flight and the per-frame counters; after
// the objects have moved, the collision, falling out of the view, the auto-scroll squeeze and
// the view's edges.
#include <algorithm>
#include <cmath>

#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "player/Player.h"
#include "player/PlayerInternal.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyObjectBase.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

using namespace player_detail;

namespace {

// The kind id matched against stage objects in step 8 to find the decoy point; the decoy magic
// places objects with this same id.
constexpr int kDecoyKind = 500;

// v moves toward 0 by step, and is 0 once within it.
void TowardZero(float& v, float step) {
    // Magnitudes within one step snap to exactly 0, so v never crosses zero. For example, 2.5 with
    // step 1 becomes 1.5, and -0.3 with step 1 becomes 0.
    if (std::fabs(v) <= step) v = 0.0f;
    else v -= v > 0.0f ? step : -step;
}

// Both ball kinds get the ball pose and the rolling angle, but only MAGIC_BALL picks the ball
// physics row; the aqua ball keeps the land or water row.
bool IsBall(int kind) { return kind == MAGIC_BALL || kind == MAGIC_AQUA_BALL; }

// A pose and its attack variant share the pose counter.
bool AttackVariants(int a, int b) {
    // The argument order does not matter. The pair matches only when the higher pose is the lower
    // one plus the POSE_ATTACK_STAND offset, and the lower one is at most POSE_RUN + 1.
    const int lo = std::min(a, b), hi = std::max(a, b);
    return lo <= POSE_RUN + 1 && hi - lo == POSE_ATTACK_STAND;
}

}  // namespace

// Moves her one frame in numbered steps: flight or mode physics, counters, poses and gravity,
// slopes, position, ball turn, decoy point, crush. AfterMove then resolves collision and the view.
void cPlayer::Move() {
    // While locked, nothing advances, not even the counters of step 3.
    if (m_Locked) return;
    // Every vertical quantity below is multiplied by the gravity sign, so "up" and "rising" stay
    // correct under reversed gravity.
    const int g = g_GravitySign;
    const float gf = static_cast<float>(g);
    const int active = ActiveMagic();
    const int f = Facing();
    const bool small = active == MAGIC_MINIMUM;

    // 1. The return flight, or the physics of the mode.
    if (m_Returning) {
        // Setting the counter to 30, which step 3 lowers to 29, keeps this branch running on every
        // later frame of the flight. The aim, speed and distance are recomputed each frame until
        // arrival.
        if (m_InvincibleFrames <= 70) {
            cStageScene& scene = g_StageScene;
            cSaveData& d = g_SaveData;
            for (int k = 0; k < 3; ++k) {
                // Values 0 and 1 are reset and then set from the save; any other value of a stage
                // fragment is left alone.
                if (scene.m_StageFragments[k] == 0 || scene.m_StageFragments[k] == 1) scene.m_StageFragments[k] = 0;
                // Casting to unsigned turns a negative slot into a huge value, so one comparison
                // rejects both ends and owned stays null.
                const int* owned = static_cast<unsigned>(d.m_Slot) < static_cast<unsigned>(SAVE_SLOTS)
                                       ? FragmentCell(d.m_Fragments[d.m_Slot], g_WorldNo, g_StageNo, k)
                                       : nullptr;
                if (owned && *owned >= 1) scene.m_StageFragments[k] = 1;
            }
            m_InvincibleFrames = 30;
            // The angle is aimed from the previous position, while the distance below is measured
            // from the current one.
            m_FlightAngle = GetAngleF(m_SafeX - m_PrevX, m_SafeY - m_PrevY);
            const float dx = m_SafeX - m_X, dy = m_SafeY - m_Y;
            m_ReturnDistance = std::sqrt(dx * dx + dy * dy);
            // The flight speed is 20 px a frame at 680 px or more, else 14. For example, 700 px
            // away gives 20.
            const float speed = m_ReturnDistance >= 680.0f ? 20.0f : 14.0f;
            m_Vx = objmath::Cos(m_FlightAngle) * speed;
            m_Vy = objmath::Sin(m_FlightAngle) * speed;
            cCamera& cam = g_Camera;
            if (!cam.m_Locked && cam.m_ScrollMode == SCROLL_FOLLOW) {
                // The view follows her by 1 px a frame: within 21 px of the middle line
                // vertically; horizontally toward her, the view's middle column held on her.
                if (m_Y >= cam.m_Y + 381.0f) cam.m_Y += 1.0f;
                // Between cam.m_Y + 339 and cam.m_Y + 381 the view does not move vertically;
                // horizontally it stays within 1 px of her x minus 640.
                if (m_Y <= cam.m_Y + 339.0f) cam.m_Y -= 1.0f;
                if (cam.m_X > m_X - 641.0f) cam.m_X -= 1.0f;
                if (cam.m_X < m_X - 639.0f) cam.m_X += 1.0f;
            } else if (cam.m_ScrollMode != SCROLL_FOLLOW) {
                const float* view = scene.m_View;
                // A safe point outside the view's horizontal span moves to x view[4], 250 px below
                // the view's top.
                if (m_SafeX < view[0] || m_SafeX > view[1]) {
                    m_SafeX = view[4];
                    m_SafeY = view[2] + 250.0f;
                }
                // A safe point above or below the view keeps its x and drops to 200 px below the
                // top.
                if (m_SafeY < view[2] || m_SafeY > view[3]) m_SafeY = view[2] + 200.0f;
            }
        }
        // Arrival within 15 px snaps both the current and previous positions to the safe point and
        // ends the flight.
        if (m_ReturnDistance <= 15.0f) {
            m_Vx = m_Vy = 0.0f;
            m_Returning = 0;
            m_InvincibleFrames = 0;
            m_X = m_PrevX = m_SafeX;
            m_Y = m_PrevY = m_SafeY;
            // The gravity in effect when the safe point was recorded is restored on landing there.
            if (m_SafeGravity != g_GravitySign) g_StageScene.SetGravity(m_SafeGravity);
            UpdateHitBox();
        }
    } else if (!m_OnLadder) {
        // The rows are chosen in order: in water, wind or water; out of water, wind, then ball,
        // else land.
        const stMoveTuning* row = &TUNING[MOVE_LAND];
        bool swimming = false;
        if (m_InWater) {
            // A bubble effect every 8th frame once she has been 20 frames in water, shifted 18 px
            // left when the facing bit is set.
            if (m_WaterFrames >= 20 && m_WaterFrames % 8 == 0)
                g_CharacterManager.CreateEffect(m_PrevX + 15.0f - (f ? 18.0f : 0.0f), m_PrevY - 15.0f, 118, 0.0f, 0, 0,
                                                255, 0, 1.0f, 0.0f, 0);
            row = &TUNING[active == MAGIC_WIND ? MOVE_WIND : MOVE_WATER];
            swimming = active == MAGIC_SWIM;
        } else if (active == MAGIC_WIND) {
            row = &TUNING[MOVE_WIND];
        } else if (active == MAGIC_BALL) {
            row = &TUNING[MOVE_BALL];
        }
        // Swimming only caps the fall at 6 and scales both gravities by 0.8. On ladders these four
        // values keep whatever they last held.
        m_Terminal = swimming ? 6.0f : row->m_Terminal;
        m_Friction = row->m_Friction;
        m_GravityLow = swimming ? row->m_GravityLow * 0.8f : row->m_GravityLow;
        m_GravityHigh = swimming ? row->m_GravityHigh * 0.8f : row->m_GravityHigh;
    }

    // 3. Counters, also during the flight and on ladders.
    if (++m_FrameCount >= 10000000) m_FrameCount = 0;
    if (m_JumpBuffer > 0) --m_JumpBuffer;
    if (m_MoveLock > 0) --m_MoveLock;
    if (m_ActionLock > 0) --m_ActionLock;
    if (m_InvincibleFrames > 0) --m_InvincibleFrames;
    if (m_MouthFrames > 0) --m_MouthFrames;
    // Breath eases toward 0 by 1 a frame, or 0.1 in water. A magnitude within one step stays as it
    // is; for example, 0.5 on land is unchanged.
    const float breathStep = m_InWater ? 0.1f : 1.0f;
    if (m_Breath > breathStep) m_Breath -= breathStep;
    else if (m_Breath < -breathStep) m_Breath += breathStep;

    // 4. The main block: after a hit she hangs frozen while more than 70 frames remain.
    if ((!m_Hurt || m_InvincibleFrames <= 70) && !m_OnLadder) {
        m_Hurt = 0;
        if (active != MAGIC_WATER_HOVER) m_OnWaterSurface = 0;
        // Rising is judged from the velocity before this frame's gravity, relative to the gravity
        // sign.
        const bool rising = gf * m_Vy < 0.0f;
        // Crushed, she gets no friction, pose or jump handling, but gravity below still applies.
        if (!m_Crushed) {
            const bool sideHeld = Held(BTN_LEFT) || Held(BTN_RIGHT);
            if (m_OnGround) {
                // Ground friction applies when no side is held, or when a side is held during an
                // action lock.
                if (!sideHeld || m_ActionLock > 0) {
                    const bool crouching = m_AnimState == POSE_CROUCH || m_AnimState == POSE_CROUCH + 1;
                    if (m_OnSlip) {
                        m_Friction = m_SlipFriction;
                        // The slide pose replaces only plain poses below the attack range, and
                        // never a crouch.
                        if (m_AnimState < POSE_ATTACK_STAND && !crouching) m_AnimState = POSE_SLIDE + f;
                    }
                    TowardZero(m_Vx, m_Friction);
                    const int s = m_AnimState;
                    // Stopped poses return to standing only once fewer than 21 invincible frames
                    // remain, so a hurt pose lasts until then.
                    if (m_Vx == 0.0f && !crouching && s != POSE_SMALL_CROUCH && s != POSE_SMALL_CROUCH + 1 &&
                        m_InvincibleFrames < 21) {
                        switch (s) {
                            case POSE_ATTACK_WALK + 1: case POSE_ATTACK_RUN + 1: m_AnimState = POSE_ATTACK_STAND + 1; break;
                            case POSE_ATTACK_WALK: case POSE_ATTACK_RUN: m_AnimState = POSE_ATTACK_STAND; break;
                            case POSE_WALK: case POSE_RUN: case POSE_HURT: case POSE_SKID: case POSE_SLIDE: case POSE_BALL:
                                m_AnimState = POSE_STAND;
                                break;
                            case POSE_WALK + 1: case POSE_RUN + 1: case POSE_HURT + 1: case POSE_SKID + 1:
                            case POSE_SLIDE + 1: case POSE_BALL + 1:
                                m_AnimState = POSE_STAND + 1;
                                break;
                            default:
                                if (small && s >= POSE_SMALL_WALK && s < POSE_SMALL_FALL)
                                    m_AnimState = POSE_SMALL_STAND + (s & 1);
                                break;
                        }
                    }
                }
            } else {
                // (The game also counted airborne frames here, only for the jump start left out
                // of Control.)
                const int s = m_AnimState;
                if (small) {
                    if (s >= POSE_SMALL_STAND && s < POSE_SMALL_FALL) m_AnimState = (rising ? POSE_SMALL_JUMP : POSE_SMALL_FALL) + (s & 1);
                    else if (!rising && (s == POSE_SMALL_JUMP || s == POSE_SMALL_JUMP + 1)) m_AnimState = POSE_SMALL_FALL + (s & 1);
                } else if (s == POSE_STAND || s == POSE_WALK || m_PrevAnimState == POSE_RUN || s == POSE_BALL) {
                    m_AnimState = POSE_FALL;
                } else if (s == POSE_STAND + 1 || s == POSE_WALK + 1 || m_PrevAnimState == POSE_RUN + 1 || s == POSE_BALL + 1) {
                    m_AnimState = POSE_FALL + 1;
                }
                // Letting go of jump pushes the counter past the maximum, so the held rise cannot
                // restart during this airborne stretch.
                if (!Held(BTN_JUMP)) m_JumpFrames = m_JumpFramesMax + 1;
                if (!sideHeld) {
                    // Air drag is half the friction with no side held. During an action lock it is
                    // a fifth in the shot pose and half otherwise, with none in the sword poses.
                    TowardZero(m_Vx, m_Friction * 0.5f);
                } else if (m_ActionLock > 0 && !(m_AnimState >= POSE_SWORD_1 && m_AnimState <= POSE_SWORD_3 + 1)) {
                    const bool shot = m_AnimState == POSE_SHOT || m_AnimState == POSE_SHOT + 1;
                    TowardZero(m_Vx, shot ? m_Friction * 0.2f : m_Friction * 0.5f);
                }
                if (!rising) {
                    if (m_AnimState == POSE_JUMP) m_AnimState = POSE_FALL;
                    else if (m_AnimState == POSE_JUMP + 1) m_AnimState = POSE_FALL + 1;
                }
            }
            // The held rise.
            if (Held(BTN_JUMP) && m_JumpFrames <= m_JumpFramesMax && m_Airborne) {
                const int s = m_AnimState;
                if (small) {
                    if (s >= POSE_SMALL_STAND && s < POSE_SMALL_HURT) m_AnimState = POSE_SMALL_JUMP + (s & 1);
                } else if (s < POSE_BALL) {
                    m_AnimState = POSE_JUMP + (s & 1);
                } else if (s >= POSE_ATTACK_STAND && s <= POSE_ATTACK_SKID + 1) {
                    m_AnimState = POSE_ATTACK_JUMP + (s & 1);
                }
                // With a maximum of 0, the held rise changes only the pose, adding neither frames
                // nor speed.
                if (m_JumpFramesMax > 0) {
                    ++m_JumpFrames;
                    m_Vy -= gf * m_JumpHoldAccel;
                    // Larger speeds (springs) stay.
                    const float J = m_JumpSpeed;
                    if (g == 1) {
                        // Only speeds up to 3 past the jump speed are snapped back. For example,
                        // with J 8, -9.5 becomes -8 while a spring's -12 stays.
                        if (-J - 3.0f < m_Vy && m_Vy <= -J) m_Vy = -J;
                    } else if (J <= m_Vy && m_Vy < J + 3.0f) {
                        m_Vy = J;
                    }
                }
            }
            if (IsBall(active)) m_AnimState = POSE_BALL + Facing();
            // The stroke poses end with their magics.
            if (active != MAGIC_SWIM && active != MAGIC_POWER_SHOT && m_AnimState >= POSE_STROKE &&
                m_AnimState <= POSE_STROKE_HELD + 1)
                m_AnimState = (small ? POSE_SMALL_FALL : POSE_FALL) + (m_AnimState & 1);
        }
        // Gravity.
        m_Vy += gf * (std::fabs(m_Vy) > 1.5f ? m_GravityHigh : m_GravityLow) * m_GravityScale;
        // Only speed in the direction of gravity is capped; rising speed has no limit here.
        if (m_Vy * gf >= m_Terminal) m_Vy = m_Terminal * gf;
        // The pose counter starts again with a new pose.
        if (m_AnimState != m_PrevAnimState && !AttackVariants(m_AnimState, m_PrevAnimState)) m_AnimCounter = 0;
        // Stored every frame, so next frame's comparisons and the run test above see this frame's
        // pose.
        m_PrevAnimState = m_AnimState;
    }

    // 5. Following the slope under her.
    const float T = m_CurRunTop, S = m_SlopeStep;
    // On a 45-degree slope, uphill speed from 0.7 T is cut by 10% each frame and the rise is
    // capped at S. Downhill speed grows 10% up to 1.2 T, dropping her by the full speed.
    if (m_SlopeUpRight == 45 || m_SlopeUpLeft == 45) {
        if (m_SlopeUpRight == 45) {
            if (m_Vx >= 0.7f * T) m_Vx *= 0.9f;
            if (m_Vx > 0.0f) {
                m_Y -= std::min(m_Vx, S);
            } else if (m_Vx < 0.0f) {
                if (m_Vx > -1.2f * T) m_Vx *= 1.1f;
                m_Y += std::fabs(m_Vx);
            }
        }
        if (m_SlopeUpLeft == 45) {
            if (m_Vx <= -0.7f * T) m_Vx *= 0.9f;
            if (m_Vx < 0.0f) {
                m_Y -= std::min(std::fabs(m_Vx), S);
            } else if (m_Vx > 0.0f) {
                if (m_Vx < 1.2f * T) m_Vx *= 1.1f;
                m_Y += m_Vx;
            }
        }
    } else if (m_SlopeUpRight == 30) {
        // The 30-degree slopes work at half height: the rise is half the speed, or S once the
        // speed reaches S; the cap is 0.85 T, the growth 5% up to 1.1 T.
        if (m_Vx >= 0.85f * T) m_Vx *= 0.95f;
        if (m_Vx > 0.0f) {
            if (m_Vx >= S) m_Y -= S;
            else m_Y -= m_Vx * 0.5f;
        } else if (m_Vx < 0.0f) {
            if (m_Vx > -1.1f * T) m_Vx *= 1.05f;
            m_Y += std::fabs(m_Vx) * 0.5f;
        }
    } else if (m_SlopeUpLeft == 30) {
        if (m_Vx <= -0.85f * T) m_Vx *= 0.95f;
        if (m_Vx < 0.0f) {
            if (-m_Vx >= S) m_Y -= S;
            else m_Y -= -m_Vx * 0.5f;
        } else if (m_Vx > 0.0f) {
            if (m_Vx < 1.1f * T) m_Vx *= 1.05f;
            m_Y += m_Vx * 0.5f;
        }
    }

    // 6. The position.
    m_X += m_Vx + m_PushX;
    // The push velocities are added on top and decay in AfterMove.
    m_Y += m_Vy + m_PushY;
    // Speed-up adds half of this frame's displacement from the previous position, making it 1.5
    // times as far, plus 0.4 of the high gravity.
    if (m_SpeedUpFrames > 0) {
        m_X += (m_X - m_PrevX) * 0.5f;
        m_Y += (m_Y - m_PrevY) * 0.5f;
        m_Vy += gf * m_GravityHigh * 0.4f;
    }
    // 7. The ball's turn. The game let the sum grow without bound into an int, which overflows
    // on a long roll; it is only ever used as a 16-bit angle, so it is kept in 16 bits.
    if (IsBall(active)) m_BallAngle = objmath::AngleIndex(static_cast<float>(m_BallAngle) + m_Vx * 100.0f);

    // 8. The decoy point: the last active decoy in the list.
    m_DecoyX = m_DecoyY = 0.0f;
    // No early exit, so the last active decoy in the list wins; with none, the point stays at 0,
    // 0.
    for (const auto& o : g_CharacterManager.m_StageObjects) {
        if (!o->m_Active || o->m_Kind != kDecoyKind) continue;
        m_DecoyX = o->m_X;
        m_DecoyY = o->m_Y;
    }
    // The box is refreshed here because the crush check reads m_Box.m_Left.
    UpdateHitBox();

    // 10. Pressed into a solid.
    if (m_Crushed) {
        // When the view's left edge has passed her left side, a second 1000 is dealt after the
        // invincible frames are cleared.
        TakeDamage(1000);
        if (g_StageScene.m_View[0] > m_Box.m_Left) {
            m_InvincibleFrames = 0;
            TakeDamage(1000);
        }
        // A 4 px shove along x, positive when the facing bit is set. Only the horizontal box edges
        // are rebuilt, by hand.
        m_X += f ? 4.0f : -4.0f;
        m_Vy = 0.0f;
        m_JumpFrames = m_JumpFramesMax;
        m_PrevX = m_X;
        m_Box.m_Left = m_X - m_HalfSizeX;
        m_Box.m_Right = m_X + m_HalfSizeX;
    }
}

void cPlayer::AfterMove() {
    // During the return flight there is no collision, fall-out or edge clamp.
    if (m_Returning) return;
    TowardZero(m_PushX, 0.4f);
    TowardZero(m_PushY, 0.4f);
    // Collision runs first, so m_Box and m_WallContact reflect this frame for the checks below.
    CollideWorld();

    const cStageScene& scene = g_StageScene;
    const float camX = scene.m_View[0], camY = scene.m_View[2];
    if (scene.m_State == STAGE_PLAY) {
        // In enjoy mode a fall starts the return flight for 5 damage; otherwise both invincibility
        // counters are cleared before 1000 damage.
        auto fallOut = [this] {
            if (g_EnjoyMode) {
                m_Returning = 1;
                TakeDamage(5);
            } else {
                m_InvincibleFrames = m_InvincibleMagicFrames = 0;
                TakeDamage(1000);
            }
        };
        // Out at the sides means the left edge at or beyond 100 px left of the view, or the right
        // edge at or beyond camX + 1380.
        const bool sideOut = m_Box.m_Left <= camX - 100.0f || m_Box.m_Right >= camX + 1380.0f;
        if (g_GravitySign == 1) {
            // Falling below camY + 820 counts only while m_InvincibleMagicFrames is below 9000.
            if ((sideOut || m_PrevY >= camY + 820.0f) && m_InvincibleMagicFrames < 9000) fallOut();
            const int mode = g_Camera.m_ScrollMode;
            // While a route scroll is descending, she must stay no more than 40 px above the
            // view's top. The 140th frame in a row there deals 1000, and the count is left as is
            // while the route is not descending.
            if ((mode == SCROLL_ROUTE || mode == SCROLL_ROUTE_Y) &&
                objmath::Sin(g_ScrollRoute.m_Angle) * g_ScrollRoute.m_Speed * 0.5f > 0.0f) {
                if (m_PrevY < camY - 40.0f) {
                    if (++m_SqueezeFrames > 139) TakeDamage(1000);
                } else {
                    m_SqueezeFrames = 0;
                }
            }
        } else if (sideOut || m_PrevY <= camY - 100.0f) {
            // No exception for the invincibility magic under reversed gravity: kept as the
            // game has it.
            fallOut();
        }
    }
    // The view's edges hold her unless a wall does.
    if (m_Box.m_Left <= camX && !m_WallContact) {
        // Clamped 4 px inside the edge, with speed into the edge removed; a wall contact takes
        // precedence.
        m_X = camX + m_HalfSizeX + 4.0f;
        if (m_Vx < 0.0f) m_Vx = 0.0f;
    }
    if (m_Box.m_Right >= camX + VIEW_WIDTH && !m_WallContact) {
        m_X = camX + VIEW_WIDTH - m_HalfSizeX - 4.0f;
        if (m_Vx > 0.0f) m_Vx = 0.0f;
    }
    // Refreshed again because the clamp may have moved her.
    UpdateHitBox();
}
