#include "frontend/Options.h"

#include "core/FrameLoop.h"
#include "core/SaveGlobal.h"
#include "framework/input/Input.h"
#include "framework/sound/SoundGlobals.h"
#include "frontend/Title.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

stOptionsScreen g_OptionsScreen;

namespace {

constexpr int kTitleMode = 0;
constexpr int kWorldMapMode = 3;
constexpr int kStageMode = 5;

void BackToStagePause() {
    g_StageScene.m_State = STAGE_PAUSE;
    g_StageScene.ResetPauseMenu();
}

void BackToWorldMapMenu() {
    g_StageSelect.m_State = 1;  // the world map's menu
    g_StageSelect.m_FrameCounter = 0;
}

}  // namespace

void ResetConfigScreen() {
    g_OptionsScreen = {};
    g_OptionsScreen.m_PendingScreenMode = g_ScreenMode;
}

void UpdateConfigScreen() {
    if (g_OptionsScreen.m_KeyConfigOpen) {
        UpdateKeyConfigScreen();
        return;
    }
    if (!TitleHit(BTN_CANCEL) && !TitleHit(BTN_MENU)) return;
    if (g_SeGroupe) g_SeGroupe->SetVolume(static_cast<float>(g_SeVolume) / 100);
    if (g_VoiceGroupe) g_VoiceGroupe->SetVolume(static_cast<float>(g_VoiceVolume) / 100);
    if (g_GameMode == kTitleMode) {
        g_TitleScreen.m_State = TITLE_MENU;
        g_TitleScreen.m_FrameCounter = 0;
    } else if (g_GameMode == kWorldMapMode) {
        BackToWorldMapMenu();
    } else if (g_GameMode == kStageMode) {
        BackToStagePause();
    }
    PlayMenuSound(g_Se_menucancel);
}

void DrawConfigScreen() {
    if (g_OptionsScreen.m_KeyConfigOpen) DrawKeyConfigScreen();
}

// From the title a Cancel goes to the main menu even when the screen was opened from the
// options.
void UpdateKeyConfigScreen() {
    if (!TitleHit(BTN_CANCEL)) return;
    g_OptionsScreen.m_KeyConfigOpen = 0;
    if (g_GameMode == kTitleMode) {
        g_TitleScreen.m_State = TITLE_MENU;
        g_TitleScreen.m_FrameCounter = 0;
        g_TitleScreen.ResetTitle();
    } else if (g_GameMode == kWorldMapMode) {
        BackToWorldMapMenu();
    } else if (g_GameMode == kStageMode) {
        BackToStagePause();
    }
}

void DrawKeyConfigScreen() {}
