// The map-name plate. Its whole state machine runs in the draw pass, which runs every frame:
// the alpha moves in the pause too, while m_Timer counts play frames only.
#include "gimmicks/MapName.h"

#include <algorithm>

#include "core/SaveData.h"
#include "framework/draw/SpriteSet.h"
#include "gimmicks/ObjectCreators.h"
#include "sprites/SpriteSetId.h"

namespace {
constexpr uint16_t PRIORITY_PLATE = 33367;
constexpr float TRIGGER_DISTANCE = 120.0f;
constexpr int SHOWN_FRAMES = 200;
constexpr int ALPHA_STEP = 2;

struct stPlateStyle {
    stDrawRect backdropSource, backdrop, banner;
    int nameSet;
    float nameY;
};
const stDrawRect kBannerSource(237.0f, 0.0f, 787.0f, 63.0f);
const stPlateStyle kStyles[2] = {
    {stDrawRect(0.0f, 223.0f, 247.0f, 246.0f), stDrawRect(517.0f, 100.0f, 247.0f, 246.0f),
     stDrawRect(247.0f, 200.0f, 787.0f, 63.0f), SPR_MAP_NAME, 180.0f},
    {stDrawRect(343.0f, 63.0f, 683.0f, 683.0f), stDrawRect(270.0f, -120.0f, 683.0f, 683.0f),
     stDrawRect(247.0f, 226.0f, 787.0f, 63.0f), SPR_SYS_231, 200.0f},
};
}  // namespace

std::unique_ptr<cEnemyObjectBase> CreateMapNameDraw() { return std::make_unique<MapNameDraw>(); }

MapNameDraw::MapNameDraw() {
    m_Kind = 207;
    m_HalfX = m_HalfH = 20.0f;
    m_Alpha = 0;
    m_AlwaysActive = 1;
    m_Frozen = 0;
}

void MapNameDraw::Draw() {
    if (m_State == 0 && DistanceToPlayerX() <= TRIGGER_DISTANCE) {
        m_State = 1;
        m_Timer = 0;
    }
    if (m_State == 1) {
        m_Alpha = std::min(m_Alpha + ALPHA_STEP, 255);
        if (m_Timer >= SHOWN_FRAMES) {
            m_State = 2;
            m_Timer = 0;
        }
    }
    if (m_State == 2) {
        m_Alpha -= ALPHA_STEP;
        if (m_Alpha <= 0) {
            m_Alpha = 0;
            m_Dead = 1;
        }
    }
    m_Angle = (m_Angle + 10) & 0xFFFF;
    const bool second = m_ParamA == 1.0f;
    const stPlateStyle& style = kStyles[second ? 1 : 0];
    const stColor plain(m_Alpha, 255, 255, 255);
    CSpriteSet* set = SpriteSetAt(SPR_MAIN_SET);
    ::DrawImage(set, style.backdropSource, style.backdrop, PRIORITY_PLATE, m_Angle, 0.5f, 0.5f, plain, 0);
    ::DrawImage(set, kBannerSource, style.banner, PRIORITY_PLATE, 0, 0.0f, 0.0f, plain, 0);
    DrawSprite(SpriteSetAt(style.nameSet), m_Mode, 640.0f, style.nameY, PRIORITY_PLATE, 0, 0, 0.5f, 0.5f, 1.0f, 1.0f,
               stColor(m_Alpha, m_TintR, m_TintG, m_TintB), 1);
    // Once the story has reached world 4 the second style's first name reads as its later name.
    const cSaveData& d = g_SaveData;
    if (second && m_Mode == 1 && d.m_WorldReached[d.m_Slot] >= 4) m_Mode = 4;
}
