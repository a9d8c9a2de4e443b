// The checkpoint flag. It saves once, when she comes within reach of its head; after a restart
// from it she stands exactly on its restart point, and it then shows as taken without saving
// again.
#include "gimmicks/Checkpoint.h"

#include <algorithm>
#include <cmath>

#include "framework/draw/SpriteSet.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

using pickupkit::Effect;
using pickupkit::Heroine;

namespace {
constexpr uint16_t PRIORITY_FLAG = 39767;
constexpr float REACH = 60.0f;
constexpr int MESSAGE_DELAY = 10;
// The talk strip's message object.
constexpr int OBJECT_SHORT_MESSAGE_ID = 208;
// The restart point lies this far above the flag's centre.
constexpr float RESTART_RISE = 10.0f;
}  // namespace

std::unique_ptr<cEnemyObjectBase> CreateChuukanPoint() { return std::make_unique<ChuukanPoint>(); }

ChuukanPoint::ChuukanPoint() {
    m_Kind = OBJECT_CHECKPOINT;
    m_Radius = 80.0f;
    m_HalfX = m_HalfH = 80.0f;
    m_Hp = 10.0f;
    m_Facing = 0;
    m_HurtsPlayer = 0;
    m_Damageable = 0;
    m_NoCollide = 1;
    m_BounceAtEdges = 0;
}

void ChuukanPoint::Move() {
    const cPlayer& p = Heroine();
    const float x = m_PrevX, y = m_PrevY;
    if (m_State == 0 && p.m_PrevX == x && p.m_PrevY == y - RESTART_RISE) m_State = 2;
    float d = 9999.0f;
    if (!p.m_Returning) d = std::hypot(p.m_PrevX - x, p.m_PrevY + p.m_HitOffsetY - (y - 20.0f));
    if (d <= REACH && m_State == 0) {
        g_StageScene.SaveCheckpoint(x, y - RESTART_RISE);
        Effect(x, y, 46, 0.0f, 0, 0, 0, 0, 1.0f, 0.0f, 0);
        Effect(x, y, 123, 0.0f, 0, 3, 240, -5, 0.2f, 0.06f, 60);
        m_State = 1;
        m_Timer = m_AnimFrame = m_AnimTimer = 0;
    }
    // World 6 and every stage 7 have talks of their own there.
    if (m_State == 1 && m_Timer == MESSAGE_DELAY && g_WorldNo != 6 && g_StageNo != 7)
        g_CharacterManager.SpawnObject(OBJECT_SHORT_MESSAGE_ID, p.m_PrevX, p.m_PrevY, CHECKPOINT_MESSAGE, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0,
                                       0, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

void ChuukanPoint::Draw() {
    int k = 0;
    if (m_State != 0) {
        // The flag rises over 25 frames and stays up.
        m_AnimTimer = std::min(m_AnimTimer, 25);
        k = m_AnimTimer / 5;
    }
    const float x = m_PrevX - g_Camera.m_X, y = m_PrevY - g_Camera.m_Y;
    ::DrawImage(SpriteSetAt(SPR_OBJECT), stDrawRect(65.0f * static_cast<float>(k), 560.0f, 65.0f, 51.0f),
                stDrawRect(x - 32.0f, y - 30.0f, 65.0f, 51.0f), PRIORITY_FLAG, 0, 0.0f, 0.0f,
                stColor(255, 255, 255, 255), 0);
}
