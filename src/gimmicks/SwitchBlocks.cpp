// The appear and hidden switches and their blocks.
#include <cmath>

#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "gimmicks/Switches.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageScene.h"

using pickupkit::Effect;

namespace {
constexpr uint16_t PRIORITY_BLOCK = 40267;
constexpr float SWITCH_W = 57.0f, SWITCH_H = 62.0f;
constexpr float KOROKORO_REACH = 30.0f;

void Play(SoundPlayer::CSoundPlayer* player) {
    if (player) player->Play();
}

// The puff a block shows when a switch or the timer changes it.
void BlockPuff(const cEnemyObjectBase& o) { Effect(o.m_PrevX, o.m_PrevY, 9, 0.0f, 1, 0, 255, 0, 1.0f); }

bool KorokoroBallNear(const cEnemyObjectBase& o) {
    for (const auto& other : g_CharacterManager.m_StageObjects) {
        const cEnemyObjectBase& b = *other;
        if (b.m_Kind != KIND_KOROKORO_BALL || b.m_Dead) continue;
        if (std::hypot(b.m_PrevX - o.m_PrevX, b.m_PrevY - o.m_PrevY) <= KOROKORO_REACH) return true;
    }
    return false;
}

// The switch's own picture: a 57 x 62 rectangle of the object sheet.
void DrawSwitchRect(const cEnemyObjectBase& o, float srcX, stColor colour) {
    const float left = static_cast<float>(static_cast<int>(o.m_PrevX - 28.0f)) - g_Camera.m_X;
    const float top = static_cast<float>(static_cast<int>(o.m_PrevY - 39.0f)) - g_Camera.m_Y;
    DrawSheetRect(SPR_OBJECT, srcX, 200.0f, SWITCH_W, SWITCH_H, left, top, PRIORITY_BLOCK, colour);
}

// A 40 x 40 block of the object sheet centred on the object.
void DrawBlockRect(const cEnemyObjectBase& o, float srcX, stColor colour) {
    DrawSheetRect(SPR_OBJECT, srcX, 200.0f, 40.0f, 40.0f, o.m_PrevX - 20.0f - g_Camera.m_X,
                  o.m_PrevY - 20.0f - g_Camera.m_Y, PRIORITY_BLOCK, colour);
}
}  // namespace

void SetUpGridBlock(cEnemyObjectBase& o, int kind) {
    o.m_Kind = kind;
    o.m_Radius = o.m_HalfX = o.m_HalfH = 20.0f;
    o.m_Hp = 1.0f;
    o.m_OnGrid = 1;
}

void SetScreenBox(cEnemyObjectBase& o) {
    o.m_BoxLeft = o.m_PrevX - o.m_HalfX;
    o.m_BoxRight = o.m_PrevX + o.m_HalfX;
    o.m_BoxTop = o.m_PrevY - o.m_HalfH;
    o.m_BoxBottom = o.m_PrevY + o.m_HalfH;
}

void SetBlockCell(const cEnemyObjectBase& o, int value) {
    g_OccupancyGrid.Set(static_cast<int>((o.m_PrevX - 20.0f) / 40.0f), static_cast<int>((o.m_PrevY - 20.0f) / 40.0f),
                        value);
}

void DrawSheetRect(int slot, float srcX, float srcY, float w, float h, float left, float top, uint16_t priority,
                   stColor colour) {
    DrawImage(SpriteSetAt(slot), stDrawRect(srcX, srcY, w, h), stDrawRect(left, top, w, h), priority, 0, 0.5f, 0.5f,
              colour, 0);
}

std::unique_ptr<cEnemyObjectBase> CreateAppearBlockSwitch() { return std::make_unique<AppearBlockSwitch>(); }
std::unique_ptr<cEnemyObjectBase> CreateHiddenBlockSwitch() { return std::make_unique<HiddenBlockSwitch>(); }
std::unique_ptr<cEnemyObjectBase> CreateAppearBlock() { return std::make_unique<AppearBlock>(); }
std::unique_ptr<cEnemyObjectBase> CreateHiddenBlock() { return std::make_unique<HiddenBlock>(); }

cBlockSwitch::cBlockSwitch(int kind) {
    m_Kind = kind;
    m_Mode = 0;
    m_Radius = 35.0f;
    m_HalfX = m_HalfH = 24.0f;
    m_Hp = m_MaxHp = 999.0f;
    m_AlwaysActive = 1;
    m_OnGrid = 1;
    m_Angle = 100;
}

void cBlockSwitch::Hit() {
    SetScreenBox(*this);
    if (!m_Pressed) {
        HitByPlayerShot();
        // A bomb's blast marks it with a few frames of invincibility.
        if (KorokoroBallNear(*this) || m_ShotHit || m_InvincibleFrames > 0) Press();
    }
    if (!m_Pressed) {
        m_Timer = 0;
        return;
    }
    // On top of the activation pass's frame: a pressed switch counts two a frame, so the turn
    // below comes every third frame.
    m_Timer += 1;
    if (m_Timer == 1) {
        Play(g_Se_switch_counton);
        Effect(m_PrevX, m_PrevY, 70, 0.0f, 0, 0, 255, 0, 1.0f);
    }
    if (SharedFrames() <= 0) {
        Play(g_Se_switchtimeend);
        m_Timer = 0;
        m_Pressed = 0;
        return;
    }
    if (m_Timer % 3 == 0) {
        m_Angle += 4000;
        if (m_Angle > 65535) m_Angle -= 65536;
        Effect(m_PrevX + 5.0f, m_PrevY + 5.0f, 29, 2.0f, m_Angle, 0, 255, 0, 1.0f);
    }
}

void cBlockSwitch::Press() {
    if (m_Pressed) return;
    SharedFrames() += objmath::TruncToInt(m_ParamA);
    m_Pressed = 1;
    m_FlashRising = 1;
    m_Timer = 0;
    for (const auto& other : g_CharacterManager.m_StageObjects) {
        cEnemyObjectBase& b = *other;
        if (b.m_Kind != BlockKind()) continue;
        b.m_Mode = 1;
        SetBlockCell(b, PressedCell());
        BlockPuff(b);
    }
}

void cBlockSwitch::DrawPressedOverlay(float sourceX) {
    if (m_FlashRising == 1) {
        m_FlashAlpha += 5;
        if (m_FlashAlpha >= 255) m_FlashRising = 0;
    }
    if (m_FlashRising == 0) {
        m_FlashAlpha -= 5;
        if (m_FlashAlpha <= 80) m_FlashRising = 1;
    }
    DrawSwitchRect(*this, sourceX, stColor(m_FlashAlpha, 255, 255, 255));
    if (m_AnimTimer % 2 == 0) Effect(m_PrevX, m_PrevY, 57, 3.0f, pickupkit::RandomAngle(), 2, 255, 0, 1.0f);
}

AppearBlockSwitch::AppearBlockSwitch() : cBlockSwitch(127) {}
int& AppearBlockSwitch::SharedFrames() const { return g_StageScene.m_AppearBlockFrames; }

void AppearBlockSwitch::Draw() {
    DrawSwitchRect(*this, 1000.0f, OpaqueWhite());
    if (m_Pressed) DrawPressedOverlay(1057.0f);
}

HiddenBlockSwitch::HiddenBlockSwitch() : cBlockSwitch(128) {}
int& HiddenBlockSwitch::SharedFrames() const { return g_StageScene.m_HiddenBlockFrames; }

void HiddenBlockSwitch::Draw() {
    if (!m_Pressed) {
        DrawSwitchRect(*this, 1114.0f, OpaqueWhite());
        return;
    }
    DrawSwitchRect(*this, 1171.0f, OpaqueWhite());
    DrawPressedOverlay(1171.0f);
}

AppearBlock::AppearBlock() {
    // Not solid yet: the factory records its cell and leaves it free.
    SetUpGridBlock(*this, KIND_APPEAR_BLOCK);
    m_Mode = 0;
    m_AlwaysActive = 1;
}

// The factory places the block before it marks cells: a block placed in its other state gets
// the cell of that state. Mended: the cell used to follow the creator's state, leaving a placed
// solid appear block without its cell and a placed away hidden block with a solid one.
void AppearBlock::SetPosition(float x, float y) {
    cEnemyObjectBase::SetPosition(x, y);
    if (m_Mode == 1) m_SolidBlock = 1;
}

void AppearBlock::Hit() {
    if (m_Mode == 0 || m_Mode == 1) m_SolidBlock = static_cast<uint8_t>(m_Mode);
    UpdateHitBox();
}

void AppearBlock::Draw() {
    DrawBlockRect(*this, 160.0f, m_Mode == 0 ? stColor(80, 200, 200, 200) : OpaqueWhite());
}

HiddenBlock::HiddenBlock() {
    SetUpGridBlock(*this, KIND_HIDDEN_BLOCK);
    m_Mode = 0;
    m_SolidBlock = 1;
    m_AlwaysActive = 1;
}

void HiddenBlock::SetPosition(float x, float y) {
    cEnemyObjectBase::SetPosition(x, y);
    if (m_Mode == 1) m_SolidBlock = 0;
}

void HiddenBlock::Hit() {
    if (m_Mode == 0 || m_Mode == 1) m_SolidBlock = m_Mode == 0 ? 1 : 0;
}

void HiddenBlock::Draw() {
    if (m_Mode == 0) {
        m_SolidBlock = 1;
        DrawBlockRect(*this, 200.0f, OpaqueWhite());
    } else if (m_Mode == 1) {
        m_SolidBlock = 0;
        DrawBlockRect(*this, 200.0f, stColor(80, 255, 255, 255));
    }
}
