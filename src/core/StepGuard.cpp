#include "core/StepGuard.h"

#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/App.h"
#include "core/SaveData.h"
#include "core/SaveFile.h"
#include "core/SaveFolderLock.h"
#include "platform/KitSystem.h"
#include "platform/common/FileReadWatch.h"
#include "platform/common/Utf.h"
#include "platform/os/Os.h"

namespace {

using Clock = std::chrono::steady_clock;

// How often the guard looks for an end signal while it watches.
constexpr std::chrono::milliseconds kSignalLook{50};
// How long the end waits for a save that another thread is writing.
constexpr std::chrono::milliseconds kSaveWait{500};
// The end's own bound: should writing the saves or the log block (a disk that hangs), the
// program ends regardless once this has passed. An end signal's end must come within two
// seconds of the signal.
constexpr std::chrono::milliseconds kEndBoundAfterSignal{1200};
constexpr std::chrono::milliseconds kEndBoundAfterStep{5000};

struct stGuard {
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_ThreadStarted = false;
    bool m_Watching = false;
    int m_Depth = 0;  // sections open on the game thread
    Clock::time_point m_Deadline{};
    std::string m_What;  // the script of the innermost open section
    std::thread::id m_GameThread;
};

std::atomic<long long> g_LimitMs{0};
// Read without the lock by sections, which cost nothing while it is false.
std::atomic<bool> g_Watching{false};
void (*g_EndHook)(int) = nullptr;

stGuard& Guard() {
    // Never destroyed: the guard's thread waits on it until the process ends.
    static auto* guard = new stGuard();
    return *guard;
}

std::string Seconds(std::chrono::milliseconds limit) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", static_cast<double>(limit.count()) / 1000.0);
    return text;
}

// Ends the program after `bound` whatever the end is doing by then.
void BoundTheEnd(int code, std::chrono::milliseconds bound) {
    try {
        std::thread([code, bound] {
            std::this_thread::sleep_for(bound);
            ::_exit(code);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the end goes on unbounded.
    }
}

// What the game thread was doing, in words for the report.
std::string StepOf(const std::string& what, const std::string& file) {
    std::string step = what.empty() ? std::string() : "the talk script " + what;
    if (!file.empty()) step += (step.empty() ? "" : ", ") + std::string("reading the file ") + file;
    return step.empty() ? std::string("a long step") : step;
}

// The end, on the guard's thread, while the game thread is still inside its step; `file` names
// the file the step was reading, if it was.
[[noreturn]] void EndProgram(bool stepTooLong, const std::string& what, const std::string& file) {
    const int code = stepTooLong ? EXIT_SCRIPT_STEP_TOO_LONG : 0;
    BoundTheEnd(code, stepTooLong ? kEndBoundAfterStep : kEndBoundAfterSignal);
    bool written = false;
    const bool closed = WriteLastSaves(kSaveWait, [&written] { written = WriteSaveSnapshot(); });
    const std::string saves = written  ? "the saves were written as they stood before the frame that did not end"
                              : closed ? "nothing was written: the saves had not been read yet"
                                       : "nothing was written: another save was still being written";
    std::string message;
    if (stepTooLong && !file.empty()) {
        message = (what.empty() ? std::string("The game") : "The talk script " + what) +
                  " was stopped while reading the file " + file + ": the read ran past the limit of " +
                  Seconds(std::chrono::milliseconds(g_LimitMs.load())) +
                  ", where nothing can interrupt it. The game ended; " + saves + ".";
    } else if (stepTooLong) {
        message = "The talk script " + what + " was stopped: a single step of it ran past the limit of " +
                  Seconds(std::chrono::milliseconds(g_LimitMs.load())) +
                  ", where nothing can interrupt it. The game ended; " + saves + ".";
    } else {
        message = "The game thread did not end its frame within " + Seconds(kEndSignalGrace) +
                  " of the end signal (" + StepOf(what, file) +
                  "), so the program ended without it; " + saves + ".";
    }
    std::fprintf(stderr, "kaliso2: %s\n", message.c_str());
    std::fflush(stderr);
    if (stepTooLong) {
        KitLogError(message);
        // The box is a process of its own: the program ends while the player reads it.
        if (GetKitSettings().started) {
            std::string box = message;
            const size_t end = box.find(". The game ended; ");
            if (end != std::string::npos) box[end + 1] = '\n';
            ShowErrorMessageApart(g_WindowCaption.c_str(), kit::FromUtf8(box).c_str());
        }
    } else {
        KitLog(message);
    }
    // The folder is given up first, as at an orderly end: what the hook copies of it is the end's.
    ReleaseSaveFolder();
    if (g_EndHook) g_EndHook(code);
    ::_exit(code);
}

// The file the game thread is reading, or nothing; the guard's lock is held.
std::string GameThreadRead(const stGuard& g) {
    kit::stFileRead read;
    return kit::FileReadOn(g.m_GameThread, read) ? read.m_Path : std::string();
}

void Run() {
    stGuard& g = Guard();
    std::unique_lock<std::mutex> lock(g.m_Mutex);
    Clock::time_point signalSeen{};
    for (;;) {
        if (g_LimitMs.load() <= 0) {
            g.m_Wake.wait(lock);
            continue;
        }
        const Clock::time_point now = Clock::now();
        // A file read, on any thread, is bounded from the program's first read to its last.
        kit::stFileRead read;
        if (kit::OldestFileRead(read) && now - read.m_Since >= std::chrono::milliseconds(g_LimitMs.load())) {
            const std::string what = g.m_Watching && g.m_Depth > 0 ? g.m_What : std::string();
            lock.unlock();
            EndProgram(true, what, read.m_Path);
        }
        if (!g.m_Watching) {
            signalSeen = {};
            g.m_Wake.wait_for(lock, kSignalLook);
            continue;
        }
        if (g.m_Depth > 0 && now >= g.m_Deadline) {
            const std::string what = g.m_What;
            const std::string file = GameThreadRead(g);
            lock.unlock();
            EndProgram(true, what, file);
        }
        if (os::EndSignalCaught()) {
            if (signalSeen == Clock::time_point{}) {
                signalSeen = now;
            } else if (now - signalSeen >= kEndSignalGrace) {
                const std::string what = g.m_Depth > 0 ? g.m_What : std::string();
                const std::string file = GameThreadRead(g);
                lock.unlock();
                EndProgram(false, what, file);
            }
        }
        Clock::time_point next = now + kSignalLook;
        if (g.m_Depth > 0 && g.m_Deadline < next) next = g.m_Deadline;
        g.m_Wake.wait_until(lock, next);
    }
}

// A fresh limit from now; the guard's lock is held.
void Restart(stGuard& g) { g.m_Deadline = Clock::now() + std::chrono::milliseconds(g_LimitMs.load()); }

// A thread for the guard, once; the guard's lock is held. False when none can be had.
bool HaveThread(stGuard& g) {
    if (g.m_ThreadStarted) return true;
    try {
        std::thread(Run).detach();
        g.m_ThreadStarted = true;
    } catch (const std::system_error& e) {
        KitLogError(std::string("the guard against script steps that never end cannot start: ") + e.what());
    }
    return g.m_ThreadStarted;
}

}  // namespace

void SetStepGuardLimit(std::chrono::milliseconds limit) {
    g_LimitMs = limit.count() > 0 ? limit.count() : 0;
    if (g_LimitMs.load() <= 0) return;
    // File reads are watched from now on.
    stGuard& g = Guard();
    std::lock_guard<std::mutex> lock(g.m_Mutex);
    if (HaveThread(g)) g.m_Wake.notify_one();
}

std::chrono::milliseconds StepGuardLimit() { return std::chrono::milliseconds(g_LimitMs.load()); }

void SetStepGuardEndHook(void (*hook)(int code)) { g_EndHook = hook; }

void StartStepGuard() {
    if (g_LimitMs.load() <= 0) return;
    stGuard& g = Guard();
    std::lock_guard<std::mutex> lock(g.m_Mutex);
    if (!HaveThread(g)) return;
    g.m_GameThread = std::this_thread::get_id();
    g.m_Depth = 0;
    g.m_Watching = true;
    g_Watching = true;
    g.m_Wake.notify_one();
}

void StopStepGuard() {
    stGuard& g = Guard();
    std::lock_guard<std::mutex> lock(g.m_Mutex);
    g.m_Watching = false;
    g_Watching = false;
    g.m_Depth = 0;
}

cStepGuardSection::cStepGuardSection(const std::string& what) {
    if (!g_Watching.load(std::memory_order_relaxed)) return;
    stGuard& g = Guard();
    std::lock_guard<std::mutex> lock(g.m_Mutex);
    m_Outer = g.m_What;
    g.m_What = what;
    ++g.m_Depth;
    Restart(g);
}

cStepGuardSection::~cStepGuardSection() {
    if (!g_Watching.load(std::memory_order_relaxed)) return;
    stGuard& g = Guard();
    std::lock_guard<std::mutex> lock(g.m_Mutex);
    if (g.m_Depth == 0) return;  // the guard started watching inside this section
    --g.m_Depth;
    g.m_What = m_Outer;
    Restart(g);
}

void RestartStepGuard() {
    if (!g_Watching.load(std::memory_order_relaxed)) return;
    stGuard& g = Guard();
    std::lock_guard<std::mutex> lock(g.m_Mutex);
    Restart(g);
}
