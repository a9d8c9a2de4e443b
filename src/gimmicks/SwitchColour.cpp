// The colour switches, stepped on or shot, and the colour blocks they command.
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SoundGlobals.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "gimmicks/Switches.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"

using pickupkit::Effect;
using pickupkit::Heroine;

namespace {
constexpr uint16_t PRIORITY_COLOUR = 39767;
// A shot switch ignores shots for this many frames after it flipped (or became active).
constexpr int SHOT_SWITCH_REST = 24;

// The three kinds that carry a colour index and share one state per index; SpreadColour changes
// only these.
bool IsColourObject(int kind) {
    return kind == KIND_COLOUR_SWITCH || kind == KIND_COLOUR_BLOCK || kind == KIND_COLOUR_SWITCH_SHOT;
}

void PlayCountOn() {
    if (g_Se_switch_counton) g_Se_switch_counton->Play();
}

// Frames 0-5: two per colour, off then on. Another colour or state keeps the frame it has.
void DrawColourFrame(cEnemyObjectBase& o, int slot) {
    // The index is m_ParamA truncated, so 1.7 is colour 1, and in state 1 that shows frame 2 * 1 +
    // 1 = 3. An index outside 0-2 or a state other than 0 or 1 leaves m_AnimFrame as it was.
    const int colour = objmath::TruncToInt(o.m_ParamA);
    if (colour >= 0 && colour <= 2 && (o.m_Mode == 0 || o.m_Mode == 1))
        o.m_AnimFrame = static_cast<int16_t>(2 * colour + o.m_Mode);
    DrawSprite(SpriteSetAt(slot), o.m_AnimFrame, o.m_PrevX - g_Camera.m_X, o.m_PrevY - g_Camera.m_Y,
               PRIORITY_COLOUR, 0, 0, 0.5f, 0.5f, o.m_Scale, o.m_Scale, TintOf(o), 1);
}

// The new state is the opposite of this object's own, and SpreadColour writes it to this object as
// well, since it carries the same index.
void Flip(cEnemyObjectBase& o) {
    PlayCountOn();
    SpreadColour(o.m_ParamA, o.m_Mode == 0 ? 1 : 0);
}
}  // namespace

// Objects match on exact float equality of m_ParamA, so indices 1.0 and 1.5 form separate groups
// although both draw as colour 1.
void SpreadColour(float index, int state) {
    for (const auto& other : g_CharacterManager.m_StageObjects) {
        cEnemyObjectBase& o = *other;
        if (!IsColourObject(o.m_Kind) || o.m_ParamA != index) continue;
        Effect(o.m_PrevX, o.m_PrevY, 9, 0.0f, 1, 0, 255, 0, 1.0f);
        o.m_Mode = state;
    }
}

std::unique_ptr<cEnemyObjectBase> CreateColorSwitch() { return std::make_unique<ColorSwitch>(); }
std::unique_ptr<cEnemyObjectBase> CreateColorSwitch_Shot() { return std::make_unique<ColorSwitch_Shot>(); }
std::unique_ptr<cEnemyObjectBase> CreateColorBlock() { return std::make_unique<ColorBlock>(); }

ColorSwitch::ColorSwitch() {
    SetUpGridBlock(*this, KIND_COLOUR_SWITCH);
    m_SolidBlock = 1;
}

// Standing means her feet within 1 px of the switch top, some horizontal overlap and being on the
// ground. m_Held is set by a flip and cleared only on a frame she is not standing, so staying on
// the switch flips it once.
void ColorSwitch::Hit() {
    UpdateHitBox();
    const cPlayer& p = Heroine();
    const float feetGap = p.m_Box.m_Bottom - m_BoxTop;
    const bool standing = feetGap >= -1.0f && feetGap <= 1.0f && p.m_Box.m_Right > m_BoxLeft &&
                          m_BoxRight > p.m_Box.m_Left && p.m_OnGround;
    if (!standing) {
        m_Held = 0;
        return;
    }
    if (m_Held) return;
    m_Held = 1;
    Flip(*this);
}

void ColorSwitch::Draw() { DrawColourFrame(*this, SPR_COLOR_SWITCH); }

ColorSwitch_Shot::ColorSwitch_Shot() {
    m_Kind = KIND_COLOUR_SWITCH_SHOT;
    m_Radius = 35.0f;
    m_HalfX = m_HalfH = 20.0f;
    m_Hp = m_MaxHp = 99999.0f;
    m_OnGrid = 1;
}

// A shot hit counts only once m_Timer has passed SHOT_SWITCH_REST; setting m_Timer back to 0
// starts the rest again, so hits during it do nothing.
void ColorSwitch_Shot::Hit() {
    UpdateHitBox();
    HitByPlayerShot();
    if (!m_ShotHit || m_Timer <= SHOT_SWITCH_REST) return;
    m_Timer = 0;
    Flip(*this);
}

void ColorSwitch_Shot::Draw() { DrawColourFrame(*this, SPR_COLOR_SWITCH_SHOT); }

ColorBlock::ColorBlock() {
    SetUpGridBlock(*this, KIND_COLOUR_BLOCK);
    m_Mode = 0;
    m_AlwaysActive = 1;
}

// State 0 is passable; any other state is solid.
void ColorBlock::Hit() { m_SolidBlock = m_Mode != 0 ? 1 : 0; }

void ColorBlock::Draw() { DrawColourFrame(*this, SPR_COLOR_BLOCK); }
