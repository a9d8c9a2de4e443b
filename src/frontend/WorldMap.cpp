// The world map's frame: loading, its states, the menu and the map file.
#include "frontend/WorldMap.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "adv/ADVManager.h"
#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/Wipe.h"
#include "framework/input/Input.h"
#include "framework/sound/SoundGlobals.h"
#include "frontend/DebugMenu.h"
#include "frontend/Options.h"
#include "frontend/Title.h"
#include "frontend/WorldMapNodes.h"
#include "sprites/SpriteSlotLoad.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageBackground.h"
#include "stagecore/StageInfo.h"
#include "stagecore/StageMap.h"
#include "stagecore/StageResources.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

namespace {

// Frames the world-change state waits before it loads the target world's map.
constexpr int kWorldChangeFrames = 60;
constexpr int kStageEntryFrames = 60;
constexpr float kFreeCameraSpeed = 8.0f;
// Once the shown money is more than this above the real amount, it falls 6 a frame instead of 1.
constexpr int kMoneyFastGap = 200;

// A button is hit only on the first counted frame of a press, and held while its bit is set in
// player 1's held word.
bool Hit(int button) { return g_ButtonHold[button] == 1; }
bool Held(int button) { return (g_Input[0].m_Held & (1u << button)) != 0; }

// Moves the displayed money one step toward the real amount each frame, and does nothing outside a
// valid slot. Example: shown 500 and current 250 give a gap of 250, above 200, so the shown amount
// drops 6 a frame until the gap is 200 or less, then 1 a frame. A rise always goes 1 a frame.
void RollShownMoney() {
    const int slot = g_SaveData.m_Slot;
    if (slot < 0 || slot >= SAVE_SLOTS) return;
    int& shown = g_SaveData.m_Money[slot];
    const int current = g_SaveData.m_CurrentMoney;
    if (shown < current) {
        ++shown;
    } else if (shown > current) {
        shown -= shown - current > kMoneyFastGap ? 6 : 1;
    }
}

// The settings are divided by 100, so a setting of 80 gives a group volume of 0.8. A group that
// does not exist is skipped.
void ApplyVolumes() {
    if (g_SeGroupe) g_SeGroupe->SetVolume(static_cast<float>(g_SeVolume) / 100);
    if (g_VoiceGroupe) g_VoiceGroupe->SetVolume(static_cast<float>(g_VoiceVolume) / 100);
}

// Clears the frame count and the confirmation flag, so the menu opens again without a Yes/No
// question pending.
void ResumeWalking() {
    g_StageSelect.m_State = MAP_WALK;
    g_StageSelect.m_FrameCounter = 0;
    g_StageSelect.m_Confirming = 0;
}

// Switches off every effect, persistent ones included, so none carries into the next game mode.
void EndAllEffects() {
    for (auto& effect : g_CharacterManager.m_Effects) {
        effect->m_Active = 0;
        effect->m_Persistent = 0;
        effect->m_Kind = 0;
    }
}

// What the world map clears of the stage scene before it starts a stage.
void ClearStageEntryValues() {
    // The last stage's broken barrier groups last until the world map is entered again.
    std::fill(std::begin(g_StageScene.m_HeartGroupBroken), std::end(g_StageScene.m_HeartGroupBroken), 0);
}

// Records the heroine's previous position as the point to return to, switches to the title, queues
// its resources, resets it and then saves.
void ReturnToTitle() {
    auto& s = g_StageSelect;
    s.m_ReturnPoint.x = PlayerBase().m_PrevX;
    s.m_ReturnPoint.y = PlayerBase().m_PrevY;
    g_GameMode = GAME_MODE_TITLE;
    EndAllEffects();
    LoadTitleResources();
    ResetTitle();
    g_SaveData.Save();
}

// Every active object steps before any of them is hit-checked, so each Hit sees the positions of
// all objects after this frame's step.
void UpdateWalkState() {
    auto& s = g_StageSelect;
    UpdateMapWalk();
    g_Camera.Follow();
    PlayerBase().EndFrame();
    auto& objects = g_CharacterManager.m_WorldMapObjects;
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->m_Active == 1) objects[i]->Step();
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->m_Active == 1) objects[i]->Hit();

    // A decide press in the same frame takes precedence: the menu and free-camera presses are then
    // ignored.
    if (!Hit(BTN_DECIDE)) {
        if (Hit(BTN_MENU)) {
            s.m_State = MAP_MENU;
            // The menu plates start a screen-width to the left. DrawMenu adds 128 a frame, so they
            // arrive after 10 frames.
            s.m_SlideX = -1280.0f;
            s.m_Confirming = 0;
            s.m_MenuCursor = MAP_MENU_RESUME;
            // The confirmation starts on No (1): UpdateMenu leaves for the title only on 0.
            s.m_YesNo = 1;
            s.m_FrameCounter = 0;
            PlayMenuSound(g_Se_menucancel);
        } else if (Hit(BTN_CANCEL)) {
            s.m_State = MAP_FREE_CAMERA;
            // The camera position is kept so that leaving the free camera puts it back.
            s.m_SavedCameraX = g_Camera.m_X;
            s.m_SavedCameraY = g_Camera.m_Y;
            s.m_FrameCounter = 0;
            s.m_Counter = 100;
        }
    }

    // The frame counter is reset on each state change and raised each frame by UpdateWorldMap, so
    // entry waits 60 frames of walking.
    if (s.m_StageEntry && s.m_FrameCounter >= kStageEntryFrames) {
        s.m_ReturnPoint.x = PlayerBase().m_PrevX;
        s.m_ReturnPoint.y = PlayerBase().m_PrevY;
        EndAllEffects();
        g_GameMode = GAME_MODE_STAGE;
        g_WipeManager.WipeSet(0);
        ClearStageEntryValues();
        // The flag is spent: kept set, the next visit of the world map would start a stage at once.
        s.m_StageEntry = 0;
        g_StageScene.Start();
    }
}

// The cursor wraps over the three rows. Down adds 1 and up adds 2, which is one step back modulo
// 3: from 0, up gives (0+2)%3 = 2. If both are hit together, down wins.
void UpdateMenu() {
    auto& s = g_StageSelect;
    if (!s.m_Confirming) {
        if (Hit(BTN_UP) || Hit(BTN_DOWN)) {
            s.m_MenuCursor = (s.m_MenuCursor + (Hit(BTN_DOWN) ? 1 : 2)) % 3;
            PlayMenuSound(g_Se_titlefocus);
        }
    } else if (Hit(BTN_UP) || Hit(BTN_DOWN)) {
        s.m_YesNo = 1 - s.m_YesNo;
        PlayMenuSound(g_Se_titlefocus);
    }

    if (Hit(BTN_DECIDE)) {
        switch (s.m_MenuCursor) {
            case MAP_MENU_RESUME:
                ResumeWalking();
                PlayMenuSound(g_Se_menucancel);
                break;
            // The first decide asks for confirmation. A second decide on Yes returns to the title,
            // and one on No resumes walking.
            case MAP_MENU_TITLE:
                if (!s.m_Confirming) {
                    s.m_Confirming = 1;
                } else if (s.m_YesNo == 0) {
                    ReturnToTitle();
                } else {
                    ResumeWalking();
                }
                break;
            // The options row: the config screen is reset before its state is entered.
            default:
                ResetConfigScreen();
                s.m_State = MAP_OPTIONS;
                s.m_FrameCounter = 0;
                break;
        }
    } else if (Hit(BTN_CANCEL)) {
        ResumeWalking();
    }
}

// The camera moves 8 px per held frame, clamped to the map's view edges. The counter is 1 on the
// first frame in this state, so an exit press counts from the second frame on.
void UpdateFreeCamera() {
    auto& s = g_StageSelect;
    if (Held(BTN_DOWN)) g_Camera.m_Y += kFreeCameraSpeed;
    if (Held(BTN_UP)) g_Camera.m_Y -= kFreeCameraSpeed;
    if (Held(BTN_LEFT)) g_Camera.m_X -= kFreeCameraSpeed;
    if (Held(BTN_RIGHT)) g_Camera.m_X += kFreeCameraSpeed;
    g_Camera.m_X = std::clamp(g_Camera.m_X, WORLD_MAP_VIEW_LEFT, WORLD_MAP_VIEW_RIGHT);
    g_Camera.m_Y = std::clamp(g_Camera.m_Y, WORLD_MAP_VIEW_TOP, WORLD_MAP_VIEW_BOTTOM);
    if (s.m_FrameCounter >= 2 && (Hit(BTN_CANCEL) || Hit(BTN_MENU) || Hit(BTN_DECIDE))) {
        g_Camera.m_X = s.m_SavedCameraX;
        g_Camera.m_Y = s.m_SavedCameraY;
        s.m_State = MAP_WALK;
    }
}

// After 60 frames the target world becomes current, its map objects are rebuilt and walking
// resumes.
void UpdateWorldChange() {
    auto& s = g_StageSelect;
    if (s.m_FrameCounter < kWorldChangeFrames) return;
    s.m_FrameCounter = 0;
    g_WorldNo = s.m_TargetWorld;
    LoadWorldMap();
    g_WipeManager.WipeSet(0);
    s.m_State = MAP_WALK;
}

void UpdateShop() {
    ++g_StageHooks.m_ShopFrames;
    // The shop binds its update before the state is entered; unbound, there is nothing to run.
    if (g_StageHooks.m_ShopUpdate) {
        g_StageHooks.m_ShopUpdate();
    } else {
        g_StageSelect.m_State = MAP_WALK;
    }
}

}  // namespace

bool WorldMapResourcesQueued() { return g_StageSelect.m_ResourcesQueued != 0; }
void ClearWorldMapLoaded() { g_StageSelect.m_Loaded = 0; }

// The list is marked queued and not loaded before anything is queued, so UpdateWorldMap runs no
// state until this list reports loaded. Every sprite slot whose loader is the world map's
// resources is queued, and map 1 also switches to a stage background, which DrawBackground
// darkens.
void LoadWorldMapResources() {
    auto& s = g_StageSelect;
    s.m_ResourcesQueued = 1;
    s.m_Loaded = 0;
    g_StageBackground.m_Id = 1;
    for (const auto& load : SpriteSlotLoads())
        if (load.m_Loader == SLOT_LOADER_WORLD_MAP_RESOURCES)
            QueueSlotLoad(s.m_LoadList, load.m_Slot, SLOT_LOADER_WORLD_MAP_RESOURCES);
    if (s.m_WorldMapNo == 1) SetStageBackground(40);
    LoadStageResources();
}

// The objects are cleared first, so a file that fails to load leaves the map empty. Ids from 1 up
// to but not including the start id spawn at the centre of their world-map cell: column c lies at
// c*cell + cell/2. The start record uses the stages' tile grid instead.
void LoadWorldMap() {
    auto& cm = g_CharacterManager;
    cm.m_WorldMapObjects.clear();
    auto info = std::make_unique<CStageInfo>();
    if (!info->Load(StageFilePath(0, g_StageSelect.m_WorldMapNo))) return;
    const CMapModel& map = *info->FindMainMap();
    for (const CObjectChip& o : map.m_Objects) {
        // In 64 bits: a forged cell far outside any map is no reason for an overflow. The
        // heroine's start keeps the stages' 40-px grid.
        if (o.m_Id >= 1 && o.m_Id < PLAYER_START_ID) {
            SpawnObjectChip(o, static_cast<float>(int64_t{o.m_Col} * WORLD_MAP_CELL + WORLD_MAP_CELL / 2),
                            static_cast<float>(int64_t{o.m_Row} * WORLD_MAP_CELL + WORLD_MAP_CELL / 2));
        } else if (o.m_Id == PLAYER_START_ID) {
            int px = static_cast<int>(int64_t{o.m_Col} * TILE_SIZE + TILE_SIZE / 2);
            int py = static_cast<int>(int64_t{o.m_Row} * TILE_SIZE + TILE_SIZE / 2);
            PlayerBase().SetPosition(px, py);
        }
    }
}

// The frame counter and the money roll run every frame, even while loading. The volumes are
// applied once, on the frame the list first reports loaded. Drawing also runs every frame.
void UpdateWorldMap() {
    auto& s = g_StageSelect;
    ++s.m_FrameCounter;
    RollShownMoney();
    if (!s.m_Loaded && s.m_LoadList.IsLoaded()) {
        s.m_Loaded = 1;
        ApplyVolumes();
    }
    if (s.m_Loaded) {
        switch (s.m_State) {
            case MAP_WALK: UpdateWalkState(); break;
            case MAP_MENU: UpdateMenu(); break;
            case MAP_OPTIONS: UpdateConfigScreen(); break;
            case MAP_KEY_CONFIG: UpdateKeyConfigScreen(); break;
            case MAP_WORLD_CHANGE: UpdateWorldChange(); break;
            case MAP_EVENT: UpdateWorldMapEvent(); break;
            case MAP_SHOP: UpdateShop(); break;
            case MAP_FREE_CAMERA: UpdateFreeCamera(); break;
            case MAP_DEBUG_MENU: UpdateDebugMenu(); break;
            default: break;
        }
    }
    DrawWorldMap();
}

// The talk scene runs until it finishes, then it is ended and the counter reset. World 1 returns
// to walking behind a wipe, world 7 goes on to the world change, and any other world returns to
// walking.
void UpdateWorldMapEvent() {
    auto& s = g_StageSelect;
    ADVManager* adv = GetADVManager();
    adv->Update();
    if (!adv->IsFinished()) return;
    adv->EndScene();
    s.m_FrameCounter = 0;
    if (g_WorldNo == 1) {
        s.m_State = MAP_WALK;
        g_WipeManager.WipeSet(1);
    } else if (g_WorldNo == 7) {
        s.m_State = MAP_WORLD_CHANGE;
    } else {
        s.m_State = MAP_WALK;
    }
}
