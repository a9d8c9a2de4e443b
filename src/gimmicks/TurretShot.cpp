#include "framework/draw/SpriteSet.h"
#include "gimmicks/Turrets.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/ObjectMath.h"

namespace {
constexpr int DEFAULT_INTERVAL = 180;
constexpr int MODE_AIMED = 1;
constexpr uint16_t PRIORITY_TURRET = 39767;

// The firing kinds: the bullet's look and, unless aimed, speed 4 at the placed angle.
struct stFiringKind {
    int mode;
    int look;
};
constexpr stFiringKind FIRING_KINDS[] = {{0, 40}, {MODE_AIMED, 36}, {2, 36}, {10, 40}};

const stFiringKind* FiringKind(int mode) {
    for (const stFiringKind& k : FIRING_KINDS)
        if (k.mode == mode) return &k;
    return nullptr;
}

// t mod k == 0 without the one overflowing case (INT_MIN mod -1).
bool IsMultiple(int t, int k) { return k == 1 || k == -1 || t % k == 0; }
}  // namespace

void ShotHoudai::Move() {
    int& start = m_MapInt[1];
    int& interval = m_MapInt[4];
    const int limit = m_MapInt[5];
    if (start != 0) {
        m_Timer = start;
        start = 0;
    }
    if (interval == 0) interval = DEFAULT_INTERVAL;
    // Kept: the count is tested before the volley is added, so a limit of k allows k + 1 volleys.
    if (limit != 0 && m_ShotsFired > limit) return;
    if (!IsMultiple(m_Timer, interval)) return;
    const stFiringKind* kind = FiringKind(m_Mode);
    if (!kind) return;
    float speed = 4.0f, angle = m_ParamB;
    if (kind->mode == MODE_AIMED) {
        if (m_MapInt[2] != 0) speed = static_cast<float>(m_MapInt[2]);
        angle = static_cast<float>(AngleToPlayer(0));
    }
    g_CharacterManager.SpawnEnemyBullet(m_PrevX, m_PrevY - 2.0f, EBMOVE_STRAIGHT, kind->look, speed, angle, 0.0f, 0.0f,
                                        0.0f, 0, 1.0f);
    ++m_ShotsFired;
}

void ShotHoudai::Hit() { UpdateHitBox(); }

void ShotHoudai::Draw() {
    m_DrawAngle = m_Mode == MODE_AIMED ? AngleToPlayer(0) : objmath::TruncToInt(m_ParamB);
    m_AnimFrame = 0;
    DrawSprite(SpriteSetAt(SPR_SHOT_HOUDAI), 0, m_PrevX - g_Camera.m_X, m_PrevY - g_Camera.m_Y, PRIORITY_TURRET,
               m_DrawAngle, 0, 0.0f, 0.0f, 1.0f, 1.0f, stColor(255, m_TintR, m_TintG, m_TintB), 1);
}
