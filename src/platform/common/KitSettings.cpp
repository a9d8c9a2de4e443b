// The kit settings shared by both back-ends: recorded before start-up, applied through the
// back-end once it runs.
#include <unistd.h>

#include "platform/KitSystem.h"
#include "platform/common/Backend.h"
#include "platform/common/KitLog.h"
#include "platform/common/Paths.h"
#include "platform/common/RegularFile.h"
#include "platform/common/Utf.h"

namespace {
// Setters record here at any time, and push to the back-end only once started is set.
// ResetKitSettings puts back the defaults.
stKitSettings g_Kit;
// Cleared at each start-up attempt and by ResetKitSettings; KitStartupFailure returns it.
std::string g_StartupFailure;
}  // namespace

const stKitSettings& GetKitSettings() { return g_Kit; }

int StartupKit() {
    // Once started, a second call does nothing and returns 0, until ShutdownKit clears started.
    if (g_Kit.started) return 0;
    g_StartupFailure.clear();
    std::string why;
    if (!kit_backend::Startup(why)) {
        // An empty reason is replaced, so neither the log line nor KitStartupFailure is empty.
        g_StartupFailure = why.empty() ? "no reason given" : why;
        KitLogError("kit start-up failed: " + g_StartupFailure);
        return -1;
    }
    g_Kit.started = true;
    KitLog("kit started");
    // A missing audio device does not fail start-up: the kit runs silent and logs it.
    if (!kit_backend::StartAudio()) KitLog("no audio device: sound is off");
    return 0;
}

std::string KitStartupFailure() { return g_StartupFailure; }

int ShutdownKit() {
    if (!g_Kit.started) return -1;
    // Audio, then loading (drop jobs, join workers), then the back-end. The log's end begins only
    // after this, so lines logged by the teardown come before the summary and are counted in it.
    kit_backend::StopAudio();
    kit::ShutdownLoading();
    kit_backend::Shutdown();
    g_Kit.started = false;
    KitLogEndBegins();
    kit::LogLastLine("kit shut down");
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
    // Non-positive sizes are refused and nothing is recorded; colour bits and refresh rate are
    // taken as given.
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
    // Only recorded: no back-end call follows, even once started.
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

// Also puts the log back to holding lines until it opens again, and forgets the refused files.
void ResetKitSettings() {
    g_Kit = stKitSettings{};
    g_StartupFailure.clear();
    kit::ResetLog();
    kit::ForgetRefusedFiles();
}

int GetKitDirectory(std::u16string& folder) {
    char buf[4096];
    // Fails when the path is longer than the 4096-byte buffer, and the folder is left unchanged.
    if (!::getcwd(buf, sizeof buf)) return -1;
    folder = kit::FromUtf8(buf);
    return 0;
}

int SetKitDirectory(const char16_t* folder) {
    if (!folder) return -1;
    // The path goes through ResolvePath before chdir; a null folder gives -1.
    return ::chdir(kit::ResolvePath(folder).c_str()) == 0 ? 0 : -1;
}
