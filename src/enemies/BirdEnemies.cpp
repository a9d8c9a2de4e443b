/*
 * Gives the flying enemies their behaviour and their per-type stats. Each constructor copies its
 * row from BIRD_ROWS and then sets the edge flags. Each Move runs a small machine keyed by m_Mode
 * and m_State, and m_Timer values trigger every step. The big birds share cBigBird: in state 0
 * they cruise along m_ParamA in pose 0 or 1 until a timer or distance trigger enters state 1. In
 * state 1 they take pose 10 or 11, aim, fire through enemykit::Fire, and most of them return to
 * state 0 on a timer. Draw reads the pose to choose which range of frames to show.
 */
#include "enemies/BirdEnemies.h"

#include <cmath>
#include <memory>

#include "stagecore/EnemyBullet.h"
#include "enemies/EnemyKit.h"
#include "enemies/ObjectCreators.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using enemykit::Fire;
using enemykit::stEnemyRow;

namespace {

// Indices into BIRD_ROWS, in the table's order; each constructor below applies its own row.
enum eBirdRow { ROW_BIRD, ROW_SIRO, ROW_FIRE, ROW_WATER, ROW_THUNDER, ROW_STRONG };

// kind, facing, radius, half x, half h, HP, reward, coins, hurts, damageable, platform,
// stompable, fixed box, magic.
constexpr stEnemyRow BIRD_ROWS[] = {
    {42, 0, 18, 20, 20, 0.4f, 2, 1, 1, 1, 1, 1, 0, MAGIC_NONE},
    {189, 0, 33, 38, 41, 5, 6, 5, 1, 1, 1, 1, 0, MAGIC_NONE},
    {190, 0, 33, 38, 41, 5, 8, 5, 1, 1, 1, 1, 0, MAGIC_FIRE},
    {191, 0, 33, 38, 41, 5, 8, 5, 1, 1, 1, 1, 0, MAGIC_ICE},
    {192, 0, 33, 38, 41, 5, 8, 5, 1, 1, 1, 1, 0, MAGIC_THUNDER},
    {193, 0, 33, 38, 41, 10, 8, 5, 1, 1, 1, 1, 0, MAGIC_SWORD},
};

// The camera box a re-aiming bird must leave: narrower than the screen on the right.
constexpr float REAIM_BOX_W = 1070.0f;
constexpr float REAIM_BOX_H = 720.0f;
// The four directions are a quarter turn, 16384, apart, so a full turn is 65536; 10922 below is
// about a sixth of it, 21845 a third and 6553 a tenth. Down is 16384 because a larger y is lower,
// as the siro's up-or-down choice shows.
constexpr int ANGLE_RIGHT = 0, ANGLE_DOWN = 16384, ANGLE_LEFT = 32768, ANGLE_UP = 49152;

// Converts the float angle to objmath's index before taking the cosine; callers multiply the
// result by m_Vx, so a negative speed reverses the direction the test reports.
float CosOf(float angle) { return objmath::Cos(objmath::AngleIndex(angle)); }
// FanY multiplies by this, so the fan's origin moves to the other side of the bird when the sign
// is -1.
float Gravity() { return static_cast<float>(g_GravitySign); }

}  // namespace

// ---- Bird ----

Bird::Bird() {
    // The flags set after ApplyRow win over anything the row sets for the same fields.
    enemykit::ApplyRow(*this, BIRD_ROWS[ROW_BIRD]);
    m_BounceAtEdges = 0;
    m_ReflectAtEdges = 1;
    m_UsesPlatforms = 0;
}

void Bird::Move() {
    // Mode 0 flies straight, mode 1 re-aims and mode 2 homes for a while; any other mode makes
    // this Move do nothing.
    switch (m_Mode) {
        case 0: MoveAngle(); break;
        case 1: {
            MoveAngle();
            const float cx = g_Camera.m_X, cy = g_Camera.m_Y;
            const bool outside = m_X < cx || m_X > cx + REAIM_BOX_W || m_Y < cy || m_Y > cy + REAIM_BOX_H;
            // With the camera at x 0, a bird at x 1100 is outside, so it turns toward the heroine
            // once m_Timer exceeds 60; the reset then makes the next turn wait another 61 ticks.
            if (outside && m_Timer > 60) {
                m_ParamA = static_cast<float>(AngleToPlayer(0));
                m_Timer = 0;
            }
            break;
        }
        case 2:
            // Homing lasts while m_Timer is 180 or less; after that, this Move calls no movement
            // at all.
            if (m_Timer <= 180) MoveHoming(1000);
            break;
        default: break;
    }
}

void Bird::Draw() {
    // Two frames of 7 ticks each: the timer wraps at 14, so m_AnimTimer / 7 is 0 or 1 and picks
    // source x 0 or 55.
    if (m_AnimTimer >= 14) m_AnimTimer = 0;
    const stDrawRect src(55.0f * static_cast<float>(m_AnimTimer / 7), 265.0f, 55.0f, 40.0f);
    const stDrawRect dst(m_PrevX - 27.0f - g_Camera.m_X, m_PrevY - 20.0f - g_Camera.m_Y, 55.0f, 40.0f);
    // Bit 1 is set when the horizontal flight points right or nowhere; bit 2 is added under
    // inverted gravity.
    int flip = CosOf(m_ParamA) * m_Vx >= 0.0f ? 1 : 0;
    if (g_GravitySign == -1) flip |= 2;
    ::DrawImage(SpriteSetAt(SPR_COMMON_ENEMY), src, dst, 39767, 0, 0.5f, 0.5f,
              stColor(m_Alpha, m_TintR, m_TintG, m_TintB), flip);
}

// ---- the big birds' shared part ----

int cBigBird::FlightFacing() const { return CosOf(m_ParamA) * m_Vx <= 0.0f ? 1 : 0; }

// The bird moves first, then takes its pose, so the facing matches this step's direction.
void cBigBird::Cruise() {
    MoveAngle();
    m_Facing = FlightFacing();
}

// The thunder and strong birds call this from every Move; any value other than exactly 1.0 leaves
// the magic untouched.
void cBigBird::SwitchMagicOnce(int kind) {
    if (m_MapFloat[0] != 1.0f) return;
    // Also the magic a respawn restores.
    m_CarriedMagic = m_InitialMagic = kind;
    m_MapFloat[0] = 2.0f;
}

// A tie in x gives 11, the same as the heroine being on the left.
void cBigBird::FaceHeroine() { m_Facing = PlayerBase().m_PrevX > m_PrevX ? 10 : 11; }

// Reset before entering state 1, so the birds that count shots start from zero on each attack.
void cBigBird::StartAttackPose(int facing) {
    m_Facing = facing;
    ShotCount() = 0;
    SetState(1);
}

void cBigBird::Draw() {
    // Cruising poses cycle through five frames of 8 ticks each, with the timer wrapping at 40.
    if (m_Facing == 0 || m_Facing == 1) {
        if (m_AnimTimer >= 40) m_AnimTimer = 0;
        m_AnimFrame = static_cast<int16_t>(m_AnimTimer / 8);
    } else if (m_Facing == 10 || m_Facing == 11) {
        // Attack poses use frames 5 to 8 at 6 ticks each: timer 23 gives 3 + 5 = 8, and timer 24
        // gives 9, which restarts the timer at frame 5.
        int frame = m_AnimTimer / 6 + 5;
        if (frame > 8) {
            m_AnimTimer = 0;
            frame = 5;
        }
        m_AnimFrame = static_cast<int16_t>(frame);
    } else {
        m_AnimFrame = 0;
    }
    DrawImage(m_SpriteSet);
}

// ---- BigBird_siro: dives and lunges, no shots ----

BigBird_siro::BigBird_siro() : cBigBird(SPR_BIG_BIRD_SIRO) {
    enemykit::ApplyRow(*this, BIRD_ROWS[ROW_SIRO]);
    m_BounceAtEdges = 0;
    m_ReflectAtEdges = 1;
}

void BigBird_siro::Move() {
    const cPlayerBase& p = PlayerBase();
    // Modes outside 0 to 3 never move. Mode 0 has no trigger below, so it cruises for ever.
    if (m_Mode < 0 || m_Mode > 3) return;
    if (m_State == 0) {
        Cruise();
        // Mode 1 triggers within 60 horizontally and turns now; mode 2 triggers within 60
        // vertically and turns only when it picks its line; mode 3 waits 120 ticks.
        if (m_Mode == 1 && DistanceToPlayerX() <= 60.0f) {
            FaceHeroine();
            SetState(1);
            StartBalloon(1);
        } else if (m_Mode == 2 && DistanceToPlayerY() <= 60.0f) {
            SetState(1);
            StartBalloon(1);
        } else if (m_Mode == 3 && m_Timer >= 120) {
            SetState(1);
        }
        return;
    }
    if (m_State != 1) return;
    // It hovers for 40 frames, picks its line once and never comes back.
    if (m_Timer == 40) {
        // Mode 1 takes a vertical line and mode 2 a horizontal one, toward the heroine; a tie
        // picks down or right. Mode 3 aims straight at her.
        if (m_Mode == 1) {
            m_ParamA = m_Y > p.m_PrevY ? ANGLE_UP : ANGLE_DOWN;
        } else if (m_Mode == 2) {
            FaceHeroine();
            m_ParamA = m_X > p.m_PrevX ? ANGLE_LEFT : ANGLE_RIGHT;
        } else if (m_Mode == 3) {
            m_ParamA = static_cast<float>(AngleToPlayer(0));
            m_Facing = FlightFacing();
        }
    }
    if (m_Timer >= 40) MoveAngle();
}

void BigBird_siro::Draw() {
    DrawBalloon();
    cBigBird::Draw();
}

// ---- BigBird_Fire: fans, a ring of fireballs and a volley ----

BigBird_Fire::BigBird_Fire() : cBigBird(SPR_BIG_BIRD_FIRE) {
    enemykit::ApplyRow(*this, BIRD_ROWS[ROW_FIRE]);
    m_BounceAtEdges = 0;
    m_ReflectAtEdges = 1;
}

// Even poses (0, 10) put the origin 15 px right of the bird and odd ones 15 px left; FanY puts it
// 25 px above under normal gravity.
float BigBird_Fire::FanX() const { return m_PrevX + 15.0f - 30.0f * static_cast<float>(m_Facing % 2); }
float BigBird_Fire::FanY() const { return m_PrevY - 25.0f * Gravity(); }

// One throttled sound covers three bullets: one at m_ParamA and one 1500 to either side.
void BigBird_Fire::FireFan() {
    PlaySeThrottled(SE_ID_MAGIC_FIRE);
    for (float spread : {0.0f, -1500.0f, 1500.0f})
        Fire({FanX(), FanY(), EBMOVE_ACCEL, 40, 4.0f, m_ParamA + spread, 0.04f, 200.0f});
}

void BigBird_Fire::ReleaseRing() {
    // Every active enemy bullet is scanned, not only this bird's; a look-40 bullet at zero speed
    // within 100 px qualifies, which includes this bird's ring, placed 80 px away while the bird
    // hovered.
    for (auto& slot : g_CharacterManager.m_EnemyBullets) {
        EnemyBullet& b = *slot;
        if (!b.m_Active || b.m_Look != 40 || b.m_Vx != 0.0f) continue;
        if (std::hypot(b.m_PrevX - m_X, b.m_PrevY - m_Y) > 100.0f) continue;
        // The ring was fired with zero speed and zero step, so each bullet held still until now
        // along the aim it was given.
        b.m_Vx = 3.0f;
        b.m_MapFloat[0] = 0.04f;  // the bullet's step: it accelerates along the angle it was given
    }
}

void BigBird_Fire::Move() {
    const cPlayerBase& p = PlayerBase();
    // m_MapInt[6] keeps the next ring slot between calls.
    int& ringAngle = m_MapInt[6];
    switch (m_Mode) {
        case 0:
            if (m_State == 0) {
                Cruise();
                if (m_Timer > 239) {
                    SetState(1);
                    Flash();
                    FaceHeroine();
                    // The first slot is a sixth of a turn; six shots step it up to 65532, almost a
                    // full circle.
                    ringAngle = 10922;
                }
            } else if (m_State == 1) {
                // The aim is taken once, at timer 1, so every ring bullet flies toward where the
                // heroine was then.
                if (m_Timer == 1) m_Angle = AngleToPlayer(0);
                // Shots come at timers 20, 40, and so on up to 120: six in all, because the shot
                // at 120 is placed before the state change.
                if (m_Timer >= 20 && m_Timer % 20 == 0) {
                    PlaySeThrottled(SE_ID_MAGIC_FIRE);
                    const float x = m_PrevX + objmath::Cos(ringAngle) * 80.0f;
                    const float y = m_PrevY + objmath::Sin(ringAngle) * 80.0f;
                    Fire({x, y, EBMOVE_ACCEL, 40, 0.0f, static_cast<float>(m_Angle), 0.0f, 400.0f});
                    ringAngle += 10922;
                }
                if (m_Timer >= 120) SetState(2);
            } else if (m_State == 2) {
                // Thirty ticks into state 2 the waiting ring is launched; at 120 the bird cruises
                // again.
                if (m_Timer == 30) {
                    PlaySeThrottled(SE_ID_ARROW);
                    Flash();
                    ReleaseRing();
                }
                if (m_Timer >= 120) SetState(0);
            }
            break;
        case 1:
        case 2:
            if (m_State == 0) {
                Cruise();
                if (m_Mode == 1 && DistanceToPlayerX() <= 60.0f) {
                    FaceHeroine();
                    SetState(1);
                    Flash();
                } else if (m_Mode == 2 && DistanceToPlayerY() <= 60.0f) {
                    Flash();
                    SetState(1);
                }
            } else if (m_State == 1) {
                // At 30 the bird picks its line as the siro does and fires its fan along it; it
                // leaves after timer 239.
                if (m_Timer == 30) {
                    if (m_Mode == 1) {
                        m_ParamA = m_Y > p.m_PrevY ? ANGLE_UP : ANGLE_DOWN;
                    } else {
                        FaceHeroine();
                        m_ParamA = m_X > p.m_PrevX ? ANGLE_LEFT : ANGLE_RIGHT;
                    }
                    FireFan();
                }
                // It leaves along the fan's direction and does not come back.
                if (m_Timer > 239) MoveAngle();
            }
            break;
        case 3:
            if (m_State == 0) {
                Cruise();
                if (m_Timer > 179) {
                    Flash();
                    SetState(1);
                }
            } else if (m_State == 1) {
                if (m_Timer == 30) {
                    m_ParamA = static_cast<float>(AngleToPlayer(0));
                    // Pose 10 only when the flight points strictly right; no horizontal motion
                    // gives 11.
                    m_Facing = CosOf(m_ParamA) * m_Vx > 0.0f ? 10 : 11;
                    ShotCount() = 0;
                }
                // Shots come at timers 30, 45, and so on up to 105; counts 0 to 5 allow six, each
                // offset randomly around the aim.
                if (m_Timer >= 30 && m_Timer % 15 == 0 && ShotCount() <= 5) {
                    PlaySeThrottled(SE_ID_MAGIC_FIRE);
                    const int spread = objmath::RandomMod(4001) - 2000;
                    Fire({FanX(), FanY(), EBMOVE_ACCEL, 40, 2.0f, m_ParamA + static_cast<float>(spread), 0.04f,
                          250.0f});
                    ++ShotCount();
                }
                if (m_Timer >= 240) SetState(0);
            }
            break;
        default: break;
    }
}

// ---- BigBird_Water: rings of bursts or scattered lobs ----

BigBird_Water::BigBird_Water() : cBigBird(SPR_BIG_BIRD_WATER) {
    enemykit::ApplyRow(*this, BIRD_ROWS[ROW_WATER]);
    m_ReflectAtEdges = 1;  // it keeps the base's bounce at edges as well
}

void BigBird_Water::Move() {
    // Only modes 0 and 1 act; any other mode neither cruises nor attacks.
    if (m_Mode != 0 && m_Mode != 1) return;
    if (m_State == 0) {
        Cruise();
        if (m_Timer > 239) {
            // Cruise has just set m_Facing to 0 or 1, so both forms give 10 or 11 here.
            StartAttackPose(m_Mode == 0 ? m_Facing + 10 : 10 + m_Facing % 2);
            Flash();
        }
        return;
    }
    if (m_State != 1) return;
    // Volleys fall on multiples of 9 from 36. Mode 0 allows seven rings (counts 0 to 6) and mode 1
    // nine lobs (0 to 8), with no sound for the lobs.
    const bool volleyFrame = m_Timer > 29 && m_Timer % 9 == 0;
    if (m_Mode == 0 && volleyFrame && ShotCount() <= 6) {
        for (int angle : {0, 10922, 21844, 32766, 43688, 54610})
            Fire({m_PrevX, m_PrevY + 4.0f, EBMOVE_STRAIGHT, 1, 3.0f, static_cast<float>(angle), 0.0f, 90.0f});
        PlaySeThrottled(SE_ID_ICE);
        ++ShotCount();
    } else if (m_Mode == 1 && volleyFrame && ShotCount() <= 8) {
        // 46152 is ANGLE_UP minus 3000, so each lob leaves upward with a random lean.
        const int angle = 46152 + objmath::RandomMod(6001);
        Fire({m_PrevX, m_PrevY - 50.0f, EBMOVE_LOB, 8, 8.0f, static_cast<float>(angle)});
        ++ShotCount();
    }
    if (m_Timer >= 200) SetState(0);
}

// ---- BigBird_Thunder: curving shots, a speed fan, lightning from above ----

BigBird_Thunder::BigBird_Thunder() : cBigBird(SPR_BIG_BIRD_THUNDER) {
    enemykit::ApplyRow(*this, BIRD_ROWS[ROW_THUNDER]);
    m_BounceAtEdges = 0;
    m_ReflectAtEdges = 1;
}

void BigBird_Thunder::Move() {
    // This runs on every call; only the first call with the placement switch at 1 changes the
    // magic.
    SwitchMagicOnce(m_Mode == 0 || m_Mode == 2 ? MAGIC_FORCE_RING : MAGIC_THUNDER);

    if (m_Mode == 0 || m_Mode == 2) {
        if (m_State == 0) {
            // m_ParamB is the cruise length in ticks; 0 counts as unset and becomes 240.
            if (m_ParamB == 0.0f) m_ParamB = 240.0f;
            Cruise();
            if (static_cast<float>(m_Timer) >= m_ParamB) {
                StartAttackPose(10 + m_Facing % 2);
                Flash();
            }
            return;
        }
        if (m_State != 1) return;
        if (m_Timer == 30) {
            const float aim = static_cast<float>(AngleToPlayer(0));
            if (m_Mode == 0) {
                // Three curving shots start a third of a turn apart, the first on the aim.
                for (float turn : {0.0f, 21845.0f, 43690.0f})
                    Fire({m_PrevX, m_PrevY + 4.0f, EBMOVE_CURVE, 36, 3.0f, aim + turn, 450.0f, 400.0f, 78.0f});
                ++ShotCount();
            } else {
                // Four shots on the same aim at speeds 2 to 8 string out along one line. The
                // origin sits 20 px toward the side the pose faces.
                const float x = m_PrevX + 20.0f - 40.0f * static_cast<float>(m_Facing % 2);
                for (float speed : {2.0f, 4.0f, 6.0f, 8.0f})
                    Fire({x, m_PrevY - 15.0f, EBMOVE_ACCEL, 36, speed, aim, 0.01f, 240.0f, 240.0f});
            }
            PlaySeThrottled(SE_ID_SHOT_M);
        }
        // Mode 0 goes back to cruising at 200 and mode 2 at 150.
        if (m_Timer >= (m_Mode == 0 ? 200 : 150)) SetState(0);
    } else if (m_Mode == 1) {
        if (m_State == 0) {
            Cruise();
            // For the first 60 ticks of each cruise the bird ignores the heroine.
            if (m_Timer > 60 && DistanceToPlayerX() <= 60.0f) {
                FaceHeroine();
                SetState(1);
                Flash();
            }
            return;
        }
        if (m_State != 1) return;
        if (m_Timer == 40 || m_Timer == 60 || m_Timer == 80) {
            // Bolts come at timers 40, 60 and 80. RandomUnit scales a 120 px spread around the
            // bird, and each bolt starts 160 above g_StageScene.m_View[2] and falls straight down
            // at speed 16.
            const float u = static_cast<float>(objmath::RandomUnit());
            Fire({m_PrevX - 60.0f + 120.0f * u, g_StageScene.m_View[2] - 160.0f, EBMOVE_STRAIGHT, 39, 16.0f,
                  static_cast<float>(ANGLE_DOWN)});
        }
        if (m_Timer >= 140) SetState(0);
    }
}

// ---- BigBird_Strong: aimed shot, ring or charge ----

BigBird_Strong::BigBird_Strong() : cBigBird(SPR_BIG_BIRD_STRONG) {
    enemykit::ApplyRow(*this, BIRD_ROWS[ROW_STRONG]);
    m_BounceAtEdges = 0;
    m_ReflectAtEdges = 1;
}

void BigBird_Strong::Move() {
    // Mode 1 gives the arrow magic and every other mode gives slow.
    SwitchMagicOnce(m_Mode == 1 ? MAGIC_ARROW : MAGIC_SLOW);

    const bool charge = m_Mode == 3;
    if (m_State == 0) {
        Cruise();
        if (charge) {
            Cruise();  // the charging bird cruises at double speed
            // The charging bird attacks after 120 ticks, without the flash.
            if (m_Timer > 119) StartAttackPose(m_Facing + 10);
        } else if (m_Timer >= 240) {
            StartAttackPose(m_Facing + 10);
            Flash();
        }
        return;
    }
    if (m_State != 1) return;
    if (m_Mode == 0 || m_Mode == 1) {
        // The pose follows the heroine on every tick of the attack, and the grey tint at 40 comes
        // before the shot at 60.
        m_Facing = IsPlayerLeft(0) ? 11 : 10;
        if (m_Timer == 40) SetTint(200, 200, 200);
        if (m_Timer == 60) {
            const float aim = static_cast<float>(AngleToPlayer(0));
            if (m_Mode == 0) {
                Fire({m_PrevX, m_PrevY + 4.0f, EBMOVE_STRAIGHT, 28, 4.0f, aim, 0.0f, 600.0f});
                PlaySeThrottled(SE_ID_SHOT_M_2);
            } else {
                // Ten shots a tenth of a turn apart, the first on the aim, make a near-full ring.
                for (int k = 0; k < 10; ++k)
                    Fire({m_PrevX, m_PrevY - 10.0f, EBMOVE_STRAIGHT, 38, 4.0f, aim + 6553.0f * static_cast<float>(k),
                          0.0f, 600.0f});
                PlaySeThrottled(SE_ID_SHOT_M);
            }
        }
        if (m_Timer > 79) SetState(0);
    } else if (charge) {
        // The charge aims once, at 40, keeps that line and never returns to state 0.
        if (m_Timer == 40) {
            m_ParamA = static_cast<float>(AngleToPlayer(0));
            m_Facing = FlightFacing();
        }
        if (m_Timer >= 40) MoveAngle();
    }
    // Mode 2 and the modes above 3 hover for ever once the cruise is over.
}

// Each factory returns a newly constructed bird owned through unique_ptr and typed as
// cEnemyObjectBase, so callers hold every kind alike.
std::unique_ptr<cEnemyObjectBase> CreateBird() { return std::make_unique<Bird>(); }
std::unique_ptr<cEnemyObjectBase> CreateBigBird_siro() { return std::make_unique<BigBird_siro>(); }
std::unique_ptr<cEnemyObjectBase> CreateBigBird_Fire() { return std::make_unique<BigBird_Fire>(); }
std::unique_ptr<cEnemyObjectBase> CreateBigBird_Water() { return std::make_unique<BigBird_Water>(); }
std::unique_ptr<cEnemyObjectBase> CreateBigBird_Thunder() { return std::make_unique<BigBird_Thunder>(); }
std::unique_ptr<cEnemyObjectBase> CreateBigBird_Strong() { return std::make_unique<BigBird_Strong>(); }
