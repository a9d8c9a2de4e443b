// The enemy bullet's looks. Drawing also sets the hit radius and the element from the look, every
// frame and headless too, so a bullet's first frame flies with what the slot's last one left.
#include <algorithm>

#include "enemies/EnemyKit.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/util/Angle.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/ObjectMath.h"

using objmath::Cos;
using objmath::Sin;

namespace {

// Both priorities go to the draw queue with every image and sprite. Helpers that take no priority
// use the image layer for rectangles and the sprite layer for sprites, and a caller can pass the
// other one, as looks 36, 37 and 38 do.
constexpr uint16_t PRIORITY_IMAGE = 39762;
constexpr uint16_t PRIORITY_SPRITE = 38767;  // in front of the images

// A rectangle of a set's image drawn w x h, centred on (x, y).
void Image(int slot, const stDrawRect& source, float x, float y, float w, float h, int angle, stColor colour,
           uint16_t priority = PRIORITY_IMAGE) {
    // Turns the centre and size into the top-left rectangle the queue takes, and the 0.5 pivots
    // rotate it about that centre. For example, a 70 x 70 glow at (100, 50) becomes the rectangle
    // (65, 15, 70, 70).
    DrawImageSlotEx(slot, source, stDrawRect(x - w * 0.5f, y - h * 0.5f, w, h), priority, angle, 0.5f, 0.5f, colour,
                    0);
}

// The round glow behind a bullet.
void Glow(float x, float y, float w, float h, int angle, stColor colour) {
    // The glow is one 100 x 100 cell of the additive effect set stretched to w x h, so looks 8-11
    // get an 80 x 50 oval rather than a circle.
    Image(SPR_ADD_EFFECT, stDrawRect(550.0f, 190.0f, 100.0f, 100.0f), x, y, w, h, angle, colour);
}

// A sprite-set frame centred on (x, y), scaled the same on both axes, on the sprite layer unless a
// priority is given.
void Sprite(int slot, int frame, float x, float y, int angle, float scale, stColor colour,
            uint16_t priority = PRIORITY_SPRITE) {
    DrawSpriteSlotEx(slot, frame, x, y, priority, angle, 0, 0.5f, 0.5f, scale, scale, colour, 1);
}

// A sheet cell of the bullet sheet drawn at its own size (or w x h).
void Cell(float sx, float sy, float w, float h, float x, float y, int angle, stColor colour) {
    // The drawn size equals the source size, so the sheet cell appears 1:1, centred on the bullet.
    Image(SPR_ENEMY_BULLET, stDrawRect(sx, sy, w, h), x, y, w, h, angle, colour);
}

// The int angle moved by a float amount, as the int field takes it.
void Turn(int& angle, float by) { angle = objmath::TruncToInt(static_cast<float>(angle) + by); }

// The collision values Draw copies into the bullet each frame, chosen by the look.
struct stLookStats {
    float radius;
    int element;
};

// Radius and element by look; a radius of 0 marks a look that draws nothing and sets neither.
stLookStats LookStats(int look) {
    // Banded looks first: each band shares one sheet row and one radius, and all of them have
    // element 0.
    if (look >= 4 && look <= 7) return {19, 0};
    if (look >= 8 && look <= 11) return {12, 0};
    if (look >= 12 && look <= 15) return {22, 0};
    if (look >= 16 && look <= 27) return {23, 0};
    if (look >= 28 && look <= 31) return {50, 0};
    if (look >= 32 && look <= 35) return {24, 0};
    // Single looks. Look 41 is the double-size look 40, hence radius 40 against 20.
    switch (look) {
        case 1: return {20, 5};
        case 3: return {24, 0};
        case 36: return {19, 0};
        case 37: return {20, 8};
        case 38: return {10, 3};
        case 39: return {20, 7};
        case 40: return {20, 4};
        case 41: return {40, 4};
        case 45: return {15, 6};
        case 46: return {15, 3};
        case 47: return {15, 6};
        case 48: return {15, 6};
        case 49: return {20, 3};
        case 50: return {15, 0};
        case 51: return {30, 0};
        default: return {0, 0};
    }
}

}  // namespace

// Besides drawing, each branch advances that look's own motion (spin, pulse, animation, bending),
// so these only change on frames where Draw runs. The branches test the same look bands as
// LookStats, in rising order.
void EnemyBullet::Draw() {
    const int look = m_Look;
    const stLookStats stats = LookStats(look);
    // The return comes before anything is written, so these looks keep whatever radius and element
    // the bullet already holds.
    if (stats.radius == 0.0f) return;  // looks 2, 42-44 and unknown ones
    // The radius of look 48 is its shooter's after the first frame.
    if (look != 48 || m_Timer <= 1) m_Radius = stats.radius;
    // Written even when it is 0, so a look without an element clears one left by an earlier look.
    m_ElementKind = stats.element;

    // Screen position is the previous world position minus the camera.
    const float x = m_PrevX - g_Camera.m_X, y = m_PrevY - g_Camera.m_Y;
    // m_FadeAlpha can leave 0-255 (look 49 lowers it by 20 a frame), so only the colours use the
    // clamped copy and the field keeps its value.
    const int alpha = std::clamp(m_FadeAlpha, 0, 255);
    const stColor plain(alpha, 255, 255, 255);
    const stColor cyanGlow(alpha, 100, 255, 255);
    const stColor blueGlow(alpha, 100, 100, 255);
    // These two glows ignore the fade and always draw at full alpha.
    const stColor warmGlow(255, 255, 140, 180);
    const stColor fireGlow(255, 255, 100, 80);
    // Float look for sheet offsets. For example, look 6 takes the cell at x = (6 - 4) * 49 = 98.
    const float fl = static_cast<float>(look);

    // Look 1 spins its dot by 900 a frame over a glow that is never rotated.
    if (look == 1) {
        Glow(x, y, 60.0f, 60.0f, 0, stColor(255, 100, 140, 255));
        m_DrawAngle += 900;
        Sprite(SPR_DOT_95, 0, x, y, m_DrawAngle, 1.0f, stColor(190, 64, 64, 64));
    } else if (look == 3) {
        Glow(x, y, 70.0f, 70.0f, m_Angle, cyanGlow);
        Image(SPR_ADD_EFFECT, stDrawRect(650.0f, 191.0f, 77.0f, 77.0f), x, y, 56.0f, 56.0f, m_DrawAngle, plain);
    } else if (look <= 7) {
        Glow(x, y, 70.0f, 70.0f, m_DrawAngle, cyanGlow);
        Cell((fl - 4.0f) * 49.0f, 0.0f, 49.0f, 49.0f, x, y, m_DrawAngle, plain);
    } else if (look <= 11) {
        // With vertical speed, the draw angle follows the velocity (Cos(angle) * vx across,
        // Sin(angle) * vx + vy down) so a falling bullet points along its path. Without it,
        // m_Angle is used and m_DrawAngle is left alone.
        int angle = m_Angle;
        if (m_Vy != 0.0f) {
            m_DrawAngle = GetAngleF(Cos(m_Angle) * m_Vx, Sin(m_Angle) * m_Vx + m_Vy);
            angle = m_DrawAngle;
        }
        Glow(x, y, 80.0f, 50.0f, angle, cyanGlow);
        Cell((fl - 8.0f) * 50.0f, 49.0f, 50.0f, 28.0f, x, y, angle, plain);
    } else if (look <= 15) {
        // Spins against the horizontal speed: m_Vx 2 turns the draw angle by -200 a frame,
        // truncated into the int.
        Turn(m_DrawAngle, -m_Vx * 100.0f);
        Glow(x, y, 70.0f, 70.0f, m_Angle, cyanGlow);
        Cell((fl - 12.0f) * 50.0f + 72.0f, 78.0f, 50.0f, 50.0f, x, y, m_DrawAngle, plain);
    } else if (look <= 19) {
        // Looks 16-19 spin at a fixed 600 a frame, whatever their speed.
        m_DrawAngle -= 600;
        Glow(x, y, 80.0f, 80.0f, m_Angle, blueGlow);
        Cell((fl - 16.0f) * 52.0f + 72.0f, 129.0f, 52.0f, 52.0f, x, y, m_DrawAngle, plain);
    } else if (look <= 23) {
        // A 16-frame flicker of the height between 4 and 60.
        m_PulseHeight += m_PulseGrowing ? 7 : -7;
        // The direction flips only at or beyond a bound, so steps of 7 between 4 and 60 keep the
        // height in that range. It then becomes the drawn height of the 57 x 60 cell, squashing it
        // vertically.
        if (m_PulseHeight <= 4) m_PulseGrowing = 1;
        if (m_PulseHeight >= 60) m_PulseGrowing = 0;
        Glow(x, y, 80.0f, 80.0f, m_Angle, stColor(alpha, 255, 255, 120));
        Image(SPR_ENEMY_BULLET, stDrawRect((fl - 20.0f) * 57.0f + 281.0f, 76.0f, 57.0f, 60.0f), x, y, 57.0f,
              static_cast<float>(m_PulseHeight), m_Angle, plain);
    } else if (look <= 27) {
        m_DrawAngle -= 800;
        Glow(x, y, 100.0f, 100.0f, m_Angle, cyanGlow);
        Cell((fl - 24.0f) * 74.0f + 200.0f, 1.0f, 74.0f, 74.0f, x, y, m_DrawAngle, plain);
    } else if (look <= 31) {
        // Looks 28-31 are marked not to collide again every frame, despite their radius of 50.
        m_NoCollide = 1;
        // Rolls with the horizontal speed: m_Vx 1 turns the draw angle by 300 a frame.
        Turn(m_DrawAngle, m_Vx * 300.0f);
        Cell((fl - 28.0f) * 114.0f, 182.0f, 114.0f, 114.0f, x, y, m_DrawAngle, plain);
    } else if (look <= 35) {
        Glow(x, y, 70.0f, 70.0f, m_Angle, blueGlow);
        Cell((fl - 32.0f) * 114.0f + 497.0f, 1.0f, 58.0f, 58.0f, x, y, m_DrawAngle, plain);
    } else if (look == 36) {
        Glow(x, y, 70.0f, 70.0f, m_Angle, cyanGlow);
        // The bubble is passed the image priority, so it sits on the glows' layer instead of the
        // sprite layer.
        Sprite(SPR_BUBBLE, 1, x, y, m_Angle, 1.0f, stColor(alpha, 64, 64, 64), PRIORITY_IMAGE);
    } else if (look == 37) {
        // Rolls with its horizontal speed.
        m_DrawAngle += objmath::TruncToInt(Cos(m_Angle) * m_Vx * 360.0f);
        // The glow stays unrotated while the rock rolls.
        Glow(x, y, 60.0f, 60.0f, 0, warmGlow);
        Image(SPR_COMMON_ENEMY, stDrawRect(1077.0f, 0.0f, 58.0f, 58.0f), x, y, 58.0f, 58.0f, m_DrawAngle,
              stColor(255, 64, 64, 64), PRIORITY_SPRITE);
    } else if (look == 38) {
        // The same strip is drawn twice: first at the angle before this frame's bend, then at the
        // bent angle on the sprite layer.
        const stDrawRect source(444.0f, 0.0f, 84.0f, 23.0f);
        Glow(x, y, 60.0f, 60.0f, m_Angle, warmGlow);
        Image(SPR_ADD_EFFECT, source, x, y, 84.0f, 23.0f, m_Angle, plain);
        // From frame 20 it bends toward straight down.
        if (m_Timer >= 20) {
            // The angle moves by 10 a frame toward 16384, from whichever side it is on.
            if (m_Angle < 16384) m_Angle += 10;
            else if (m_Angle > 16384) m_Angle -= 10;
        }
        Image(SPR_ADD_EFFECT, source, x, y, 84.0f, 23.0f, m_Angle, stColor(255, 64, 64, 64), PRIORITY_SPRITE);
    } else if (look == 39) {
        // From an anim timer of 3, the frame steps every 4 timer frames and wraps from 5 back to
        // 1, so frames 1-4 cycle.
        if (m_AnimTimer >= 3 && m_AnimTimer % 4 == 0) ++m_AnimFrame;
        if (m_AnimFrame >= 5) m_AnimFrame = 1;
        const int f = m_AnimFrame;
        // The second bolt is two frames ahead within 1-4: 1 gives 3, 2 gives 4, 3 gives 1, 4 gives
        // 2.
        const int second = f + 2 >= 5 ? f - 2 : f + 2;
        const stColor colour(alpha, 80, 80, 25);
        Sprite(SPR_THUNDER, f, x, y, m_Angle, 0.7f, colour);
        // The second bolt is offset 20 px along the vertical part of the bullet's direction.
        Sprite(SPR_THUNDER, second, x, y - 20.0f * Sin(m_Angle), m_Angle, 0.7f, colour);
    } else if (look == 40 || look == 41) {
        // The timer wraps at 11, so m_AnimTimer / 4 gives cells 0, 1 and 2, at sheet x 457, 535
        // and 613.
        if (m_AnimTimer >= 11) m_AnimTimer = 0;
        const float size = look == 40 ? 1.0f : 2.0f;
        Glow(x, y, 100.0f, 100.0f, m_Angle, fireGlow);
        Image(SPR_ENEMY_BULLET, stDrawRect(457.0f + 78.0f * static_cast<float>(m_AnimTimer / 4), 216.0f, 78.0f, 52.0f),
              x, y, 78.0f * size, 52.0f * size, m_Angle, plain);
    } else if (look == 45) {
        // The water ball picks one of frames 0-3 at random every frame.
        m_AnimFrame = static_cast<int16_t>(objmath::RandomMod(4));
        m_DrawAngle += 3000;
        Glow(x, y, 60.0f, 60.0f, m_Angle, warmGlow);
        Sprite(SPR_WATER_BALL, m_AnimFrame, x, y, m_DrawAngle, 1.0f, stColor(255, 64, 64, 64));
    } else if (look == 46) {
        m_DrawAngle += 600;
        Sprite(SPR_DOT_74, 0, x, y, m_DrawAngle, 0.5f, stColor(alpha, 64, 64, 64));
    } else if (look == 47 || look == 48) {
        // Frames 0-2 step every 4 anim-timer frames.
        if (m_AnimTimer % 4 == 0) ++m_AnimFrame;
        if (m_AnimFrame >= 3) m_AnimFrame = 0;
        // Look 48 scales with its radius: radius 15 gives 2.0, and radius 30 gives 4.0.
        const float scale = look == 47 ? 2.0f : m_Radius / 15.0f * 2.0f;
        Sprite(SPR_DOT_88, m_AnimFrame, x, y, m_Angle, scale, stColor(255, 64, 64, 64));
        if (look == 48) Sprite(SPR_DOT_85, m_AnimFrame, x, y, m_Angle, m_Scale, stColor(alpha, 70, 70, 128));
    } else if (look == 49) {
        // Its own fade on top of the lifetime's. Kept: with lifetime 0 (1200 frames) it fades
        // from the first frame; every shooter of this look gives a lifetime.
        if (static_cast<float>(m_Timer) >= m_MapFloat[1] - 10.0f) {
            // Once the timer is within 10 frames of m_MapFloat[1], the fade drops 20 a frame. From
            // 255 it reaches -5 on the 13th step, and the bullet is then released without being
            // drawn.
            m_FadeAlpha -= 20;
            if (m_FadeAlpha <= 0) {
                Release();
                return;
            }
        }
        Sprite(SPR_BUBBLE, 2, x, y, m_Angle, 1.2f, stColor(std::clamp(m_FadeAlpha, 0, 255), 64, 64, 64));
    } else if (look == 50) {
        m_NoCollide = 1;
        // Grows 0.2 a frame and restarts at 0.2 once it reaches 1.5, a ring of about seven frames
        // that never collides.
        m_Scale += 0.2f;
        if (m_Scale >= 1.5f) m_Scale = 0.2f;
        Sprite(SPR_SHOCKWAVE, 1, x, y, m_Angle, m_Scale, stColor(210, 64, 50, 48));
    } else if (look == 51) {
        // Cleared every frame, so this look collides even when the slot held a non-colliding look
        // before.
        m_NoCollide = 0;
        m_Scale += 0.4f;
        if (m_Scale >= 3.0f) m_Scale = 0.2f;
        Sprite(SPR_SHOCKWAVE, 1, x, y, m_Angle, m_Scale, stColor(230, 45, 40, 88));
    }
}
