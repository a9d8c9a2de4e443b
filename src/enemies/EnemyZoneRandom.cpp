// The ring zone (id 95): each release puts eight objects on a circle of 120 px just beyond
// the view's right edge, at the zone's height.
#include <cstdint>
#include <memory>

#include "enemies/EnemyZone.h"
#include "enemies/EnemyZoneKit.h"
#include "enemies/ObjectCreators.h"
#include "framework/draw/SpriteSet.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageScene.h"

namespace {
constexpr uint16_t PRIORITY_RING_ZONE = 39767;
constexpr float RING_RADIUS = 120.0f;
}  // namespace

CreateEnemyZone_Random::CreateEnemyZone_Random() { zonekit::ApplyZoneRow(*this, zonekit::ROW_RANDOM, 2); }

std::unique_ptr<cEnemyObjectBase> CreateCreateEnemyZone_Random() { return std::make_unique<CreateEnemyZone_Random>(); }

void CreateEnemyZone_Random::Move() {
    using namespace zonekit;
    if (!EdgeZoneDue(*this, m_Created, 260.0f, 260.0f)) return;
    // Kept: any mode but 0 counts the release and makes nothing.
    if (m_Mode != 0) return;
    const float zy = m_PrevY;
    m_RingY = zy;
    const float centreX = g_StageScene.m_View[1] + RING_RADIUS;
    for (int a = 0; a < 65536; a += 8192) {
        SpawnHandedOn(*this, centreX + RING_RADIUS * objmath::Cos(a), zy + RING_RADIUS * objmath::Sin(a), 0,
                      m_ParamA);
    }
}

void CreateEnemyZone_Random::Draw() {
    if (zonekit::Variant(*this) != 1.0f) return;
    const bool mirrored = objmath::Cos(objmath::AngleIndex(m_ParamA)) * m_Vx > 0.0f;
    ::DrawSprite(SpriteSetAt(SPR_CREATE_ENEMY_ZONE), m_AnimFrame, m_PrevX - g_Camera.m_X, m_PrevY - g_Camera.m_Y,
                 PRIORITY_RING_ZONE, 0, mirrored ? 1 : 0, 0.5f, 0.5f, m_Scale, m_Scale,
                 stColor(255, m_TintR, m_TintG, m_TintB), 1);
}
