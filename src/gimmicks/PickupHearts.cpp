// The heart (LifeUP) and the extra life (OneUP): taken by reach from their third frame on.
#include "framework/draw/SpriteSet.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "gimmicks/Pickups.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/StageGlobals.h"

using namespace pickupkit;

namespace {
constexpr uint16_t PRIORITY_ITEM = 39767;
constexpr uint16_t PRIORITY_GLOW = 39769;
// Both pickups ignore her until their own m_Timer reaches 3.
constexpr int TAKEN_FROM_FRAME = 3;

// Shared by both pickups: no object collision, kept on the grid, and it does not stand on other
// objects.
void SetTouchDefaults(cEnemyObjectBase& o) {
    o.m_NoCollide = 1;
    o.m_OnGrid = 1;
    o.m_StandsOnObjects = 0;
}
}  // namespace

std::unique_ptr<cEnemyObjectBase> CreateLifeUP() { return std::make_unique<LifeUP>(); }
std::unique_ptr<cEnemyObjectBase> CreateOneUP() { return std::make_unique<OneUP>(); }

LifeUP::LifeUP() {
    // Kept: the heart reports the coin's kind code, for both of its factory ids.
    m_Kind = 17;
    m_HalfX = m_HalfH = 19.0f;
    m_Radius = 20.0f;
    SetTouchDefaults(*this);
}

OneUP::OneUP() {
    m_Kind = OBJECT_ONE_UP;
    m_HalfX = m_HalfH = 20.0f;
    m_Radius = 19.0f;
    SetTouchDefaults(*this);
}

void LifeUP::Move() {
    // For the first frames the placed m_ParamA is written back into the vertical speed, so it
    // starts at that speed whatever the fall step did.
    if (m_Timer <= 1) m_Vy = m_ParamA;
    FallOrStay(*this, m_Mode == 0);
}

void LifeUP::Hit() {
    if (m_Timer >= TAKEN_FROM_FRAME && InReach(*this)) {
        cPlayer& p = Heroine();
        PickupBurst(*this);
        // The sign of the sparkles' angle flips with gravity.
        const int up = -16384 * g_GravitySign;
        // Fourteen sparkles, scattered up to 25 px either side of her previous position and 0 to
        // 60 px along y.
        for (int i = 0; i < 14; ++i) {
            const int dx = Uniform(-25, 25);
            const int dy = Uniform(0, 60);
            Effect(p.m_PrevX + static_cast<float>(dx), p.m_PrevY + static_cast<float>(dy), 105, 3.0f, up, 1, 0, 0, 0.2f);
        }
        // A tenth of her maximum, never beyond it; the voice only when she was hurt.
        p.Heal(1);
        Effect(m_PrevX, m_PrevY, 113);
        m_Dead = 1;
        return;
    }
    // A pickup that is not taken this frame collides with objects only in mode 0, the same
    // condition Move passes to FallOrStay.
    if (m_Mode == 0) CollideObjects();
}

void OneUP::Hit() {
    if (m_Timer >= TAKEN_FROM_FRAME && InReach(*this)) {
        PickupBurst(*this);
        Effect(m_PrevX, m_PrevY, 115);
        AddLives(1);
        m_Dead = 1;
        return;
    }
    if (m_Mode == 0) CollideObjects();
}

// The look gives the sheet frame position and size, the glow size and how far the glow turns each
// draw.
void LifeUP::DrawLook(const stLook& look) {
    StepShine(*this);
    const float x = static_cast<float>(objmath::TruncToInt(m_PrevX)) - g_Camera.m_X;
    const float y = static_cast<float>(objmath::TruncToInt(m_PrevY)) - g_Camera.m_Y;
    // Integer halving: a width of 37 gives 18, so odd sizes sit a pixel off centre.
    const auto half = [](float v) { return static_cast<float>(static_cast<int>(v) / 2); };
    ::DrawImage(SpriteSetAt(SPR_OBJECT), stDrawRect(look.srcX + look.w * m_AnimFrame, look.srcY, look.w, look.h),
                stDrawRect(x - half(look.w), y - half(look.h), look.w, look.h), PRIORITY_ITEM, 0, 0.5f, 0.5f,
                stColor(255, 255, 255, 255), 0);
    // Whole turns dropped, so the angle never runs out of range.
    m_MapInt[2] = (m_MapInt[2] + look.glowTurn) & 0xFFFF;
    ::DrawImage(SpriteSetAt(SPR_ADD_EFFECT), stDrawRect(943.0f, 158.0f, 58.0f, 68.0f),
                stDrawRect(x - half(look.glowW), y - half(look.glowH), look.glowW, look.glowH), PRIORITY_GLOW,
                m_MapInt[2], 0.5f, 0.5f, stColor(50, 255, 255, 255), 0);
    // One sparkle on each animation tick that is a multiple of 10.
    if (m_AnimTimer % 10 == 0) Effect(m_PrevX, m_PrevY, 60, 2.0f, RandomAngle());
}

// The heart glow turns by -160 each draw.
void LifeUP::Draw() { DrawLook({1441.0f, 0.0f, 36.0f, 32.0f, 87.0f, 102.0f, -160}); }

// The extra life's glow turns by +160 each draw, the opposite way to the heart's.
void OneUP::Draw() { DrawLook({1441.0f, 32.0f, 38.0f, 37.0f, 116.0f, 136.0f, 160}); }
