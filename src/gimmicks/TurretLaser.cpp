/*
 * A laser turret steps through rest, a warning and firing once per Hit, counting frames in
 * m_MapInt[4]. On each warning and firing frame, UpdateBeam measures the beam into m_BeamLength
 * and, only while firing, hurts the heroine if she lies along it. Draw shows the turret and then,
 * from the stored length, a thin warning line or a thick beam.
 */
#include <cmath>

#include "framework/draw/SpriteSet.h"
#include "gimmicks/PickupKit.h"
#include "gimmicks/Turrets.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"

namespace {
constexpr int WARNING_FRAMES = 30;
constexpr uint16_t PRIORITY_LASER = 39767;
const stColor WHITE(0xFFFFFFFFu);

enum { PHASE_REST, PHASE_WARNING, PHASE_FIRING };

// The search length given to MeasureBeam is 1280 for sideways beams and 720 for vertical ones; any
// other mode keeps the last measured length.
int StartingLength(int direction, int last) {
    if (direction == turret::BEAM_RIGHT || direction == turret::BEAM_LEFT) return 1280;
    if (direction == turret::BEAM_DOWN || direction == turret::BEAM_UP) return 720;
    return last;
}
}  // namespace

void LaserHoudai::Hit() {
    // Kept in the placement slot so it survives between frames; it is raised before the phase
    // tests.
    int& counter = m_MapInt[4];
    ++counter;
    if (m_ParamA == 0.0f && m_ParamB == 0.0f) {
        // Without rest or firing lengths the turret fires without pause.
        m_Phase = PHASE_FIRING;
        // Held at -1 each frame, so the firing test -1 >= 0 never passes and the beam never stops.
        counter = -1;
    }
    switch (m_Phase) {
    case PHASE_REST:
        // With m_ParamA 60, the switch comes on the 60th frame after the reset.
        if (static_cast<float>(counter) >= m_ParamA) {
            m_Phase = PHASE_WARNING;
            counter = 0;
        }
        break;
    case PHASE_WARNING:
        // Measured during the warning too, so Draw has a length for the warning line.
        UpdateBeam();
        if (counter >= WARNING_FRAMES) {
            m_Phase = PHASE_FIRING;
            counter = 0;
        }
        break;
    case PHASE_FIRING:
        UpdateBeam();
        if (static_cast<float>(counter) >= m_ParamB) {
            m_Phase = PHASE_REST;
            counter = 0;
        }
        break;
    default:
        break;
    }
}

void LaserHoudai::UpdateBeam() {
    const float x = m_PrevX, y = m_PrevY;
    const int n = m_BeamLength = turret::MeasureBeam(x, y, m_Mode, StartingLength(m_Mode, m_BeamLength));
    if (m_Phase != PHASE_FIRING) return;
    cPlayer& p = pickupkit::Heroine();
    const float px = p.m_PrevX, py = p.m_PrevY;
    const float reach = static_cast<float>(n);
    // Mended: the sideways beams tested top < y < bottom as the box holds them, which never
    // holds under reversed gravity (top is then the larger y); the beam now hits between the two.
    const bool level = turret::StrictlyBetween(y, p.m_Box.m_Top, p.m_Box.m_Bottom);
    // Vertical beams hit only while the turret's x lies strictly inside her box.
    const bool under = p.m_Box.m_Left < x && x < p.m_Box.m_Right;
    bool hit = false;
    switch (m_Mode) {
    case turret::BEAM_LEFT:
        // Example: turret x 500, reach 300: she is hit at px 250 (250 < 300) but not at px 150
        // (350).
        hit = x > px && level && reach > x - px;
        break;
    case turret::BEAM_RIGHT:
        hit = px > x && level && reach > px - x;
        break;
    case turret::BEAM_DOWN:
        // Down means she is below the turret (larger y); up means the reverse.
        hit = under && y < py && reach > std::fabs(y - py);
        break;
    case turret::BEAM_UP:
        hit = under && y > py && reach > std::fabs(y - py);
        break;
    default:
        break;
    }
    // One damage for each firing frame she stays in the beam.
    if (hit) p.TakeDamage(1);
}

void LaserHoudai::Draw() {
    ++m_AnimTimer;
    const float camX = g_Camera.m_X, camY = g_Camera.m_Y;
    const float xt = std::trunc(m_PrevX), y = m_PrevY;
    ::DrawImage(SpriteSetAt(SPR_OBJECT), {320, 280, 40, 40}, {xt - 20 - camX, y - 20 - camY, 40, 40}, PRIORITY_LASER,
              m_Mode, 0.0f, 0.0f, WHITE, 0);

    if (m_Phase == PHASE_WARNING || m_Phase == PHASE_FIRING) {
        const bool firing = m_Phase == PHASE_FIRING;
        const int n = m_BeamLength;
        // half is the integer half: a 400 px beam pointing down and firing gets its rectangle at
        // xt - 200, y + 178.
        const float len = static_cast<float>(n), half = static_cast<float>(n / 2);
        float left = 0.0f, top = 0.0f;
        bool known = true;
        switch (m_Mode) {
        case turret::BEAM_LEFT:
            left = xt - len + 10;
            // The height is 26 px firing or 4 px warning, each centred on y for sideways beams.
            top = firing ? y - 13 : y - 2;
            break;
        case turret::BEAM_RIGHT:
            left = xt - 10;
            top = firing ? y - 13 : y - 2;
            break;
        case turret::BEAM_DOWN:
            left = xt - half;
            top = firing ? y + half - 22 : y + half - 13;
            break;
        case turret::BEAM_UP:
            left = xt - half;
            top = firing ? y - half - 4 : y - half + 6;
            break;
        default:
            known = false;
            break;
        }
        if (known) {
            ::DrawImage(SpriteSetAt(SPR_ADD_EFFECT), {0, 750, 100, 26},
                      {left - camX, top - camY, len, firing ? 26.0f : 4.0f}, PRIORITY_LASER, m_Mode, 0.0f, 0.0f,
                      WHITE, 0);
        }
    }

    if (m_AnimTimer % 6 == 0) {
        // Every sixth frame, a spark appears 40 px from the centre at a random angle.
        const int a = objmath::RandomMod(65537);
        g_CharacterManager.CreateEffect(m_PrevX + 40.0f * objmath::Cos(a), m_PrevY + 40.0f * objmath::Sin(a), 51,
                                        -2.0f, a, 0, 255, 0, 1.0f, 0.0f, 0);
    }
}
