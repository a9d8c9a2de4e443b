// The dolphins the heroine rides.
#include <algorithm>
#include <cmath>
#include <memory>

#include "enemies/ObjectCreators.h"
#include "enemies/SeaCreatures.h"
#include "enemies/SeaKit.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/StageGlobals.h"

using seakit::stSeaRow;

namespace {

// Both dolphins share the size, HP and flags built here: they neither hurt the heroine nor take
// damage, and they reflect at edges; only the kind, platform use, active margin and first
// animation frame differ.
constexpr stSeaRow DolphinRow(int kind, uint8_t usesPlatforms, int activeMargin, int16_t firstFrame) {
    return {.enemy = {.kind = kind, .facing = 0, .radius = 20, .halfX = 50, .halfH = 15, .hp = 50, .exp = 1,
                      .coins = 1, .hurtsPlayer = 0, .damageable = 0, .platform = 0, .stompable = 1, .fixedBox = 0,
                      .magic = 0},
            .bounceAtEdges = 0,
            .reflectAtEdges = 1,
            .stayInMap = 0,
            .passThroughTops = 1,
            .solidTop = 1,
            .usesPlatforms = usesPlatforms,
            .activeMargin = activeMargin,
            .firstFrame = firstFrame};
}
// The blue one ignores platforms, has margin 1280 and animates from frame 3; the pink one uses
// platforms, margin 0 and frames from 0.
const stSeaRow IRUKA_BLUE = DolphinRow(88, 0, 1280, 3);
const stSeaRow IRUKA_PINK = DolphinRow(89, 1, 0, 0);

enum eDolphinState { SWIM = 0, AIRBORNE = 1, DIVING = 2 };

}  // namespace

Iruka_Blue::Iruka_Blue() { seakit::ApplySeaRow(*this, IRUKA_BLUE); }

void Iruka_Blue::Move() {
    // Out of the water the count is held at 0, so a value of 1 or more in the states below means
    // it has entered the water again.
    if (!m_InWater) m_WaterFrames = 0;
    const float rise = seakit::SinOf(m_ParamA) * m_Vx;
    const float ahead = seakit::CosOf(m_ParamA) * m_Vx;
    // On its first active frames the path's vertical speed is stored as the floor a dive eases
    // back to: with a floor of -3, a dive entering at +5 loses 0.2 a frame and settles at -3 after
    // 40 frames.
    if (m_Timer <= 1) m_RiseFloor = rise;
    // Rewritten every frame, so m_ParamB 1 keeps the dolphin in the map whatever the row set.
    if (m_ParamB == 1.0f) m_StayInMap = 1;
    if (m_Mode == 0) {
        switch (m_State) {
            case SWIM:
                MoveAngle();
                m_Vy = rise;
                // The state alone changes: the timers keep running.
                if (m_WaterFrames <= 0 && m_Timer >= 5) m_State = AIRBORNE;
                break;
            case AIRBORNE:
                m_X += ahead;
                m_Y += m_Vy;
                m_Vy = std::min(m_Vy + 0.2f, 20.0f);
                if (m_WaterFrames >= 1) SetState(DIVING);
                break;
            case DIVING:
                m_X += ahead;
                m_Vy = std::max(m_Vy - 0.2f, m_RiseFloor);
                m_Y += m_Vy;
                if (m_WaterFrames <= 0) SetState(AIRBORNE);
                break;
            default: break;
        }
    }
    UpdateHitBox();
    EmitWaterBubbles();
    const cPlayer* p = seakit::Heroine();
    // She is carried only while riding and before the goal; with no heroine there is nothing to
    // carry.
    if (m_PlayerOnTop && !(p && p->m_GoalReached)) CarryPlayer();
}

void Iruka_Blue::Hit() {
    if (cPlayer* p = seakit::Heroine()) {
        const cPlayer::stBox& b = p->m_Box;
        const bool across = m_BoxRight > b.m_Left && b.m_Right > m_BoxLeft;
        bool caught = false;
        if (across && !p->m_OnGround) {
            if (g_GravitySign == 1) {
                const float t = std::fabs(seakit::SinOf(m_ParamA) * m_Vx);
                // Her bottom must meet the dolphin's top within a slack t equal to its vertical
                // speed, and her y must not have decreased since last frame: with top 100 and t 2
                // her bottom may lie from 98 to 104.
                caught = b.m_Bottom + t >= m_BoxTop && m_BoxTop + 2.0f >= b.m_Bottom - t && p->m_Y - p->m_PrevY >= 0.0f;
            } else {
                // Her feet (the upper edge of her box on the screen) inside the dolphin's height.
                const float feet = std::min(b.m_Top, b.m_Bottom);
                caught = std::max(m_BoxTop, m_BoxBottom) >= feet && feet >= std::min(m_BoxTop, m_BoxBottom);
            }
        }
        if (caught) {
            m_PlayerOnTop = 1;
            // Put against the side she stands on: under reversed gravity that is the dolphin's
            // lower edge, so her centre goes below it (written "top - half height" for both
            // gravities, which put her inside the dolphin when the gravity was reversed).
            p->m_Y = m_BoxTop - static_cast<float>(p->m_HalfH) * static_cast<float>(g_GravitySign);
            p->UpdateHitBox();
        }
        const float rising = g_GravitySign == 1 ? p->m_Vy : -p->m_Vy;
        const bool feetOnTop = std::fabs(p->m_Box.m_Bottom - m_BoxTop) <= 3.0f;
        // The ride flag is recomputed on every pass whatever the catch test gave: it stays set
        // only while she is across the dolphin, her feet within 3 px of its top and her
        // gravity-adjusted vertical speed not negative.
        m_PlayerOnTop = across && feetOnTop && rising >= 0.0f ? 1 : 0;
    }
    if (m_Hp > 0.0f && (m_Damageable || m_BlocksShots)) HitByPlayerShot();
    if (!m_NoCollide) CollideObjects();
}

void Iruka_Blue::DrawDolphin(float shortestFrame, int firstFrame) {
    seakit::FaceAlongPath(*this);
    // The frame period shortens as the dolphin speeds up, down to the given floor: at speed 3 it
    // would be 5 ticks, so the blue one uses 6 and the pink one 5.
    const float ticks = std::max(shortestFrame, 8.0f - std::fabs(m_Vx));
    if (static_cast<float>(m_AnimTimer) >= ticks) {
        m_AnimTimer = 0;
        ++m_AnimFrame;
    }
    // Only two frames are used, firstFrame and the next; any other value starts over at
    // firstFrame.
    if (m_AnimFrame < firstFrame || m_AnimFrame > firstFrame + 1) m_AnimFrame = static_cast<int16_t>(firstFrame);
    DrawImage(SPR_IRUKA);
}

void Iruka_Blue::Draw() { DrawDolphin(6.0f, 3); }

Iruka_Pink::Iruka_Pink() { seakit::ApplySeaRow(*this, IRUKA_PINK); }

void Iruka_Pink::Draw() { DrawDolphin(5.0f, 0); }

std::unique_ptr<cEnemyObjectBase> CreateIruka_Blue() { return std::make_unique<Iruka_Blue>(); }
std::unique_ptr<cEnemyObjectBase> CreateIruka_Pink() { return std::make_unique<Iruka_Pink>(); }
