// The kit settings shared by both back-ends: recorded before start-up, applied through the
// back-end once it runs.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/KitSystem.h"
#include "platform/common/Backend.h"
#include "platform/common/Paths.h"
#include "platform/common/Utf.h"

namespace {
stKitSettings g_Kit;
std::mutex g_LogMutex;
}  // namespace

const stKitSettings& GetKitSettings() { return g_Kit; }

int StartupKit() {
    if (g_Kit.started) return 0;
    if (!kit_backend::Startup()) {
        KitLogError("kit start-up failed");
        return -1;
    }
    g_Kit.started = true;
    KitLog("kit started");
    if (!kit_backend::StartAudio()) KitLog("no audio device: sound is off");
    return 0;
}

int ShutdownKit() {
    if (!g_Kit.started) return -1;
    kit_backend::StopAudio();
    kit::ShutdownLoading();
    kit_backend::Shutdown();
    g_Kit.started = false;
    KitLog("kit shut down");
    return 0;
}

int SetWindowCaption(const char16_t* caption) {
    g_Kit.caption = caption ? caption : u"";
    if (g_Kit.started) kit_backend::ApplyCaption();
    return 0;
}

int ChangeWindowMode(int windowed) {
    g_Kit.windowed = windowed ? 1 : 0;
    if (g_Kit.started) kit_backend::ApplyWindowSettings();
    return 0;
}

int SetBackBufferMode(int width, int height, int colourBits, int refreshRate) {
    if (width <= 0 || height <= 0) return -1;
    g_Kit.width = width;
    g_Kit.height = height;
    g_Kit.colourBits = colourBits;
    g_Kit.refreshRate = refreshRate;
    if (g_Kit.started) kit_backend::ApplyWindowSettings();
    return 0;
}

int EnableVSync(int on) {
    g_Kit.vsync = on ? 1 : 0;
    if (g_Kit.started) kit_backend::ApplyVSync();
    return 0;
}

int SetClearColor(int red, int green, int blue) {
    g_Kit.clearRed = red;
    g_Kit.clearGreen = green;
    g_Kit.clearBlue = blue;
    return 0;
}

int SetFullScreenModeChoice(int choice) { g_Kit.fullScreenChoice = choice; return 0; }
int SetScreenStretchFilter(int filter, int) { g_Kit.stretchFilter = filter; return 0; }
int SelectRenderer(int choice) { g_Kit.renderer = choice; return 0; }
int SetRunWhileInactive(int on) { g_Kit.runWhileInactive = on ? 1 : 0; return 0; }
// The game draws in one layer with its own priorities; these are accepted and have no effect.
int ResetDrawClip() { return 0; }
int SetRenderTarget(int) { return 0; }
int SetDisplayModeFallback(int) { return 0; }
int EnableDepthTest(int) { return 0; }
int EnableDepthWrite(int) { return 0; }
int SetImageCreateOption(int) { return 0; }

int EnableAsyncLoading(int on) { g_Kit.asyncLoading = on ? 1 : 0; return 0; }
int IsAsyncLoadingEnabled() { return g_Kit.asyncLoading; }

int EnableKitLogFile(int on) { g_Kit.logEnabled = on ? 1 : 0; return 0; }
int SetKitLogFolder(const char16_t* folder) { g_Kit.logFolder = folder ? folder : u""; return 0; }

namespace {
std::atomic<int> g_LogErrors{0};
// Whether standard error was told why the log file could not be opened (once per run).
bool g_ToldWhyNoLogFile = false;
}

void KitLogError(const std::string& line) {
    ++g_LogErrors;
    KitLog("error: " + line);
}

int KitLogErrorCount() { return g_LogErrors.load(); }

void ResetKitSettings() {
    g_Kit = stKitSettings{};
    g_LogErrors = 0;
    g_ToldWhyNoLogFile = false;
}

void KitLog(const std::string& line) {
    if (!g_Kit.logEnabled) return;
    std::lock_guard<std::mutex> lock(g_LogMutex);
    std::string path = kit::NativePath(g_Kit.logFolder);
    if (!path.empty() && path.back() != '/') path += '/';
    path += "Log.txt";
    static const auto start = std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    FILE* f = std::fopen(path.c_str(), "a");
    // A log that cannot be opened (no save folder, no rights, a full disk) once swallowed every
    // line, the reason for the failure among them; standard error takes them instead.
    FILE* out = f ? f : stderr;
    if (!f && !g_ToldWhyNoLogFile) {
        g_ToldWhyNoLogFile = true;
        std::fprintf(stderr, "%10lld: %s cannot be opened (%s); the log goes to standard error\n",
                     static_cast<long long>(ms), path.c_str(), std::strerror(errno));
    }
    std::fprintf(out, "%10lld: %s\n", static_cast<long long>(ms), line.c_str());
    if (f) std::fclose(f);
}

int GetKitDirectory(std::u16string& folder) {
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) return -1;
    folder = kit::FromUtf8(buf);
    return 0;
}

int SetKitDirectory(const char16_t* folder) {
    if (!folder) return -1;
    return ::chdir(kit::ResolvePath(folder).c_str()) == 0 ? 0 : -1;
}
