// The rail lift and the pieces of its rail. The lift waits until she lands on it, takes its
// first direction from the start piece under it, turns at the corner pieces it passes and
// pulls the camera along while she rides.
#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/draw/SpriteSet.h"
#include "gimmicks/LineDir.h"
#include "gimmicks/LiftKit.h"
#include "gimmicks/ObjectCreators.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/ObjectMath.h"

using liftkit::Heroine;
using liftkit::SlowHalved;

namespace {
constexpr uint16_t PRIORITY_RAIL = 40277;
constexpr int STOP_AFTER_LEAVING = 40;
constexpr float FALL_STEP = 0.1f;
constexpr float FALL_LIMIT = 9.0f;
// Kept: while her vertical speed is exactly this against gravity, the lift does not move her.
constexpr float UNCARRIED_VY = 6.0f;
constexpr float TILE = 40.0f;

// Both boxes overlap (strictly), whichever way gravity stores their tops.
bool BoxesOverlap(const cEnemyObjectBase& a, const cEnemyObjectBase& b) {
    const float aLo = std::min(a.m_BoxTop, a.m_BoxBottom), aHi = std::max(a.m_BoxTop, a.m_BoxBottom);
    const float bLo = std::min(b.m_BoxTop, b.m_BoxBottom), bHi = std::max(b.m_BoxTop, b.m_BoxBottom);
    return a.m_BoxLeft < b.m_BoxRight && b.m_BoxLeft < a.m_BoxRight && aLo < bHi && bLo < aHi;
}

struct stRailLook {
    int code;
    float srcX, srcY;
};
constexpr stRailLook RAIL_LOOKS[] = {
    {LINEDIR_CORNER_1, 560, 560}, {2, 400, 600}, {LINEDIR_CORNER_3, 520, 560},
    {4, 400, 560},                {LINEDIR_CORNER_7, 480, 560}, {LINEDIR_CORNER_9, 440, 560},
};
constexpr stRailLook RAIL_LOOK_OTHER{0, 600, 560};
constexpr stRailLook START_LOOKS[] = {
    {LINEDIR_DOWN, 440, 600}, {LINEDIR_LEFT, 480, 600}, {LINEDIR_RIGHT, 520, 600}};
constexpr stRailLook START_LOOK_OTHER{0, 560, 600};

template <size_t N>
const stRailLook& LookOf(const stRailLook (&looks)[N], const stRailLook& other, int code) {
    for (const stRailLook& l : looks)
        if (l.code == code) return l;
    return other;
}

void DrawRailPiece(const cEnemyObjectBase& piece, const stRailLook& look) {
    const float x = static_cast<float>(objmath::TruncToInt(piece.m_PrevX)) - 20.0f - g_Camera.m_X;
    const float y = static_cast<float>(objmath::TruncToInt(piece.m_PrevY)) - 20.0f - g_Camera.m_Y;
    ::DrawImage(SpriteSetAt(SPR_OBJECT), stDrawRect(look.srcX, look.srcY, TILE, TILE), stDrawRect(x, y, TILE, TILE),
                PRIORITY_RAIL, 0, 0.5f, 0.5f, stColor(255, 255, 255, 255), 0);
}
}  // namespace

// ---- LineLift ----
// m_MapInt[1] is the speed, m_Mode the direction (eLineDir), m_MapInt[6] the stop-on-leave
// option.

LineLift::LineLift() { liftkit::ApplyLiftRow(*this, liftkit::ROW_LINE_LIFT); }

void LineLift::Move() {
    cPlayer& p = Heroine();
    m_Speed = m_MapInt[1];
    if (p.m_Returning) {
        SetPosition(m_SpawnX, m_SpawnY);
        m_Mode = m_InitialMode;
        m_Vx = m_InitialVx;
        m_State = 0;
        m_Running = 0;
    }
    const float S = static_cast<float>(m_Speed);
    switch (m_Mode) {
        case LINEDIR_STOP:
            m_Timer = 0;
            m_Vx = m_Vy = 0.0f;
            break;
        case LINEDIR_UP:
            m_Vx = 0.0f;
            m_Vy = -S;
            break;
        case LINEDIR_DOWN:
            m_Vx = 0.0f;
            m_Vy = S;
            break;
        case LINEDIR_LEFT:
        case LINEDIR_RIGHT:
            m_Vy = 0.0f;
            m_Vx = m_Mode == LINEDIR_LEFT ? -S : S;
            break;
        case LINEDIR_FALL:
            if (m_Vy < FALL_LIMIT) m_Vy += FALL_STEP;
            break;
        default: break;
    }
    if (m_Riding) MoveHeroine();
    m_X += m_Vx;
    m_Y += m_Vy;
    UpdateHitBox();
    CarryStageObjects();
}

// Her share of this frame's step, and the camera's: halved during slow motion, when the lift
// itself covers half its step.
void LineLift::MoveHeroine() {
    cPlayer& p = Heroine();
    const bool normal = g_GravitySign == 1;
    const bool jumping = p.m_Vy == (normal ? -UNCARRIED_VY : UNCARRIED_VY);
    const float step = SlowHalved(static_cast<float>(m_Speed));
    switch (m_Mode) {
        case LINEDIR_UP:
            if (jumping) break;
            if (normal) {
                p.m_Y -= step;
                p.m_PrevY -= step;
            } else {
                p.m_Vy -= step;
                // Mended: she was set against the lift's far face (its world top), inside the
                // lift; she stays on the face she stands on, where this frame's step takes it.
                p.m_Y = m_BoxTop - step + static_cast<float>(p.m_HalfH);
            }
            g_Camera.m_Y -= step;
            break;
        case LINEDIR_DOWN:
            if (jumping) break;
            if (normal) {
                p.m_Vy += step;
            } else {
                p.m_PrevY += step;
            }
            p.m_Y += step;
            g_Camera.m_Y += step;
            break;
        case LINEDIR_LEFT:
        case LINEDIR_RIGHT: {
            if (!p.m_WallContact) p.m_X += SlowHalved(m_Vx);
            const bool pressedAhead = m_Mode == LINEDIR_LEFT ? p.m_WallLeft : p.m_WallRight;
            if (pressedAhead || p.m_Crushed) {
                if (g_SlowFrames > 0) {
                    p.m_X -= 0.5f * m_Vx;
                } else {
                    p.m_Vx -= m_Vx;
                }
                p.m_Crushed = 0;
            }
            break;
        }
        default: break;
    }
}

void LineLift::CarryStageObjects() {
    const float top = m_BoxTop;
    liftkit::ForEachObjectOver(*this, true, [&](cEnemyObjectBase& o) {
        if (m_Vx != 0.0f && liftkit::StandsOnTopLoose(o, top)) {
            o.m_X += m_Vx;
            o.UpdateHitBox();
        }
        if (m_Vy != 0.0f && liftkit::StandsOnTopSinking(o, top)) {
            o.m_Y += m_Vy;
            o.UpdateHitBox();
        }
    });
}

void LineLift::Hit() {
    cPlayer& p = Heroine();
    if (p.m_Returning) return;
    const int g = g_GravitySign;
    const float gf = static_cast<float>(g), feet = p.m_Box.m_Bottom;
    const bool over = liftkit::OverHeroine(*this);
    const bool onBox =
        over && (g == 1 ? feet >= m_BoxTop && feet <= m_BoxBottom : feet <= m_BoxTop && feet >= m_BoxBottom);

    // 1. Landing: she is set on the top; the first landing starts the lift from its start piece.
    bool played = false;
    if (onBox && gf * p.m_Vy >= 0.0f) {
        const float hh = static_cast<float>(p.m_HalfH);
        p.m_Y = m_BoxTop - gf * hh;
        p.m_Box.m_Bottom = m_BoxTop;
        p.m_Box.m_Top = m_BoxTop - gf * 2.0f * hh;
        p.Land();
        if (!m_Running && m_SavedDir == 0) {
            liftkit::PlayLiftOn();
            played = true;
            m_Running = 1;
            ForEachRailPiece([&](cEnemyObjectBase& piece, bool isStart) {
                if (!isStart || !BoxesOverlap(piece, *this)) return;
                m_Mode = piece.m_Mode;
                m_Timer = 0;
            });
            ClearRailMarks();
        }
    }

    // 2. Stop-on-leave: 40 frames without her stop it, her return resumes it.
    if (m_MapInt[6] != 0) {
        if (onBox) {
            m_OffFrames = 0;
            if (!m_Running) {
                if (!played) liftkit::PlayLiftOn();
                m_Running = 1;
                if (m_SavedDir != 0) m_Mode = m_SavedDir;
            }
        } else if (++m_OffFrames >= STOP_AFTER_LEAVING && m_Running) {
            m_SavedDir = m_Mode;
            m_Running = 0;
            m_Mode = LINEDIR_STOP;
            m_Vx = m_Vy = 0.0f;
        }
    }

    // 3. The pieces within one step of its centre steer it.
    if (m_Running) {
        const float reach = static_cast<float>(m_Speed);
        ForEachRailPiece([&](cEnemyObjectBase& piece, bool isStart) {
            if (!(std::fabs(piece.m_X - m_X) <= reach && std::fabs(piece.m_Y - m_Y) <= reach)) return;
            if (isStart) {
                // Back at the start after a lap: onto the piece, so the lap does not drift.
                // Not through SetPosition, which would move the point a return flight puts it back to.
                if (m_Timer > 1) {
                    m_X = piece.m_X;
                    m_Y = piece.m_Y;
                    UpdateHitBox();
                }
                m_Mode = piece.m_Mode;
                m_Timer = 0;
                ClearRailMarks();
            } else if (piece.m_ParamA == 0.0f) {
                m_Timer = 0;
                m_Mode = LineDirTurn(m_Mode, piece.m_Mode);
            }
        });
    }

    // 4. Riding for the next Move.
    m_Riding = over && liftkit::FeetWithin(*this, 1.0f);
    p.UpdateHitBox();
}

void LineLift::Draw() { DrawLift(objmath::TruncToInt(m_ParamA), 280.0f, liftkit::PRIORITY_LIFT); }

// ---- the rail pieces ----

LineLift_Line::LineLift_Line() { liftkit::ApplyRailPieceDefaults(*this, OBJECT_KIND_RAIL_PIECE); }

void LineLift_Line::Hit() {}

void LineLift_Line::Draw() { DrawRailPiece(*this, LookOf(RAIL_LOOKS, RAIL_LOOK_OTHER, m_Mode)); }

LineLift_Line_Start::LineLift_Line_Start() { liftkit::ApplyRailPieceDefaults(*this, OBJECT_KIND_RAIL_START); }

void LineLift_Line_Start::Hit() {}

void LineLift_Line_Start::Draw() {
    // The first draw steps it one tile in its direction, before any rider's next Hit looks.
    if (m_Timer <= 1) {
        float dx = 0.0f, dy = 0.0f;
        switch (m_Mode) {
            case LINEDIR_DOWN: dy = TILE; break;
            case LINEDIR_LEFT: dx = -TILE; break;
            case LINEDIR_RIGHT: dx = TILE; break;
            case LINEDIR_UP: dy = -TILE; break;
            default: break;
        }
        SetPosition(m_X + dx, m_Y + dy);
        m_Timer = 10;
    }
    DrawRailPiece(*this, LookOf(START_LOOKS, START_LOOK_OTHER, m_Mode));
}

std::unique_ptr<cEnemyObjectBase> CreateLineLift() { return std::make_unique<LineLift>(); }
std::unique_ptr<cEnemyObjectBase> CreateLineLift_Line() { return std::make_unique<LineLift_Line>(); }
std::unique_ptr<cEnemyObjectBase> CreateLineLift_Line_Start() { return std::make_unique<LineLift_Line_Start>(); }
