// The enemy bullet's flight: the move kinds, water, lifetime and the wall test.
#include "stagecore/EnemyBullet.h"

#include <algorithm>
#include <cmath>

#include "enemies/EnemyBulletInternal.h"
#include "enemies/EnemyKit.h"
#include "framework/sound/SeCooldown.h"
#include "player/PlayerBulletInternal.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"

using namespace bullet_detail;
using objmath::Cos;
using objmath::Sin;

namespace {

constexpr float LOB_GRAVITY = 0.14f;
constexpr float LOB_FALL_CAP = 10.0f;  // the aimed and falling parts together
constexpr float LOB_VY_LIMIT = 20.0f;
constexpr float WALL_GRACE = 62.0f;    // beyond the radius, so a shot leaves its shooter's wall
constexpr int UNTIMED_LIFE = 1200;

float StepLength(int angle, float speed) { return std::fabs(Cos(angle) * speed) + std::fabs(Sin(angle) * speed); }

void Sparks(float x, float y) {
    for (int i = 0; i < 5; ++i) {
        const int angle = enemykit::RandomAngle();
        g_CharacterManager.CreateEffect(x, y, 21, 6.0f, angle, 0, 255, 0, 1.0f, 0.0f, 0);
    }
}

}  // namespace

EnemyBullet::~EnemyBullet() = default;

void EnemyBullet::Move() {
    ++m_Timer;
    const float s = m_Vx;
    const int a = m_Angle;
    switch (m_State) {
        case EBMOVE_STRAIGHT:
            m_Y += Sin(a) * s;
            m_X += Cos(a) * s;
            m_Travelled += StepLength(a, s);
            break;
        case EBMOVE_LOB: {
            const float dy = Sin(a) * s, dx = Cos(a) * s;
            m_X += dx;
            m_Y += dy;
            // The aimed part never changes: the lob gains a falling speed toward the floor until
            // the two together pass the cap.
            if (g_GravitySign == 1 && m_Vy + dy <= LOB_FALL_CAP) m_Vy += LOB_GRAVITY;
            if (g_GravitySign == -1 && m_Vy + dy >= -LOB_FALL_CAP) m_Vy -= LOB_GRAVITY;
            m_Vy = std::clamp(m_Vy, -LOB_VY_LIMIT, LOB_VY_LIMIT);
            m_Y += m_Vy;
            m_Travelled += StepLength(a, s);
            break;
        }
        case EBMOVE_ACCEL:
            // This frame still flies at the old speed; the distance counts the new one.
            m_Vx = s + m_MapFloat[0];
            m_Y += Sin(a) * s;
            m_X += Cos(a) * s;
            m_Travelled += StepLength(a, m_Vx);
            break;
        case EBMOVE_CRAWL:
            CrawlMove();
            break;
        case EBMOVE_CURVE:
            m_Y += Sin(a) * s;
            m_X += Cos(a) * s;
            if (m_Timer <= m_MapInt[4] || m_MapInt[4] == 0)
                m_Angle = objmath::TruncToInt(static_cast<float>(a) + m_MapFloat[0]);
            m_Travelled += StepLength(m_Angle, s);
            break;
        default:  // EBMOVE_STILL and every kind without a rule
            break;
    }

    if (m_InWater != 1) return;
    if (m_Look == 47 || m_Look == 48) m_MapFloat[1] += 400.0f;  // bubbles last while in water
    if (m_ElementKind == ELEMENT_FIRE) m_Timer += 30;
    if (m_ElementKind == ELEMENT_THUNDER && !m_Once) {
        m_Once = 1;
        PlaySeThrottled(SE_ID_BIRIBIRI);
        enemykit::SpawnActive(TYPE_WATER_SPARK, m_PrevX, m_PrevY, 0, 0.0f, 0.0f);
    }
    if (m_ElementKind == ELEMENT_ICE && m_Timer >= 15) {
        PlaySeThrottled(SE_ID_FREEZE);
        enemykit::SpawnActive(TYPE_ICE_BULLET, m_PrevX + Cos(a) * 10.0f, m_PrevY, 0, m_Vx,
                              static_cast<float>(m_Angle));
        Release();
    }
}

void EnemyBullet::Hit() {
    m_SpeedFieldDone = 0;
    if (m_Travelled >= m_Radius + WALL_GRACE && !m_NoCollide) CollideObjects();

    if (m_Look == 40 && m_Timer % 3 == 0) {
        const int r1 = objmath::RandomMod(41) - 20;
        const int r2 = objmath::RandomMod(41) - 20;
        const int spread = objmath::RandomMod(2001);
        g_CharacterManager.CreateEffect(m_PrevX + 9.0f + static_cast<float>(r1), m_PrevY + 6.0f + static_cast<float>(r2),
                                        58, 3.0f, m_Angle + 31768 + spread, 0, 255, 0, 1.0f, 0.0f, 0);
    }

    const float life = m_MapFloat[1];
    const float timer = static_cast<float>(m_Timer);
    if (life != 0.0f) {
        // The fading bullet still hurts.
        if (timer >= life - 10.0f) {
            m_FadeAlpha -= 15;
            if (m_FadeAlpha <= 0) Release();
        }
        if (timer >= life) Release();
    } else if (m_Timer >= UNTIMED_LIFE) {
        Release();
    }

    if (g_SlowFrames > 0) {
        m_X += (m_PrevX - m_X) * 0.5f;
        m_Y += (m_PrevY - m_Y) * 0.5f;
    }
    m_PrevX = m_X;
    m_PrevY = m_Y;
}

void EnemyBullet::CollideObjects() {
    const float r = m_Radius;
    const stScreenBox square{m_PrevX - r, m_PrevX + r, m_PrevY - r, m_PrevY + r};
    const float sparkX = m_PrevX + r, sparkY = m_PrevY + r + 2.0f;
    // Kept: the walks go on after the bullet is released, so every solid object it overlaps
    // receives its element and every wall it overlaps shows sparks.
    CharacterManager& cm = g_CharacterManager;
    for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
        cEnemyObjectBase& o = *cm.m_StageObjects[i];
        if (!o.m_SolidBlock || !Overlap(square, ScreenBox(o))) continue;
        o.m_TouchedElement = m_ElementKind;
        Release();
        Sparks(sparkX, sparkY);
    }
    // Tiles that can only be stood on are no walls for bullets.
    shot_detail::ForTilesNear(square.left, square.right, square.upper, square.lower,
                              [&](const cMapHitObjectBase& t) {
                                  if (!t.m_Collides || !Overlap(square, ScreenBox(t))) return;
                                  Sparks(sparkX, sparkY);
                                  Release();
                              });
}
