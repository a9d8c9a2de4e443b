// Ladders: the plain tile, the ladder that runs along the rail pieces once climbed, and the one
// that speeds along a straight track once climbed. They offer the ladder flag and a box; the
// heroine grabs, climbs and leaves them herself. A moving ladder takes her along while she
// climbs it.
#include <algorithm>
#include <cmath>

#include "core/FrameLoop.h"
#include "framework/input/Input.h"
#include "framework/sound/SoundGlobals.h"
#include "gimmicks/Floors.h"
#include "gimmicks/LineDir.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "stagecore/StageGlobals.h"

using pickupkit::Heroine;

namespace {

constexpr uint16_t PRIORITY_LADDER = 40267;
constexpr uint16_t PRIORITY_TRACK = 40272;
constexpr uint16_t PRIORITY_TRACK_END = 40270;
constexpr uint16_t PRIORITY_GEAR = 40262;
constexpr float LADDER_SRC_X = 440.0f, LADDER_SRC_Y = 320.0f;
constexpr int DEFAULT_EXTRA_TILES = 4;
constexpr float DEFAULT_TRAVEL_FRAMES = 180.0f;
constexpr float TRACK_ACCEL = 0.2f;
constexpr float TRACK_TOP_SPEED = 10.0f;

enum eTrackMode : int { TRACK_WAITING = 0, TRACK_MOVING = 1, TRACK_STOPPED = 2 };

void PlayLiftOn() {
    if (g_Se_lift_on) g_Se_lift_on->Play();
}

// Slow motion halves what a ladder does to her position.
float SlowFactor() { return g_SlowFrames > 0 ? 0.5f : 1.0f; }

// A moving ladder's box: one tile wide, from its top tile down `extra` tiles more (the stored
// top and bottom exchanged under reversed gravity). The heroine's box follows, since the
// ladder may have moved her.
void LadderBox(cEnemyObjectBase& o, int extra) {
    o.m_BoxLeft = o.m_X - 20.0f;
    o.m_BoxRight = o.m_X + 20.0f;
    const float top = o.m_Y - 20.0f, bottom = o.m_Y + 20.0f + 40.0f * static_cast<float>(extra);
    o.m_BoxTop = g_GravitySign == -1 ? bottom : top;
    o.m_BoxBottom = g_GravitySign == -1 ? top : bottom;
    Heroine().UpdateHitBox();
}

// She holds this ladder: on a ladder, her box over its box.
bool Climbing(const cPlayer& p, const cEnemyObjectBase& o) {
    if (!p.m_OnLadder) return false;
    if (!(p.m_Box.m_Left < o.m_BoxRight && o.m_BoxLeft < p.m_Box.m_Right)) return false;
    if (g_GravitySign == -1) return p.m_Box.m_Bottom <= o.m_BoxTop && p.m_Box.m_Top >= o.m_BoxBottom;
    return p.m_Box.m_Bottom >= o.m_BoxTop && p.m_Box.m_Top <= o.m_BoxBottom;
}

// The length placed, 4 tiles when 0 (kept from the first draw on).
int ExtraTiles(int& placed) {
    if (placed == 0) placed = DEFAULT_EXTRA_TILES;
    return placed;
}

void DrawLadderCells(const cEnemyObjectBase& o, int extra) {
    for (int i = 0; i <= extra; ++i)
        floorkit::DrawObjectCell(o, LADDER_SRC_X, LADDER_SRC_Y, PRIORITY_LADDER, 0, 0, 40.0f * static_cast<float>(i));
}

bool Near(const cEnemyObjectBase& a, const cEnemyObjectBase& b, float range) {
    return std::fabs(a.m_X - b.m_X) <= range && std::fabs(a.m_Y - b.m_Y) <= range;
}

}  // namespace

std::unique_ptr<cEnemyObjectBase> CreateHasigo() { return std::make_unique<Hasigo>(); }
std::unique_ptr<cEnemyObjectBase> CreateHasigo_Move() { return std::make_unique<Hasigo_Move>(); }
std::unique_ptr<cEnemyObjectBase> CreateHasigo_Kasoku() { return std::make_unique<Hasigo_Kasoku>(); }

Hasigo::Hasigo() {
    m_Kind = OBJECT_KIND_LADDER;
    m_Ladder = 1;
    m_NoCollide = 1;
    m_Terminal = 0.0f;
    m_Springable = 0;
}

void Hasigo::Draw() { DrawLadderCells(*this, 0); }

Hasigo_Move::Hasigo_Move() = default;

void Hasigo_Move::Hit() {
    cPlayer& p = Heroine();
    const bool climbing = Climbing(p, *this);
    if (climbing && !m_Running) {
        PlayLiftOn();
        m_Running = 1;
        // A start piece beside the top tile gives the first direction.
        ForEachRailPiece([this](cEnemyObjectBase& piece, bool isStart) {
            if (!isStart || !(std::fabs(piece.m_X - m_X) < 40.0f && std::fabs(piece.m_Y - m_Y) < 40.0f)) return;
            m_Mode = piece.m_Mode;
            m_Timer = 0;
        });
        ClearRailMarks();
    }
    if (!m_Running) return;
    FollowRail();
    m_Grabbed = climbing ? 1 : 0;
}

// Pieces within a step of the ladder steer it; it is not put onto them, so a speed that does
// not meet a piece's centre runs beside the rail after a turn.
void Hasigo_Move::FollowRail() {
    const float range = static_cast<float>(m_Speed);
    ForEachRailPiece([this, range](cEnemyObjectBase& piece, bool isStart) {
        if (!Near(*this, piece, range)) return;
        if (isStart) {
            m_Mode = piece.m_Mode;
            m_Timer = 0;
            ClearRailMarks();
        } else if (piece.m_ParamA == 0.0f) {
            m_Timer = 0;
            m_Mode = LineDirTurn(m_Mode, piece.m_Mode);
        }
    });
}

void Hasigo_Move::Move() {
    cPlayer& p = Heroine();
    if (p.m_Returning && m_Mode != LINEDIR_STOP) {
        m_Vy = 0.0f;
        SetPosition(m_SpawnX, m_SpawnY);
        m_Mode = LINEDIR_STOP;
        m_Vx = 0.0f;
        m_Running = m_Grabbed = 0;
    }
    const float s = static_cast<float>(m_Speed), half = SlowFactor();
    switch (m_Mode) {
        case LINEDIR_STOP:
            m_Timer = 0;
            m_Speed = m_MapInt[1];
            m_Vx = m_Vy = 0.0f;
            break;
        case LINEDIR_DOWN:
            m_Vx = 0.0f;
            m_Vy = s;
            if (m_Grabbed && p.m_Vy != 6.0f) p.m_Y += s * half;
            break;
        case LINEDIR_UP:
            m_Vx = 0.0f;
            m_Vy = -s;
            if (m_Grabbed) p.m_Y -= s * half;
            break;
        case LINEDIR_LEFT:
        case LINEDIR_RIGHT: {
            m_Vy = 0.0f;
            m_Vx = m_Mode == LINEDIR_LEFT ? -s : s;
            if (!m_Grabbed) break;
            if (!p.m_WallContact) {
                p.m_X += m_Vx * half;
            } else if ((m_Mode == LINEDIR_LEFT ? p.m_WallLeft : p.m_WallRight) || p.m_Crushed) {
                // Pressed against the wall ahead: the ladder pulls her off it.
                p.m_Crushed = 0;
                p.m_X += m_Vx * half;
            }
            break;
        }
        default: break;
    }
    m_X += m_Vx;
    m_Y += m_Vy;
    LadderBox(*this, objmath::TruncToInt(m_ParamA));
}

void Hasigo_Move::Draw() {
    int extra = objmath::TruncToInt(m_ParamA);
    ExtraTiles(extra);
    m_ParamA = static_cast<float>(extra);
    DrawLadderCells(*this, extra);
}

Hasigo_Kasoku::Hasigo_Kasoku() { m_AlwaysActive = 1; }

void Hasigo_Kasoku::Hit() {
    cPlayer& p = Heroine();
    const bool climbing = Climbing(p, *this);
    if (climbing && !m_Running) {
        PlayLiftOn();
        m_Running = 1;
        m_Mode = TRACK_MOVING;
        m_Timer = 0;
    }
    if (m_Running) m_Grabbed = climbing ? 1 : 0;
}

void Hasigo_Kasoku::Move() {
    cPlayer& p = Heroine();
    if (p.m_Returning) {
        SetPosition(m_SpawnX, m_SpawnY);
        m_Mode = TRACK_WAITING;
        m_Vx = 0.0f;
        m_Running = 0;
    }
    const int angle = objmath::TruncToInt(m_ParamA);
    switch (m_Mode) {
        case TRACK_WAITING:
            if (m_ParamB == 0.0f) m_ParamB = DEFAULT_TRAVEL_FRAMES;
            break;
        case TRACK_MOVING: {
            m_Vx = std::min(m_Vx + TRACK_ACCEL, TRACK_TOP_SPEED);
            const float c = objmath::Cos(angle), s = objmath::Sin(angle);
            const float dx = m_Vx * c, dy = m_Vx * s;
            m_X += dx;
            m_Y += dy;
            if (m_Grabbed) {
                const float half = SlowFactor();
                p.m_X += dx * half;
                p.m_Y += dy * half;
                if (p.m_Airborne) {
                    p.m_Vx = dx;
                    if (g_ButtonHold[BTN_RIGHT] >= 1) p.m_Vx += 3.0f;
                    else if (g_ButtonHold[BTN_LEFT] >= 1) p.m_Vx -= 3.0f;
                    p.m_Vy += dy >= 1.0f ? s : dy;
                }
            }
            if (static_cast<float>(m_Timer) >= m_ParamB) m_Mode = TRACK_STOPPED;
            break;
        }
        case TRACK_STOPPED: m_Vx = 0.0f; break;
        default: break;
    }
    LadderBox(*this, m_MapInt[4]);
}

float Hasigo_Kasoku::TrackLength(float travelFrames) {
    // 50 frames to the top speed, 250 px on the way.
    if (travelFrames <= 50.0f) return 0.1f * travelFrames * travelFrames;
    return 250.0f + TRACK_TOP_SPEED * (travelFrames - 50.0f);
}

void Hasigo_Kasoku::Draw() {
    DrawLadderCells(*this, ExtraTiles(m_MapInt[4]));

    const int angle = objmath::TruncToInt(m_ParamA);
    const float c = objmath::Cos(angle), s = objmath::Sin(angle);
    const float d = TrackLength(m_ParamB);
    // The track hangs a tile above the ladder's spawn point, from there to where it stops.
    const float x0 = m_SpawnX - g_Camera.m_X, y0 = m_SpawnY - 40.0f - g_Camera.m_Y;
    DrawSprite(SpriteSetAt(SPR_GAUGE), 5, x0 + c * d / 2.0f, y0 + s * d / 2.0f, PRIORITY_TRACK, angle, 0, 0.5f, 0.5f,
               d, 0.5f, stColor(255, 32, 32, 32), 1);
    const stColor grey(255, 64, 64, 64);
    DrawSprite(SpriteSetAt(SPR_DOT_160), 0, x0, y0, PRIORITY_TRACK_END, angle, 0, 0.5f, 0.5f, 1.0f, 1.0f, grey, 1);
    DrawSprite(SpriteSetAt(SPR_DOT_160), 0, x0 + d * c, y0 + d * s, PRIORITY_TRACK_END, angle, 0, 0.5f, 0.5f, 1.0f,
               1.0f, grey, 1);
    // The gear turns with the speed; kept within a turn so the sum never leaves the int range.
    if (m_Vx > 0.0f) m_DrawAngle = objmath::AngleIndex(static_cast<float>(m_DrawAngle) + 500.0f * m_Vx);
    DrawSprite(SpriteSetAt(SPR_HURIKO_LIFT), 0, m_PrevX - 30.0f - g_Camera.m_X, m_PrevY - 60.0f - g_Camera.m_Y,
               PRIORITY_GEAR, m_DrawAngle, 0, 0.5f, 0.5f, 0.5f, 0.5f, grey, 1);
}
