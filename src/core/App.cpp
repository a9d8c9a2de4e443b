/*
 * Defines the shared settings and state declared in App.h, the save-folder path and the options
 * screen's window switch, which records the new size before recomputing the scale so the letterbox
 * follows it.
 */
#include "core/App.h"

#include "core/FrameLoop.h"
#include "core/Updater.h"
#include "platform/Kit.h"
#include "platform/os/Os.h"

stScreenSettings g_ScreenSettings;
uint32_t g_LetterboxColor = 0xFF000000u;
int g_LogicalWidth = 0;
int g_LogicalHeight = 0;
int g_FullScreenModeChoice = 0;
uint8_t g_KitLogFlag = 0;

std::u16string g_WindowCaption;
std::u16string g_SaveFolder;
uint8_t g_GameRunning = 0;
int g_CaptionMode = 0;
uint8_t g_QuitRequested = 0;

void* g_PostLibrary = nullptr;
PostInitializeFn g_PostInitialize = nullptr;
PostMessageFn g_PostMessage = nullptr;

const char16_t* const POST_SETTINGS_FILE = u"PostSettings.ini";
std::u16string g_PostPageAddress;

std::u16string GetSaveFolder() {
    // Without a module path the save folder is ".\save\", relative to the working directory.
    std::u16string folder = os::GetModulePath().empty() ? std::u16string(u".") : GetExeFolder();
    folder += u"\\save\\";
    return folder;
}

void ApplyWindowMode(bool windowed) {
    g_ScreenSettings.m_WindowWidth = 1280;
    g_ScreenSettings.m_WindowHeight = 720;
    g_ScreenSettings.m_Windowed = windowed ? 1 : 0;
    UpdateScreenScale(g_ScreenSettings.m_ScreenSizeIndex);
    // Before the kit is up only the recorded settings and the scale change.
    if (g_KitUp) {
        SetBackBufferMode(g_ScreenSettings.m_WindowWidth, g_ScreenSettings.m_WindowHeight, 32, g_ScreenSettings.m_RefreshRate);
        ChangeWindowMode(g_ScreenSettings.m_Windowed);
        ResetDrawClip();
    }
}
