// The shore creatures: three hermit crabs and the garden eel.
#include <memory>

#include "enemies/ObjectCreators.h"
#include "enemies/SeaCreatures.h"
#include "enemies/SeaKit.h"
#include "framework/draw/SpriteSet.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/StageGlobals.h"

using seakit::stSeaRow;

namespace {

// The three crabs share every collision and size field and differ only in kind and reward; since
// only .enemy is given, bounce at edges, stay in map and platform use come from stSeaRow's member
// defaults.
constexpr stSeaRow CrabRow(int kind, int exp) {
    return {.enemy = {.kind = kind, .facing = 0, .radius = 16, .halfX = 20, .halfH = 17, .hp = 0.3f, .exp = exp,
                      .coins = 1, .hurtsPlayer = 1, .damageable = 1, .platform = 1, .stompable = 1, .fixedBox = 0,
                      .magic = 0}};
}
// Kinds 100, 101 and 102 with 2, 2 and 3 reward; each constructor below applies its row through
// seakit::ApplySeaRow.
const stSeaRow NORMAL_YADOKARI = CrabRow(100, 2);
const stSeaRow JUMP_YADOKARI = CrabRow(101, 2);
const stSeaRow CHAKUCHI_YADOKARI = CrabRow(102, 3);
// The eel neither bounces at edges nor keeps a fixed size: its halfH of 10 is the sunk height that
// Tinanago::Move grows from and shrinks back to.
const stSeaRow TINANAGO = {.enemy = {.kind = 196, .facing = 1, .radius = 5, .halfX = 14, .halfH = 10, .hp = 15,
                                     .exp = 4, .coins = 7, .hurtsPlayer = 1, .damageable = 1, .platform = 0,
                                     .stompable = 1, .fixedBox = 1, .magic = 0},
                           .bounceAtEdges = 0,
                           .vanishStyle = 1,
                           .deathSound = 2};

constexpr uint16_t PRIORITY_OBJECT = 39767;

// A zero parameter is overwritten in place with the default, so later calls read the stored value;
// a parameter placed as exactly 0 therefore means the default, never zero frames (m_ParamA 0
// becomes 180).
float Defaulted(float& v, float d) {
    if (v == 0.0f) v = d;
    return v;
}

// Walk for m_ParamA frames, hide in the shell for m_ParamB (the plain crab's cycle).
void WalkAndHide(cEnemyObjectBase& o) {
    // Only states 0 and 1 are handled, so a state set by a caller, such as 2, is left untouched
    // here.
    if (o.m_State == 0) {
        o.MoveGravity();
        if (static_cast<float>(o.m_Timer) >= Defaulted(o.m_ParamA, 180.0f)) o.SetState(1);
    } else if (o.m_State == 1) {
        o.MoveFall();
        if (static_cast<float>(o.m_Timer) >= Defaulted(o.m_ParamB, 120.0f)) o.SetState(0);
    }
}

// The crabs' picture: walking frames or the shell frame of their row of the sheet.
void DrawCrab(cEnemyObjectBase& o, float row, bool walking) {
    // Column 151 is the shell frame, used whenever the crab is not walking.
    float x = 151.0f;
    if (walking) {
        // Wrapping at 32 keeps m_AnimTimer / 8 within 0..3, four 41 px frames at x 192, 233, 274
        // and 315; a timer of 20 gives 20 / 8 = 2, so x 274.
        if (o.m_AnimTimer >= 32) o.m_AnimTimer = 0;
        x = 192.0f + 41.0f * static_cast<float>(o.m_AnimTimer / 8);
    }
    // The 41 x 34 frame sits 20 px left of and 13 px above the position, roughly centring it.
    seakit::DrawSheetRect(o, x, row, 41.0f, 34.0f, 20.0f, 13.0f);
}

// A crab standing still counts as facing left (3), like one moving left.
int FacingBySpeed(const cEnemyObjectBase& o) { return 2 + (o.m_Vx <= 0.0f ? 1 : 0); }

}  // namespace

NormalYadokari::NormalYadokari() { seakit::ApplySeaRow(*this, NORMAL_YADOKARI); }

void NormalYadokari::Move() {
    WalkAndHide(*this);
    EmitWaterBubbles();
}

void NormalYadokari::Draw() {
    // Facing follows the speed only while walking, so a hiding crab keeps its last facing.
    if (m_State == 0) m_Facing = FacingBySpeed(*this);
    DrawCrab(*this, 235.0f, m_State == 0);
}

JumpYadokari::JumpYadokari() { seakit::ApplySeaRow(*this, JUMP_YADOKARI); }

void JumpYadokari::Move() {
    if (m_State == 0) {
        // Slides 121 frames, rests 79.
        if (m_Timer <= 120) {
            MoveGravity();
        } else {
            MoveFall();
        }
        if (m_Timer >= 200) m_Timer = 0;
        // Null when the player is a plain stage record; then justJumped stays false and this crab
        // never leaps.
        const cPlayer* p = seakit::Heroine();
        // m_JumpFrames is 1 only on the first frame of her jump, so one jump triggers one leap.
        const bool justJumped = p && p->m_JumpFrames == 1;
        if (DistanceToPlayerX() <= 160.0f && DistanceToPlayerY() <= 120.0f && justJumped) {
            SetState(1);
            // Multiplying by the gravity sign makes the leap go against gravity under either sign.
            m_Vy = -11.0f * static_cast<float>(g_GravitySign);
        }
    } else if (m_State == 1) {
        MoveGravity();
        // Both conditions are needed: after m_ParamB frames (150 by default) a crab still in the
        // air waits until it lands.
        if (static_cast<float>(m_Timer) >= Defaulted(m_ParamB, 150.0f) && m_Landed) SetState(0);
    }
    EmitWaterBubbles();
}

void JumpYadokari::Draw() {
    if (m_State == 0) m_Facing = FacingBySpeed(*this);
    DrawCrab(*this, 269.0f, m_State == 1);
}

ChakuchiHannouYadokari::ChakuchiHannouYadokari() { seakit::ApplySeaRow(*this, CHAKUCHI_YADOKARI); }

void ChakuchiHannouYadokari::Move() {
    WalkAndHide(*this);
    const cPlayerBase& p = PlayerBase();
    // The trigger is checked after WalkAndHide, so the charge starts from walking or hiding alike;
    // state 2 is not re-entered while already charging.
    if (p.m_OnGround && DistanceToPlayerY() <= 30.0f && (m_State == 0 || m_State == 1)) {
        SetState(2);
        StartBalloon(1);
    }
    if (m_State == 2) {
        // Charging runs at 6 px in the current direction; a speed of 0 counts as left.
        m_Vx = m_Vx <= 0.0f ? -6.0f : 6.0f;
        // Leaving needs a 40 px gap, wider than the 30 px that starts the charge, so small
        // vertical moves near the limit do not toggle it.
        if (!(p.m_OnGround && DistanceToPlayerY() <= 40.0f)) {
            SetState(1);
            // The placed speed magnitude comes back with the charge's direction kept.
            const float calm = std::fabs(m_InitialVx);
            m_Vx = m_Vx < 0.0f ? -calm : calm;
        }
        MoveGravity();
    }
    EmitWaterBubbles();
}

void ChakuchiHannouYadokari::Hit() {
    if (m_Hp > 0.0f && (m_Damageable || m_BlocksShots)) HitByPlayerShot();
    if (!m_NoCollide) CollideObjects();
    // The ledge test runs on the landing frames and on the first frame in the air only, so a
    // falling crab does not turn in the air.
    bool test = false;
    if (m_Landed) {
        m_AirFrames = 0;
        test = true;
    } else {
        test = m_AirFrames == 0;
        ++m_AirFrames;
    }
    // Reversal flips the sign only, so a crab at speed 0 stays still.
    if (test && IsLedgeAhead()) m_Vx = -m_Vx;
}

void ChakuchiHannouYadokari::Draw() {
    DrawBalloon();
    // The charge uses the walking frames as well.
    const bool walking = m_State == 0 || m_State == 2;
    if (walking) m_Facing = FacingBySpeed(*this);
    DrawCrab(*this, 303.0f, walking);
}

Tinanago::Tinanago() { seakit::ApplySeaRow(*this, TINANAGO); }

void Tinanago::Move() {
    // While g_SlowFrames is positive the body grows or shrinks half as fast.
    const float grow = g_SlowFrames > 0 ? 0.5f : 1.0f;
    if (m_State == 0) {
        // State 0 waits, sunk, until the heroine is within 160 px horizontally.
        if (DistanceToPlayerX() <= 160.0f) SetState(1);
    } else if (m_State == 1) {
        if (m_HalfH < 116.0f) {
            m_HalfH += grow;
            m_Y -= 1.0f;
        }
        // The clamp keeps the 0.5 or 1 steps from overshooting 116; from 10 at full rate that
        // takes 106 frames.
        m_HalfH = std::min(m_HalfH, 116.0f);
        // It sinks when the heroine is 300 px away or after 240 frames risen.
        if (DistanceToPlayerX() >= 300.0f || m_Timer >= 240) SetState(2);
    } else if (m_State == 2) {
        if (m_HalfH > 10.0f) {
            m_HalfH -= grow;
            m_Y += 1.0f;
        }
        m_HalfH = std::max(m_HalfH, 10.0f);
        // After more than 260 frames sinking it waits again; at half rate the 106 px take 212
        // frames, so it is fully down by then.
        if (m_Timer > 260) SetState(0);
    }
    // At halfH 10 the offset is 0, at 116 it is -106, so the picture's top rises with the body.
    m_DrawOffsetY = 10.0f - m_HalfH;
    // The hit box is rebuilt after halfH changes, so collisions match the current height.
    UpdateHitBox();
}

void Tinanago::Draw() {
    m_DrawOffsetX = -15.0f;
    const float x = m_PrevX - g_Camera.m_X - 15.0f;
    const float y = m_PrevY - g_Camera.m_Y + m_DrawOffsetY;
    // Only the risen part of the eel shows.
    const float shown = 2.0f * m_HalfH / 232.0f;
    // shown is 1.0 at the full halfH of 116 (232 / 232) and 20 / 232, about 0.086, when sunk at
    // 10.
    DrawSpriteSlotEx(SPR_TINANAGO, 0, x, y, PRIORITY_OBJECT, 0, 0, 0.5f, 0.5f, 1.0f, 1.0f, stColor(255, 64, 64, 64), 1,
                     0.0f, 0.0f, 1.0f, shown);
}

// Each creator returns a new object whose constructor has already applied its row.
std::unique_ptr<cEnemyObjectBase> CreateNormalYadokari() { return std::make_unique<NormalYadokari>(); }
std::unique_ptr<cEnemyObjectBase> CreateJumpYadokari() { return std::make_unique<JumpYadokari>(); }
std::unique_ptr<cEnemyObjectBase> CreateChakuchiHannouYadokari() {
    return std::make_unique<ChakuchiHannouYadokari>();
}
std::unique_ptr<cEnemyObjectBase> CreateTinanago() { return std::make_unique<Tinanago>(); }
