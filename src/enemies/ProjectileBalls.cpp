// The bouncing ball, the splitting water ball, the small snowball, the homing mine-layer and the
// bubble shot.
#include <cmath>
#include <cstdlib>

#include "enemies/ProjectileKit.h"
#include "enemies/ProjectileObjects.h"
#include "framework/sound/SeCooldown.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using namespace projectile;

namespace {
// Draw priority given to every DrawAt call in this file.
constexpr uint16_t PRIORITY_LOW = 38767;
const stColor PLAIN(255, 64, 64, 64);

// The water ball by placement mode: its picture's scale, its radius, and what it splits into
// when it lands (mode -1: nothing, it just ends).
struct stWaterBallRow {
    // scale multiplies the picture, and radius is copied into m_Radius on every Draw, so the hit
    // size follows the mode only from the first draw on.
    float scale, radius;
    int splitMode;
    float splitSpeed, splitRise;
    bool sound;
};
// The rows are indexed by m_Mode 0..3. Large (0) splits into two medium balls (mode 1), medium
// splits into two small ones (mode 2), and small just ends. Index 3 is the rolling ball, which
// Move handles on its own.
const stWaterBallRow WATER_BALL[4] = {
    {6.0f, 50.0f, 1, 5.0f, -11.0f, true},   // large
    {4.0f, 25.0f, 2, 4.0f, -8.0f, true},    // medium
    {2.0f, 10.0f, -1, 0.0f, 0.0f, false},   // small
    {6.5f, 60.0f, -1, 0.0f, 0.0f, false},   // rolling
};
constexpr int WATER_BALL_ROLLING = 3;
}  // namespace

// ---------------------------------------------------------------------------------------------
// The bouncing ball

void EnemyBullet_BoundBall::Move() {
    // On the first frames (timer 0 or 1) the vertical speed is taken from m_ParamA; after that,
    // gravity alone changes it. At frame 600 the ball ends.
    if (m_Timer <= 1) m_Vy = m_ParamA;
    if (m_Timer >= 600) m_Dead = 1;
    // The landing rebounds it with m_Bounce 1.0.
    MoveGravity();
}

void EnemyBullet_BoundBall::Draw() {
    // The same turning direction whichever way it rolls.
    m_DrawAngle = Turned(m_DrawAngle, objmath::TruncToInt(std::fabs(m_Vx) * 200.0f));
    DrawAt(*this, SPR_DOT_75_B7, 0, 0.0f, 0.0f, 0.8f, 0.8f, stColor(240, 84, 54, 54), PRIORITY_LOW, m_DrawAngle);
}

// ---------------------------------------------------------------------------------------------
// The water ball

void EnemyBullet_BallWater::Move() {
    // The rolling ball travels by its angle, may leave the map and takes no damage. It never
    // lands, splits or ends here.
    if (m_Mode == WATER_BALL_ROLLING) {
        m_StayInMap = 0;
        m_Damageable = 0;
        MoveAngle();
        return;
    }
    // Modes outside 0..3 neither move nor end in this method.
    if (m_Mode < 0 || m_Mode > 2) return;
    if (m_Timer <= 1) m_Vy = m_ParamA;
    MoveGravity();
    // The row's sound and split apply only on the frame it lands.
    if (!m_Landed) return;
    const stWaterBallRow& row = WATER_BALL[m_Mode];
    if (row.sound) PlaySeThrottled(SE_ID_BUBBLEBRAKE);
    // The two children fly apart, one each way. For example, a large ball spawns mode 1 at speeds
    // 5 and -5 with rise -11, 20 px above where it landed.
    if (row.splitMode >= 0) {
        for (float speed : {row.splitSpeed, -row.splitSpeed})
            enemykit::SpawnActive(412, m_X, m_Y - 20.0f, row.splitMode, speed, row.splitRise);
    }
    m_Dead = 1;
}

void EnemyBullet_BallWater::Draw() {
    float scale = 1.0f;
    // An out-of-range mode draws at scale 1 and keeps whatever radius it had.
    if (m_Mode >= 0 && m_Mode <= 3) {
        scale = WATER_BALL[m_Mode].scale;
        m_Radius = WATER_BALL[m_Mode].radius;
    }
    // Only the rolling ball turns.
    if (m_Mode == WATER_BALL_ROLLING) m_DrawAngle = FallingAngle(m_DrawAngle, 700);
    DrawAt(*this, SPR_WATER_BALL, 0, 0.0f, 0.0f, scale, scale, PLAIN, PRIORITY_LOW, m_DrawAngle);
    if (m_Mode == WATER_BALL_ROLLING) {
        DrawAt(*this, SPR_DOT_74, 0, 0.0f, 0.0f, 1.5f, 1.5f, stColor(m_Alpha, 80, 56, 56), PRIORITY_LOW, m_DrawAngle);
    }
}

// ---------------------------------------------------------------------------------------------
// The small snowball

void SnowBall_Small::Move() {
    m_AnimFrame = 12;
    m_Scale = 0.3f;
    MoveAngle();
    // m_ParamB serves as its own fall speed, added to y on top of the angle motion. It grows 0.07
    // per frame up to 14, which takes 200 frames from 0.
    m_ParamB += 0.07f;
    if (m_ParamB >= 14.0f) m_ParamB = 14.0f;
    m_Y += m_ParamB;
    if (m_TouchedSolid) m_Dead = 1;
}

void SnowBall_Small::Draw() { DrawImage(SPR_SNOW); }

// ---------------------------------------------------------------------------------------------
// The homing mine-layer

void CoelaTuibiBullet::Move() {
    // It homes for 1200 frames, then flies straight. Every 30 frames it leaves an enemy bullet at
    // its previous position.
    if (m_Timer <= 1200) {
        MoveHoming(150);
    } else {
        MoveAngle();
    }
    if (m_Timer % 30 == 0) {
        g_CharacterManager.SpawnEnemyBullet(m_PrevX, m_PrevY, EBMOVE_STRAIGHT, 46, 0.0f, 0.0f, 0.0f, 480.0f, 0.0f, 0,
                                            1.0f);
    }
    // The fade takes 10 alpha a frame, so from 255 it ends about 26 frames after frame 1500.
    if (m_Timer >= 1500) {
        m_Alpha -= 10;
        if (m_Alpha <= 0) {
            m_Alpha = 0;
            m_Dead = 1;
        }
    }
}

void CoelaTuibiBullet::Draw() {
    m_DrawAngle = FallingAngle(m_DrawAngle, 700);
    DrawAt(*this, SPR_DOT_74, 0, 0.0f, 0.0f, 1.0f, 1.0f, stColor(m_Alpha, 80, 56, 56), PRIORITY_LOW, m_DrawAngle);
}

// ---------------------------------------------------------------------------------------------
// The bubble shot

void BulletBubble::Move() {
    // On touching anything solid it bursts into 10 effects on a 30 px ring at random angles. The
    // switch below still runs in that frame.
    if (m_TouchedSolid) {
        m_Dead = 1;
        for (int i = 0; i < 10; ++i) {
            const int a = enemykit::RandomAngle();
            Effect(m_X + objmath::Cos(a) * 30.0f, m_Y + objmath::Sin(a) * 30.0f, 151, 6.0f, a, 19);
        }
        PlaySeThrottled(SE_ID_BUBBLEBRAKE);
    }
    switch (m_Mode) {
        case 0:
            // In mode 0 the heading comes from m_ParamA. m_ParamB is a phase that steps 600 per
            // frame, against the gravity sign, so the sine adds a wobble of up to 2 px; one cycle
            // of 65536 takes about 109 frames.
            m_DrawAngle = Turned(m_DrawAngle, -200);
            m_Angle = objmath::TruncToInt(m_ParamA);
            MoveAngle();
            m_ParamB -= 600.0f * static_cast<float>(g_GravitySign);
            // Taken back by whole turns, so a long flight keeps the wobble's steps exact.
            m_ParamB = std::fmod(m_ParamB, 65536.0f);
            m_Y += 2.0f * objmath::Sin(objmath::AngleIndex(m_ParamB));
            break;
        case 1: {
            MoveGravity();
            const float* view = g_StageScene.m_View;  // left, right, top, bottom
            // In mode 1, once more than 60 frames have passed and it is within 5 px of a side of
            // the view or above or below it, it stores the angle to the player in m_ParamA and
            // restarts its timer.
            const bool atSide = m_BoxLeft <= view[0] + 5.0f || m_BoxRight >= view[1] - 5.0f;
            const bool outVertically = m_Y < view[2] || m_Y > view[3];
            if ((atSide || outVertically) && m_Timer > 60) {
                m_ParamA = static_cast<float>(AngleToPlayer(0));
                m_Timer = 0;
            }
            break;
        }
        case 2:
            // Modes 2 and 3 are tinted grey; mode 2 flies straight and mode 3 homes.
            SetTint(64, 64, 64);
            MoveAngle();
            break;
        case 3:
            SetTint(64, 64, 64);
            MoveHoming(200);
            break;
        default: break;
    }
}

void BulletBubble::Draw() {
    // The colour comes from the tint fields, which SetTint sets in modes 2 and 3.
    m_DrawAngle = Turned(m_DrawAngle, 100);
    DrawAt(*this, SPR_BUBBLE, 0, 0.0f, 0.0f, 1.2f, 1.2f, stColor(255, m_TintR, m_TintG, m_TintB), PRIORITY_LOW,
           m_DrawAngle);
}
