// The death field and the slow and fast fields.
#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/draw/SpriteSet.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "gimmicks/TrapKit.h"
#include "gimmicks/Traps.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"

using namespace trapkit;
using pickupkit::Effect;

// ---- DeathField -------------------------------------------------------------------------

namespace {
constexpr int KIND_DEATH_FIELD = 38;
constexpr int KIND_GREEN_WIZARD = 31;  // MidoriMahoutukai: the fields pass it by (kept)

// Sixteen sparks at the field where it destroyed something.
void FieldBurst(const cEnemyObjectBase& field) {
    for (int i = 0; i < 8; ++i) {
        const int a = pickupkit::RandomAngle();
        Effect(field.m_PrevX, field.m_PrevY, 25, 7.0f, a);
        const int b = pickupkit::RandomAngle();
        Effect(field.m_PrevX, field.m_PrevY, 36, 12.0f, b);
    }
}
}  // namespace

DeathField::DeathField() {
    m_Kind = KIND_DEATH_FIELD;
    m_Radius = 60.0f;
    m_AlwaysActive = 1;
    m_SolidBlock = 0;
}

std::unique_ptr<cEnemyObjectBase> CreateDeathField() { return std::make_unique<DeathField>(); }

void DeathField::Move() {
    // Kept: a second count on top of the activation pass's, so the start delay runs at double
    // speed.
    ++m_Timer;
    if (m_Timer >= m_MapInt[1]) {
        switch (m_Mode) {
            case KEY_DOWN: m_Y += m_Vx; break;
            case KEY_LEFT: m_X -= m_Vx; break;
            case KEY_RIGHT: m_X += m_Vx; break;
            case KEY_UP: m_Y -= m_Vx; break;
            default: break;
        }
    }
    // Mended: the box stayed where the field was placed, so it killed where it no longer was;
    // it follows the field.
    UpdateHitBox();
}

void DeathField::Hit() {
    const float left = m_BoxLeft, right = m_BoxRight;
    const float top = LowY(m_BoxTop, m_BoxBottom), bottom = HighY(m_BoxTop, m_BoxBottom);
    const auto inside = [&](float x, float y) { return left < x && x < right && top < y && y < bottom; };

    cPlayer& p = pickupkit::Heroine();
    if (inside(p.m_PrevX, p.m_PrevY)) p.TakeDamage(1);

    CharacterManager& cm = g_CharacterManager;
    for (size_t i = 0; i < cm.m_Tiles.size(); ++i) {
        cMapHitObjectBase& t = *cm.m_Tiles[i];
        if (t.m_Removed || !inside(t.m_X, t.m_Y)) continue;
        // What it destroys frees its grid cells, as with the gear: a travelling field would
        // otherwise leave invisible walls along its way (tiles here, solid objects below).
        RemoveTile(t);
        FieldBurst(*this);
    }
    for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
        cEnemyObjectBase& o = *cm.m_StageObjects[i];
        if (o.m_Dead || o.m_Kind == KIND_GREEN_WIZARD || o.m_Kind == KIND_DEATH_FIELD) continue;
        if (!inside(o.m_PrevX, o.m_PrevY)) continue;
        o.m_Dead = 1;
        FreeObjectCell(o);
        FieldBurst(*this);
    }
}

void DeathField::Draw() {
    m_Angle = Turn(m_Angle, 700);
    if (m_Facing != 0) return;
    const float x = static_cast<float>(objmath::TruncToInt(m_PrevX)) - 60.0f - g_Camera.m_X;
    const float y = static_cast<float>(objmath::TruncToInt(m_PrevY)) - 60.0f - g_Camera.m_Y;
    ::DrawImage(SpriteSetAt(SPR_OBJECT), stDrawRect(2580.0f, 0.0f, 120.0f, 120.0f), stDrawRect(x, y, 120.0f, 120.0f),
                PRIORITY_TRAP_BACK, m_Angle, 0.5f, 0.5f, stColor(255, 255, 255, 255), 0);
}

// ---- SpeedField -------------------------------------------------------------------------

namespace {
constexpr int SPEED_FIELD_LIFE = 1200;
constexpr uint16_t PRIORITY_SPEED_FIELD = 38767;

// A position moved back half of this frame's way (slow) or on by half of it (fast).
void Rescale(float& x, float& y, float prevX, float prevY, bool fast) {
    const float f = fast ? -0.5f : 0.5f;
    x += (prevX - x) * f;
    y += (prevY - y) * f;
}

// A shot moved back (slow) or on (fast) along its angle by `share` of its speed.
void Push(float& x, float& y, int angle, float speed, float share, bool fast) {
    const float d = (fast ? share : -share) * speed;
    x += objmath::Cos(angle) * d;
    y += objmath::Sin(angle) * d;
}
}  // namespace

SpeedField::SpeedField() {
    m_Kind = 428;
    m_Radius = 100.0f;
    m_HalfX = m_HalfH = 35.0f;
    m_Hp = m_MaxHp = 999.0f;
    m_HurtsPlayer = 0;
    m_Damageable = 0;
}

std::unique_ptr<cEnemyObjectBase> CreateSpeedField() { return std::make_unique<SpeedField>(); }

void SpeedField::Move() {
    MoveAngle();
    if (m_Timer >= SPEED_FIELD_LIFE) m_Dead = 1;
}

void SpeedField::Hit() {
    const float reach = m_ParamB;
    const bool fast = m_Mode != 0;
    const auto within = [&](float x, float y) { return std::hypot(x - m_PrevX, y - m_PrevY) <= reach; };

    // The heroine once per field: two fields over her both act.
    cPlayer& p = pickupkit::Heroine();
    if (DistanceToPlayer(1) <= reach && !p.m_Returning && (m_Mode == 0 || m_Mode == 1)) {
        Rescale(p.m_X, p.m_Y, p.m_PrevX, p.m_PrevY, fast);
    }

    // Everything else once per frame, whatever the fields over it. The field itself counts
    // among the objects (kept): a slow one drifts at half its speed, a fast one at one and a
    // half.
    CharacterManager& cm = g_CharacterManager;
    for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
        cEnemyObjectBase& o = *cm.m_StageObjects[i];
        if (!o.m_Active || o.m_SpeedFieldDone || !within(o.m_X, o.m_Y)) continue;
        o.m_SpeedFieldDone = 1;
        Rescale(o.m_X, o.m_Y, o.m_PrevX, o.m_PrevY, fast);
    }
    for (auto& b : cm.m_EnemyBullets) {
        if (!b->m_Active || b->m_SpeedFieldDone || !within(b->m_X, b->m_Y)) continue;
        b->m_SpeedFieldDone = 1;
        Push(b->m_X, b->m_Y, b->m_Angle, b->m_Vx, 0.6f, fast);
    }
    for (auto& s : cm.m_PlayerBullets) {
        if (!s->m_Active || s->m_SpeedFieldDone || !within(s->m_X, s->m_Y)) continue;
        s->m_SpeedFieldDone = 1;
        Push(s->m_X, s->m_Y, s->m_Angle, s->m_Speed, 0.5f, fast);
    }
}

void SpeedField::Draw() {
    m_DrawAngle = Turn(m_DrawAngle, -600);
    DrawSprite(SpriteSetAt(SPR_DOT_75_B7), m_Mode + 5, m_PrevX - g_Camera.m_X, m_PrevY - 10.0f - g_Camera.m_Y,
               PRIORITY_SPEED_FIELD, m_DrawAngle, 0, 0.5f, 0.5f, 1.0f, 1.0f, stColor(120, 64, 64, 64), 1);
}
