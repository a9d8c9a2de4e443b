// Buttons into motion: the movement mode, the form, ladders, ground and air control, the
// jump start.
#include <cmath>

#include "core/SaveGlobal.h"
#include "framework/sound/SeCooldown.h"
#include "player/Player.h"
#include "player/PlayerInternal.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyObjectBase.h"
#include "stagecore/StageGlobals.h"

using namespace player_detail;

namespace {

// The vertical part of a touch between her box and an object's, head sides per gravity.
bool OverlapsVertically(const cPlayer& p, const cEnemyObjectBase& o) {
    // Both edges are inclusive, and the head and feet sides swap with gravity.
    if (g_GravitySign == 1) return p.m_Box.m_Top <= o.m_BoxBottom && o.m_BoxTop <= p.m_Box.m_Bottom;
    return p.m_Box.m_Top >= o.m_BoxBottom && o.m_BoxTop >= p.m_Box.m_Bottom;
}

// An active climbable object that passes test.
template <class Test>
bool AnyClimbable(Test test) {
    // Stops at the first matching ladder.
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Active && o->m_Ladder && test(*o)) return true;
    return false;
}

bool IsSmallForm(const cPlayer& p) { return p.ActiveMagic() == MAGIC_MINIMUM; }

}  // namespace

// The order matters: tuning, form and box, hover, run flag, ladder, then ground or air. The ladder
// and hurt branches return before the magic update. Top speeds are copied fresh every frame off
// the ladder, so the changes made later do not compound.
void cPlayer::Control() {
    if (m_Locked) return;
    const int g = g_GravitySign;
    const int active = ActiveMagic();
    const bool ball = active == MAGIC_BALL || active == MAGIC_AQUA_BALL;

    // 1. The movement mode: one row of the tuning into the current values.
    if (m_OnLadder) {
        // Speed on a ladder lasts only while a button sets it again this frame.
        m_Vx = m_Vy = 0.0f;
    } else {
        // Speeds and accelerations may come from different rows, as in the wind-in-water case.
        auto copyRow = [this](const stMoveTuning& speeds, const stMoveTuning& accels, float jumpSpeed, int hold) {
            m_CurRunTop = speeds.m_RunTop;
            m_CurWalkTop = speeds.m_WalkTop;
            m_CurRunAccel = accels.m_RunAccel;
            m_CurWalkAccel = accels.m_WalkAccel;
            m_JumpSpeed = jumpSpeed;
            m_JumpFramesMax = hold;
        };
        const stMoveTuning& land = TUNING[MOVE_LAND];
        const stMoveTuning& water = TUNING[MOVE_WATER];
        const stMoveTuning& ballRow = TUNING[MOVE_BALL];
        const int windHold = TUNING[MOVE_WIND].m_JumpHold;
        bool clamp = true;
        if (active == MAGIC_WIND && m_InWater) {
            // Wind in water takes the water top speeds with the land accelerations and land jump
            // speed. The hold doubles when both slots hold the wind magic.
            copyRow(water, land, land.m_JumpSpeed, BothSlotsHold(MAGIC_WIND) ? m_WindJumpHoldDoubledInWater : windHold);
        } else if (ball) {
            copyRow(ballRow, ballRow, ballRow.m_JumpSpeed, ballRow.m_JumpHold);
            // The ball uses its own top speed, and nothing clamps its horizontal speed.
            m_MaxSpeed = ballRow.m_RunTop;
            clamp = false;
        } else if (m_InWater) {
            copyRow(water, water, water.m_JumpSpeed, water.m_JumpHold);
        } else if (active == MAGIC_WIND) {
            copyRow(land, land, land.m_JumpSpeed, BothSlotsHold(MAGIC_WIND) ? m_WindJumpHoldDoubled : windHold);
        } else {
            copyRow(land, land, land.m_JumpSpeed, land.m_JumpHold);
            // On the water surface the clamp is skipped. Otherwise the hover count resets.
            if (m_OnWaterSurface) clamp = false;
            else m_WaterHoverFrames = 0;
        }
        if (clamp) {
            if (!m_InWater) {
                // Only speeds between 6.5 and 9 are pulled in. Example: 7.2 becomes 6.5, while 10
                // is kept. In water the limits are 5 and 9, inclusive at 9.
                if (-9.0f < m_Vx && m_Vx < -6.5f) m_Vx = -6.5f;
                else if (6.5f < m_Vx && m_Vx < 9.0f) m_Vx = 6.5f;
            } else {
                if (-9.0f <= m_Vx && m_Vx < -5.0f) m_Vx = -5.0f;
                else if (5.0f < m_Vx && m_Vx <= 9.0f) m_Vx = 5.0f;
            }
            // Walking uses m_WalkSpeed, scaled by 0.8 in water, not m_CurWalkTop.
            if (m_Running) m_MaxSpeed = m_CurRunTop;
            else m_MaxSpeed = m_InWater ? m_WalkSpeed * 0.8f : m_WalkSpeed;
        }
    }

    // 2. The form.
    if (active == MAGIC_MINIMUM) {
        m_HalfSizeX = m_SmallHalfSizeX;
        m_HalfH = m_SmallHalfSizeY;
        m_SmallBox = 1;
        m_HitRadius = m_SmallHitRadius;
    } else {
        const int oldHalfH = m_HalfH;
        m_HalfSizeX = m_NormalHalfSizeX;
        m_HitRadius = m_NormalHitRadius;
        m_HalfH = m_NormalHalfSizeY;
        if (m_SmallBox) {
            // So the grown box does not reach into the floor. (Upward whatever the gravity,
            // so under reversed gravity toward her floor: kept as the game has it.)
            m_SmallBox = 0;
            // Example: normal half height 40, small 20, m_Vy 0 gives m_Y minus 22.
            m_Y -= static_cast<float>(m_NormalHalfSizeY - oldHalfH) + m_Vy + 2.0f;
        }
    }
    UpdateHitBox();

    // 3. Standing on water with the hover magic doubles both top speeds.
    if (active == MAGIC_WATER_HOVER && m_OnWaterSurface) {
        ++m_WaterHoverFrames;
        m_CurRunTop *= 2.0f;
        m_CurWalkTop *= 2.0f;
    }

    // 4. Run or walk.
    m_Running = 1;
    // In mode 0 the walk button is held to walk. In mode 1 it is held to run.
    if (g_WalkButtonMode == 0 && Held(BTN_WALK)) m_Running = 0;
    if (g_WalkButtonMode == 1 && !Held(BTN_WALK)) m_Running = 0;

    // 5. On a ladder: climbing only, and no magic.
    if (m_OnLadder) {
        if (!Held(BTN_WALK)) {
            // The pose changes at once. She moves 3 only while a ladder still covers her edge,
            // with 10 of slack past it.
            if (Held(BTN_RIGHT)) {
                if (AnyClimbable([this](const cEnemyObjectBase& o) {
                        return OverlapsVertically(*this, o) && o.m_BoxLeft <= m_Box.m_Right &&
                               m_Box.m_Right <= o.m_BoxRight + 10.0f;
                    }))
                    m_Vx = 3.0f;
                SetAnimState(POSE_CLIMB_UP);
            }
            if (Held(BTN_LEFT)) {
                if (AnyClimbable([this](const cEnemyObjectBase& o) {
                        return OverlapsVertically(*this, o) && o.m_BoxLeft - 10.0f <= m_Box.m_Left &&
                               m_Box.m_Left <= o.m_BoxRight;
                    }))
                    m_Vx = -3.0f;
                SetAnimState(POSE_CLIMB_UP);
            }
        }
        if (Held(BTN_UP)) {
            SetAnimState(POSE_CLIMB_UP);
            // Climbing needs her top within the ladder, with 10 of slack beyond its top end.
            if (AnyClimbable([this, g](const cEnemyObjectBase& o) {
                    if (!(m_Box.m_Left <= o.m_BoxRight && o.m_BoxLeft <= m_Box.m_Right)) return false;
                    if (g == 1) return o.m_BoxTop - 10.0f <= m_Box.m_Top && m_Box.m_Top <= o.m_BoxBottom;
                    return o.m_BoxBottom <= m_Box.m_Top && m_Box.m_Top <= o.m_BoxTop + 10.0f;
                }))
                m_Vy = -5.0f;
        }
        if (Held(BTN_DOWN)) {
            // Down has no ladder test. CollideWorld releases her once no ladder touches her box.
            m_Vy = 5.0f;
            SetAnimState(POSE_CLIMB_DOWN);
        }
        if (Pressed(BTN_JUMP)) {
            // The direction toward her feet under the current gravity.
            const int away = g == 1 ? BTN_DOWN : BTN_UP;
            if (Held(away)) {
                // Let go: no held rise, and the direction reads as up for 15 frames.
                m_OnLadder = 0;
                m_JumpFrames = m_JumpFramesMax;
                g_ButtonHold[away] = -15;
                SetAnimState(POSE_FALL);
            } else {
                SetAnimState(POSE_JUMP);
                m_JumpFrames = 0;
                Jump();
            }
        }
        return;
    }

    // 6. No control while hurt, at the goal or crushed.
    if (m_Hurt || m_GoalReached || m_Crushed) return;
    if (m_ActionLock <= 0) {
        // 7. The jump buffer.
        if (Pressed(BTN_JUMP) && m_JumpFrames <= m_JumpFramesMax + 1) m_JumpBuffer = 9;

        // m_MoveLock blocks only left and right.
        const bool right = m_MoveLock <= 0 && Held(BTN_RIGHT);
        const bool left = m_MoveLock <= 0 && Held(BTN_LEFT);
        const bool small = IsSmallForm(*this);
        if (m_OnGround) {
            // 8. Ground control.
            if (right || left) {
                const int dir = right ? 1 : -1;
                // Poses come in pairs, with +0 for facing right and +1 for facing left.
                const int f = right ? 0 : 1;
                AccelerateOnGround(dir);
                if (small) {
                    if (m_AnimState < POSE_SMALL_HURT && m_InvincibleFrames < 71)
                        m_AnimState = (m_Running ? POSE_SMALL_RUN : POSE_SMALL_WALK) + f;
                } else if (m_AnimState < POSE_CHARGE_WATER && m_InvincibleFrames < 71) {
                    // Moving the held way, or standing still, gives the run or walk pose. An
                    // attack pose of the same facing keeps its attack variant. Moving against the
                    // held way skids.
                    if (m_Vx * static_cast<float>(dir) >= 0.0f) {
                        const int pose = m_AnimState - f;
                        const bool attacking =
                            (m_AnimState & 1) == f &&
                            (pose == POSE_ATTACK_STAND || pose == POSE_ATTACK_WALK || pose == POSE_ATTACK_RUN);
                        if (attacking) m_AnimState = (m_Running ? POSE_ATTACK_RUN : POSE_ATTACK_WALK) + f;
                        else m_AnimState = (m_Running ? POSE_RUN : POSE_WALK) + f;
                    } else if (m_AnimState != POSE_ATTACK_SKID + f && m_AnimState != POSE_WALK + (1 - f)) {
                        // The walk facing the other way also keeps its pose: kept as the game has it.
                        m_AnimState = POSE_SKID + f;
                    }
                }
            } else if (Held(BTN_DOWN) && !m_OnWaterSurface) {
                m_AnimState = (small ? POSE_SMALL_CROUCH : POSE_CROUCH) + Facing();
            } else if (g_ButtonHold[BTN_DOWN] == 0) {
                if (m_AnimState == POSE_CROUCH || m_AnimState == POSE_CROUCH + 1)
                    m_AnimState = POSE_STAND_UP + Facing();
                else if (m_AnimState == POSE_SMALL_CROUCH || m_AnimState == POSE_SMALL_CROUCH + 1)
                    m_AnimState = POSE_SMALL_STAND_UP + Facing();
            }
            // The jump start. (A jump without a buffered press during her first airborne frames
            // of the program run is left out: the same stage must give the same trace however
            // it was reached.)
            if (m_JumpFrames <= m_JumpFramesMax) {
                // A buffered press starts the jump unless a sword attack is under way. A ball
                // jumps on a held button without any press.
                if (m_JumpBuffer >= 1) {
                    if (!(active == MAGIC_SWORD && m_AttackFrame >= 1)) Jump();
                } else if (ball && Held(BTN_JUMP)) {
                    Jump();
                }
            }
        } else {
            // 10. Air control.
            const float M = m_MaxSpeed, a = m_AirAccel;
            const bool rising = m_Vy < 0.0f;
            if (right) {
                if (m_Vx < -M) m_Vx += a;
                if (m_Vx < M) m_Vx += a;
                if (M <= m_Vx && m_Vx <= M + a) m_Vx = M;
                const int s = m_AnimState;
                if (small) {
                    if (s < POSE_SMALL_HURT) m_AnimState = rising ? POSE_SMALL_JUMP : POSE_SMALL_FALL;
                } else if (s < POSE_ATTACK_STAND) {
                    m_AnimState = rising ? POSE_JUMP : POSE_FALL;
                } else if (s == POSE_ATTACK_STAND || s == POSE_ATTACK_WALK || s == POSE_ATTACK_RUN) {
                    m_AnimState = rising ? POSE_ATTACK_JUMP : POSE_ATTACK_FALL;
                } else if (s == POSE_STROKE + 1 || s == POSE_STROKE_HELD + 1) {
                    if (-2.0f < m_Vx && m_Vx < -0.3f) m_AnimState = POSE_STROKE_HELD + 1;
                    else if (m_Vx > -0.3f) m_AnimState = POSE_STROKE;
                }
            } else if (left && m_AnimState != POSE_CROUCH && m_AnimState != POSE_CROUCH + 1) {
                if (m_Vx > M) m_Vx -= a;
                if (m_Vx > -M) m_Vx -= a;
                // A wider window than to the right: kept as the game has it.
                if (-M - m_CurRunAccel - 0.5f <= m_Vx && m_Vx <= -M) m_Vx = -M;
                const int s = m_AnimState;
                if (small) {
                    if (s < POSE_SMALL_HURT) m_AnimState = (rising ? POSE_SMALL_JUMP : POSE_SMALL_FALL) + 1;
                } else if (s < POSE_ATTACK_STAND) {
                    m_AnimState = (rising ? POSE_JUMP : POSE_FALL) + 1;
                } else if (s == POSE_ATTACK_STAND + 1 || s == POSE_ATTACK_WALK + 1 || s == POSE_ATTACK_RUN + 1) {
                    m_AnimState = (rising ? POSE_ATTACK_JUMP : POSE_ATTACK_FALL) + 1;
                } else if (s == POSE_STROKE || s == POSE_STROKE_HELD) {
                    if (0.3f < m_Vx && m_Vx < 2.0f) m_AnimState = POSE_STROKE_HELD;
                    else if (m_Vx < 0.3f) m_AnimState = POSE_STROKE + 1;
                }
            }
        }
    }
    // 11. The magic update.
    if (!m_GoalReached) UpdateMagic();
}

// Works on u, the speed along dir, so one table row serves each side. The last matching row wins,
// and with no matching row the speed is left unchanged.
void cPlayer::AccelerateOnGround(int dir) {
    const float T = m_Running ? m_CurRunTop : m_CurWalkTop;
    const float A = m_Running ? m_CurRunAccel : m_CurWalkAccel;
    int surface = m_Running ? GROUND_FLAT_RUN : GROUND_FLAT_WALK;
    if (m_OnSlip) surface = GROUND_SLIP;
    else if (m_SlopeUpLeft) surface = m_SlopeUpLeft == 45 ? GROUND_SLOPE_UP_LEFT_45 : GROUND_SLOPE_UP_LEFT_30;
    else if (m_SlopeUpRight) surface = m_SlopeUpRight == 45 ? GROUND_SLOPE_UP_RIGHT_45 : GROUND_SLOPE_UP_RIGHT_30;
    const stGroundAccelRow* row = nullptr;
    for (int i = 0; i < GROUND_ACCEL_ROWS; ++i)
        if (GROUND_ACCEL[i].m_Surface == surface && GROUND_ACCEL[i].m_Dir == dir) row = &GROUND_ACCEL[i];
    if (!row) return;
    const float d = static_cast<float>(dir);
    float u = m_Vx * d;
    // With a limit, the step is added only below m_LimitT times T plus m_LimitC.
    if (!row->m_HasLimit || u < row->m_LimitT * T + row->m_LimitC) u += row->m_StepA * A + row->m_StepC;
    switch (row->m_End) {
        case GROUND_END_CAP: {
            // Example: m_CapT 1 and T 6 cap the speed at 6.
            const float cap = row->m_CapT * T;
            if (u >= cap) u = cap;
            break;
        }
        case GROUND_END_WINDOW:
            // Speeds just above T, within the row's window, snap to T.
            if (T <= u && u <= T + row->m_WindowA * A + row->m_WindowC) u = T;
            break;
        case GROUND_END_BRAKE:
            // Walking: a speed beyond the land run top (a push, a spring) is braked by the
            // friction; one up to the current run top drops to the walk top.
            if (u >= T) {
                if (u >= TUNING[MOVE_LAND].m_RunTop) u -= m_Friction;
                if (u <= m_CurRunTop) u = T;
            }
            break;
        default: break;
    }
    // The speed is turned back to a signed speed from u.
    m_Vx = u * d;
}

void cPlayer::Jump() {
    m_JumpBuffer = 0;
    m_OnLadder = 0;
    m_Airborne = 1;
    // A fast jump keeps run speed in the air.
    if (std::fabs(m_Vx) > 1.2f * m_CurRunTop) m_Running = 1;
    else if (m_Vx == 0.0f) m_Running = 0;
    PlaySeThrottled(SE_ID_JUMP);
    // The jump speed is set against gravity.
    m_Vy = -static_cast<float>(g_GravitySign) * m_JumpSpeed;
}
