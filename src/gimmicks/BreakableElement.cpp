// The blocks that elements change: the ball-and-axe block with its burning and iced variants,
// the ice block that melts and freezes, and the world-five wall.
#include <cmath>

#include "framework/draw/SpriteSet.h"
#include "framework/sound/SoundGlobals.h"
#include "gimmicks/BreakableBlocks.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"

using pickupkit::Effect;
using pickupkit::Heroine;
using pickupkit::RandomAngle;

namespace {
// Draw priorities handed to DrawSprite, DrawSheetRect and DrawImage: the blocks, a melted ice
// block and the wall's glow each get their own.
constexpr uint16_t PRIORITY_BLOCK = 39767;
constexpr uint16_t PRIORITY_MELTED = 40767;
constexpr uint16_t PRIORITY_WALL_GLOW = 39772;
// m_State values of the burning block; the iced block and the melting ice block share ICED and
// MELTED below.
constexpr int BURNING = 0, PUT_OUT = 1;
constexpr int ICED = 0, MELTED = 1;
// World5_Kabe sets m_FixedBox once its m_Timer has reached this many.
constexpr int FIXED_BOX_AFTER = 80;

// An offset of -half..half, (r >> 1) mod (2 x half + 1) - half.
float Jitter(int half) { return static_cast<float>(objmath::RandomMod(2 * half + 1) - half); }

// Inclusive Euclidean reach: points (0,0) and (3,4) with reach 5 count as near.
bool Near(float ax, float ay, float bx, float by, float reach) { return std::hypot(ax - bx, ay - by) <= reach; }

// Whether an active player shot of element class `element` lies within its radius plus `extra`
// of the block.
bool PlayerShotNear(const cEnemyObjectBase& o, int element, float extra) {
    // Shots are measured from their m_X, m_Y to the block's m_PrevX, m_PrevY; the first match ends
    // the search.
    for (const auto& slot : g_CharacterManager.m_PlayerBullets) {
        const cPlayerBullet& b = *slot;
        if (b.m_Active && b.m_Element == element &&
            Near(b.m_X, b.m_Y, o.m_PrevX, o.m_PrevY, b.m_Radius + o.m_Radius + extra))
            return true;
    }
    // Also false when no player bullet slot exists.
    return false;
}

// Shared set-up of the three ball-and-axe blocks: after SetUpGridBlock takes the kind, each gets
// radius 21, is solid and cannot be sprung from.
void SetUpBreakable(cEnemyObjectBase& o, int kind) {
    SetUpGridBlock(o, kind);
    o.m_Radius = 21.0f;
    o.m_SolidBlock = 1;
    o.m_Springable = 0;
}
}  // namespace

// Creators for the factory table, one per class.
std::unique_ptr<cEnemyObjectBase> CreateBrakeBlock() { return std::make_unique<BrakeBlock>(); }
std::unique_ptr<cEnemyObjectBase> CreateBrakeBlock_Fire() { return std::make_unique<BrakeBlock_Fire>(); }
std::unique_ptr<cEnemyObjectBase> CreateBrakeBlock_Ice() { return std::make_unique<BrakeBlock_Ice>(); }
std::unique_ptr<cEnemyObjectBase> CreateIceBlock_melt() { return std::make_unique<IceBlock_melt>(); }
std::unique_ptr<cEnemyObjectBase> CreateWorld5_Kabe() { return std::make_unique<World5_Kabe>(); }

// The plain block is kind 74; the burning and iced variants pass 75 and 79.
BrakeBlock::BrakeBlock() : BrakeBlock(74) {}
BrakeBlock::BrakeBlock(int kind) { SetUpBreakable(*this, kind); }

// Only a recorded ball or axe breaks it. The map cell is cleared to 0 and tile shapes refreshed so
// the collision map loses the block, then four debris effects of the given look fly out.
bool BrakeBlock::BreakByElement(int look) {
    if (m_TouchedElement != ELEMENT_BALL && m_TouchedElement != ELEMENT_AXE) return false;
    if (g_Se_brakeblock) g_Se_brakeblock->Play();
    m_Dead = 1;
    SetBlockCell(*this, 0);
    g_CharacterManager.RefreshTileShapes();
    for (int i = 0; i < 4; ++i) Effect(m_PrevX, m_PrevY, 7, 5.0f, RandomAngle(), look, 255, 0, 1.0f);
    return true;
}

// The touch calls come first, so a touch recorded this frame is already seen by BreakByElement.
void BrakeBlock::Hit() {
    HitByPlayerShot();
    TouchEnemyShots();
    BreakByElement(3);
}

void BrakeBlock::DrawFrame(int frame) {
    DrawSprite(SpriteSetAt(SPR_BRAKE_BLOCK), frame, m_PrevX - g_Camera.m_X, m_PrevY - g_Camera.m_Y, PRIORITY_BLOCK, 0,
               0, 0.5f, 0.5f, m_Scale, m_Scale, TintOf(*this), 1);
}

void BrakeBlock::Draw() { DrawFrame(0); }

// Placed burning.
BrakeBlock_Fire::BrakeBlock_Fire() : BrakeBlock(75) { m_State = BURNING; }

void BrakeBlock_Fire::Extinguish() {
    m_State = PUT_OUT;
    // Six effects at angles 0, 10922, 21844 and so on up to 54610.
    for (int i = 0; i < 6; ++i) Effect(m_PrevX, m_PrevY, 20, 2.0f, 10922 * i, 0, 255, 0, 1.0f);
}

void BrakeBlock_Fire::Hit() {
    HitByPlayerShot();
    TouchEnemyShots();
    // Ice or water shots within both radii plus 20 put it out; the m_State test lets this loop
    // call Extinguish at most once.
    for (const auto& slot : g_CharacterManager.m_PlayerBullets) {
        const cPlayerBullet& b = *slot;
        if (!b.m_Active || (b.m_Element != ELEMENT_ICE && b.m_Element != ELEMENT_WATER)) continue;
        if (Near(b.m_X, b.m_Y, m_PrevX, m_PrevY, b.m_Radius + m_Radius + 20.0f) && m_State == BURNING) Extinguish();
    }
    if (m_State == BURNING) {
        // While burning it hurts unless her active magic is MAGIC_BALL or MAGIC_AQUA_BALL.
        const int magic = Heroine().ActiveMagic();
        m_HurtsPlayer = magic == MAGIC_BALL || magic == MAGIC_AQUA_BALL ? 0 : 1;
        // Kept: ice or water recorded and water around it both put it out, twice over when
        // both hold in one frame.
        if (m_TouchedElement == ELEMENT_ICE || m_TouchedElement == ELEMENT_WATER) Extinguish();
        if (m_InWater) Extinguish();
    }
    // Also clears the 1 set above when it was put out later in this same frame.
    if (m_State == PUT_OUT) m_HurtsPlayer = 0;
    // Burning or put out, a ball or an axe still breaks it, with debris look 4.
    BreakByElement(4);
}

void BrakeBlock_Fire::Draw() {
    // Sprite frame 1 while burning, 0 once out.
    DrawFrame(m_State == BURNING ? 1 : 0);
    // A flame effect whenever m_AnimTimer is a multiple of 10, placed up to 15 pixels off centre
    // on each axis.
    if (m_State != BURNING || m_AnimTimer % 10 != 0) return;
    const float dx = Jitter(15);
    const float dy = Jitter(15);
    Effect(m_PrevX + dx, m_PrevY + dy, 34, 1.0f, 49152, 0, 255, 0, 1.0f);
}

BrakeBlock_Ice::BrakeBlock_Ice() : BrakeBlock(79) {
    m_Slippery = 1;
    m_State = ICED;
}

void BrakeBlock_Ice::Hit() {
    HitByPlayerShot();
    TouchEnemyShots();
    // A fire shot within both radii plus 18, or a recorded fire touch, melts it; nothing sets it
    // back to ICED.
    if (m_State == ICED &&
        (PlayerShotNear(*this, ELEMENT_FIRE, 18.0f) || m_TouchedElement == ELEMENT_FIRE))
        m_State = MELTED;
    if (m_State == MELTED) m_Slippery = 0;
    // Debris look 5.
    BreakByElement(5);
}

void BrakeBlock_Ice::Draw() {
    DrawFrame(m_State == ICED ? 2 : 0);
    if (m_State != ICED || m_AnimTimer % 20 != 0) return;
    const float dx = Jitter(15);
    const float dy = Jitter(15);
    const int angle = RandomAngle();
    Effect(m_PrevX + dx, m_PrevY + dy, 20, 0.5f, angle, 0, 255, 0, 1.0f);
}

IceBlock_melt::IceBlock_melt() {
    SetUpGridBlock(*this, 143);
    m_SolidBlock = 1;
    m_Slippery = 1;
    m_Springable = 0;
    m_State = ICED;
}

void IceBlock_melt::Hit() {
    // Fire melts it, ice freezes it; the last source tested wins, the heroine's shots after the
    // enemies' bullets and the recorded element last of all.
    auto byElement = [this](int element) {
        if (element == ELEMENT_FIRE) m_State = MELTED;
        else if (element == ELEMENT_ICE) m_State = ICED;
    };
    // Enemy bullets are measured from m_PrevX, m_PrevY and read m_ElementKind; the heroine's from
    // m_X, m_Y and read m_Element. Both reach both radii plus 15.
    for (const auto& slot : g_CharacterManager.m_EnemyBullets) {
        const EnemyBullet& b = *slot;
        if (!b.m_Active || (b.m_ElementKind != ELEMENT_FIRE && b.m_ElementKind != ELEMENT_ICE)) continue;
        if (Near(b.m_PrevX, b.m_PrevY, m_PrevX, m_PrevY, m_Radius + b.m_Radius + 15.0f)) byElement(b.m_ElementKind);
    }
    for (const auto& slot : g_CharacterManager.m_PlayerBullets) {
        const cPlayerBullet& b = *slot;
        if (!b.m_Active || (b.m_Element != ELEMENT_FIRE && b.m_Element != ELEMENT_ICE)) continue;
        if (Near(b.m_X, b.m_Y, m_PrevX, m_PrevY, m_Radius + b.m_Radius + 15.0f)) byElement(b.m_Element);
    }
    // Only a recorded fire touch counts here; a recorded ice touch does not freeze it.
    if (m_TouchedElement == ELEMENT_FIRE) m_State = MELTED;
    // Slipperiness follows the state both ways on every Hit.
    m_Slippery = m_State == ICED ? 1 : 0;
}

void IceBlock_melt::Draw() {
    if (m_State == ICED) {
        // Frozen: the sprite drawn from 20 pixels up and left of its centre, with a glint whenever
        // m_AnimTimer is a multiple of 30.
        DrawSprite(SpriteSetAt(SPR_ICE_GIMMICK), 0, m_PrevX - 20.0f - g_Camera.m_X, m_PrevY - 20.0f - g_Camera.m_Y,
                   PRIORITY_BLOCK, 0, 0, 0.5f, 0.5f, 1.0f, 1.0f, TintOf(*this), 0);
        if (m_AnimTimer % 30 != 0) return;
        const float dx = Jitter(10);
        const float dy = Jitter(10);
        const int angle = RandomAngle();
        Effect(m_PrevX + dx, m_PrevY + dy, 20, 0.5f, angle, 0, 255, 0, 1.0f);
        return;
    }
    // Melted: the corner is cut to whole pixels before the camera offset, m_PrevX 100.7 giving 80;
    // the 40 by 40 cell at 480, 160 of the map sheet is drawn there.
    const float left = static_cast<float>(static_cast<int>(m_PrevX - 20.0f)) - g_Camera.m_X;
    const float top = static_cast<float>(static_cast<int>(m_PrevY - 20.0f)) - g_Camera.m_Y;
    DrawSheetRect(SPR_MAPCHIP, 480.0f, 160.0f, 40.0f, 40.0f, left, top, PRIORITY_MELTED, OpaqueWhite());
}

// Placeholder size and hit points; the first Hit replaces them from the placement.
World5_Kabe::World5_Kabe() {
    m_Kind = 423;
    m_Radius = 30.0f;
    m_HalfX = m_HalfH = 20.0f;
    m_Hp = m_MaxHp = 700.0f;
    m_Facing = 0;
    m_BounceAtEdges = 0;
    m_FixedBox = 0;
    m_State = 0;
}

void World5_Kabe::Hit() {
    // First Hit only: m_ParamA 60 and m_ParamB 40 give a 120 by 80 box around m_X, m_Y and
    // m_Radius 50.
    if (m_State == 0) {
        m_State = 1;
        m_HalfX = m_ParamA;
        m_HalfH = m_ParamB;
        // Kept: a wall placed with no hit points is defeated by the next Step.
        m_Hp = m_MaxHp = static_cast<float>(m_Mode);
        m_Radius = (m_ParamA + m_ParamB) / 2.0f;
        m_BoxLeft = m_X - m_HalfX;
        m_BoxRight = m_X + m_HalfX;
        m_BoxTop = m_Y - m_HalfH;
        m_BoxBottom = m_Y + m_HalfH;
    }
    // Not damageable: shots are recorded against it and pass on unspent.
    HitByPlayerShot();
    // From 80 frames of m_Timer on, the box stays fixed.
    if (m_Timer >= FIXED_BOX_AFTER) m_FixedBox = 1;
}

void World5_Kabe::Draw() {
    // The glow reaches 10 pixels past each edge; the 80 by 80 map cell is stretched to the wall,
    // so half sizes 60 and 40 give a 140 by 100 glow around a 120 by 80 wall.
    const float x = m_PrevX - g_Camera.m_X, y = m_PrevY - g_Camera.m_Y;
    ::DrawImage(SpriteSetAt(SPR_ADD_EFFECT), stDrawRect(1024.0f, 576.0f, 100.0f, 100.0f),
              stDrawRect(x - m_HalfX - 10.0f, y - m_HalfH - 10.0f, 2.0f * m_HalfX + 20.0f, 2.0f * m_HalfH + 20.0f),
              PRIORITY_WALL_GLOW, 0, 0.5f, 0.5f, OpaqueWhite(), 0);
    ::DrawImage(SpriteSetAt(SPR_MAPCHIP), stDrawRect(720.0f, 200.0f, 80.0f, 80.0f),
              stDrawRect(x - m_HalfX, y - m_HalfH, 2.0f * m_HalfX, 2.0f * m_HalfH), PRIORITY_BLOCK, 0, 0.5f, 0.5f,
              OpaqueWhite(), 0);
}
