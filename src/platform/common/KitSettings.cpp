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
#include "platform/common/RegularFile.h"
#include "platform/common/Utf.h"

namespace {
stKitSettings g_Kit;
std::mutex g_LogMutex;
std::string g_StartupFailure;
}  // namespace

const stKitSettings& GetKitSettings() { return g_Kit; }

int StartupKit() {
    if (g_Kit.started) return 0;
    g_StartupFailure.clear();
    std::string why;
    if (!kit_backend::Startup(why)) {
        g_StartupFailure = why.empty() ? "no reason given" : why;
        KitLogError("kit start-up failed: " + g_StartupFailure);
        return -1;
    }
    g_Kit.started = true;
    KitLog("kit started");
    if (!kit_backend::StartAudio()) KitLog("no audio device: sound is off");
    return 0;
}

std::string KitStartupFailure() { return g_StartupFailure; }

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
// Whether standard error was told why the log file could not take a line (once per run).
bool g_ToldWhyNoLogFile = false;

// Appends one line to the log file; false (with errno) when it is not all there: the file could
// not be opened, or the write or the close failed (a full disk, an I/O error).
bool AppendToLogFile(const std::string& path, const std::string& text, const char*& step) {
    // Mended: a FIFO as the log held the game at its first line, waiting in the open for a
    // reader. Not blocking, one without a reader fails to open; one whose reader stalls fails
    // the write once it is full.
    const int fd = kit::OpenForAppending(path);
    FILE* f = fd < 0 ? nullptr : ::fdopen(fd, "a");
    if (!f) {
        if (fd >= 0) ::close(fd);
        step = "opened";
        return false;
    }
    // Unbuffered, so that the write itself reports a failure, rather than the close after it.
    std::setvbuf(f, nullptr, _IONBF, 0);
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const int error = errno;
    const bool closed = std::fclose(f) == 0;
    if (written && closed) return true;
    if (!written) errno = error;
    step = "written";
    return false;
}
}  // namespace

void KitLogError(const std::string& line) {
    ++g_LogErrors;
    KitLog("error: " + line);
}

int KitLogErrorCount() { return g_LogErrors.load(); }

void ResetKitSettings() {
    g_Kit = stKitSettings{};
    g_StartupFailure.clear();
    g_LogErrors = 0;
    g_ToldWhyNoLogFile = false;
    kit::ForgetRefusedFiles();
}

void KitLog(const std::string& line) {
    if (!g_Kit.logEnabled) return;
    std::lock_guard<std::mutex> lock(g_LogMutex);
    std::string path = kit::NativePath(g_Kit.logFolder);
    if (!path.empty() && path.back() != '/') path += '/';
    path += "Log.txt";
    static const auto start = std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%10lld: ", static_cast<long long>(ms));
    const std::string text = stamp + line + "\n";
    const char* step = "";
    if (AppendToLogFile(path, text, step)) return;
    // A log that cannot be opened (no save folder, no rights) or written (a full disk, an I/O
    // error) once swallowed every line, the reason for the failure among them; standard error
    // takes the lines it cannot, each whole (a line cut short in the file is said again there).
    if (!g_ToldWhyNoLogFile) {
        g_ToldWhyNoLogFile = true;
        std::fprintf(stderr, "%s%s cannot be %s (%s); the log goes to standard error\n", stamp, path.c_str(),
                     step, std::strerror(errno));
    }
    std::fputs(text.c_str(), stderr);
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
