// The movement patterns of the map-object base and the distance and angle to the heroine.
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyObjectBase.h"
#include "stagecore/MapTile.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using objmath::AngleIndex;
using objmath::Cos;
using objmath::Sin;

namespace {
// An object of this kind that is active draws enemies' aim away from the heroine: LastDecoy,
// MoveHoming, IsPlayerLeft and AngleToPlayer all look for it.
constexpr int DECOY_KIND = 500;

// The last active decoy of the stage list, or null.
const cEnemyObjectBase* LastDecoy() {
    // The whole list is walked and each match overwrites the last one, so with several active
    // decoys the one latest in m_StageObjects wins.
    const cEnemyObjectBase* found = nullptr;
    for (const auto& o : g_CharacterManager.m_StageObjects) {
        if (o->m_Active && o->m_Kind == DECOY_KIND) found = o.get();
    }
    return found;
}

// A decoy point at exactly (0, 0) counts as unset, and the distance helpers then measure to the
// heroine.
bool DecoyPointSet(const cPlayerBase& p) { return p.m_DecoyX != 0.0f || p.m_DecoyY != 0.0f; }

// One step along a float angle.
void StepAlong(cEnemyObjectBase& o, float angle, float speed) {
    // AngleIndex truncates and keeps the low 16 bits, so an angle of 70000.7 steps along index
    // 4464, the same as 70000 - 65536.
    const int a = AngleIndex(angle);
    o.m_X += Cos(a) * speed;
    o.m_Y += Sin(a) * speed;
}
}  // namespace

void cEnemyObjectBase::MoveLinearX() {
    m_X += m_Vx;
    UpdateHitBox();
}

void cEnemyObjectBase::MoveGravity() {
    m_X += m_Vx;
    // Adds 0.3 a frame toward the current gravity sign (worked in double, then narrowed) and caps
    // the speed at m_Terminal in that direction; with m_Terminal 8 and normal gravity, m_Vy 7.9
    // becomes 8.2 and is cut back to 8.
    m_Vy = static_cast<float>(m_Vy + 0.3 * g_GravitySign);
    if (g_GravitySign == 1 && m_Vy > m_Terminal) m_Vy = m_Terminal;
    if (g_GravitySign == -1 && m_Vy < -m_Terminal) m_Vy = -m_Terminal;
    m_Y += m_Vy;
    UpdateHitBox();
}

void cEnemyObjectBase::MoveFall() {
    // Kept: the cap compares without the gravity sign, so a reversed fall is never capped.
    if (m_Terminal > m_Vy) m_Vy += static_cast<float>(g_GravitySign) * m_Accel;
    m_Y += m_Vy;
    UpdateHitBox();
}

void cEnemyObjectBase::MoveFriction() {
    // Friction and gravity both test the vertical speed from before this frame's gravity, so
    // friction acts only while that speed is above -0.2.
    const float vyAtEntry = m_Vy;
    if (m_Vy > -0.2f) {
        if (m_Vx > 0.0f) m_Vx -= 0.2f;
        if (m_Vx < 0.0f) m_Vx += 0.2f;
        // A leftover speed within ±0.2 would flip sign every frame, so it snaps to zero; for
        // example 0.3 becomes 0.1, then 0.
        if (m_Vx >= -0.2f && m_Vx <= 0.2f) m_Vx = 0.0f;
    }
    if (m_Terminal > vyAtEntry) m_Vy += static_cast<float>(g_GravitySign) * m_Accel;
    m_X += m_Vx;
    m_Y += m_Vy;
    UpdateHitBox();
}

void cEnemyObjectBase::FallFrozen() {
    const float g = static_cast<float>(g_GravitySign);
    // Any speed against gravity is dropped first, then 0.1 a frame is added toward gravity with no
    // cap; m_Vy -3 under normal gravity becomes 0.1.
    if (g * m_Vy <= 0.0f) m_Vy = 0.0f;
    m_Vy += 0.1f * g;
    m_Y += m_Vy;
}

void cEnemyObjectBase::PatrolX(float accel) {
    // Phase 0 speeds up leftward, phase 1 rightward, and phase 2 waits until m_Timer reaches
    // m_MapInt[4] before speeding up the other way. SpawnObject fills the top speed m_MapInt[1]
    // from int0, the phase from int2 and the wait from int13.
    const float top = static_cast<float>(m_MapInt[1]);
    int& phase = m_MapInt[3];
    switch (phase) {
        case 0:
            m_Vx -= 0.1f * accel;
            if (m_Vx <= -top) {
                m_Vx = -top;
                phase = 2;
                m_Timer = 0;
            }
            // Leaving the map's left edge reverses the patrol at once, overriding the top-speed
            // switch just above. The speed is not reset, so the patrol slows from its current
            // value.
            if (m_BoxLeft < 0.0f) {
                phase = 1;
                m_Timer = 0;
            }
            break;
        case 1:
            m_Vx += 0.1f * accel;
            if (m_Vx >= top) {
                m_Vx = top;
                phase = 2;
                m_Timer = 0;
            }
            if (m_BoxRight > static_cast<float>(g_MapWidthPx)) {
                phase = 0;
                m_Timer = 0;
            }
            break;
        case 2:
            if (m_Timer >= m_MapInt[4]) {
                phase = m_Vx < 0.0f ? 1 : 0;
                m_Timer = 0;
            }
            break;
        default: break;
    }
    // The signed speed is applied along the heading m_ParamA, so a patrol can run along any angle,
    // not only sideways.
    StepAlong(*this, m_ParamA, m_Vx);
    UpdateHitBox();
}

void cEnemyObjectBase::PatrolY(float accel) {
    // This patrol has the same three phases as PatrolX, but the phase is kept in m_Mode, motion is
    // straight vertical, and there is no edge check. Phase 0 speeds up toward negative y.
    const float top = static_cast<float>(m_MapInt[1]);
    switch (m_Mode) {
        case 0:
            m_Vy -= 0.1f * accel;
            if (m_Vy <= -top) {
                m_Vy = -top;
                m_Mode = 2;
                m_Timer = 0;
            }
            break;
        case 1:
            m_Vy += 0.1f * accel;
            if (m_Vy >= top) {
                m_Vy = top;
                m_Mode = 2;
                m_Timer = 0;
            }
            break;
        case 2:
            if (m_Timer >= m_MapInt[4]) {
                m_Mode = m_Vy < 0.0f ? 1 : 0;
                m_Timer = 0;
            }
            break;
        default: break;
    }
    m_Y += m_Vy;
    UpdateHitBox();
}

void cEnemyObjectBase::MoveWalk(float hopSpeed) {
    // A hop starts only at rest: zero vertical speed, no ceiling contact and m_Landed 1. Otherwise
    // m_Accel is added up to m_Terminal, ignoring the gravity sign.
    if (m_Vy == 0.0f && !m_HitCeiling && m_Landed == 1) {
        m_Vy = -hopSpeed;
    } else if (m_Terminal > m_Vy) {
        m_Vy += m_Accel;
    }
    // Mode 0 moves by +m_Vx and mode 1 by -m_Vx; any other mode walks in place.
    if (m_Mode == 0) m_X += m_Vx;
    if (m_Mode == 1) m_X -= m_Vx;
    m_Y += m_Vy;
    UpdateHitBox();
}

void cEnemyObjectBase::MoveAlongSlope() {
    m_X += m_Vx;
    // The vertical step uses |m_Vx|, so the object follows the slope angle m_Angle whichever way
    // it walks.
    m_Y += std::fabs(m_Vx) * Sin(m_Angle);
    UpdateHitBox();
}

void cEnemyObjectBase::MoveAngle() {
    const int a = AngleIndex(m_ParamA);
    m_X += Cos(a) * m_Vx;
    m_Y += Sin(a) * m_Vx;
    // m_Vy is written only for objects with m_UsesPlatforms; the others keep their old m_Vy.
    if (m_UsesPlatforms) m_Vy = Sin(a) * m_Vx;
    UpdateHitBox();
}

void cEnemyObjectBase::MoveSpin(int turnStep) {
    StepAlong(*this, m_ParamA, m_Vx);
    // The heading turns by turnStep after each step, so a constant step traces a circle. m_ParamA
    // is never wrapped here; AngleIndex masks it when it is read.
    m_ParamA += static_cast<float>(turnStep);
    UpdateHitBox();
}

void cEnemyObjectBase::MoveHoming(int turnStep) {
    int target = 0;
    bool found = false;
    for (const auto& o : g_CharacterManager.m_StageObjects) {
        if (o->m_Active && o->m_Kind == DECOY_KIND) {
            // The target is the last active decoy in list order, or else the heroine's current
            // position (m_X, not m_PrevX).
            target = GetAngleF(o->m_X - m_X, o->m_Y - m_Y);
            found = true;
        }
    }
    if (!found) {
        const cPlayerBase& p = PlayerBase();
        target = GetAngleF(p.m_X - m_X, p.m_Y - m_Y);
    }
    const float t = static_cast<float>(target);
    float c = m_ParamA;
    // Brings the heading within half a turn of the target so it turns the short way. A heading of
    // 60000 with a target of 1000 becomes -5536, which is below 1000, so it turns upward. The
    // unwrapped value is what gets stored.
    if (c - t > 32768.0f) {
        c -= 65536.0f;
    } else if (t - c > 32768.0f) {
        c += 65536.0f;
    }
    // At equality it turns away, so the heading swings around the target.
    if (c >= t) {
        c -= static_cast<float>(turnStep);
    } else {
        c += static_cast<float>(turnStep);
    }
    m_ParamA = c;
    StepAlong(*this, c, m_Vx);
    UpdateHitBox();
}

void cEnemyObjectBase::MoveBounceInView() {
    {
        // Steps along m_ParamA first and keeps the vertical part in m_Vy. The heading is then
        // moved toward [0, 65536) by one turn per frame; -16384 becomes 49152.
        const int a = AngleIndex(m_ParamA);
        m_X += Cos(a) * m_Vx;
        m_Vy = Sin(a) * m_Vx;
        m_Y += m_Vy;
    }
    if (m_ParamA <= -65536.0f) {
        m_ParamA = m_ParamA + 65536.0f;
    } else if (m_ParamA >= 65536.0f) {
        m_ParamA = m_ParamA - 65536.0f;
    } else if (m_ParamA < 0.0f) {
        m_ParamA = m_ParamA + 65536.0f;
    }
    if (m_StayInMap) {
        const float* view = g_StageScene.m_View;  // left, right, top, bottom
        const int mode = g_Camera.m_ScrollMode;
        auto dx = [this] { return Cos(AngleIndex(m_ParamA)) * m_Vx; };
        auto dy = [this] { return Sin(AngleIndex(m_ParamA)) * m_Vx; };
        auto mirrorVertical = [this] {
            m_Y = m_PrevY;
            // Mirrors across the horizontal axis: angle a becomes 65536 - a, so 16384 (toward
            // positive y) becomes 49152.
            if (m_ParamA > 0.0f) m_ParamA = 65536.0f - m_ParamA;
        };
        // Scroll modes 0 to 2 bounce off the top and bottom, and modes 0, 1 and 3 off the left and
        // right. The tests use the current heading, so only a step heading outward is reflected,
        // and the previous coordinate on that axis is restored.
        if (mode == 0 || mode == 1 || mode == 2) {
            if (view[2] > m_BoxTop && dy() < 0.0f) mirrorVertical();
            if (m_BoxBottom > view[3] && dy() > 0.0f) mirrorVertical();
        }
        if (mode == 0 || mode == 1 || mode == 3) {
            if (view[0] >= m_BoxLeft && dx() < 0.0f) {
                m_X = m_PrevX;
                // Mirrors across the vertical axis: a becomes 32768 - a, so 8192 becomes 24576.
                if (m_ParamA > 0.0f) m_ParamA = 32768.0f - m_ParamA;
            }
            if (m_BoxRight >= view[1] && dx() > 0.0f) {
                m_X = m_PrevX;
                // A heading of 0 (rightward) at the right edge becomes -32768, which the next
                // frame's wrap turns into 32768.
                m_ParamA = m_ParamA > 0.0f ? 32768.0f - m_ParamA : -32768.0f;
            }
        }
    }
    UpdateHitBox();
}

void cEnemyObjectBase::MoveWithScroll() {
    if (g_Camera.m_Locked) {
        // While the camera is locked, the object follows the auto-scroll route's angle and speed;
        // otherwise it copies the camera's step for this frame, so it keeps its place on screen.
        m_X += Cos(g_ScrollRoute.m_Angle) * g_ScrollRoute.m_Speed;
        m_Y += Sin(g_ScrollRoute.m_Angle) * g_ScrollRoute.m_Speed;
    } else {
        m_X += g_Camera.m_StepX;
        m_Y += g_Camera.m_StepY;
    }
    UpdateHitBox();
}

void cEnemyObjectBase::MoveToward(float screenX, float screenY, float speed) {
    // The target arrives in screen coordinates and is turned into map coordinates by adding the
    // camera position. The angle is taken from the previous position, and the step is also left in
    // m_Vx and m_Vy.
    const float tx = screenX + g_Camera.m_X, ty = screenY + g_Camera.m_Y;
    m_Angle = GetAngleF(tx - m_PrevX, ty - m_PrevY);
    const float sx = Cos(m_Angle) * speed, sy = Sin(m_Angle) * speed;
    // Kept: the signed step is compared, so a step left or up is taken even past the target.
    if (std::fabs(m_PrevX - tx) >= sx) m_X += sx;
    if (std::fabs(m_PrevY - ty) >= sy) m_Y += sy;
    m_Vx = sx;
    m_Vy = sy;
    UpdateHitBox();
}

namespace {
// Direction codes of the crawl: 0 and 2 down, 4 left, 6 right, 8 up.
struct stCrawlTurn {
    // These are the direction to take when the step was blocked and when nothing at all was
    // touched.
    int blocked, free;
};
// Sense 0 turns a blocked down crawl to 6, left to 2, right to 8 and up to 4, and a free step
// turns the other way, except that direction 0 keeps falling. Sense 1 is the same with 4 and 6
// swapped.
stCrawlTurn CrawlTurn(int sense, int dir) {
    const bool down = dir == 0 || dir == 2;
    if (sense == 0) {
        if (down) return {6, dir == 2 ? 4 : dir};
        if (dir == 4) return {2, 8};
        if (dir == 6) return {8, 2};
        if (dir == 8) return {4, 6};
    } else {
        if (down) return {4, dir == 2 ? 6 : dir};
        if (dir == 4) return {8, 2};
        if (dir == 6) return {2, 8};
        if (dir == 8) return {6, 4};
    }
    // An unknown direction code keeps going the same way.
    return {dir, dir};
}
}  // namespace

void cEnemyObjectBase::CrawlMove() {
    // m_ParamA picks the surfaces: 0 means visible colliding tiles plus solid objects, 1 also
    // counts invisible tiles, and any other value means none. TruncToInt keeps a corrupt float
    // from converting out of range.
    m_Angle = objmath::TruncToInt(m_ParamA);
    int dir = objmath::TruncToInt(m_ParamB);
    switch (dir) {
        case 0: case 2: m_Y += m_Vx; break;
        case 4: m_X -= m_Vx; break;
        case 6: m_X += m_Vx; break;
        case 8: m_Y -= m_Vx; break;
        default: break;
    }
    const float r = m_Radius;
    bool blocked = false, touching = false;

    // One surface: entered straight ahead snaps the box back onto it; met exactly along a
    // side counts as touching.
    auto surface = [&](float t, float b, float l, float rr) {
        // The two vertical edges are put in order first, so a box stored with them swapped still
        // works.
        const float top = std::fmin(t, b), bottom = std::fmax(t, b);
        const float left = m_X - r, right = m_X + r, up = m_Y - r, down = m_Y + r;
        const bool overlapX = rr > left && right > l, overlapY = bottom > up && down > top;
        if (overlapX && overlapY) {
            switch (dir) {
                // A blocked step pushes the object back out the side it came from: moving down
                // puts its bottom on the surface's top.
                case 0: case 2: m_Y = top - r; blocked = true; break;
                case 4: m_X = rr + r; blocked = true; break;
                case 6: m_X = l - r; blocked = true; break;
                case 8: m_Y = bottom + r; blocked = true; break;
                default: break;
            }
        } else if ((overlapX && (down == top || up == bottom)) || (overlapY && (right == l || left == rr))) {
            touching = true;
        }
    };
    if (m_Angle == 0 || m_Angle == 1) {
        for (const auto& tile : g_CharacterManager.m_Tiles) {
            if (!(tile->m_Collides || tile->m_Platform)) continue;
            if (m_Angle == 0 && !tile->m_Visible) continue;
            surface(tile->m_BoxTop, tile->m_BoxBottom, tile->m_BoxLeft, tile->m_BoxRight);
        }
        for (const auto& o : g_CharacterManager.m_StageObjects) {
            if (o.get() == this || !o->m_Active || !o->m_SolidBlock) continue;
            surface(o->m_BoxTop, o->m_BoxBottom, o->m_BoxLeft, o->m_BoxRight);
        }
    }
    // The map's left edge is tested with m_HalfX, while surfaces use m_Radius.
    if (dir == 4 && m_X - m_HalfX <= 0.0f) {
        m_X = m_HalfX;
        blocked = true;
    }
    // Kept: a fixed right limit of 1800 px, not the map width (only the enemy shot crawls,
    // with its own rule; nothing calls this one).
    if (dir == 6 && m_X + m_HalfX >= 1800.0f) {
        m_X = 1800.0f - m_HalfX;
        blocked = true;
    }
    const stCrawlTurn turn = (m_Angle == 0 || m_Angle == 1) ? CrawlTurn(m_Angle, dir) : stCrawlTurn{dir, dir};
    // When blocked, the crawl turns and resets the free-step counter. When only touching, it keeps
    // its direction and resets the counter. When free, it turns around the corner, and on the
    // tenth free frame in a row it falls straight down (direction 0).
    if (blocked) {
        dir = turn.blocked;
        m_State = 0;
    } else if (touching) {
        m_State = 0;
    } else {
        dir = turn.free;
        ++m_State;
        if (m_State > 9) dir = 0;
    }
    m_ParamB = static_cast<float>(dir);
    // The box is rebuilt from m_Radius here rather than through UpdateHitBox.
    m_BoxLeft = m_X - r;
    m_BoxRight = m_X + r;
    m_BoxTop = m_Y - r;
    m_BoxBottom = m_Y + r;
}

float cEnemyObjectBase::DistanceToPlayer(int ignoreDecoy) {
    const cPlayerBase& p = PlayerBase();
    // Unless ignoreDecoy is set, a set decoy point wins even while the heroine is returning.
    // Otherwise a returning heroine reads as 9999 away. Her aim point is her previous position
    // shifted down by m_HitOffsetY.
    if (ignoreDecoy == 0 && DecoyPointSet(p)) return std::hypot(m_PrevX - p.m_DecoyX, m_PrevY - p.m_DecoyY);
    if (p.m_Returning) return 9999.0f;
    return std::hypot(m_PrevX - p.m_PrevX, m_PrevY - (p.m_PrevY + p.m_HitOffsetY));
}

float cEnemyObjectBase::DistanceToPlayerX() {
    const cPlayerBase& p = PlayerBase();
    // These single-axis versions take no ignoreDecoy, so a set decoy point is always used.
    if (DecoyPointSet(p)) return std::fabs(m_PrevX - p.m_DecoyX);
    if (p.m_Returning) return 9999.0f;
    return std::fabs(m_PrevX - p.m_PrevX);
}

float cEnemyObjectBase::DistanceToPlayerY() {
    const cPlayerBase& p = PlayerBase();
    if (DecoyPointSet(p)) return std::fabs(m_PrevY - p.m_DecoyY);
    if (p.m_Returning) return 9999.0f;
    return std::fabs(m_PrevY - (p.m_PrevY + p.m_HitOffsetY));
}

bool cEnemyObjectBase::IsPlayerLeft(int ignoreDecoy) {
    if (ignoreDecoy == 0) {
        // This uses the active decoy object, not the decoy point the distances use, and compares
        // current x positions; a tie counts as not left.
        if (const cEnemyObjectBase* decoy = LastDecoy()) return m_X > decoy->m_X;
    }
    return m_X > PlayerBase().m_X;
}

int cEnemyObjectBase::AngleToPlayer(int ignoreDecoy) {
    if (ignoreDecoy == 0) {
        if (const cEnemyObjectBase* decoy = LastDecoy()) {
            // Angles are masked to 0–65535. The decoy object comes first, then the heroine's
            // previous position with her hit offset.
            return GetAngleF(decoy->m_PrevX - m_PrevX, decoy->m_PrevY - m_PrevY) & 0xFFFF;
        }
    }
    const cPlayerBase& p = PlayerBase();
    return GetAngleF(p.m_PrevX - m_PrevX, p.m_PrevY + p.m_HitOffsetY - m_PrevY) & 0xFFFF;
}
