#include <cmath>

#include "framework/draw/SpriteSet.h"
#include "gimmicks/PickupKit.h"
#include "gimmicks/Turrets.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"

namespace {
constexpr int SWITCH_COOLDOWN = 24;  // frames after a flip during which shots do not flip it again
constexpr uint16_t PRIORITY_EMITTER = 40267;

enum { MODE_ALWAYS_ON = 0, MODE_SWITCHED = 1 };

// Whether the vertical spans [a1, a2] and [b1, b2] meet, edges included, whichever end of each is
// the larger.
bool SpansMeet(float a1, float a2, float b1, float b2) {
    return std::fmax(a1, a2) >= std::fmin(b1, b2) && std::fmin(a1, a2) <= std::fmax(b1, b2);
}

// The direction is a float placement value, compared exactly with the four beam angles.
int Direction(float paramA) {
    for (int d : {turret::BEAM_RIGHT, turret::BEAM_DOWN, turret::BEAM_LEFT, turret::BEAM_UP})
        if (paramA == static_cast<float>(d)) return d;
    return -1;
}

float Fraction() { return static_cast<float>(objmath::RandomUnit()); }
}  // namespace

void HosikuzuLaserHoudai::Hit() {
    if (m_Vx == 0.0f) m_Vx = 4.0f;
    if (m_ParamB == 0.0f) m_ParamB = 1280.0f;
    if (m_Mode == MODE_ALWAYS_ON) {
        // The first hit phase only switches it on.
        if (m_State == 0) {
            m_State = 1;
            m_Timer = 0;
            return;
        }
        UpdateBeam();
    } else if (m_Mode == MODE_SWITCHED) {
        HitByPlayerShot();
        if (m_ShotHit && m_Timer > SWITCH_COOLDOWN) {
            m_Timer = 0;
            m_State = 1 - m_State;
            m_AnimTimer = 0;
            m_AnimFrame = 0;
        }
        if (m_State == 1) UpdateBeam();
    }
}

void HosikuzuLaserHoudai::UpdateBeam() {
    const float x = m_PrevX, y = m_PrevY;
    const int direction = Direction(m_ParamA);
    const int n = m_BeamLength = turret::MeasureBeam(x, y, direction, objmath::TruncToInt(m_ParamB));
    if (m_State != 1) return;
    cPlayer& p = pickupkit::Heroine();
    const float px = p.m_PrevX, py = p.m_PrevY, s = m_Vx, reach = static_cast<float>(n);
    const auto& b = p.m_Box;
    // Mended: the sideways beams tested her bottom >= box top and her top <= box bottom as the
    // boxes hold them, which never holds under reversed gravity; the spans are now compared
    // whichever end is the larger.
    const bool level = SpansMeet(b.m_Top, b.m_Bottom, m_BoxTop, m_BoxBottom);
    const bool under = m_BoxRight >= b.m_Left && b.m_Right >= m_BoxLeft;
    switch (direction) {
    case turret::BEAM_LEFT:
        if (level && reach > x - px && px <= m_BoxRight && p.m_Vx > -s) p.m_Vx -= 0.9f;
        break;
    case turret::BEAM_RIGHT:
        if (level && reach > px - x && px >= m_BoxLeft && p.m_Vx < s) p.m_Vx += 0.9f;
        break;
    case turret::BEAM_DOWN:
        if (under && py >= m_BoxTop && reach > std::fabs(y - py)) {
            if (p.m_Vy < s) p.m_Vy += 1.1f;
            p.m_Y += 0.1f;
        }
        break;
    case turret::BEAM_UP:
        if (under && py <= m_BoxBottom && reach > std::fabs(y - py)) {
            if (p.m_Vy > -s) p.m_Vy -= 1.1f;
            p.m_Y -= 0.1f;
        }
        break;
    default:
        break;
    }
}

void HosikuzuLaserHoudai::Draw() {
    const int d = objmath::AngleIndex(m_ParamA);
    const float x = m_PrevX, y = m_PrevY, c = objmath::Cos(d), s = objmath::Sin(d);
    const bool vertical = m_ParamA == static_cast<float>(turret::BEAM_DOWN) ||
                          m_ParamA == static_cast<float>(turret::BEAM_UP);
    if (m_State == 1) {
        if (m_AnimTimer % 2 == 0) {
            const float length = static_cast<float>(m_BeamLength);
            struct stDust {
                int kind;
                int intValue;  // -1: drawn at random, 0 or 1
                float scale;
                int life;
            };
            static constexpr stDust DUST[] = {{57, 0, 0.5f, 120}, {57, 1, 0.5f, 120}, {153, -1, 1.0f, 40},
                                              {73, 2, 0.5f, 120}};
            for (const stDust& dust : DUST) {
                const float along = Fraction() * (length + 40.0f) - 40.0f;
                const float across = Fraction() * 80.0f - 40.0f;
                const int intValue = dust.intValue >= 0 ? dust.intValue : objmath::RandomMod(2);
                const float ex = vertical ? x + across * s : x + along * c;
                const float ey = vertical ? y + along * s : y + across;
                g_CharacterManager.CreateEffect(ex, ey, dust.kind, m_Vx, d, intValue, 120, -1, dust.scale, 0.0f,
                                                dust.life);
            }
        }
        // A turn is 65536: kept within one so long plays never overflow it.
        m_SpinAngle = (m_SpinAngle + 500) & 0xFFFF;
    }

    int head = 0, rotor = 0;
    if (m_Mode == MODE_ALWAYS_ON) {
        head = 6;
        rotor = 7;
    } else if (m_Mode == MODE_SWITCHED) {
        m_AnimFrame = m_State == 1 ? 0 : 3;
        head = m_AnimFrame;
        rotor = m_State == 1 ? 2 : 1;
    } else {
        return;
    }
    const float sx = x - g_Camera.m_X, sy = y - g_Camera.m_Y;
    const stColor colour(255, m_TintR, m_TintG, m_TintB);
    CSpriteSet* set = SpriteSetAt(SPR_HOSIKUZU_LASER_HOUDAI);
    DrawSprite(set, head, sx - 5.0f * c, sy - 5.0f * s, PRIORITY_EMITTER, d, 0, 0.0f, 0.0f, 1.0f, 1.0f, colour, 1);
    DrawSprite(set, rotor, sx - 15.0f * c, sy - 15.0f * s, PRIORITY_EMITTER, m_SpinAngle, 0, 0.0f, 0.0f, 1.0f, 1.0f,
               colour, 1);
}
