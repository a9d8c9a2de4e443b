// The shots' looks. A look also sets the hit radius, which therefore applies from the shot's
// second frame (the hit passes of a frame come before its drawing).
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/util/Angle.h"
#include "player/PlayerBulletInternal.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBullet.h"
#include "stagecore/StageGlobals.h"

using objmath::Cos;
using objmath::RandomMod;
using objmath::Sin;
using shot_detail::Effect;
using shot_detail::Uniform;

namespace {

constexpr uint16_t PRIORITY_IMAGE = 39762;
constexpr uint16_t PRIORITY_SPRITE = 38767;

// A rectangle of a set's image, w x h, centred on (x, y).
void Image(int slot, const stDrawRect& source, float x, float y, float w, float h, int angle, stColor colour) {
    DrawImageSlotEx(slot, source, stDrawRect(x - w * 0.5f, y - h * 0.5f, w, h), PRIORITY_IMAGE, angle, 0.5f, 0.5f,
                    colour, 0);
}

// The round glow behind looks 1, 2, 3 and 6.
void Glow(float x, float y, float w, float h, int angle, stColor colour) {
    Image(SPR_ADD_EFFECT, stDrawRect(550.0f, 190.0f, 100.0f, 100.0f), x, y, w, h, angle, colour);
}

void Sprite(int slot, int frame, float x, float y, int angle, float scaleX, float scaleY,
            stColor colour = stColor(255, 255, 255, 255)) {
    DrawSpriteSlotEx(slot, frame, x, y, PRIORITY_SPRITE, angle, 0, 0.5f, 0.5f, scaleX, scaleY, colour, 1);
}

// The direction the shot moves in this frame, drift included.
int MotionAngle(const cPlayerBullet& b) {
    return GetAngleF(Cos(b.m_Angle) * b.m_Speed, Sin(b.m_Angle) * b.m_Speed + b.m_DriftY);
}

const stColor BLUE_GLOW(255, 100, 140, 255);

}  // namespace

void cPlayerBullet::Draw() {
    ++m_DrawCount;
    const float x = m_X - g_Camera.m_X, y = m_Y - g_Camera.m_Y;
    switch (m_Look) {
        case 1:  // fire
            if (m_DrawCount > 10) m_DrawCount = 0;
            Glow(x, y, 100.0f, 100.0f, m_Angle, stColor(255, 255, 100, 80));
            Image(SPR_ENEMY_BULLET, stDrawRect(457.0f + 78.0f * static_cast<float>(m_DrawCount / 4), 216.0f, 78.0f, 52.0f),
                  x, y, 78.0f, 52.0f, m_Angle, stColor(m_Alpha, 255, 255, 255));
            if (m_DrawCount % 3 == 0) {
                Effect(m_X + 9.0f + static_cast<float>(Uniform(-20, 20)), m_Y + 6.0f + static_cast<float>(Uniform(-20, 20)),
                       58, 3.0f, m_Angle + 31768 + Uniform(0, 2000), 0);
            }
            m_Radius = 20.0f;
            break;
        case 2:  // arrow
            Glow(x, y, 100.0f, 40.0f, m_Angle,
                 m_Damage >= 10.0f ? stColor(255, 255, 255, 100) : stColor(255, 160, 160, 255));
            Sprite(SPR_DOT_70, 0, x, y, m_Angle, 1.0f, 1.0f);
            m_Radius = 10.0f;
            break;
        case 3:  // ice
            Glow(x, y, 60.0f, 60.0f, 0, BLUE_GLOW);
            m_DrawAngle -= 900;
            Sprite(SPR_DOT_95, 0, x, y, m_DrawAngle, 1.0f, 1.0f, stColor(205, 84, 84, 94));
            m_Radius = 20.0f;
            break;
        case 4:  // control and aqua bubbles
            Sprite(SPR_BUBBLE, 0, x, y, m_Angle, m_Variant == 1 ? 1.2f : 1.0f, m_Variant == 1 ? 1.2f : 1.0f);
            m_Radius = m_Variant == 1 ? 45.0f : 35.0f;
            break;
        case 5: {  // thunder
            // Kept: the record keeps its frame across uses, so a new bolt goes on where the
            // record's last one stopped.
            if (m_DrawCount % 4 == 0) m_AnimFrame = m_AnimFrame >= 4 ? 1 : m_AnimFrame + 1;
            const int k = m_AnimFrame;
            const int trail = k + 2 > 4 ? k - 2 : k + 2;
            const stColor colour(m_Alpha, 80, 80, 35);
            Sprite(SPR_THUNDER, k, x, y, 0, 1.0f, 0.7f, colour);
            Sprite(SPR_THUNDER, trail, x, y - Sin(m_Angle) * 20.0f, 0, 1.0f, 0.7f, colour);
            break;
        }
        case 6:  // beach ball
            Glow(x, y, 60.0f, 60.0f, 0, BLUE_GLOW);
            m_DrawAngle += objmath::TruncToInt(Cos(m_Angle) * m_Speed * 180.0f);
            Image(SPR_COMMON_ENEMY, stDrawRect(1077.0f, 0.0f, 58.0f, 58.0f), x, y, 58.0f, 58.0f, m_DrawAngle,
                  stColor(255, 255, 255, 255));
            m_Radius = 25.0f;
            break;
        case 7:  // ground spark
            m_PassWalls = 1;
            m_Pulse += 0.2f;
            if (m_Pulse >= 1.2f) m_Pulse = 0.2f;
            Sprite(SPR_SHOCKWAVE, 0, x, y, m_Angle, m_Pulse, m_Pulse, stColor(150, 47, 50, 64));
            m_Radius = 19.0f;
            break;
        case 8:  // charge water
            Sprite(SPR_WATER_BALL, 0, x, y, MotionAngle(*this), 1.6f, 0.7f);
            break;
        case 9:  // splash
            Sprite(SPR_WATER_BALL, RandomMod(4), x, y, MotionAngle(*this), 1.0f, 1.0f);
            break;
        case 10:  // petit star
            m_DrawAngle += 700;
            Sprite(SPR_DOT_74, 2, x, y, m_DrawAngle, 1.0f, 1.0f);
            break;
        case 11:  // force ring
            Sprite(SPR_BUBBLE, 1, x, y, m_Angle, 1.0f, 1.0f);
            m_Radius = 30.0f;
            break;
        case 12:  // wind cutter
            Sprite(SPR_BUBBLE, 2, x, y, m_Angle, 1.0f, 1.0f);
            break;
        case 100: {  // the axe's shot, her swing drawn from her own sheet
            // Kept: the frame is the record's and stays at its last value for the next shot.
            if (m_DrawCount % 4 == 0 && m_AnimFrame < 5) ++m_AnimFrame;
            const bool reversed = g_GravitySign == -1;
            const int flip = (shot_detail::Heroine().Facing()) + (reversed ? 2 : 0);
            DrawImageSlotEx(SPR_PLAYER, stDrawRect(120.0f * m_AnimFrame, 2960.0f, 120.0f, 160.0f),
                            stDrawRect(x - 60.0f, y - (reversed ? 40.0f : 120.0f), 120.0f, 160.0f), PRIORITY_IMAGE, 0,
                            0.5f, 0.5f, stColor(255, 255, 255, 255), flip);
            break;
        }
        case 101: {  // the power shot's large shot
            Sprite(SPR_WATER_BALL, 0, x, y, m_Angle, 4.0f, 3.0f);
            if (m_DrawCount % 2 == 0) {
                m_DrawAngle += 5000;
                const int p = m_DrawAngle;
                const float c = Cos(m_Angle);
                const int back = m_Angle + 0x8000;
                Effect(m_X - c * 30.0f, m_Y + Sin(p) * 60.0f, 150, 1.0f, back, 40, 240, -3, 1.0f, 0.0f, 80);
                Effect(m_X - c * 30.0f, m_Y + Sin(p - 0x8000) * 60.0f, 150, 1.0f, back, 40, 240, -3, 1.0f, 0.0f, 80);
                Effect(m_X - c * 60.0f, m_Y + Sin(p) * 90.0f, 150, 1.0f, back, 40, 240, -3, 1.0f, 0.0f, 80);
                Effect(m_X - c * 60.0f, m_Y + Sin(p - 0x8000) * 90.0f, 150, 1.0f, back, 40, 240, -3, 1.0f, 0.0f, 80);
            }
            break;
        }
        default:
            break;  // 0 and -1: effects and her pose show the shot
    }
}
