// Coela's third bar: every cycle turns the stage's gravity over, then attacks with a reflecting
// shot, a ring of accelerating shots, a wind column when the heroine is near, and orbs or a
// homing shot from a corner before the next flip.
#include "bosses/Boss6World.h"
#include "bosses/Boss6WorldCycle.h"
#include "enemies/EnemyKit.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageBackground.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using namespace coela;
using objmath::RandomMod;
using objmath::RandomUnit;

namespace coelalate {

// Spawns through the character manager directly with mode 0: only the speed and paramA are passed,
// and every other parameter is zero apart from the final two 1.0f values. Pattern 4-4 uses it for
// its fish rows.
void SpawnAlwaysActive(int id, float x, float y, float speed, float paramA) {
    g_CharacterManager.SpawnObject(id, x, y, 0, speed, paramA, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
}

// Draws one effect 203 at a random spot, with x in 0..1280 and y in 100..760. Its speed is 3..7,
// its cell one of 14 and its scale 0.2..0.8, and it moves at the given angle. The callers pick
// 16384 or 49152 from the gravity sign.
void RisingParticle(int angle, int alpha) {
    const float x = Rf() * 1280.0f;
    const float y = 100.0f + Rf() * 660.0f;
    const float value = 3.0f + Rf() * 4.0f;
    const int cell = RandomMod(14);
    const float scale = 0.2f + Rf() * 0.6f;
    Effect(x, y, 203, value, angle, cell, alpha, -2, scale, 0.0f, 80);
}

// Runs once a frame from patterns 3-2 and 4-1 with their own timer. The timer passes 160 only once
// per entry, so each call sequence flips the gravity exactly once.
void GravityCycle(Boss_6World& b) {
    const int t = b.m_Timer;
    if (t % 2 == 0) {
        const int a = RandomMod(65537);
        // Mirror shifts the ring 8 px, so the centre sits 4 px left or 4 px right of the boss, 110
        // px out at the random angle.
        const float x = b.m_PrevX - 4.0f + 8.0f * static_cast<float>(Mirror(b)) + 110.0f * objmath::Cos(a);
        const float y = b.m_PrevY + 110.0f * objmath::Sin(a);
        Effect(x, y, 57, 6.0f, a + 32768, 0, 10, 8, 1.2f, 0.0f, 17);
    }
    // Both background layers lose one step of each colour per frame until they reach the floors of
    // 20 red, 20 green and 40 blue. The darkening therefore outlasts the 160 frames of particles
    // when a channel starts high.
    for (int layer = 0; layer < 2; ++layer) {
        stStageBackground& bg = g_StageBackground;
        if (bg.m_Red[layer] > 20) --bg.m_Red[layer];
        if (bg.m_Green[layer] > 20) --bg.m_Green[layer];
        if (bg.m_Blue[layer] > 40) --bg.m_Blue[layer];
    }
    // Runs through timer 160 inclusive, before the flip in the same frame, so every particle uses
    // the gravity sign from before the flip.
    if (t <= 160) RisingParticle(g_GravitySign == 1 ? 49152 : 16384, 120);
    if (t == 160) {
        // Negating the sign toggles it between 1 and -1, so repeated cycles alternate the gravity.
        g_StageScene.SetGravity(-g_GravitySign);
        PlaySeThrottled(SE_ID_GRAVITYCHANGE);
    }
}

}  // namespace coelalate

using namespace coelalate;

namespace {

constexpr int TYPE_SHORT_MESSAGE = 208;
constexpr int TYPE_WIND = 406;
constexpr int TYPE_ORB = 424;
constexpr int TYPE_REFLECTING_SHOT = 427;
constexpr int TYPE_HOMING_SHOT = 431;

constexpr int SHOT_ACCELERATING = 7;
constexpr int MESSAGE_GRAVITY = 26;  // the talk strip's warning about the gravity

// The ring of pattern 3-4: a hundred angle steps, three left out of every ten.
constexpr int RING_STEPS = 100;
constexpr int RING_ANGLE_STEP = 655;
// Skips i % 10 of 5, 6 and 7, so 70 of the 100 shots fire. For example, i = 15..17 are left out.
// The 100 steps of 655 span 65500 angle units.
bool RingGap(int i) {
    const int k = i % 10;
    return k >= 5 && k <= 7;
}

// The heroine's y from the previous frame.
float HerPrevY() { return PlayerBase().m_PrevY; }

// Patterns 3-3 and 3-5 start by backing away from the heroine at 2 px a frame.
void BackAway(Boss_6World& b) {
    // Velocity is chosen only on timer 1. When the heroine is on the left she moves right at +2,
    // and MovePose then runs every frame.
    if (b.m_Timer == 1) {
        b.AddDamageRate(0.03f);
        b.m_CarriedMagic = MAGIC_CARRIED_LATE;
        b.m_Vx = b.IsPlayerLeft(0) ? 2.0f : -2.0f;
    }
    MovePose(b);
}

// The four corners of patterns 3-6 and 3-7 by mode; the lower right needs f exactly 1.
void CornerApproach(Boss_6World& b) {
    const float w = static_cast<float>(g_MapWidthPx);
    // For a map 1600 px wide, mode 1 aims at (1360, 560) and mode 2 at (240, 880). BandVelocity
    // moves her at 2 px until she is within 10 px of the corner on each axis.
    const float cx = (b.m_Mode == 1 || b.m_Mode == 3) ? w - 240.0f : 240.0f;
    const float cy = b.m_Mode >= 2 ? 880.0f : 560.0f;
    b.m_Vx = BandVelocity(b.m_PrevX, cx - 10.0f, cx + 10.0f, 2.0f);
    b.m_Vy = BandVelocity(b.m_PrevY, cy - 10.0f, cy + 10.0f, 2.0f);
    MovePose(b);
}

// Patterns 3-6 (orbs) and 3-7 (homing shot): to a corner, a wind-up, the attack, then the
// next gravity flip.
void CornerPattern(Boss_6World& b, bool orbs) {
    switch (b.m_State) {
    case 0:
        // State 0 lasts one frame. The corner is fixed here for the whole pattern.
        b.AddDamageRate(0.03f);
        b.m_CarriedMagic = MAGIC_CARRIED_LATE;
        // Truncation gives 0, 1 or 2 for any value below 1.
        b.m_Mode = static_cast<int>(3.0 * RandomUnit());
        b.SetState(1);
        break;
    case 1:
        CornerApproach(b);
        if (b.m_Timer >= 180) {
            if (orbs) PlayCoelaVoice(17);
            b.SetState(2);
        }
        break;
    default:
        // The first frames of state 2 stop her and turn her toward the heroine, with facing 1 when
        // the heroine is on the left.
        if (b.m_Timer < 2) {
            b.m_Vx = b.m_Vy = 0.0f;
            b.m_Facing = b.IsPlayerLeft(0) ? 1 : 0;
        }
        if (b.m_Timer == 30) {
            b.Pose(6);
            b.Aura();
            PlayCoelaVoice(orbs ? 9 : 17);
        }
        if (b.m_Timer == 60) {
            b.Pose(4);
            Flash(b, 244);
        }
        if (b.m_Timer == 90) {
            // Orbs go 150 px out on both axes in the four diagonal directions. The homing shot
            // leaves at 0 or 32768 according to Mirror.
            const float x = b.m_PrevX, y = b.m_PrevY;
            if (orbs) {
                PlaySeThrottled(SE_ID_PUNI);
                for (const float dy : {-150.0f, 150.0f})
                    for (const float dx : {-150.0f, 150.0f}) enemykit::SpawnActive(TYPE_ORB, x + dx, y + dy, 1, 0.0f, 0.0f);
            } else {
                PlaySeThrottled(SE_ID_SHOT_M);
                enemykit::SpawnActive(TYPE_HOMING_SHOT, x, y, 0, 3.0f, 32768.0f * static_cast<float>(Mirror(b)));
            }
        }
        // 490 frames into state 2 the loop returns to 3-2, so every corner attack is followed by
        // another gravity flip.
        if (b.m_Timer >= 490) b.SetAction(3, 2);
        break;
    }
}

}  // namespace

void Boss_6World::Pattern3_1() {
    if (m_State != 0) return;
    // The approach to x 800, y 560 cannot hurt the heroine.
    m_HurtsPlayer = 0;
    if (m_Timer == 1) {
        m_CarriedMagic = MAGIC_CARRIED_LATE;
        if (m_PrevX > 810.0f) {
            m_Vx = -2.0f;
            m_Facing = 3;
        } else if (m_PrevX < 790.0f) {
            m_Vx = 2.0f;
            m_Facing = 2;
        } else {
            m_Vx = 0.0f;
        }
        // Vertical speed is set only on timer 1. If she starts inside 550..570, m_Vy keeps
        // whatever it held.
        if (m_PrevY < 550.0f) m_Vy = 2.0f;
        else if (m_PrevY > 570.0f) m_Vy = -2.0f;
    }
    // Both bands are tested every frame, so each axis stops as soon as it arrives while the other
    // keeps moving.
    if (m_PrevX >= 790.0f && m_PrevX <= 810.0f) m_Vx = 0.0f;
    if (m_PrevY >= 550.0f && m_PrevY <= 570.0f) m_Vy = 0.0f;
    // The bar always opens with the gravity flip of 3-2 after 240 frames.
    if (m_Timer >= 240) {
        AddDamageRate(0.2f);
        SetAction(3, 2);
    }
}

void Boss_6World::Pattern3_2() {
    // Any state past 0 hands over at once, so the frame after timer 349 already starts 3-3.
    if (m_State != 0) {
        SetAction(3, 3);
        return;
    }
    if (m_Timer == 1) {
        m_Vx = m_Vy = 0.0f;
        AddDamageRate(0.1f);
        m_CarriedMagic = MAGIC_CARRIED_LATE;
        Pose(8);
        PlayCoelaVoice(10);
        Play(g_Se_coela_gravity);
    }
    // m_MessageShown is never cleared here, so the warning appears only on the first gravity
    // cycle.
    if (m_Timer == 60 && m_MessageShown == 0) {
        m_MessageShown = 1;
        enemykit::SpawnActive(TYPE_SHORT_MESSAGE, m_PrevX, m_PrevY, MESSAGE_GRAVITY, 0.0f, 0.0f);
    }
    GravityCycle(*this);
    if (m_Timer > 349) SetState(1);
}

void Boss_6World::Pattern3_3() {
    if (m_State == 0) {
        BackAway(*this);
        const float w = static_cast<float>(g_MapWidthPx);
        if (m_X > w - 460.0f || m_X < 460.0f) SetState(1);  // state 1 runs on in this frame
    }
    if (m_State != 1) return;
    const float y = m_PrevY;
    // Holds y between 348 and 372. Outside the band it accelerates by 0.2 up to 3 px. Inside, it
    // brakes by 0.8 and snaps to zero once |vy| is at most 1.
    if (y > 372.0f) {
        if (m_Vy > -3.0f) m_Vy -= 0.2f;
    } else if (y < 348.0f) {
        if (m_Vy < 3.0f) m_Vy += 0.2f;
    } else if (m_Vy > 1.0f) {
        m_Vy -= 0.8f;
    } else if (m_Vy >= -1.0f) {
        m_Vy = 0.0f;
    } else {
        m_Vy += 0.8f;
    }
    // On the first frames this overrides the velocities set above, so she halts where she stopped
    // backing away.
    if (m_Timer < 2) {
        m_Vx = m_Vy = 0.0f;
        m_Facing = IsPlayerLeft(0) ? 5 : 4;
        Aura();
        PlayCoelaVoice(17);
    }
    if (m_Timer == 20) Flash(*this, 233);
    if (m_Timer == 40) {
        PlaySeThrottled(SE_ID_SHOT_M);
        // With h 0 the shot starts 20 px right and flies at 8192. With h 1 it starts 20 px left
        // and flies at 40960.
        const int h = Mirror(*this);
        enemykit::SpawnActive(TYPE_REFLECTING_SHOT, m_PrevX + 20.0f - 40.0f * static_cast<float>(h), m_PrevY, 0, 4.0f,
                              static_cast<float>(8192 + 32768 * h));
    }
    // After 180 frames of state 1 the bar moves on to the ring.
    if (m_Timer > 179) SetAction(3, 4);
}

void Boss_6World::Pattern3_4() {
    if (m_State == 0) {
        if (m_Timer == 1) {
            AddDamageRate(0.03f);
            m_CarriedMagic = MAGIC_CARRIED_LATE;
        }
        // Between 790 and 810 the velocity stays: the boss swings around x 800.
        if (m_X >= 810.0f) m_Vx = -2.0f;
        else if (m_X <= 790.0f) m_Vx = 2.0f;
        const float hy = HerPrevY();
        // Tracks the heroine's height within ±12 px, accelerating by 0.2 up to 2 px and braking by
        // 0.4 inside the band.
        if (m_PrevY > hy + 12.0f) {
            if (m_Vy > -2.0f) m_Vy -= 0.2f;
        } else if (m_PrevY < hy - 12.0f) {
            if (m_Vy < 2.0f) m_Vy += 0.2f;
        } else if (m_Vy > 1.0f) {
            m_Vy -= 0.4f;
        } else if (m_Vy >= -1.0f) {
            m_Vy = 0.0f;
        } else {
            m_Vy += 0.4f;
        }
        MovePose(*this);
        // The swing lasts 180 frames regardless of position.
        if (m_Timer > 179) SetState(1);
        return;
    }
    if (m_Timer < 2) {
        m_Vx = m_Vy = 0.0f;
        Pose(4);
        Aura();
        PlayCoelaVoice(11);
    }
    if (m_Timer == 20) Flash(*this, 233);
    if (m_Timer == 40) {
        PlaySeThrottled(SE_ID_SHOT_M_2);
        // The ring is centred 2 px above her and every shot uses speed 3 and acceleration 0.01.
        for (int i = 0; i < RING_STEPS; ++i) {
            if (RingGap(i)) continue;
            Shot(m_PrevX, m_PrevY - 2.0f, SHOT_ACCELERATING, 45, 3.0f, static_cast<float>(RING_ANGLE_STEP * i), 0.01f,
                 1800.0f, 1800);
        }
    }
    if (m_Timer >= 340) {
        // When the heroine is within 300 px horizontally, the wind column of 3-5 comes next.
        // Otherwise one of the two corner patterns is chosen at random.
        if (DistanceToPlayerX() <= 300.0f) SetAction(3, 5);
        else SetRandomAction(3, 6, 7);
    }
}

void Boss_6World::Pattern3_5() {
    if (m_State == 0) {
        BackAway(*this);
        // No time limit: she keeps backing away until the heroine has come within 120 px.
        if (m_Timer >= 160 && DistanceToPlayerX() <= 120.0f) SetState(1);
        return;
    }
    if (m_State == 2) {
        SetRandomAction(3, 6, 7);
        return;
    }
    // The wind column stands still for all of state 1.
    m_Vx = 0.0f;
    if (m_Timer == 1) {
        Pose(8);
        Aura();
        PlayCoelaVoice(2);
        Effect(m_PrevX, m_PrevY, 300, 160.0f, 1600);
    }
    if (m_Timer == 60) Flash(*this, 233);
    if (m_Timer == 70) {
        Pose(10);
        PlaySeThrottled(SE_ID_SWORD02);
    }
    if (m_Timer == 90) {
        PlaySeThrottled(SE_ID_MAGIC_WIND_SLASH);
        for (int k = 0; k < 40; ++k) {
            // The rows are 40 px apart, from 800 px above her (k 0) to 760 px below (k 39). Each
            // row sends one wind each way, at 32768 and 0.
            const float y = m_PrevY - 800.0f + 40.0f * static_cast<float>(k);
            enemykit::SpawnActive(TYPE_WIND, m_PrevX, y, 1, 5.0f, 32768.0f, 30.0f);
            enemykit::SpawnActive(TYPE_WIND, m_PrevX, y, 1, 5.0f, 0.0f, 30.0f);
        }
    }
    if (m_Timer == 150) Stand(*this);
    // After 330 frames, state 2 picks one of the corner patterns on its next frame.
    if (m_Timer > 329) SetState(2);
}

void Boss_6World::Pattern3_6() { CornerPattern(*this, true); }

void Boss_6World::Pattern3_7() { CornerPattern(*this, false); }

// Kept: nothing binds this pattern, and it only hands over from a state it never reaches.
void Boss_6World::Pattern3_8() {
    if (m_State == 3) SetAction(3, 3);
}
