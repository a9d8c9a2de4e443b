#include "support/FreshGame.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>

#include "adv/ADVManager.h"
#include "adv/ScriptLoader.h"
#include "core/App.h"
#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/SaveFile.h"
#include "core/SaveFolderLock.h"
#include "core/SaveGlobal.h"
#include "core/SaveHooks.h"
#include "core/Wipe.h"
#include "framework/Host.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/file/Mount.h"
#include "framework/input/Input.h"
#include "framework/input/KeyMap.h"
#include "framework/resource/AsyncLoader.h"
#include "framework/resource/GraphCache.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundPlayer.h"
#include "framework/util/Random.h"
#include "framework/util/TextCode.h"
#include "frontend/AchievementList.h"
#include "frontend/Extras.h"
#include "frontend/KeyConfig.h"
#include "frontend/KeyMap.h"
#include "frontend/Options.h"
#include "frontend/Shop.h"
#include "frontend/Title.h"
#include "game/UpdaterPrompt.h"
#include "platform/Kit.h"
#include "platform/common/LoadWorkers.h"
#include "platform/headless/HeadlessKit.h"
#include "platform/os/Os.h"
#include "player/Player.h"
#include "sprites/EffectHost.h"
#include "sprites/EffectScript.h"
#include "sprites/SpriteFrameStore.h"
#include "stagecore/BossBase.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageBackground.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

namespace testsupport {

namespace {

// A global made again where it stands, as static initialisation made it: no temporary on the
// stack (some of them are large), and references to its fields stay valid.
template <class T>
void Renew(T& global) {
    std::destroy_at(&global);
    std::construct_at(&global);
}

template <class T, size_t N>
void Zero(T (&values)[N]) {
    std::fill(std::begin(values), std::end(values), T{});
}

void ResetPlatform() {
    // Shut down as the game's exit would, then every image, sound and load gone.
    if (GetKitSettings().started) ShutdownKit();
    kit::ShutdownLoading();
    DeleteAllSoundHandles();
    SetSoundKeepMode(KIT_SOUNDKEEP_MEMORY);
    SetFileAccessTable(nullptr);
    ResetKitSettings();
    // A test may have answered the sound handles' load state itself.
    kit::RegisterAsyncStateQuery(kit::HANDLE_KIND_SOUND, IsSoundLoadPending);
    headless::Reset();
    headless::SetThreadedLoading(false);
    headless::HoldLoads(false);
    os::SetModulePathOverride(u"");
    os::SetLaunchHook(nullptr);
    os::SetExitHook(nullptr);
}

void ResetFramework() {
    ClearMounts();
    for (auto& slot : g_MountSlots) slot = stMountSlot{};
    Renew(g_FrameworkHost);
    g_SourceCharset = 2;
    g_DestCharset = 6;
    // The seed a fresh generator takes on its first draw: the same draws follow.
    SeedRandom(5489u);
    g_DrawQueue.clear();
    Zero(g_SeCooldown);
    ResetInput();
    Renew(g_BgmManager);
    Renew(g_BgmHost);
    g_BgmInvincibilityActive = nullptr;
    g_AsyncLoaders.clear();
    Renew(g_GraphCache);
}

void ResetSprites() {
    ResetCRand();
    ResetSpriteFramePool();
    ResetEffectHost();
}

void ResetCore() {
    Renew(g_ScreenSettings);
    g_LetterboxColor = 0xFF000000u;
    g_LogicalWidth = g_LogicalHeight = 0;
    g_FullScreenModeChoice = 0;
    g_KitLogFlag = 0;
    g_WindowCaption.clear();
    g_SaveFolder.clear();
    g_GameRunning = 0;
    g_CaptionMode = 0;
    g_QuitRequested = 0;
    g_PostPageAddress.clear();

    g_GameMode = GAME_MODE_TITLE;
    g_PlayFrameCounter = 0;
    Zero(g_ButtonHold);
    g_StepTime = 0;
    g_MeasuredFps = 0;
    g_PacingArmed = 0;
    Renew(g_FramePacing);

    Renew(g_SaveData);
    ResetStageRecordDropReport();
    SetSaveWriteFailAfter(-1);
    ReleaseSaveFolder();
    Renew(g_SaveHooks);
    Renew(g_GlobalSave);
    Renew(g_ResultSave);
    g_AchievementIdSet.clear();
    g_AchievementFileDirty = 0;
    Renew(g_WipeManager);
    Renew(g_WipeHooks);
}

void ResetStage() {
    g_GravitySign = 1;
    g_LevelOffset = 0;
    g_FreezeFrames = g_SlowFrames = g_HitStopFrames = 0;
    g_BossNoDamage = 0;
    g_MapPhase = 0;
    Renew(g_Camera);
    Renew(g_ScrollRoute);
    Renew(g_StageSelect);
    g_MapWidthPx = 1280;
    g_MapHeightPx = 720;
    g_EntryCol = g_EntryRow = -1;
    g_MapPhaseCheckpoint = 0;
    g_MagicRingAngle = 0;
    g_Boss.reset();
    g_SubBoss.reset();
    g_BossCallDepth = 0;
    ReleaseRetiredBosses();
    SetObjectCreators(nullptr);
    SetPlayerBase(nullptr);
    // With no heroine set, PlayerBase() answers with a stand-in that tests write into.
    Renew(PlayerBase());
    // The effect pass number only grows in a process: what the game keeps by pass (the water
    // objects found in one) must never meet an earlier pass's number again.
    const uint64_t effectPass = g_CharacterManager.m_EffectPass;
    Renew(g_CharacterManager);
    g_CharacterManager.m_EffectPass = effectPass + 1;
    Renew(g_StageScene);
    Renew(g_StageHooks);
    Renew(g_MapBase);
    Renew(g_OccupancyGrid);
    Renew(g_StageBackground);
    g_ClearWorldMapResourcesReady = nullptr;
    Renew(g_Player);
}

// What the game's shutdown gives back, in its order: the load lists first (they own the sounds
// they queued), then the sprite sets, the talk engine and the sounds the globals still hold
// (among them the stand-in players made while the framework was down).
void ReleaseGameResources() {
    g_TitleScreen.m_LoadList.Finish();
    g_TitleScreen.m_SoundList.Finish();
    g_StageScene.m_SoundLoadList.Finish();
    g_StageScene.m_ImageLoadList.Finish();
    g_StageSelect.m_LoadList.Finish();
    DestroySpriteSets();
    DeleteADVManager(g_ADVManager);
    g_ADVManager = nullptr;
    ReleaseSounds();
}

void ResetTalk() {
    g_ScriptReportSink = SCRIPT_REPORT_STDOUT_AND_LOG;
}

void ResetScreens() {
    Renew(g_TitleScreen);
    Renew(g_OptionsScreen);
    Renew(g_KeyConfigScreen);
    ForgetStoredKeyMap();
    Renew(g_Extras);
    Renew(g_AchievementList);
    Renew(g_ShopManager);
    Renew(g_UpdaterPrompt);
}

}  // namespace

void ResetGameState() {
    // The game makes its program folder the working folder, and tests' folders go away.
    static const std::filesystem::path startFolder = std::filesystem::current_path();
    std::filesystem::current_path(startFolder);
    // From the top down: what the higher layers hold may give images and sounds back to the
    // layers below as it goes.
    ReleaseGameResources();
    ResetScreens();
    ResetTalk();
    ResetStage();
    ResetCore();
    ResetSprites();
    ResetFramework();
    ResetPlatform();
}

}  // namespace testsupport
