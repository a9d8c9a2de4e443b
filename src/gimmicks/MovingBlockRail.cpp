// The rail block. It meets rail pieces only at their exact centres, so a block runs a rail
// only at speeds that land on the 40-px tile centres (a speed of 3 passes corners by).
#include <algorithm>
#include <memory>

#include "framework/draw/SpriteSet.h"
#include "framework/sound/SoundGlobals.h"
#include "gimmicks/LineDir.h"
#include "gimmicks/MovingBlocks.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/StageGlobals.h"

using movingblock::FeetWithin;
using movingblock::OverlapsX;

namespace {
constexpr uint16_t PRIORITY_BLOCK = 39767;
constexpr int16_t ICY_FRAME = 2;
// Her vertical speed on the frame a jump leaves the ground: the block does not pull her back.
constexpr float JUMP_START_SPEED = 6.0f;
// The fall of a block that has run off its rail.
constexpr float FALL_ACCEL = 0.1f;
constexpr float FALL_LIMIT = 9.0f;

void PlayLiftOn() {
    if (g_Se_lift_on) g_Se_lift_on->Play();
}

// The boxes overlap (strictly), whatever gravity did to their stored edges.
bool BoxesOverlap(const cEnemyObjectBase& a, const cEnemyObjectBase& b) {
    const float aLo = std::min(a.m_BoxTop, a.m_BoxBottom), aHi = std::max(a.m_BoxTop, a.m_BoxBottom);
    const float bLo = std::min(b.m_BoxTop, b.m_BoxBottom), bHi = std::max(b.m_BoxTop, b.m_BoxBottom);
    return a.m_BoxRight > b.m_BoxLeft && b.m_BoxRight > a.m_BoxLeft && aHi > bLo && bHi > aLo;
}
}  // namespace

LineBlock::LineBlock() {
    movingblock::ApplyBlockDefaults(*this, 49);
    m_SolidBlock = 1;
}

std::unique_ptr<cEnemyObjectBase> CreateLineBlock() { return std::make_unique<LineBlock>(); }

// The size fields hold the full width and height.
void LineBlock::UpdateHitBox() {
    const float hw = m_HalfX / 2.0f, hh = m_HalfH / 2.0f;
    m_BoxLeft = m_X - hw;
    m_BoxRight = m_X + hw;
    if (g_GravitySign == -1) {
        m_BoxTop = m_Y + hh;
        m_BoxBottom = m_Y - hh;
    } else {
        m_BoxTop = m_Y - hh;
        m_BoxBottom = m_Y + hh;
    }
}

void LineBlock::Move() {
    m_Speed = m_MapInt[1];
    if (Icy()) m_Slippery = 1;
    Travel(pickupkit::Heroine());
    m_X += m_Vx;
    m_Y += m_Vy;
    UpdateHitBox();
}

void LineBlock::Travel(cPlayer& p) {
    const float s = static_cast<float>(m_Speed);
    const int g = g_GravitySign;
    cCamera& cam = g_Camera;
    switch (m_Mode) {
        case LINEDIR_STOP:
            m_Timer = 0;
            m_Vx = m_Vy = 0.0f;
            break;
        case LINEDIR_UP:
            m_Vx = 0.0f;
            m_Vy = -s;
            if (!m_Riding) break;
            if (g == 1 && p.m_Vy != -JUMP_START_SPEED) {
                p.m_Y -= s;
                p.m_PrevY -= s;
                cam.m_Y -= s;
            } else if (g == -1 && p.m_Vy != JUMP_START_SPEED) {
                p.m_Vy -= s;
                // Mended: she was set on the block's far face (its world top), inside the block;
                // she stays on the face she stands on, where this frame's step takes it.
                p.m_Y = m_BoxTop - s + static_cast<float>(p.m_HalfH);
                cam.m_Y -= s;
            }
            break;
        case LINEDIR_DOWN:
            m_Vx = 0.0f;
            m_Vy = s;
            if (!m_Riding) break;
            if (g == 1) {
                p.m_Vy += s;
                p.m_Y += s;
                cam.m_Y += s;
            } else if (g == -1) {
                p.m_Y += s;
                p.m_PrevY += s;
                cam.m_Y += s;
            }
            break;
        case LINEDIR_LEFT:
        case LINEDIR_RIGHT: {
            const bool left = m_Mode == LINEDIR_LEFT;
            m_Vy = 0.0f;
            m_Vx = left ? -s : s;
            if (!m_Riding) break;
            if (!p.m_WallContact) {
                p.m_X += m_Vx;
                cam.m_X += m_Vx;
            }
            const bool pressed = p.m_WallContact && (left ? p.m_WallLeft : p.m_WallRight);
            if (pressed || p.m_Crushed) {
                p.m_Crushed = 0;
                p.m_Vx -= m_Vx;
                cam.m_X -= m_Vx;
            }
            break;
        }
        case LINEDIR_FALL:
            if (m_Vy < FALL_LIMIT) m_Vy += FALL_ACCEL;
            break;
        default: break;
    }
}

void LineBlock::Hit() {
    cPlayer& p = pickupkit::Heroine();
    bool soundPlayed = false;
    if (movingblock::LandFromAbove(*this, p) && !m_Running && m_SavedDir == 0) soundPlayed = StartOnLanding();
    HeadBump(p);
    if (m_MapInt[6] != 0) StopOnLeave(p, soundPlayed);
    if (m_Running) FollowRail();
    m_Riding = movingblock::StandsOn(*this, p);
    p.UpdateHitBox();
}

bool LineBlock::StartOnLanding() {
    PlayLiftOn();
    m_Running = 1;
    ForEachRailPiece([this](cEnemyObjectBase& piece, bool isStart) {
        if (!isStart || !BoxesOverlap(piece, *this)) return;
        m_Mode = piece.m_Mode;
        m_Timer = 0;
    });
    ClearRailMarks();
    return true;
}

// A jump into a block coming down ends below it.
void LineBlock::HeadBump(cPlayer& p) {
    if (!OverlapsX(*this, p)) return;
    const float hh = static_cast<float>(p.m_HalfH), bottom = m_BoxBottom;
    if (g_GravitySign == 1) {
        if (p.m_Vy < 0.0f && m_Vy > 0.0f && bottom >= p.m_Box.m_Top && bottom <= p.m_Y &&
            bottom <= p.m_PrevY + hh + 13.0f)
            p.HitCeiling(bottom + hh + 13.0f + m_Vy);
    } else if (g_GravitySign == -1) {
        // Kept: the block's speed is subtracted here, not mirrored, so she ends a little nearer
        // to it than under normal gravity.
        if (p.m_Vy > 0.0f && m_Vy < 0.0f && bottom >= p.m_Y && bottom <= p.m_Box.m_Top &&
            bottom >= p.m_PrevY - hh - 13.0f)
            p.HitCeiling(bottom - (hh + 13.0f + m_Vy));
    }
}

void LineBlock::StopOnLeave(const cPlayer& p, bool soundPlayed) {
    if (OverlapsX(*this, p) && FeetWithin(*this, p)) {
        m_OffFrames = 0;
        if (!m_Running) {
            if (!soundPlayed) PlayLiftOn();
            m_Running = 1;
            if (m_SavedDir != 0) m_Mode = m_SavedDir;
        }
        return;
    }
    ++m_OffFrames;
    if (m_OffFrames >= STOP_AFTER_FRAMES && m_Running) {
        m_SavedDir = m_Mode;
        m_Running = 0;
        m_Mode = LINEDIR_STOP;
        m_Vx = m_Vy = 0.0f;
    }
}

void LineBlock::FollowRail() {
    bool restart = false;
    ForEachRailPiece([&](cEnemyObjectBase& piece, bool isStart) {
        if (piece.m_X != m_X || piece.m_Y != m_Y) return;
        if (isStart) {
            m_Mode = piece.m_Mode;
            m_Timer = 0;
            restart = true;
        } else if (piece.m_ParamA == 0.0f) {
            m_Mode = LineDirTurn(m_Mode, piece.m_Mode);
            m_Timer = 0;
        }
    });
    if (restart) ClearRailMarks();
}

void LineBlock::Draw() {
    m_HalfX = 40.0f * m_ParamA;
    m_HalfH = 40.0f * m_ParamB;
    if (Icy()) m_AnimFrame = ICY_FRAME;
    const float w = m_HalfX, h = m_HalfH;
    DrawSprite(SpriteSetAt(SPR_LINE_BLOCK), m_AnimFrame, m_PrevX - w / 2.0f - g_Camera.m_X,
               m_PrevY - h / 2.0f - g_Camera.m_Y, PRIORITY_BLOCK, 0, 0, 0.5f, 0.5f, w / 160.0f, h / 160.0f,
               stColor(255, m_TintR, m_TintG, m_TintB), 0);
}
