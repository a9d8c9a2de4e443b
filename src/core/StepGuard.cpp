#include "core/StepGuard.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "core/App.h"
#include "core/SaveData.h"
#include "core/SaveFile.h"
#include "core/SaveFolderLock.h"
#include "platform/KitSystem.h"
#include "platform/common/FileReadWatch.h"
#include "platform/common/FileReplace.h"
#include "platform/common/Utf.h"
#include "platform/os/Os.h"

namespace {

using Clock = std::chrono::steady_clock;

// How often the guard looks for an end signal while it watches.
constexpr std::chrono::milliseconds kSignalLook{50};
// How long the end waits for a save that another thread is writing.
constexpr std::chrono::milliseconds kSaveWait{500};
// The end's own bound: should writing the saves or the log block (a disk that hangs), the
// program ends regardless once this has passed. After an end signal it is kEndSignalBound from
// the signal.
constexpr std::chrono::milliseconds kEndBoundAfterStep{5000};
// How long the last steps at a bound (the line said, the save folder given up) may hold the end:
// standard error may block (a terminal stopped by Ctrl-S, a pipe nobody reads), and so may a disk.
constexpr std::chrono::milliseconds kLastLineWait{200};

// Which end runs: the first to begin is the one that finishes.
enum class eEnd { None, Orderly, Guard };

struct stGuard {
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_ThreadStarted = false;
    bool m_Watching = false;
    int m_Depth = 0;  // sections open on the game thread
    Clock::time_point m_Deadline{};
    std::string m_What;  // the script of the innermost open section
    eEnd m_End = eEnd::None;
    int m_EndCode = 0;                // the orderly end's
    Clock::time_point m_EndBegun{};   // when the orderly end began
    std::string m_EndBegunBy;         // what began it
    std::thread::id m_GameThread;     // the thread of the program's run
};

std::atomic<long long> g_LimitMs{0};
// The bound of an orderly end that no end signal began (SetOrderlyEndBound).
std::atomic<long long> g_OrderlyEndBoundMs{kEndSignalBound.count()};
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

std::string Capitalised(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// The end signal that came first, in words for the line that says what began an end.
std::string EndSignalCame() {
    switch (os::EndSignal()) {
        case SIGTERM: return "SIGTERM came";
        case SIGINT: return "SIGINT came";
        case SIGHUP: return "SIGHUP came";
        default: return "an end signal came";
    }
}

// The save folder given up, once a run, by whichever end gets there first (ReleaseSaveFolder is one
// thread's). Once given up, never touched again: a bound met after main has returned would find
// the folder's lock among the static objects destroyed.
std::mutex& FolderGiving() {
    static auto* giving = new std::mutex();  // never destroyed: the bound takes it as the objects go
    return *giving;
}
bool g_FolderGivenUp = false;  // FolderGiving() is held

// The save folder's path, noted as an end begins (its name in g_SaveFolder goes with the static
// objects, and a bound may come after them). Never freed.
std::atomic<const std::string*> g_SavesFolder{nullptr};

// Each folder noted is kept among the folders noted before (a process that runs the game again,
// as the tests do, ends it again): a bound may still read the one it had, and none is lost.
void NoteTheSavesFolder() {
    static auto* noted = new std::set<std::string>();  // never destroyed, as the path it holds
    static auto* noting = new std::mutex();
    std::lock_guard<std::mutex> lock(*noting);
    g_SavesFolder = &*noted->insert(kit::FolderOfFile(SaveFilePath(u"save.dat"))).first;
}

// Runs `work` on a thread of its own, which a disk that hangs may hold for good; false when no
// thread could be had.
template <typename Work>
bool Apart(Work work) {
    try {
        std::thread(work).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// The end puts no save in place from here on, and the temporary file of one in flight goes: the
// save stays as it was. Nothing when the end has not noted the folder yet.
void AbandonTheSaves() {
    if (const std::string* folder = g_SavesFolder.load()) kit::AbandonFileReplaces(*folder);
}

void WaitUntil(const std::atomic<bool>& done, Clock::time_point until) {
    while (!done && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Says `line` on standard error and in the log, gives the save folder up once the log has the line
// (the log lies in the folder), and ends the program with `code`, waiting for these until `until`
// at most. Written past stdio, whose lock a blocked writer may hold, and past the log's bounds,
// waiting for the log only a moment: another thread may hold it while its write hangs.
[[noreturn]] void SayGiveUpAndEnd(const std::string& line, int code, Clock::time_point until) {
    // Never freed: the process ends.
    const auto* text = new std::string("kaliso2: " + line + "\n");
    auto* said = new std::atomic<bool>(false);
    auto* logged = new std::atomic<bool>(false);
    auto* givenUp = new std::atomic<bool>(false);
    try {
        std::thread([text, said] {
            for (size_t done = 0; done < text->size();) {
                const ssize_t n = ::write(STDERR_FILENO, text->data() + done, text->size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            *said = true;
        }).detach();
        // Mended: the line was said on standard error only, which a player who started the game
        // from a desktop never sees.
        const auto* logLine = new std::string(line);
        std::thread([logLine, logged] {
            KitLogLast(*logLine, kLastLineWait / 2);
            *logged = true;
        }).detach();
        std::thread([logged, givenUp, until] {
            WaitUntil(*logged, until);
            GiveTheSaveFolderUp();
            *givenUp = true;
        }).detach();
        while (!(*said && *logged && *givenUp) && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } catch (const std::system_error&) {
        // No thread to spare: the line is not said.
    }
    ::_exit(code);
}

// The file some thread has been reading longest, or nothing.
std::string AnyThreadRead() {
    kit::stFileRead read;
    return kit::OldestFileRead(read) ? read.m_Path : std::string();
}

// The read that holds the program, on whichever thread, in words for a report: " (held by a
// read of the file …)", or nothing.
std::string HeldByRead() {
    const std::string file = AnyThreadRead();
    return file.empty() ? std::string() : " (held by a read of the file " + file + ")";
}

// The end at a bound: what began the end (`begunBy`: "the window was closed"), what held it, what
// it wrote and did not, said; nothing put in place from then on and the temporary file of the
// save it was writing removed (the file stays as it was), the save folder given up, and the
// program ended, all within kLastLineWait. Mended: the line did not say what had begun the end,
// and the lock file and the temporary were left behind.
[[noreturn]] void EndAtTheBound(int code, const std::string& begunBy, const std::string& late) {
    const Clock::time_point until = Clock::now() + kLastLineWait;
    // First, so that the report says what stands: a save that had not been put in place is none.
    auto* abandoned = new std::atomic<bool>(false);  // never freed: the process ends
    if (Apart([abandoned] {
            AbandonTheSaves();
            *abandoned = true;
        }))
        WaitUntil(*abandoned, until - kLastLineWait / 2);
    const std::string saves = SaveReport("");
    SayGiveUpAndEnd(Capitalised(begunBy) + ", and the end that followed did not finish " + late + HeldByRead() +
                        ", so the program ended there" + (saves.empty() ? "" : "; " + saves) + ".",
                    code, until);
}

// Ends the program after `bound` whatever the end is doing by then (with no thread to spare, the
// end goes on unbounded).
void BoundTheEnd(int code, std::chrono::milliseconds bound, const std::string& begunBy, const std::string& late) {
    Apart([code, bound, begunBy, late] {
        std::this_thread::sleep_for(bound);
        EndAtTheBound(code, begunBy, late);
    });
}

// What the game thread was doing, in words for the report: `file` is the file it was reading,
// `other` one another thread was reading meanwhile (the game thread may wait on that thread).
std::string StepOf(const std::string& what, const std::string& file, const std::string& other) {
    std::string step = what.empty() ? std::string() : "the talk script " + what;
    if (!file.empty()) step += (step.empty() ? "" : ", ") + std::string("reading the file ") + file;
    if (step.empty()) step = "a long step";
    if (file.empty() && !other.empty()) step += ", while another thread was reading the file " + other;
    return step;
}

// Writes the saves as they stood at the end of the last finished frame, as the program's last
// writes, and says what came of it for the end's line: `how` follows the files written. During
// the orderly end, whose saves are the same state, only when that end has not begun its own.
std::string WriteTheLastFramesSaves(const std::string& how, bool duringTheEnd = false) {
    bool own = false;
    bool snapshot = false;
    const bool closed = WriteLastSaves(kSaveWait, [&] {
        if (duringTheEnd && SaveReportBegun()) return;
        own = true;
        StartSaveReport();
        snapshot = WriteSaveSnapshot();
    });
    // Mended: a snapshot written was said to be the saves written, whatever each file's write
    // answered (a full disk, a read-only folder, a folder in a save's place); and a save still
    // being written when the end came was said to have written nothing, where some of its files
    // were already new.
    if (!closed) {
        const std::string inProgress = SaveReport("");
        return "the end wrote nothing of its own, as another save was still being written" +
               (inProgress.empty() ? std::string(", none of whose files was in place yet") : ": " + inProgress);
    }
    if (!own) {
        const std::string theEnds = SaveReport("");
        return theEnds.empty() ? "nothing was written" : theEnds;
    }
    return !snapshot ? "nothing was written: the saves had not been read yet" : SaveReport(how);
}

// The end's last steps, once its line is known: the line on standard error and in the log (an
// error line when the end is a fault's), the box when one is asked for and there is a window (a
// process of its own: the program ends while the player reads it), the save folder given up (as
// at an orderly end: what the hook copies of it is the end's), the hook, and the process ended
// without its static destructors.
[[noreturn]] void FinishTheEnd(const std::string& message, bool fault, bool box, int code) {
    std::fprintf(stderr, "kaliso2: %s\n", message.c_str());
    std::fflush(stderr);
    // The end's line reaches the log past its bound, after the lines it left out are counted.
    KitLogEndBegins();
    if (fault) KitLogError(message);
    else KitLog(message);
    if (box && GetKitSettings().started) {
        std::string text = message;
        const size_t end = text.find(". The game ended; ");
        if (end != std::string::npos) text[end + 1] = '\n';
        ShowErrorMessageApart(g_WindowCaption.c_str(), kit::FromUtf8(text).c_str());
    }
    // A save another thread was still writing when the end came is left as it was, without its
    // temporary file.
    AbandonTheSaves();
    GiveTheSaveFolderUp();
    if (g_EndHook) g_EndHook(code);
    ::_exit(code);
}

// The end, on the guard's thread, while the game thread is still inside its step; `file` names
// the file the step was reading, if it was. `bound`: how long the end may take.
[[noreturn]] void EndProgram(bool stepTooLong, const std::string& what, const std::string& file,
                             const std::string& other, std::chrono::milliseconds bound) {
    const int code = stepTooLong ? EXIT_SCRIPT_STEP_TOO_LONG : 0;
    const std::string limit = Seconds(std::chrono::milliseconds(g_LimitMs.load()));
    std::string begunBy;
    if (stepTooLong && !file.empty())
        begunBy = (what.empty() ? std::string("a read") : "the talk script " + what + "'s read") + " of the file " +
                  file + " ran past the limit of " + limit;
    else if (stepTooLong)
        begunBy = "a single step of the talk script " + what + " ran past the limit of " + limit;
    else
        begunBy = EndSignalCame();
    BoundTheEnd(code, bound, begunBy,
                "within " + (stepTooLong ? Seconds(bound) : Seconds(kEndSignalBound) + " of the signal"));
    NoteTheSavesFolder();
    const std::string saves = WriteTheLastFramesSaves(" as they stood before the frame that did not end");
    std::string message;
    if (stepTooLong && !file.empty()) {
        message = (what.empty() ? std::string("The game") : "The talk script " + what) +
                  " was stopped while reading the file " + file + ": the read ran past the limit of " + limit +
                  ", where nothing can interrupt it. The game ended; " + saves + ".";
    } else if (stepTooLong) {
        message = "The talk script " + what + " was stopped: a single step of it ran past the limit of " + limit +
                  ", where nothing can interrupt it. The game ended; " + saves + ".";
    } else {
        message = "The game thread did not end its frame within " + Seconds(kEndSignalGrace) +
                  " of the end signal (" + StepOf(what, file, other) + "), so the program ended without it; " + saves +
                  ".";
    }
    FinishTheEnd(message, stepTooLong, stepTooLong, code);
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
        const Clock::time_point now = Clock::now();
        // A limit of zero leaves the guard off (a test program's own process, once a replay run
        // in it has ended).
        const bool on = g_LimitMs.load() > 0;
        // A file read, on any thread, is bounded from the program's first read to its last.
        kit::stFileRead read;
        if (g.m_End == eEnd::None && on && kit::OldestFileRead(read) &&
            now - read.m_Since >= std::chrono::milliseconds(g_LimitMs.load())) {
            g.m_End = eEnd::Guard;
            const std::string what = g.m_Watching && g.m_Depth > 0 ? g.m_What : std::string();
            lock.unlock();
            EndProgram(true, what, read.m_Path, std::string(), kEndBoundAfterStep);
        }
        if (g.m_End == eEnd::None && g.m_Watching && g.m_Depth > 0 && now >= g.m_Deadline) {
            g.m_End = eEnd::Guard;
            const std::string what = g.m_What;
            const std::string file = GameThreadRead(g);
            lock.unlock();
            EndProgram(true, what, file, std::string(), kEndBoundAfterStep);
        }
        if (!os::EndSignalCaught() || !on) {
            signalSeen = {};
        } else if (signalSeen == Clock::time_point{}) {
            // Timed from its arrival, where the handler could tell it.
            const long long at = os::EndSignalTime();
            signalSeen = at > 0 ? Clock::time_point(std::chrono::nanoseconds(at)) : now;
            if (signalSeen > now) signalSeen = now;
        }
        // The orderly end, however it began (an end signal, the window closed, the title's Quit),
        // is bounded as the signal's is: once the saves are written it waits on what may never
        // answer (a loader's read of a mount that hangs, a device).
        if (g.m_End == eEnd::Orderly && on) {
            const bool bySignal = signalSeen != Clock::time_point{} && signalSeen < g.m_EndBegun;
            const Clock::time_point from = bySignal ? signalSeen : g.m_EndBegun;
            const std::chrono::milliseconds bound =
                bySignal ? kEndSignalBound : std::chrono::milliseconds(g_OrderlyEndBoundMs.load());
            if (now - from >= bound) {
                const int code = g.m_EndCode;
                const std::string begunBy = bySignal ? EndSignalCame() : g.m_EndBegunBy;
                lock.unlock();
                EndAtTheBound(code, begunBy, "within " + Seconds(bound) + (bySignal ? " of the signal" : ""));
            }
        } else if (g.m_End == eEnd::None && signalSeen != Clock::time_point{} && now - signalSeen >= kEndSignalGrace) {
            g.m_End = eEnd::Guard;
            const std::string what = g.m_Watching && g.m_Depth > 0 ? g.m_What : std::string();
            const std::string file = GameThreadRead(g);
            const std::string other = file.empty() ? AnyThreadRead() : std::string();
            lock.unlock();
            EndProgram(false, what, file, other,
                       std::chrono::duration_cast<std::chrono::milliseconds>(signalSeen + kEndSignalBound - now));
        }
        Clock::time_point next = now + kSignalLook;
        if (g.m_Watching && g.m_Depth > 0 && g.m_Deadline < next) next = g.m_Deadline;
        g.m_Wake.wait_until(lock, next);
    }
}

// The guard's thread, from the first call on; the guard's lock is held.
bool StartThread(stGuard& g) {
    if (g.m_ThreadStarted) return true;
    try {
        std::thread(Run).detach();
        g.m_ThreadStarted = true;
        return true;
    } catch (const std::system_error& e) {
        KitLogError(std::string("the guard against script steps that never end cannot start: ") + e.what());
        return false;
    }
}

// A fresh limit from now; the guard's lock is held.
void Restart(stGuard& g) { g.m_Deadline = Clock::now() + std::chrono::milliseconds(g_LimitMs.load()); }

}  // namespace

void SetStepGuardLimit(std::chrono::milliseconds limit) {
    const long long ms = limit.count() > 0 ? limit.count() : 0;
    if (ms <= 0) {
        g_LimitMs = 0;
        return;
    }
    stGuard& g = Guard();
    std::lock_guard<std::mutex> lock(g.m_Mutex);
    // Turned on, the guard starts afresh: an end of an earlier run in the process (a replay's,
    // a test's with the guard off) is no end of this one, and its bound long past.
    if (g_LimitMs.exchange(ms) <= 0) {
        g.m_End = eEnd::None;
        g.m_EndCode = 0;
    }
    // File reads are watched from now on.
    if (StartThread(g)) g.m_Wake.notify_one();
}

std::chrono::milliseconds StepGuardLimit() { return std::chrono::milliseconds(g_LimitMs.load()); }

void SetStepGuardEndHook(void (*hook)(int code)) { g_EndHook = hook; }

void SetOrderlyEndBound(std::chrono::milliseconds bound) {
    g_OrderlyEndBoundMs = bound.count() > 0 ? bound.count() : kEndSignalBound.count();
}

void StartEndGuard() {
    stGuard& g = Guard();
    std::lock_guard<std::mutex> lock(g.m_Mutex);
    g.m_End = eEnd::None;
    g.m_EndCode = 0;
    g_SavesFolder = nullptr;
    {
        std::lock_guard<std::mutex> giving(FolderGiving());
        g_FolderGivenUp = false;
    }
    // The run's thread: a read it makes is named as the step an end signal found it in, from
    // the start-up on.
    g.m_GameThread = std::this_thread::get_id();
    if (g_LimitMs.load() > 0) StartThread(g);
}

void BeginOrderlyEnd(int code, const std::string& begunBy) {
    stGuard& g = Guard();
    std::unique_lock<std::mutex> lock(g.m_Mutex);
    if (g.m_End == eEnd::Guard) {
        lock.unlock();
        // Mended: both ends ran at once, the guard's writing through the save folder's name
        // and releasing the folder while this one returned from main and destroyed them.
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    g.m_EndCode = code;
    if (g.m_End == eEnd::Orderly) return;
    g.m_End = eEnd::Orderly;
    g.m_EndBegun = Clock::now();
    g.m_EndBegunBy = os::EndSignalCaught() ? EndSignalCame() : begunBy;
    g.m_Watching = false;
    g_Watching = false;
    g.m_Depth = 0;
    lock.unlock();
    NoteTheSavesFolder();
    StartSaveReport();
    // What the end says (a save that fails, the line at its bound) reaches the log past its bound.
    KitLogEndBegins();
}

void GiveTheSaveFolderUp() {
    std::lock_guard<std::mutex> lock(FolderGiving());
    if (g_FolderGivenUp) return;
    ReleaseSaveFolder();
    g_FolderGivenUp = true;
}

void StartStepGuard() {
    if (g_LimitMs.load() <= 0) return;
    stGuard& g = Guard();
    std::lock_guard<std::mutex> lock(g.m_Mutex);
    if (!StartThread(g)) return;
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

namespace {

// Set by the first end for lost surroundings: another (the display's loss found on a second
// thread, say) waits for that one to end the process.
std::atomic<bool> g_SurroundingsEnding{false};

[[noreturn]] void WaitForTheOtherEnd() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

std::atomic<bool> g_ExitsCaught{false};

void EndOnForeignExit(int status, void*) { TakeForeignExit(status); }

}  // namespace

void EndForLostSurroundings(const std::string& what, int code) {
    if (g_SurroundingsEnding.exchange(true)) WaitForTheOtherEnd();
    stGuard& g = Guard();
    std::unique_lock<std::mutex> lock(g.m_Mutex);
    // The guard's own end is under way: it ends the process (this thread may be the game thread
    // it is waiting on no more).
    if (g.m_End == eEnd::Guard) {
        lock.unlock();
        WaitForTheOtherEnd();
    }
    const bool duringTheEnd = g.m_End == eEnd::Orderly;
    if (duringTheEnd && std::this_thread::get_id() != g.m_GameThread) {
        // Met on another thread (a watch of the display): the orderly end goes on, and writes
        // what it has still to write; it meets the loss itself, or its bound ends it.
        g_SurroundingsEnding = false;
        lock.unlock();
        WaitForTheOtherEnd();
    }
    const int endCode = duringTheEnd ? g.m_EndCode : code;
    if (!duringTheEnd) {
        // From here on the orderly end never begins (a BeginOrderlyEnd waits for this one), and
        // the guard ends nothing of its own.
        g.m_End = eEnd::Guard;
        g.m_Watching = false;
        g_Watching = false;
        g.m_Depth = 0;
    }
    lock.unlock();
    const std::string begunBy = duringTheEnd ? what + " during the program's end" : what;
    BoundTheEnd(endCode, kEndBoundAfterStep, begunBy, "within " + Seconds(kEndBoundAfterStep));
    if (!duringTheEnd) NoteTheSavesFolder();
    const std::string saves = WriteTheLastFramesSaves(" as they stood before the frame", duringTheEnd);
    if (duringTheEnd) FinishTheEnd(Capitalised(begunBy) + "; " + saves + ".", false, false, endCode);
    FinishTheEnd(Capitalised(what) + ", so the game ended there; " + saves + ".", true, false, endCode);
}

void CatchForeignExits() {
    // Also for an exit() that does not pass through the executable's (one of the C library's own).
    if (!g_ExitsCaught.exchange(true)) ::on_exit(EndOnForeignExit, nullptr);
}

void TakeForeignExit(int status) {
    if (!g_ExitsCaught.load() || os::IsOwnExit()) return;
    EndForLostSurroundings("a library the game uses called exit(" + std::to_string(status) +
                               ") in the middle of the run",
                           status);
}
