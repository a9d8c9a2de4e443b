// The doors and the map-change area. A door is entered on the first counted frame of an up
// press (hold count exactly 1) while the heroine stands on the ground with her feet on the
// door's foot line: up held from before she arrived does not open it.
#include "gimmicks/Doors.h"

#include <cmath>

#include "core/FrameLoop.h"
#include "core/Wipe.h"
#include "core/SaveData.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SoundGlobals.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

using pickupkit::Heroine;

namespace {

constexpr uint16_t PRIORITY_DOOR = 40268;
constexpr uint16_t PRIORITY_WORLD_DOOR = 39767;
constexpr uint16_t PRIORITY_SHOP_DOOR = 40272;
constexpr uint16_t PRIORITY_ARROW = 40272;
constexpr int TRANSITION_WORLD_DOOR = 15;
constexpr int WORLD_DOOR_DELAY = 60;

void PlayDoorSound() {
    if (g_Se_dooropen) g_Se_dooropen->Play();
}

bool UpPressed() { return g_ButtonHold[0] == 1; }

void EnterSubState(int state) {
    g_StageScene.m_State = state;
    g_StageScene.m_StateFrames = 0;
}

// The vertical extent of a door's box; answers the foot line. A ceiling door's feet side is the
// underside of its tile, under reversed gravity.
float DoorBox(cEnemyObjectBase& door, bool ceiling) {
    if (ceiling) {
        door.m_BoxBottom = door.m_PrevY - 20.0f;
        door.m_BoxTop = door.m_PrevY + 60.0f;
    } else {
        door.m_BoxTop = door.m_PrevY - 60.0f;
        door.m_BoxBottom = door.m_PrevY + 20.0f;
    }
    return door.m_BoxBottom;
}

// She overlaps the door sideways, her feet side lies within 1 px of the foot line and she
// stands on ground.
bool StandsAtDoor(const cEnemyObjectBase& door, float footLine) {
    const cPlayer& p = Heroine();
    return door.m_BoxRight > p.m_Box.m_Left && p.m_Box.m_Right > door.m_BoxLeft &&
           std::fabs(p.m_Box.m_Bottom - footLine) <= 1.0f && p.m_OnGround;
}

// Her hand to the door, facing as she was; the small form has its own pose.
void DoorEntryPose() {
    cPlayer& p = Heroine();
    p.m_AnimState = (p.ActiveMagic() == MAGIC_MINIMUM ? POSE_SMALL_THROW : POSE_THROW) + p.Facing();
}

float ScreenX(const cEnemyObjectBase& o) { return o.m_PrevX - g_Camera.m_X; }
float ScreenY(const cEnemyObjectBase& o) { return o.m_PrevY - g_Camera.m_Y; }

stColor Tinted(const cEnemyObjectBase& o) { return stColor(255, o.m_TintR, o.m_TintG, o.m_TintB); }

// A door's sprite by its top-left corner; a ceiling door hangs upside down from its tile.
void DrawDoorFrame(int slot, int frame, float left, float top, uint16_t priority, bool ceiling,
                   const cEnemyObjectBase& o) {
    DrawSprite(SpriteSetAt(slot), frame, left, top, priority, 0, ceiling ? 2 : 0, 0.0f, 0.0f, 1.0f, 1.0f, Tinted(o),
               0);
}

void SetDoorDefaults(cEnemyObjectBase& o, int kind) {
    o.m_Kind = kind;
    o.m_HalfX = 20.0f;
    o.m_HalfH = 40.0f;
    o.m_NoCollide = 1;
    // Only its tile cell is recorded; with no solid flag no grid cell is set.
    o.m_OnGrid = 1;
}

}  // namespace

std::unique_ptr<cEnemyObjectBase> CreateNormalDoor() { return std::make_unique<NormalDoor>(); }
std::unique_ptr<cEnemyObjectBase> CreateWorldSelectDoor() { return std::make_unique<WorldSelectDoor>(); }
std::unique_ptr<cEnemyObjectBase> CreateScreenOutChangeMap() { return std::make_unique<ScreenOutChangeMap>(); }
std::unique_ptr<cEnemyObjectBase> CreateShopDoor() { return std::make_unique<ShopDoor>(); }
std::unique_ptr<cEnemyObjectBase> CreateYajirusi() { return std::make_unique<Yajirusi>(); }

// ---- the door ----

NormalDoor::NormalDoor() { SetDoorDefaults(*this, OBJECT_KIND_NORMAL_DOOR); }

void NormalDoor::Hit() {
    if (m_MapInt[4] != 0) return;
    const float foot = DoorBox(*this, m_ParamB == 1.0f);
    const cPlayer& p = Heroine();
    if (p.m_ActionLock > 0 || !UpPressed() || !StandsAtDoor(*this, foot)) return;
    PlayDoorSound();
    g_MapPhase = 0;
    DoorEntryPose();
    EnterSubState(STAGE_MAP_CHANGE);
    g_WorldNo = m_Mode;
    g_StageNo = objmath::TruncToInt(m_Vx);
    g_StageScene.m_RestartMessage = m_MapInt[1];
}

void NormalDoor::Draw() {
    const int look = m_MapInt[1];
    m_AnimFrame = static_cast<int16_t>(look >= 10 ? 0 : look);
    if (look == 1) m_DrawOffsetY = -2.0f;
    else if (look == 3 || look == 4) m_DrawOffsetY = -5.0f;
    if (m_MapInt[4] != 0 || m_MapFloat[0] != 0.0f) return;
    // Looks 5-9 have no frame: the door works undrawn.
    if (m_AnimFrame >= 5) return;
    const bool ceiling = m_ParamB == 1.0f;
    const float top = ScreenY(*this) + (ceiling ? -21.0f : -57.0f) + m_DrawOffsetY;
    DrawDoorFrame(SPR_DOOR, m_AnimFrame, ScreenX(*this) - 20.0f, top, PRIORITY_DOOR, ceiling, *this);
}

// ---- the hub's world doors ----

int WorldDoorThreshold(int world) {
    static constexpr int kNeeded[7] = {6, 11, 16, 21, 26, 31, 41};
    return world >= 1 && world <= 7 ? kNeeded[world - 1] : -1;
}

int WorldDoorStage(int world, int progress) {
    if (world == 7) return progress - 1;
    return world >= 1 && world <= 6 ? 5 * world : -1;
}

WorldSelectDoor::WorldSelectDoor() { SetDoorDefaults(*this, OBJECT_KIND_WORLD_SELECT_DOOR); }

void WorldSelectDoor::Hit() {
    const float foot = DoorBox(*this, m_ParamB == 1.0f);
    const cSaveData& d = g_SaveData;
    const int progress = d.m_Progress[d.m_Slot];
    const int needed = WorldDoorThreshold(m_Mode);
    if (needed >= 0 && progress >= needed) m_Open = 1;
    if (!m_Open || !StandsAtDoor(*this, foot)) return;
    if (m_State == 0) {
        if (!UpPressed()) return;
        g_WipeManager.WipeSet(TRANSITION_WORLD_DOOR);
        PlayDoorSound();
        DoorEntryPose();
        m_State = 1;
        g_WorldNo = 1;
        // A stage number past the save's per-stage records is still entered; its records are
        // then read as 0 and not written.
        g_StageNo = WorldDoorStage(m_Mode, progress);
        g_StageScene.m_StateFrames = 0;
        g_LevelOffset = 5 * m_Mode;
    } else if (m_State == 1 && m_Timer >= WORLD_DOOR_DELAY) {
        // The counter runs from the door's activation, not from the press (kept): a door long
        // on screen leads on at the next frame.
        EnterSubState(STAGE_MAP_CHANGE);
    }
}

void WorldSelectDoor::Draw() {
    if (!m_Open) return;
    const bool ceiling = m_ParamB == 1.0f;
    const float top = ScreenY(*this) + (ceiling ? -21.0f : -71.0f);
    DrawDoorFrame(SPR_WORLD_SELECT_DOOR, objmath::TruncToInt(m_ParamA) - 1, ScreenX(*this) - 20.0f, top,
                  PRIORITY_WORLD_DOOR, ceiling, *this);
}

// ---- the map-change area ----

ScreenOutChangeMap::ScreenOutChangeMap() {
    m_Kind = 201;
    m_HalfX = 20.0f;
    m_HalfH = 40.0f;
}

void ScreenOutChangeMap::Hit() {
    const float left = m_PrevX - 20.0f, right = m_PrevX + 40.0f * static_cast<float>(m_MapInt[4]);
    const float bottom = m_PrevY + 20.0f, top = m_PrevY - 40.0f * static_cast<float>(m_MapInt[1]);
    const cPlayer& p = Heroine();
    if (!(right >= p.m_Box.m_Left && p.m_Box.m_Right >= left && p.m_Box.m_Bottom <= bottom + 1.0f &&
          p.m_Box.m_Top >= top - 1.0f))
        return;
    PlayDoorSound();
    EnterSubState(STAGE_MAP_CHANGE);
    g_WorldNo = m_Mode;
    g_StageNo = objmath::TruncToInt(m_Vx);
}

// ---- the shop door ----

ShopDoor::ShopDoor() { SetDoorDefaults(*this, 213); }

void ShopDoor::Hit() {
    const float foot = DoorBox(*this, false);
    const cPlayer& p = Heroine();
    if (p.m_ActionLock > 0 || !UpPressed() || !StandsAtDoor(*this, foot)) return;
    if (g_StageHooks.m_ShopOpen) g_StageHooks.m_ShopOpen(m_Mode, m_PrevX, m_PrevY);
    EnterSubState(STAGE_SHOP);
}

void ShopDoor::Draw() {
    DrawDoorFrame(SPR_DOOR, 2, ScreenX(*this) - 20.0f, ScreenY(*this) - 55.0f, PRIORITY_SHOP_DOOR, false, *this);
}

// ---- the arrow sign ----

Yajirusi::Yajirusi() {
    m_Kind = 206;
    m_HalfX = m_HalfH = 20.0f;
}

void Yajirusi::Draw() {
    switch (m_Mode) {
        case 2: m_AnimFrame = 0; break;
        case 4: m_AnimFrame = 1; break;
        case 6: m_AnimFrame = 2; break;
        case 8: m_AnimFrame = 3; break;
        default: break;  // keeps the frame it had
    }
    DrawSprite(SpriteSetAt(SPR_YAJIRUSI), m_AnimFrame, ScreenX(*this), ScreenY(*this), PRIORITY_ARROW, 0, 0, 0.5f,
               0.5f, m_Scale, m_Scale, Tinted(*this), 1);
}
