#include "frontend/Title.h"

#include <cstdio>

#include "core/App.h"
#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "core/Wipe.h"
#include "framework/draw/SpriteSet.h"
#include "framework/font/FontTable.h"
#include "framework/input/Input.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/util/Random.h"
#include "frontend/AchievementList.h"
#include "frontend/DebugMenu.h"
#include "frontend/Extras.h"
#include "frontend/Options.h"
#include "frontend/WorldMap.h"
#include "platform/KitSystem.h"
#include "sprites/EffectObject.h"
#include "sprites/SpriteSetId.h"
#include "sprites/SpriteSlotLoad.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageBackground.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

stTitleScreen g_TitleScreen;

namespace {

constexpr int kFrameCounterCap = 100000;
constexpr int kMenuWait = 40;        // drawn frames before the menu takes input
constexpr int kStartPlayFrame = 60;  // frames of the slot's wipe before the hub stage starts
constexpr int kNoticeWait = 10;
constexpr int kTitleMusic = 20;
constexpr uint16_t kBackdropPriority = 42767;
constexpr uint16_t kScreenPriority = 42367;

// Two successive draws, each halved, place a sparkle somewhere in the given band.
void SpawnSparkle(int kind, int rows, int top) {
    const uint32_t r1 = GetRandom() >> 1;
    const uint32_t r2 = GetRandom() >> 1;
    const float y = static_cast<float>(r1 % static_cast<uint32_t>(rows) + top);
    const float x = static_cast<float>(r2 % 1281u);
    g_CharacterManager.CreateEffect(x, y, kind, 3.0f, 0xC000, 0, 255, 0, 1.0f, 0.0f, 0);
}

void MenuSparkles() {
    if (g_TitleScreen.m_FrameCounter % 8 == 0) SpawnSparkle(28, 391, 360);
}

void SlotSparkles() {
    if (g_TitleScreen.m_FrameCounter % 6 == 0) SpawnSparkle(116, 371, 450);
}

int StepUp(int& alpha, int step) { return alpha = alpha + step > 255 ? 255 : alpha + step; }

void MoveMenuCursor() {
    auto& t = g_TitleScreen;
    int& c = t.m_MenuCursor;
    if (TitleHit(BTN_DOWN)) {
        // Top to bottom the buttons read Options, Start, Quit.
        c = c == TITLE_ITEM_START ? TITLE_ITEM_QUIT : c == TITLE_ITEM_QUIT ? TITLE_ITEM_OPTIONS
            : c == TITLE_ITEM_OPTIONS ? TITLE_ITEM_START : TITLE_ITEM_QUIT;
    } else if (TitleHit(BTN_UP)) {
        c = c == TITLE_ITEM_START ? TITLE_ITEM_OPTIONS : c == TITLE_ITEM_OPTIONS ? TITLE_ITEM_QUIT
            : c == TITLE_ITEM_QUIT ? TITLE_ITEM_START : TITLE_ITEM_OPTIONS;
    } else {
        return;
    }
    PlayMenuSound(g_Se_titlefocus);
    t.m_HighlightAlpha = 0;
    if (c > TITLE_ITEM_ACHIEVEMENTS) c = TITLE_ITEM_START;
    if (c < 0) c = TITLE_ITEM_ACHIEVEMENTS;
}

void UpdateMenu() {
    auto& t = g_TitleScreen;
    if (t.m_FrameCounter <= 1) return;
    MenuSparkles();
    if (t.m_MenuTimer <= kMenuWait) return;
    MoveMenuCursor();
    const bool decidePressed = TitlePressed(BTN_DECIDE);
    if (t.m_MenuCursor == TITLE_ITEM_START && TitleHit(BTN_DECIDE)) {
        PlayMenuSound(g_Se_titledecide);
        t.m_FrameCounter = 0;
        t.m_State = TITLE_SAVE_SLOTS;
        t.m_ScreenAlpha = 0;
    } else if (decidePressed && t.m_MenuCursor == TITLE_ITEM_ACHIEVEMENTS && t.m_FrameCounter > 2) {
        t.m_FrameCounter = 0;
        RebuildAchievementList();
        t.m_State = TITLE_ACHIEVEMENTS;
        PlayMenuSound(g_Se_titledecide);
        PlayMenuSound(g_Se_menucancel);
    } else if (decidePressed && t.m_MenuCursor == TITLE_ITEM_OPTIONS && t.m_FrameCounter > 2) {
        PlayMenuSound(g_Se_titledecide);
        t.m_FrameCounter = 0;
        ResetConfigScreen();
        t.m_State = TITLE_OPTIONS;
    } else if (decidePressed && t.m_MenuCursor == TITLE_ITEM_EXTRAS && t.m_FrameCounter > 2 &&
               g_AchievementFlags[24] >= 1) {
        OpenExtras();
    } else if (decidePressed && t.m_MenuCursor == TITLE_ITEM_QUIT) {
        g_QuitRequested = 1;
    }
}

// The hub stage of the picked slot, once its wipe has run long enough.
void UpdateStartOfPlay() {
    if (g_TitleScreen.m_FrameCounter < kStartPlayFrame) return;
    g_StageBackground.m_Id = 0;
    ReleaseExtrasImages();
    g_SaveData.Load();
    if (!WorldMapResourcesQueued()) LoadWorldMapResources();
    g_WorldNo = 1;
    g_StageNo = 0;
    // Mended: the stage started while the title's mode was still set, so the hub's objects
    // were filed as world-map objects, the empty stage list started the hub again on the next
    // frame, and every new game counted the hub's try twice.
    g_GameMode = GAME_MODE_STAGE;
    g_StageScene.Start();
    g_CharacterManager.ResetEffects();
}

void UpdateFirstRunNotice() {
    auto& t = g_TitleScreen;
    if (t.m_FrameCounter >= kNoticeWait && TitleHit(BTN_DECIDE)) {
        t.m_State = TITLE_KEY_CONFIG;
        t.m_FirstRun = 0;
    }
}

void UpdateDebugMenuState() {
    auto& t = g_TitleScreen;
    UpdateDebugMenu();
    if (TitleHit(BTN_CANCEL)) {
        t.m_State = TITLE_MENU;
    } else if (TitleHit(BTN_DECIDE)) {
        LoadWorldMapResources();
        g_GameMode = GAME_MODE_STAGE;
        g_StageScene.Start();
    }
}

void RunTitleState() {
    auto& t = g_TitleScreen;
    switch (t.m_State) {
        case TITLE_MENU: UpdateMenu(); break;
        case TITLE_START_PLAY: UpdateStartOfPlay(); break;
        case TITLE_OPTIONS:
            UpdateConfigScreen();
            MenuSparkles();
            break;
        case TITLE_KEY_CONFIG: UpdateKeyConfigScreen(); break;
        case TITLE_SAVE_SLOTS:
            SlotSparkles();
            UpdateSaveSlots();
            break;
        case TITLE_WAIT:
            if (TitlePressed(BTN_DECIDE) || TitlePressed(BTN_CANCEL)) {
                t.m_State = TITLE_MENU;
                t.m_FrameCounter = 0;
            }
            break;
        case TITLE_ACHIEVEMENTS: UpdateAchievementList(); break;
        case TITLE_EXTRAS: UpdateExtras(); break;
        case TITLE_FIRST_RUN: UpdateFirstRunNotice(); break;
        case TITLE_DEBUG_MENU: UpdateDebugMenuState(); break;
        default: break;
    }
}

void DrawFirstRunNotice() {
    auto& t = g_TitleScreen;
    StepUp(t.m_ScreenAlpha, 20);
    DrawImageSlot(SPR_CONFIG, stDrawRect(617, 720, 381, 303), stDrawRect(484, 200, 381, 303),
                  kScreenPriority, stColor(t.m_ScreenAlpha, 255, 255, 255));
}

void DrawTitleScreen() {
    auto& t = g_TitleScreen;
    if (!t.m_Loaded) {
        // The loading backdrop: a frame of the shared sheet stretched over the screen. That
        // sheet is on the list itself, so the backdrop appears once it has decoded; until
        // then the kit draws nothing for it.
        DrawSpriteSlot(SPR_SYSTEM_COMMON, 0, 0, 0, kBackdropPriority, 1280, 800, stColor(255, 64, 64, 64), 0);
        return;
    }
    ++t.m_MenuTimer;
    DrawImageSlot(SPR_TITLE_BG, stDrawRect(0, 0, 1280, 720), stDrawRect(0, 0, 1280, 720), kBackdropPriority,
                  stColor(0xFFFFFFFFu));
    switch (t.m_State) {
        case TITLE_MENU: DrawTitleMenu(); break;
        case TITLE_OPTIONS: DrawConfigScreen(); break;
        case TITLE_KEY_CONFIG: DrawKeyConfigScreen(); break;
        case TITLE_ACHIEVEMENTS: DrawAchievementList(); break;
        case TITLE_EXTRAS: DrawExtras(); break;
        case TITLE_SAVE_SLOTS: DrawSaveSlots(); break;
        case TITLE_FIRST_RUN: DrawFirstRunNotice(); break;
        case TITLE_DEBUG_MENU: DrawDebugMenu(); break;
        default: break;
    }
    for (auto& e : g_CharacterManager.m_Effects)
        if (e && e->m_Active == 1) e->UpdateAndDraw();
}

}  // namespace

bool TitleHit(int button) { return g_ButtonHold[button] == 1; }
bool TitlePressed(int button) { return (g_Input[0].m_Pressed & (1u << button)) != 0; }

void PlayMenuSound(SoundPlayer::CSoundPlayer* sound) {
    if (sound) sound->Play();
}

void DrawFontNumber(int slot, int value, int x, int y, uint16_t priority, stColor colour) {
    char narrow[16];
    const int n = std::snprintf(narrow, sizeof narrow, "%d", value);
    char16_t text[16] = {};
    for (int i = 0; i < n && i < 15; ++i) text[i] = static_cast<char16_t>(narrow[i]);
    DrawFontText(slot, text, x, y, priority, colour);
}

int PlayTimeCharOffset(int k, bool threeHourDigits, int secondsGap) {
    const int gap = threeHourDigits ? (k <= 2 ? 0 : k <= 4 ? 14 : 28) : (k <= 1 ? 0 : k <= 3 ? 30 : secondsGap);
    return 16 * k + gap - (threeHourDigits ? 10 : 0);
}

void DrawTitleMenu() {
    auto& t = g_TitleScreen;
    struct stButton {
        int item;
        int sourceX;
        int y;
    };
    static constexpr stButton kButtons[] = {
        {TITLE_ITEM_OPTIONS, 890, 315}, {TITLE_ITEM_START, 756, 410}, {TITLE_ITEM_QUIT, 1356, 506}};
    StepUp(t.m_ButtonAlpha, 13);
    StepUp(t.m_HighlightAlpha, 19);
    for (const auto& b : kButtons) {
        const stDrawRect to(574, b.y, 134, 110);
        DrawImageSlotEx(SPR_TITLE_SET, stDrawRect(b.sourceX, 0, 134, 110), to, kScreenPriority, 0, 0.5f, 0.5f,
                        stColor(t.m_ButtonAlpha, 255, 255, 255), 0);
        if (b.item == t.m_MenuCursor)
            DrawImageSlotEx(SPR_TITLE_SET, stDrawRect(b.sourceX, 110, 134, 110), to, kScreenPriority, 0, 0.5f,
                            0.5f, stColor(t.m_HighlightAlpha, 255, 255, 255), 0);
    }
}

// A failing clear skips the whole frame (the frame end's own rule).
void DrawTitle() { EndFrame(0xFFFFFFFFu, DrawTitleScreen); }

void UpdateTitle() {
    auto& t = g_TitleScreen;
    if (t.m_FrameCounter < kFrameCounterCap) ++t.m_FrameCounter;
    DrawTitle();
    if (!t.m_Loaded && t.m_LoadList.IsLoaded()) {
        t.m_Loaded = 1;
        if (g_SeGroupe) g_SeGroupe->SetVolume(static_cast<float>(g_SeVolume) / 100);
        if (g_VoiceGroupe) g_VoiceGroupe->SetVolume(static_cast<float>(g_VoiceVolume) / 100);
    }
    if (!t.m_Loaded) return;
    RunTitleState();
}

void stTitleScreen::ResetTitle() {
    m_State = m_FirstRun ? TITLE_FIRST_RUN : TITLE_MENU;
    m_MenuCursor = 0;
    m_FrameCounter = 0;
    m_MenuTimer = 0;
    m_ButtonAlpha = 0;
    m_SlotState = 0;
    m_CopySource = 0;
    m_CopyDestination = 0;
    RebuildAchievementList();
    g_BgmManager.Play(kTitleMusic);
    // Effects are placed in world coordinates: at the origin the title's land where spawned.
    g_Camera.m_X = 0.0f;
    g_Camera.m_Y = 0.0f;
    g_WipeManager.WipeSet(0);
}

void ResetTitle() { g_TitleScreen.ResetTitle(); }

void LoadTitleResources() {
    auto& t = g_TitleScreen;
    t.m_Loaded = 0;
    // Start-up runs with background loading off; these are queued with it on so that the
    // first frames need not wait for their decoding. The list makes them ready in queue
    // order however the workers finish, and the title waits for the whole list.
    const int wasAsync = IsAsyncLoadingEnabled();
    EnableAsyncLoading(1);
    // The slot table lists the title's pictures in the order they are queued.
    for (const auto& load : SpriteSlotLoads()) {
        if (load.m_Loader != SLOT_LOADER_TITLE_RESOURCES) continue;
        CSpriteSet* set = SpriteSetAt(load.m_Slot);
        if (load.m_Image) {
            QueueSpriteSetImage(t.m_LoadList, load.m_Image, set, load.m_Smooth, load.m_BlendKind);
        } else if (load.m_Sheet) {
            QueueSpriteSetSheets(t.m_LoadList, *load.m_Sheet, set, load.m_Smooth, load.m_BlendKind);
        }
    }
    EnableAsyncLoading(wasAsync);
    // The sounds go once per run: a second call (the world map returning to the title)
    // queues the pictures again but keeps the players it has.
    if (!t.m_SoundsQueued) {
        QueueNamedSounds(t.m_SoundList, TITLE_SOUND_LOADS, 3);
        t.m_SoundsQueued = 1;
    }
}
