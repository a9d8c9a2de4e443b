// The portal zone (id 93) and what all the zones share.
#include "enemies/EnemyZone.h"

#include <cstdint>
#include <memory>

#include "enemies/EnemyZoneKit.h"
#include "enemies/ObjectCreators.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "sprites/EffectKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"

namespace zonekit {

//                                      kind facing radius half      hp  exp coins hurts dmg plat stomp box magic
const enemykit::stEnemyRow ROW_PORTAL = {81, 0, 20.0f, 20.0f, 20.0f, 10.0f, 1, 5, 0, 1, 0, 1, 0, 0};
// The out-screen and ring zones share identical rows; only the special director differs, with exp
// 5, no coins and no damage.
const enemykit::stEnemyRow ROW_OUT_SCREEN = {82, 0, 20.0f, 20.0f, 20.0f, 50.0f, 1, 6, 0, 1, 0, 1, 0, 0};
const enemykit::stEnemyRow ROW_RANDOM = {82, 0, 20.0f, 20.0f, 20.0f, 50.0f, 1, 6, 0, 1, 0, 1, 0, 0};
const enemykit::stEnemyRow ROW_SPECIAL = {82, 0, 20.0f, 20.0f, 20.0f, 50.0f, 5, 0, 0, 0, 0, 1, 0, 0};

// Coin kind 1 goes into the second drop slot. Every zone starts with no collision, not solid and
// not riding the scroll.
void ApplyZoneRow(cEnemyObjectBase& o, const enemykit::stEnemyRow& row, int coins1) {
    enemykit::ApplyRow(o, row);
    o.m_DropCoins[1] = coins1;
    o.m_AnimTimer = 0;
    o.m_NoCollide = 1;
    o.m_SolidBlock = 0;
    o.m_MovesWithScroll = 0;
}

bool Awake(cEnemyObjectBase& o, float mx, float my) {
    // Cleared every frame, so the zone is never brought back after it is destroyed.
    o.m_Respawns = 0;
    if (InWindow(o, mx, my)) return true;
    // The timer restarts outside the window, so the interval counts again from entering it.
    o.m_Timer = 0;
    return false;
}

bool InWindow(const cEnemyObjectBase& o, float mx, float my) {
    const float cx = g_Camera.m_X, cy = g_Camera.m_Y;
    const float x = o.m_PrevX, y = o.m_PrevY, h = o.m_HalfH;
    // For example, with mx 230 the x range runs from 230 px left of the view to 230 px past its
    // right edge; y also widens by the half height.
    return cx - mx <= x && x <= cx + VIEW_WIDTH + mx && cy - h - my <= y && y <= cy + VIEW_HEIGHT + my + h;
}

void SpendFirstDelay(cEnemyObjectBase& o) {
    if (o.m_MapFloat[2] == 0.0f) return;
    // The sum is made in 64 bits and clamped to an int, then D is zeroed so it counts once. With I
    // 120 and D 60, the first creation comes 60 frames after entering.
    o.m_Timer = objmath::ClampToInt(int64_t{o.m_Timer} + objmath::TruncToInt(o.m_MapFloat[2]));
    o.m_MapFloat[2] = 0.0f;
}

bool WarningDue(const cEnemyObjectBase& o, float lead) {
    // Exact equality, so the warning fires only on the single frame the timer equals I - lead.
    return static_cast<float>(o.m_Timer) == Interval(o) - lead;
}

bool CreationDue(const cEnemyObjectBase& o, int created) {
    const float limit = o.m_MapFloat[3];
    // A limit between 0 and 1, or a negative one, never creates.
    const bool belowLimit = limit == 0.0f || (limit >= 1.0f && static_cast<float>(created) < limit);
    return belowLimit && static_cast<float>(o.m_Timer) >= Interval(o);
}

void ApplyEdgeVariant(cEnemyObjectBase& o) {
    const float v = Variant(o);
    if (v == 0.0f || v == 2.0f) {
        // Always true for the ring zone, whose own window is this one.
        if (!InWindow(o, 260.0f, 260.0f)) return;
        if (v == 0.0f) {
            o.MoveWithScroll();
        } else {
            // While the camera is locked, the zone moves by the horizontal part of the route's
            // step; otherwise it moves by the camera's x step. Only x changes, so the box is
            // rebuilt.
            o.m_X += g_Camera.m_Locked ? objmath::Cos(g_ScrollRoute.m_Angle) * g_ScrollRoute.m_Speed
                                       : g_Camera.m_StepX;
            o.UpdateHitBox();
        }
        o.m_Damageable = 0;
    } else if (v == 1.0f) {
        o.m_MovesWithScroll = 0;
        o.m_Damageable = 1;
    } else if (v == 3.0f) {
        o.m_MovesWithScroll = 0;
    }
}

bool EdgeZoneDue(cEnemyObjectBase& o, int& created, float marginX, float marginY) {
    if (!Awake(o, marginX, marginY)) return false;
    ApplyEdgeVariant(o);
    SpendFirstDelay(o);
    // The ring effect shows only for variant 1, even though the warning comes for every variant.
    if (WarningDue(o, 30.0f) && Variant(o) == 1.0f) Effect(EFF_RING_EXPAND, o.m_PrevX, o.m_PrevY);
    if (!CreationDue(o, created)) return false;
    o.m_Timer = 0;
    ++created;
    return true;
}

void Effect(int kind, float x, float y) {
    g_CharacterManager.CreateEffect(x, y, kind, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
}

void SpawnHandedOn(const cEnemyObjectBase& zone, float x, float y, int mode, float paramA) {
    // The id to make is the truncated m_MapFloat[0].
    const int id = objmath::TruncToInt(zone.m_MapFloat[0]);
    g_CharacterManager.SpawnObject(id, x, y, mode, zone.m_Vx, paramA, zone.m_ParamB, zone.m_MapInt[4], 0,
                                   zone.m_MapInt[6], zone.m_MapInt[1], zone.m_MapInt[2], 0, 0.0f, 0.0f, 0.0f, 0.0f,
                                   1.0f);
}

}  // namespace zonekit

namespace {
constexpr uint16_t PRIORITY_PORTAL = 40267;
constexpr float PORTAL_WARNING = 50.0f;
// The portal's sprite set holds frames 0-9: closed 0 and opening 1-4 (variant 1), closed 5 and
// opening 6-9 (variant 2).
constexpr int PORTAL_FRAMES = 10;
}  // namespace

// The portal drops coin kind 2.
CreateEnemyZone::CreateEnemyZone() { zonekit::ApplyZoneRow(*this, zonekit::ROW_PORTAL, 2); }

std::unique_ptr<cEnemyObjectBase> CreateCreateEnemyZone() { return std::make_unique<CreateEnemyZone>(); }

void CreateEnemyZone::Move() {
    using namespace zonekit;
    if (!Awake(*this, 230.0f, 230.0f)) return;

    const float v = Variant(*this);
    if (v == 0.0f) {
        // Kept: at the window's outer 10 px a hidden zone still has the creator's damage flag.
        if (InWindow(*this, 220.0f, 220.0f)) {
            MoveWithScroll();
            m_Damageable = 0;
        }
    } else {
        m_MovesWithScroll = 0;
        if (v >= 2.0f) {
            // Shots stop on it without harming it.
            m_BlocksShots = 1;
            m_Damageable = 0;
        } else {
            m_Damageable = 1;
        }
    }

    SpendFirstDelay(*this);

    const float x = m_PrevX, y = m_PrevY;
    // If the interval is 50 or less, this holds every frame: the tint and the opening flag stay
    // set, and variant 1 shows the ring each frame.
    if (WarningDue(*this, PORTAL_WARNING) || Interval(*this) <= PORTAL_WARNING) {
        SetTint(128, 128, 128);
        if (v == 1.0f) Effect(EFF_RING_EXPAND, x, y);
        // m_Facing serves as the opening flag: 1 from the warning until the creation, and Draw
        // animates only while it is set.
        if (m_Facing == 0) {
            m_Facing = 1;
            m_AnimFrame = 0;
            m_AnimTimer = 0;
        }
    }

    // Creation restarts the cycle: the counter rises, and the timer, anim timer and opening flag
    // reset.
    if (!CreationDue(*this, m_Created)) return;
    if (v == 1.0f) {
        Effect(EFF_SPIN_RING_SMALL, x, y);
        PlaySeThrottled(SE_ID_PUNI);
    }
    ++m_Created;
    m_AnimTimer = 0;
    m_Facing = 0;
    m_Timer = 0;
    // Exactly 65536 (one full turn, never an angle a placement means) aims at the heroine.
    const float angle = m_ParamA == 65536.0f ? static_cast<float>(AngleToPlayer(0)) : m_ParamA;
    // The object gets the portal's own mode and position.
    SpawnHandedOn(*this, x, y, m_Mode, angle);
}

void CreateEnemyZone::Draw() {
    const float v = zonekit::Variant(*this);
    // The negated test also rejects NaN; variant 0 draws nothing.
    if (!(v >= 1.0f)) return;
    m_Scale = 1.0f;
    const bool mirrored =
        m_ParamA == 0.0f ? m_Vx > 0.0f : objmath::Cos(objmath::AngleIndex(m_ParamA)) * m_Vx > 0.0f;
    int frame = m_AnimFrame;
    if (m_Facing) {
        // Moves one frame on once the anim timer passes 5, then restarts that timer.
        if (m_AnimTimer > 5) {
            ++frame;
            m_AnimTimer = 0;
        }
        // While opening, variant 1 loops frames 1-4 and variant 2 loops 6-9.
        if (v == 1.0f && frame > 4) frame = 1;
        if (v == 2.0f && frame > 9) frame = 6;
    } else {
        // While closed, variants 1 and 2 show their closed frame.
        if (v == 1.0f) frame = 0;
        if (v == 2.0f) frame = 5;
    }
    // The other variants advance without a wrap: kept inside the set.
    if (frame < 0 || frame >= PORTAL_FRAMES) frame = 0;
    m_AnimFrame = static_cast<int16_t>(frame);
    // The sprite is drawn 10 px below the zone's position.
    const float x = m_PrevX - g_Camera.m_X, y = m_PrevY - g_Camera.m_Y + 10.0f;
    ::DrawSprite(SpriteSetAt(SPR_CREATE_ENEMY_ZONE), frame, x, y, PRIORITY_PORTAL, 0, mirrored ? 1 : 0, 0.5f, 0.5f,
                 1.0f, 1.0f, stColor(255, m_TintR, m_TintG, m_TintB), 1);
}
