// The gravity switch and the time-change block.
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "gimmicks/Switches.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using pickupkit::Effect;
using pickupkit::Heroine;

namespace {
constexpr uint16_t PRIORITY_SWITCH = 39767;
// Mode codes read from m_Mode; a switch with any other mode neither acts nor draws its picture.
constexpr int MODE_TURNS_DOWN = 2;
constexpr int MODE_TURNS_UP = 8;
constexpr float SWITCH_REACH = 35.0f;
}  // namespace

std::unique_ptr<cEnemyObjectBase> CreateGravityChangeSwitch() { return std::make_unique<GravityChangeSwitch>(); }
std::unique_ptr<cEnemyObjectBase> CreateTimeChangeBlock() { return std::make_unique<TimeChangeBlock>(); }

GravityChangeSwitch::GravityChangeSwitch() {
    m_Kind = 9;
    m_Radius = 20.0f;
}

void GravityChangeSwitch::Hit() {
    // A switch acts only while the gravity it turns away from is in force; otherwise it keeps
    // whatever arming it had.
    const bool acts = (m_Mode == MODE_TURNS_DOWN && g_GravitySign == -1) ||
                      (m_Mode == MODE_TURNS_UP && g_GravitySign == 1);
    if (!acts) return;
    // Out of reach, or while she is returning, the switch re-arms; in reach it fires once, and
    // m_Triggered keeps it from firing again on the next frame.
    if (DistanceToPlayer(1) > SWITCH_REACH || Heroine().m_Returning) {
        m_Triggered = 0;
    } else if (m_Triggered == 0) {
        Activate();
    }
}

// Gravity is set to the opposite of the one this switch acts under, so the next Hit returns early
// and m_Triggered stays 1 until gravity is turned back and she has left. The kick is -2 for a turn
// down and 2 for a turn up.
void GravityChangeSwitch::Activate() {
    m_Triggered = 1;
    Effect(m_X, m_Y, 14, 0.0f, 0, 0, 255, 0, 1.0f);
    Heroine().m_Vy = m_Mode == MODE_TURNS_DOWN ? -2.0f : 2.0f;
    PlaySeThrottled(SE_ID_GRAVITYCHANGE);
    g_StageScene.SetGravity(m_Mode == MODE_TURNS_UP ? -1 : 1);
}

// m_MapInt[4] is the pulse direction (0 growing, 1 shrinking), so the scale swings between 0.8 and
// 1.2 by 0.01 a draw. m_ParamA is reused as the arrow's travel: from 0 it climbs 0.6 a draw and
// wraps at 40 after 67 draws, when the arrow alpha, down 2 a draw to 121, goes back to 255.
void GravityChangeSwitch::Draw() {
    if (m_MapInt[4] == 0) m_Scale += 0.01f;
    else if (m_MapInt[4] == 1) m_Scale -= 0.01f;
    if (m_Scale >= 1.2f) m_MapInt[4] = 1;
    if (m_Scale <= 0.8f) m_MapInt[4] = 0;
    m_ParamA += 0.6f;
    m_ArrowAlpha -= 2;
    if (m_ParamA >= 40.0f) {
        m_ParamA = 0.0f;
        m_ArrowAlpha = 255;
    }
    int body = 0;
    float arrowDy = 0.0f;
    // A turn-down arrow slides from 20 px above the centre to 20 px below; a turn-up arrow slides
    // the other way.
    if (m_Mode == MODE_TURNS_DOWN) {
        body = 0;
        arrowDy = -20.0f + m_ParamA;
    } else if (m_Mode == MODE_TURNS_UP) {
        body = 2;
        arrowDy = 20.0f - m_ParamA;
    } else {
        return;
    }
    const float x = m_PrevX - g_Camera.m_X, y = m_PrevY - g_Camera.m_Y;
    CSpriteSet* set = SpriteSetAt(SPR_GRAVITY_CHANGE_SWITCH);
    DrawSprite(set, body, x, y, PRIORITY_SWITCH, 0, 0, 0.5f, 0.5f, m_Scale, m_Scale, TintOf(*this), 1);
    DrawSprite(set, body + 1, x, y + arrowDy, PRIORITY_SWITCH, 0, 0, 0.5f, 0.5f, 1.0f, 1.0f,
               TintOf(*this, m_ArrowAlpha), 1);
}

TimeChangeBlock::TimeChangeBlock() {
    SetUpGridBlock(*this, 114);
    m_Mode = 0;
    m_AlwaysActive = 1;
}

// m_MapInt[4] counts frames in the current phase: m_ParamA frames fading out, then m_ParamB frames
// fading in, at 10 alpha a frame.
void TimeChangeBlock::Move() {
    int& counter = m_MapInt[4];
    ++counter;
    if (m_Mode == 0) {
        m_BlockAlpha -= 10;
        if (static_cast<float>(counter) >= m_ParamA) {
            m_Mode = 1;
            counter = 0;
        }
    } else if (m_Mode == 1) {
        m_BlockAlpha += 10;
        if (static_cast<float>(counter) >= m_ParamB) {
            m_Mode = 0;
            counter = 0;
        }
    }
    if (m_BlockAlpha < 10) m_BlockAlpha = 10;
    if (m_BlockAlpha > 255) m_BlockAlpha = 255;
    // Solid from alpha 100: fading in from the floor of 10 it turns solid on the ninth frame;
    // fading out from 255 it stops being solid on the sixteenth (255 - 160 = 95).
    m_SolidBlock = m_BlockAlpha >= 100 ? 1 : 0;
    UpdateHitBox();
}

void TimeChangeBlock::Draw() {
    DrawSprite(SpriteSetAt(SPR_LINE_BLOCK), 1, m_PrevX - 20.0f - g_Camera.m_X, m_PrevY - 20.0f - g_Camera.m_Y,
               PRIORITY_SWITCH, 0, 0, 0.5f, 0.5f, 1.0f, 1.0f, TintOf(*this, m_BlockAlpha), 0);
}
