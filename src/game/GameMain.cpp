#include "game/GameMain.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

#include "adv/ADVManager.h"
#include "core/App.h"
#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/SaveFolderLock.h"
#include "core/StepGuard.h"
#include "core/Updater.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/file/Mount.h"
#include "framework/font/FontTable.h"
#include "framework/input/Input.h"
#include "framework/sound/SoundPlayer.h"
#include "framework/util/Random.h"
#include "framework/util/TextCode.h"
#include "frontend/Title.h"
#include "game/FrameDispatch.h"
#include "game/GameHooks.h"
#include "game/GameInit.h"
#include "game/StartupReports.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "platform/Kit.h"
#include "platform/common/Paths.h"
#include "platform/common/RegularFile.h"
#include "platform/common/Utf.h"
#include "platform/os/Os.h"
#include "sprites/SpriteFrameFile.h"

namespace {

const char16_t* const CAPTION = u"PIMOLETA GALES2 -ver1.01-";

std::u16string ToU16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The code the display's loss ends the run with: EXIT_DISPLAY_LOST, or the code of the end the
// run had come to already (the box that says the data is missing is up), which stands.
std::atomic<int> g_DisplayLostCode{EXIT_DISPLAY_LOST};

// What began the run's end, for the line said should that end be cut at its bound (an end signal
// before it is named by the guard). `custom`: a frame loop of a tool's own.
std::string WhatEndedTheRun(int code, bool custom) {
    switch (code) {
        case EXIT_NO_GAME_DATA: return "no game data was found";
        case EXIT_KIT_START_FAILED: return "no window could be opened";
        case EXIT_SAVE_FOLDER_IN_USE: return "another copy of the game was found using the save folder";
        default: break;
    }
    if (g_QuitRequested) return "the title's Quit was chosen";
    return custom ? "the run ended" : "the window was closed";
}

// A -pid value: decimal digits up to the first other character; nothing when it starts
// with none or does not fit in 32 bits.
bool ParseProcessId(const std::u16string& text, uint32_t& pid) {
    uint64_t value = 0;
    size_t digits = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') break;
        value = value * 10 + (c - u'0');
        if (value > 0xFFFFFFFFull) return false;
        ++digits;
    }
    if (digits == 0) return false;
    pid = static_cast<uint32_t>(value);
    return true;
}


// The posting library's consumer key and secret are settings kept in the save folder,
// never built in; both empty (the default) leave posting off.
void ReadPostSettings(std::string& key, std::string& secret) {
    // Mended: a FIFO as the file held start-up for good, waiting in the open for a writer. The
    // settings are three short lines: what lies past the first megabyte is not read.
    std::string text;
    kit::ReadRegularFile(kit::ResolvePath(g_SaveFolder + POST_SETTINGS_FILE), text, size_t(1) << 20);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string name = line.substr(0, eq), value = line.substr(eq + 1);
        if (name == "ConsumerKey") key = value;
        else if (name == "ConsumerSecret") secret = value;
        else if (name == "PageAddress") g_PostPageAddress = kit::FromUtf8(value);
    }
}

void LoadPostingLibrary() {
    // Only the program's own folder is searched: a library in whatever folder the program
    // was started from must never be loaded.
    g_PostLibrary = os::LoadLibrary(GetExeFolder() + u"/TwitterPost.dll");
    if (!g_PostLibrary) return;
    g_PostInitialize = reinterpret_cast<PostInitializeFn>(os::GetProcAddress(g_PostLibrary, "Initialize"));
    g_PostMessage = reinterpret_cast<PostMessageFn>(os::GetProcAddress(g_PostLibrary, "PostTwitterMessage"));
    std::string key, secret;
    ReadPostSettings(key, secret);
    if (key.empty() || secret.empty()) {
        g_PostMessage = nullptr;
        return;
    }
    if (g_PostInitialize) g_PostInitialize(key.c_str(), secret.c_str(), g_SaveFolder.c_str());
}

void ApplyStoredScreenMode() {
    int windowed = 1, width = 1280, height = 720;
    switch (static_cast<unsigned>(g_ScreenMode)) {
        case 1: windowed = 0; break;
        case 3: width = 1024; height = 576; break;
        case 4: width = 960; height = 540; break;
        default: break;  // 0, 2 and everything else
    }
    g_ScreenSettings.m_Windowed = static_cast<uint8_t>(windowed);
    g_ScreenSettings.m_WindowWidth = width;
    g_ScreenSettings.m_WindowHeight = height;
    g_ScreenSettings.m_ScreenSizeIndex = -1;
}

}  // namespace

bool FindWaitProcessId(const std::vector<std::u16string>& args, uint32_t& pid) {
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] != u"-pid") continue;
        if (i + 1 >= args.size()) continue;  // -pid last: passed over
        return ParseProcessId(args[i + 1], pid);
    }
    return false;
}

void AppStartup() {
    InstallGameHooks();
    g_KitLogFlag = 1;
    const auto& args = os::GetArguments();
    uint32_t waitPid;
    if (FindWaitProcessId(args, waitPid)) os::WaitForProcess(waitPid);

    const std::u16string self = os::GetModulePath();
    const std::u16string pidText = u"-pid " + ToU16(std::to_string(os::GetCurrentProcessId()));
    bool updating = false;
    for (size_t i = 1; i < args.size(); ++i) updating = updating || args[i] == u"-update";
    if (!ReplaceUpdater()) {
        // There is no elevation to gain here: an instance that was itself started to do the
        // replacement (with -update) and still fails goes on starting normally instead of
        // relaunching again without end.
        if (!updating) {
            LaunchElevated(self, pidText + u" -update");
            os::ExitProcess(0);
        }
    } else if (updating) {
        LaunchDeElevated(self, pidText);
        os::ExitProcess(0);
    }

    g_WindowCaption = CAPTION;
    g_ScreenSettings.m_RefreshRate = 60;
    g_ScreenSettings.m_VSync = 1;

    SetMountSlot(13, u"data_ps4", u"data_ps4.bin");
    SetMountSlot(14, u"data2", u"data2.bin");
    SetMountSlot(15, u"data", u"data.bin");

    g_SaveFolder = GetSaveFolder();
    if (!os::PathFileExists(g_SaveFolder)) os::CreateDirectory(g_SaveFolder);
    SetKitLogFolder(g_SaveFolder.c_str());
    // Before anything reads or writes the folder: a copy that finds it in use goes no further,
    // and GameMain says so.
    const stSaveFolderClaim& claim = ClaimSaveFolder(kit::ResolvePath(g_SaveFolder));
    if (claim.m_State == eSaveFolderClaim::InUse) return;

    LoadPostingLibrary();

    CreateSpriteSets(SPRITE_SET_COUNT);
    ReadGlobalSave();

    g_ScreenSettings.m_Renderer = 3;
    g_FullScreenModeChoice = 0;
    g_ScreenSettings.m_StretchFilter = 0;
    g_LogicalWidth = 1280;
    g_LogicalHeight = 720;
    ApplyStoredScreenMode();

    g_CaptionMode = 1;
    SetRunWhileInactive(1);
}

bool InitFramework() {
    if (g_KitUp) return true;
    std::u16string exeFolder = GetExeFolder();
    if (!os::GetModulePath().empty()) os::SetCurrentDirectory(exeFolder);

    EnableAsyncLoading(1);
    SetImageCreateOption(0);
    EnableKitLogFile(g_KitLogFlag);
    ReportUnusableSaveFolder();
    if (SaveFolderClaim().m_State == eSaveFolderClaim::Unguarded)
        KitLog("the save folder is not guarded against a second copy: " + SaveFolderClaim().m_Why);

    if (g_LogicalWidth == 0 || g_LogicalHeight == 0) {
        g_LogicalWidth = g_ScreenSettings.m_WindowWidth;
        g_LogicalHeight = g_ScreenSettings.m_WindowHeight;
    }
    UpdateScreenScale(g_ScreenSettings.m_ScreenSizeIndex);

    SetDisplayModeFallback(0);
    SelectRenderer(g_ScreenSettings.m_Renderer);
    ChangeWindowMode(g_ScreenSettings.m_Windowed);
    SetWindowCaption(g_WindowCaption.c_str());
    SetBackBufferMode(g_ScreenSettings.m_WindowWidth, g_ScreenSettings.m_WindowHeight, 32, g_ScreenSettings.m_RefreshRate);
    ResetDrawClip();
    EnableVSync(g_ScreenSettings.m_VSync);
    SetFullScreenModeChoice(g_FullScreenModeChoice);
    const uint32_t clear = g_ScreenSettings.m_ClearColor;
    SetClearColor((clear >> 16) & 0xFF, (clear >> 8) & 0xFF, clear & 0xFF);

    if (StartupKit() == -1) return false;

    SetRenderTarget(-2);
    SetScreenStretchFilter(g_ScreenSettings.m_StretchFilter, 0);

    GetKitDirectory(g_RootFolder);
    if (!g_RootFolder.empty() && (g_RootFolder.back() == u'\\' || g_RootFolder.back() == u'/')) g_RootFolder.pop_back();

    InstallKitFileHooks();
    for (int slot = 0; slot < 16; ++slot) MountArchive(slot);
    // The sheets' frame rectangles come with the data, so they are read once the mounts
    // exist and before anything is loaded.
    LoadSpriteFrameFile();
    if (g_DrawQueue.capacity() < 1000) g_DrawQueue.reserve(1000);
    CreateFontTable();
    g_AchievementFileDirty = 0;
    InitInput();
    SeedRandom(static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr))));

    g_FrameworkReady = 1;
    g_KitUp = 1;
    return true;
}

int GameMain(FrameLoopFn loop) {
    AppStartup();
    if (SaveFolderClaim().m_State == eSaveFolderClaim::InUse) {
        ReportSaveFolderInUse(SaveFolderClaim().m_Holder);
        return EXIT_SAVE_FOLDER_IN_USE;
    }
    // An end signal caught since the program started, before any window: nothing was read or
    // played, so nothing is written.
    if (IsEndRequested()) return 0;
    // Mended: a kit that could not start (no display, no usable video driver, no OpenGL 3.3)
    // ended the program with code 0 and its reason only in the log.
    if (!InitFramework()) {
        ReportKitStartFailure();
        return EXIT_KIT_START_FAILED;
    }
    int code = 0;
    bool started = false;
    if (!HasGameData()) {
        // Rather than a blank window: say why, and end. Mended: the display's loss while the box
        // was up ended the run with EXIT_DISPLAY_LOST; the run was ending for want of its data
        // already, and keeps that end's code.
        g_DisplayLostCode = EXIT_NO_GAME_DATA;
        ReportMissingGameData();
        code = EXIT_NO_GAME_DATA;
    } else {
        EnableDepthTest(0);
        EnableDepthWrite(0);
        EnableAsyncLoading(0);
        // The last resort watches the start-up (whose talk engine runs its set-up scripts) and
        // every frame; it writes nothing until start-up has read the saves.
        ForgetSaveSnapshot();
        StartStepGuard();
        // An end asked for during start-up leaves the saves as they are: they may not all have
        // been read yet, and nothing was played.
        started = GameInit();
        if (started) {
            // The saves are read: until a frame ends, the state start-up left is what stands.
            KeepSaveSnapshot();
            g_GameRunning = 1;
            (loop ? loop : RunFrameLoop)();
        }
    }
    BeginOrderlyEnd(code, WhatEndedTheRun(code, loop != nullptr));
    // save.dat, globalsave.dat and resultsave2.dat. globalsave.dat used to be written once more
    // just before, to the same bytes.
    if (started) g_SaveData.Save();
    g_TitleScreen.m_LoadList.Finish();
    // Its sound list owns the players it queued: they go with it, before ReleaseSounds, which
    // would otherwise delete them through their global pointers under the list's feet.
    g_TitleScreen.m_SoundList.Finish();
    // The stage's and the world map's lists likewise: left to the program's exit, they would
    // release their images and players after the caches and the sound system are gone.
    g_StageScene.m_SoundLoadList.Finish();
    g_StageScene.m_ImageLoadList.Finish();
    g_StageSelect.m_LoadList.Finish();
    for (int set = 0; set < SPRITE_SET_IDS; ++set) ReleaseSpriteSet(set);
    ReleaseEffects();
    // The talk engine first: a voice it still plays belongs to the voice group that
    // ReleaseSounds deletes. One that never started is not started here: with no game data
    // that start reported the missing lib.lua as a script error after the real message.
    if (g_ADVManager) g_ADVManager->Shutdown();
    ReleaseSounds();
    os::FreeLibrary(g_PostLibrary);
    g_PostLibrary = nullptr;
    g_PostInitialize = nullptr;
    g_PostMessage = nullptr;
    DeleteFont(0);
    DeleteFont(2);
    return code;
}

int RunApplication(FrameLoopFn loop) {
    // From here to the process's end, an end signal ends the program within two seconds.
    StartEndGuard();
    // The display's loss ends the game as the last resort ends it, its saves written.
    g_DisplayLostCode = EXIT_DISPLAY_LOST;
    SetKitDisplayLostHandler([](const std::string& what) { EndForLostSurroundings(what, g_DisplayLostCode.load()); });
    g_SourceCharset = 2;
    g_DestCharset = 6;
    const int result = GameMain(loop);
    // GameMain's own returns before the game ran (another copy, a signal, no window) end here.
    BeginOrderlyEnd(result, WhatEndedTheRun(result, loop != nullptr));
    if (g_KitUp) {
        // No worker may still read through the mounts or the root folder when they go.
        StopAsyncLoading();
        g_FrameworkReady = 0;
        WriteAchievementFile();
        DestroyFontTable();
        g_DrawQueue.clear();
        DestroySpriteSets();
        g_RootFolder.clear();
        ClearMounts();
        ShutdownKit();
    }
    // Last: the kit's shutdown still writes to the log in the folder.
    GiveTheSaveFolderUp();
    return result;
}
