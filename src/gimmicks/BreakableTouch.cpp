// The crumbling block, and the hidden block she reveals with her head.
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "gimmicks/BreakableBlocks.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using pickupkit::Effect;
using pickupkit::Heroine;

namespace {
constexpr uint16_t PRIORITY_BLOCK = 40267;
constexpr int MODE_INTACT = 0, MODE_SHAKING = 1, MODE_CRUMBLING = 2;
constexpr int DEFAULT_DELAY = 90;
constexpr int CRUMBLE_FRAMES = 16;

float Whole(float v) { return static_cast<float>(static_cast<int>(v)); }

void DrawObjectRect(float srcX, float srcY, float left, float top, stColor colour) {
    DrawSheetRect(SPR_OBJECT, srcX, srcY, 40.0f, 40.0f, left - g_Camera.m_X, top - g_Camera.m_Y, PRIORITY_BLOCK,
                  colour);
}
}  // namespace

std::unique_ptr<cEnemyObjectBase> CreateTouchBrakeBlock() { return std::make_unique<TouchBrakeBlock>(); }
std::unique_ptr<cEnemyObjectBase> CreateKakusiBlock() { return std::make_unique<KakusiBlock>(); }

TouchBrakeBlock::TouchBrakeBlock() {
    SetUpGridBlock(*this, 124);
    m_Mode = MODE_INTACT;
    m_SolidBlock = 1;
    m_Springable = 0;
}

bool TouchBrakeBlock::Touched() const {
    const cPlayer& p = Heroine();
    const float px = p.m_PrevX, py = p.m_PrevY;
    const float hw = static_cast<float>(p.m_HalfSizeX), hh = static_cast<float>(p.m_HalfH);
    const float left = m_BoxLeft, right = m_BoxRight, top = m_BoxTop, bottom = m_BoxBottom;
    if (g_GravitySign == 1) {
        const bool onOrIn = right >= px - hw && left <= px + hw && py + hh >= top - 0.1f && py - hh <= bottom;
        const bool fromBelow =
            right > px - hw && left < px + hw && top <= py + hh && bottom >= py - hh - 3.0f && !p.m_OnGround;
        return onOrIn || fromBelow;
    }
    // Reversed: top holds the larger y.
    const bool onOrIn = right >= px - hw && left <= px + hw && top >= py - hh && bottom <= py + hh;
    const bool fromBelow =
        right > px - hw && left < px + hw && top >= py - hh && bottom <= py + hh - 3.0f && !p.m_OnGround;
    return onOrIn || fromBelow;
}

bool TouchBrakeBlock::ShakenLongEnough() const {
    if (m_ParamA > 5.0f) return static_cast<float>(m_Timer) >= m_ParamA;
    return m_Timer >= DEFAULT_DELAY;
}

void TouchBrakeBlock::Hit() {
    UpdateHitBox();
    if (m_Mode == MODE_INTACT && g_StageScene.m_State == STAGE_PLAY && Touched()) {
        m_Mode = MODE_SHAKING;
        m_Timer = 0;
    }
    if (m_Mode == MODE_SHAKING) {
        if (m_Timer == 1) {
            PlaySeThrottled(SE_ID_FLOORBRAKE_FIRST);
            for (int i = 0; i < 12; ++i) Effect(m_PrevX, m_PrevY, 12, 4.0f, 5461 * i, 0, 255, 0, 1.0f);
        }
        if (ShakenLongEnough()) {
            m_Mode = MODE_CRUMBLING;
            m_AnimTimer = 0;
            m_Timer = 0;
        }
    }
    if (m_Mode == MODE_CRUMBLING) {
        if (m_Timer == 0) PlaySeThrottled(SE_ID_FLOORBRAKE);
        // On top of the activation pass's frame: the crumbling runs at two a frame and ends
        // eight frames after it began.
        m_Timer += 1;
        if (m_Timer >= CRUMBLE_FRAMES) {
            SetBlockCell(*this, 0);
            m_Dead = 1;
        }
    }
}

void TouchBrakeBlock::Draw() {
    if (m_Mode == MODE_INTACT) {
        m_SrcRect[0] = 600.0f;
    } else if (m_Mode == MODE_SHAKING) {
        m_SrcRect[0] = 640.0f;
    } else if (m_Mode == MODE_CRUMBLING) {
        ++m_AnimTimer;
        if (m_AnimTimer <= 15) m_SrcRect[0] = 640.0f + 40.0f * static_cast<float>(m_AnimTimer / 3);
    }
    DrawObjectRect(m_SrcRect[0], 280.0f, Whole(m_PrevX) - 20.0f, Whole(m_PrevY) - 20.0f, OpaqueWhite());
}

KakusiBlock::KakusiBlock() {
    // Passable while hidden: the factory only records its cell.
    SetUpGridBlock(*this, 139);
    m_Vx = 0.0f;
    m_Mode = 0;
    m_Platform = 0;
}

void KakusiBlock::SetPosition(float x, float y) {
    cEnemyObjectBase::SetPosition(x, y);
    // Mended: a block placed shown used to be drawn but stay passable, as only the reveal made
    // it solid. Shown from the start it is solid from the start, its cell marked like any
    // placed solid block's. A negative mode stays hidden and passable.
    if (m_Mode > 0) m_SolidBlock = 1;
}

void KakusiBlock::Hit() {
    // In screen terms whatever the gravity: she reveals it with her head from below the screen.
    SetScreenBox(*this);
    const float left = m_BoxLeft, right = m_BoxRight, bottom = m_BoxBottom;
    cPlayer& p = Heroine();
    if (m_Mode != 0 || p.m_OnGround || g_StageScene.m_State != STAGE_PLAY) return;
    const float px = p.m_PrevX, T = p.m_Box.m_Top;
    const bool under = left <= px && px <= right;
    const bool headAtUnderside = bottom - 5.0f + p.m_Vy <= T && T <= bottom;
    if (!under || !(p.m_Vy < 0.0f) || !headAtUnderside) return;
    PlaySeThrottled(SE_ID_BLOCKOPEN);
    m_Mode = 1;
    Effect(m_PrevX, m_PrevY, 9, 0.0f, 0, 0, 255, 0, 1.0f);
    p.HitCeiling(bottom + static_cast<float>(p.m_HalfH));
    // Solid from now on; its cell stays free, as it was made while passable.
    m_SolidBlock = 1;
}

void KakusiBlock::Draw() {
    const stColor colour = m_Mode <= 0 ? stColor(0, 255, 255, 255) : OpaqueWhite();
    DrawObjectRect(280.0f, 360.0f, m_PrevX + m_HalfX - 40.0f, Whole(m_PrevY) - 20.0f, colour);
}
