// The grinding gear and the timed spike floor.
#include <cmath>
#include <memory>

#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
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

namespace {

// The doors and goals a gear passes over without harm.
bool GearSpares(int kind) { return kind == 200 || kind == 202 || kind == 210 || kind == 211 || kind == 213; }

// The crystal sound and thirty sparks where something was ground away.
void GrindBurst(float x, float y) {
    // Fifteen rounds of two sparks, one with int value 4 and one with 0, each at a random angle
    // with speed 8 + 10 * Fraction().
    PlaySeThrottled(SE_ID_CRYSTALBREAK);
    for (int i = 0; i < 15; ++i) {
        for (int intValue : {4, 0}) {
            const float r = pickupkit::Fraction();
            const int angle = pickupkit::RandomAngle();
            Effect(x, y, 57, 8.0f + 10.0f * r, angle, intValue, 255, 0, 1.0f);
        }
    }
}

}  // namespace

// ---- TogeGear ---------------------------------------------------------------------------

TogeGear::TogeGear() {
    m_Kind = 142;
    m_Radius = 30.0f;
    m_HalfX = m_HalfH = 40.0f;
    m_Hp = 1.0f;
    m_HurtsPlayer = 1;
    m_BlocksShots = 1;
    m_SolidBlock = 0;
    m_NoCollide = 1;
    m_StayInMap = 1;
}

std::unique_ptr<cEnemyObjectBase> CreateTogeGear() { return std::make_unique<TogeGear>(); }

// The gear holds still, only refreshing its hit box, until m_Timer reaches m_ParamB; from then on
// it moves along its angle and Draw starts spinning it.
void TogeGear::Move() {
    if (static_cast<float>(m_Timer) >= m_ParamB) {
        MoveAngle();
    } else {
        UpdateHitBox();
    }
}

// Uses the gear's current m_X, m_Y against each object's previous position; a hit is centres no
// farther apart than the two radii, so a 20-radius object is ground within 50 px of the gear's 30.
void TogeGear::Hit() {
    CharacterManager& cm = g_CharacterManager;
    for (size_t i = 0; i < cm.m_StageObjects.size(); ++i) {
        cEnemyObjectBase& o = *cm.m_StageObjects[i];
        // Itself, dead objects and the spared kinds are skipped, so a ground object is not burst
        // again.
        if (&o == this || o.m_Dead || GearSpares(o.m_Kind)) continue;
        if (std::hypot(o.m_PrevX - m_X, o.m_PrevY - m_Y) > o.m_Radius + m_Radius) continue;
        o.m_Dead = 1;
        GrindBurst(o.m_PrevX, o.m_PrevY);
        // The tile shapes are rebuilt only for a solid grid block; any other object leaves them as
        // they are.
        if (o.m_OnGrid == 1 && o.m_SolidBlock) cm.RefreshTileShapes();
        // Mended: the cell under the gear was cleared, which left the ground block's own cell
        // solid (an invisible wall); the block's own cell is freed.
        FreeObjectCell(o);
    }
    for (size_t i = 0; i < cm.m_Tiles.size(); ++i) {
        cMapHitObjectBase& t = *cm.m_Tiles[i];
        // Only tiles still present that collide or act as platforms are ground, within their half
        // size plus the gear's radius.
        if (t.m_Removed || !(t.m_Collides || t.m_Platform)) continue;
        if (std::hypot(t.m_X - m_X, t.m_Y - m_Y) > static_cast<float>(t.m_HalfSize) + m_Radius) continue;
        // Read before RemoveTile so the rebuild follows the tile as it was; a platform-only tile
        // goes without a rebuild.
        const bool solid = t.m_Collides;
        // Mended as above: the tile's own cells are freed.
        RemoveTile(t);
        GrindBurst(t.m_X, t.m_Y);
        if (solid) cm.RefreshTileShapes();
    }
}

void TogeGear::Draw() {
    if (static_cast<float>(m_Timer) >= m_ParamB) m_DrawAngle = Turn(m_DrawAngle, 1200);
    DrawSprite(SpriteSetAt(SPR_TOGE_GEAR), 0, m_PrevX - 20.0f - g_Camera.m_X, m_PrevY - 20.0f - g_Camera.m_Y,
               PRIORITY_TRAP_BACK, m_DrawAngle, 0, 0.5f, 0.5f, 1.0f, 1.0f, stColor(255, m_TintR, m_TintG, m_TintB), 0);
}

// ---- TogeFloor_Time ---------------------------------------------------------------------

namespace {
constexpr int FLOOR_RISE_FRAMES = 9;

enum eFloorPhase : int { PHASE_IN = 0, PHASE_RISING = 1, PHASE_OUT = 2, PHASE_RETRACTING = 3 };

bool Between(float v, float lo, float hi) { return v >= lo && v <= hi; }
}  // namespace

TogeFloor_Time::TogeFloor_Time() {
    m_Kind = 122;
    m_Radius = 20.0f;
    m_HalfX = m_HalfH = 20.0f;
    m_Hp = 3.0f;
    m_FixedBox = 1;
    m_SolidBlock = 0;
    m_HurtsPlayer = 0;
    m_OnGrid = 1;
    m_AlwaysActive = 1;
}

std::unique_ptr<cEnemyObjectBase> CreateTogeFloor_Time() { return std::make_unique<TogeFloor_Time>(); }

// The cycle is in for m_ParamA frames, rising for 9, out for m_ParamB, retracting for 9, then in
// again; each change resets m_MapInt[4] and m_AnimTimer.
void TogeFloor_Time::Move() {
    int& counter = m_MapInt[4];
    ++counter;
    // With both times 0 the spikes stay out for good, and the counter is held at -1.
    if (m_ParamA == 0.0f && m_ParamB == 0.0f) {
        m_Phase = PHASE_OUT;
        counter = -1;
        return;
    }
    int next = -1;
    switch (m_Phase) {
        case PHASE_IN:
            if (static_cast<float>(counter) >= m_ParamA) {
                Effect(m_PrevX, m_PrevY, 123, 0.0f, 0, 3, 200, -5, 0.1f, 0.06f, 40);
                next = PHASE_RISING;
            }
            break;
        case PHASE_RISING:
            if (counter >= FLOOR_RISE_FRAMES) next = PHASE_OUT;
            break;
        case PHASE_OUT:
            if (static_cast<float>(counter) >= m_ParamB) next = PHASE_RETRACTING;
            break;
        default:
            if (counter >= FLOOR_RISE_FRAMES) next = PHASE_IN;
            break;
    }
    if (next < 0) return;
    m_Phase = next;
    counter = 0;
    m_AnimTimer = 0;
}

// Hurts only while fully out. The heroine's edge facing the spikes must fall in a 10 px band 30 to
// 40 px in from the box side the facing names, with 3 px of slack on the crossing edges; for up,
// her bottom lies between top + 30 and top + 40. Any other facing never hurts.
void TogeFloor_Time::Hit() {
    if (m_Phase != PHASE_OUT) return;
    cPlayer& p = pickupkit::Heroine();
    const float T = p.m_Box.m_Top, L = p.m_Box.m_Left, R = p.m_Box.m_Right, B = p.m_Box.m_Bottom;
    const float top = m_BoxTop, left = m_BoxLeft, right = m_BoxRight, bottom = m_BoxBottom;
    bool touches = false;
    switch (m_Mode) {
        case KEY_DOWN: touches = right >= L + 3.0f && R - 3.0f >= left && Between(T, bottom - 40.0f, bottom - 30.0f); break;
        case KEY_LEFT: touches = Between(R, left + 30.0f, left + 40.0f) && B >= top && bottom >= T; break;
        case KEY_RIGHT: touches = Between(L, right - 40.0f, right - 30.0f) && B >= top && bottom >= T; break;
        case KEY_UP: touches = right >= L + 3.0f && R - 3.0f >= left && Between(B, top + 30.0f, top + 40.0f); break;
        default: break;
    }
    if (touches) p.TakeDamage(1);
}

void TogeFloor_Time::Draw() {
    const int counter = m_MapInt[4];
    // Out, and any phase outside the four, shows frame 3; retracting uses 3 - counter / 3, so
    // counter 0-8 steps 3, 2, 1.
    int frame = 3;
    if (m_Phase == PHASE_IN) frame = 0;
    if (m_Phase == PHASE_RISING) frame = counter / 3;
    if (m_Phase == PHASE_RETRACTING) frame = 3 - counter / 3;
    float dx = 0.0f, dy = 0.0f;
    int angle = 0;
    switch (m_Mode) {
        case KEY_DOWN:
            // Angles on a 65536-per-turn scale: down is a half turn, left three quarters, right a
            // quarter.
            angle = 32768;
            dy = -20.0f;
            break;
        case KEY_LEFT:
            angle = 49152;
            dx = 10.0f;
            dy = -9.0f;
            break;
        case KEY_RIGHT:
            angle = 16384;
            dx = -10.0f;
            dy = -9.0f;
            break;
        default: {
            // Up (and an unset facing): the picture rides higher the further the last draw
            // showed the spikes out.
            constexpr float LIFT[4] = {0.0f, -8.0f, -11.0f, -17.0f};
            // m_ShownFrame holds the previous draw's frame, so the lift trails the picture by one
            // draw; frame 0 keeps dy at 0.
            if (m_ShownFrame >= 1 && m_ShownFrame <= 3) dy = LIFT[m_ShownFrame];
            break;
        }
    }
    DrawSprite(SpriteSetAt(SPR_TOGE_FLOOR_TIME), frame, m_PrevX - 20.0f + dx - g_Camera.m_X,
               m_PrevY + 20.0f + dy - g_Camera.m_Y, PRIORITY_TRAP, angle, 0, 0.5f, 0.5f, 1.0f, 1.0f,
               stColor(255, m_TintR, m_TintG, m_TintB), 0);
    m_ShownFrame = frame;
}
