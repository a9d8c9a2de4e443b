// The conveyor belt: a solid block whose rider is pushed at its speed. The push is set afresh
// on every frame she stands on it and the heroine lets it die away once she is off.
#include <algorithm>
#include <cstdlib>

#include "gimmicks/Floors.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"

namespace {
constexpr uint16_t PRIORITY_BELT = 40267;
constexpr int FRAMES_PER_LOOP = 4;
}  // namespace

std::unique_ptr<cEnemyObjectBase> CreateBeltConvear() { return std::make_unique<BeltConvear>(); }

BeltConvear::BeltConvear() {
    m_Kind = 76;
    m_Hp = 100.0f;
    m_SolidBlock = 1;
    m_OnGrid = 1;
}

void BeltConvear::Move() {
    cPlayer& p = pickupkit::Heroine();
    // Against a wall she stays where the wall holds her.
    if (m_Riding && !p.m_WallContact) p.m_PushX = m_Vx;
    UpdateHitBox();
}

void BeltConvear::Hit() {
    cPlayer& p = pickupkit::Heroine();
    m_Riding = floorkit::FeetOnTop(p, *this, false) ? 1 : 0;
    if (m_Riding) p.m_OnConveyor = 1;
}

void BeltConvear::Draw() {
    // Faster belts turn faster: a picture lasts 10 - speed draws, at least one.
    const int speed = std::abs(std::clamp(objmath::TruncToInt(m_Vx), -100, 100));
    const int perFrame = std::max(1, 10 - speed);
    if (m_AnimTimer >= FRAMES_PER_LOOP * perFrame) m_AnimTimer = 0;
    const int frame = m_AnimTimer / perFrame;
    floorkit::DrawObjectCell(*this, 120.0f + 40.0f * static_cast<float>(frame), 440.0f, PRIORITY_BELT, 0,
                             m_Vx >= 0.0f ? 1 : 0);
}
