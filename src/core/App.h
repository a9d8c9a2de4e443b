// The program's settings and state that every layer above reads: the window, the save folder,
// whether the game runs, the optional posting library. Start-up and shutdown are game/GameMain.h.
#pragma once

#include <cstdint>
#include <string>

#include "framework/Host.h"

// Window settings; the options screen changes some of them at run time.
struct stScreenSettings {
    uint8_t m_Windowed = 1;
    uint8_t m_VSync = 1;
    int m_RefreshRate = 60;
    uint32_t m_ClearColor = 0xFF000000u;
    int m_WindowWidth = 660;
    int m_ScreenSizeIndex = -1;
    int m_Renderer = 1;
    int m_StretchFilter = 1;
    int m_WindowHeight = 480;
};

extern stScreenSettings g_ScreenSettings;
extern uint32_t g_LetterboxColor;
extern int g_LogicalWidth;
extern int g_LogicalHeight;
extern int g_FullScreenModeChoice;
extern uint8_t g_KitLogFlag;

extern std::u16string g_WindowCaption;
extern std::u16string g_SaveFolder;
extern uint8_t g_GameRunning;
extern int g_CaptionMode;
extern uint8_t g_QuitRequested;

// The optional posting library and its two entries (null when it is absent).
using PostInitializeFn = int (*)(const char* consumerKey, const char* consumerSecret, const char16_t* saveFolder);
using PostMessageFn = int (*)(const char16_t* text);
extern void* g_PostLibrary;
extern PostInitializeFn g_PostInitialize;
extern PostMessageFn g_PostMessage;

// The settings file in the save folder that holds the posting library's consumer key and
// secret ("PostSettings.ini": lines "ConsumerKey=..." and "ConsumerSecret=...").
extern const char16_t* const POST_SETTINGS_FILE;
// The game's web page, which the posted results text names ("PageAddress=..." in the same file).
extern std::u16string g_PostPageAddress;

std::u16string GetSaveFolder();

// The options screen's way to change the window: records 1280 x 720 and the windowed flag,
// recomputes the letterbox and applies it at once once the kit runs.
void ApplyWindowMode(bool windowed);
