#include "adv/ScriptLimits.h"

#include <pthread.h>
#include <signal.h>

#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/StepGuard.h"

namespace {

// Instructions between two looks at the budget.
constexpr int kHookInterval = 1000;

int64_t g_ScriptWork = 0;

// The limits armed on this thread, for the watchdog's signal; a plain pointer, which a
// signal handler may read.
thread_local ScriptLimits* t_Armed = nullptr;

// The signal the watchdog sends the thread whose stretch is over time: a real-time one, which
// nothing else in the game uses.
int ClockSignal() { return SIGRTMIN + 2; }

// Counts the signals handled, so that the watchdog can wait for its own.
std::atomic<unsigned> g_ClockSignalsSeen{0};
// How long the watchdog waits for the game thread to take its signal before it raises the
// flag alone (the signal is taken within microseconds, unless the thread has it blocked).
constexpr std::chrono::milliseconds kSignalWait{50};

bool InstallClockSignal() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = &ScriptLimits::OnClockSignal;
        // System calls the script's engine code was in go on as before.
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        return sigaction(ClockSignal(), &action, nullptr) == 0;
    }();
    return installed;
}

}  // namespace

// Ends a stretch that outlives its time from a thread of its own: the script may be inside
// one long instruction or C function, where the game thread looks at nothing. It signals the
// game thread, whose handler sets the hook to run at the next instruction and raises the flag
// that the engine's C loops read with every element. Lua allows lua_sethook in a signal
// handler on the state's own thread, not from another thread (it reads and writes the
// thread's call state), so the watchdog never touches the state itself. When the signal is
// not taken, the watchdog raises the flag alone, and the hook's next regular look (at most
// kHookInterval instructions on) finds it.
//
// There is one for the whole program, started by the first stretch armed, which watches every
// armed stretch (there is one at a time in the game): a thread for each script state cost the
// tests and the fuzzers a thread's start and end for every state they made. It lives until the
// program ends, as a stretch may be armed until then.
class ScriptLimits::Watchdog {
public:
    // The watchdog; null when no thread could be started for it.
    static Watchdog* Get() {
        static Watchdog* const watchdog = Start();
        return watchdog;
    }

    void Watch(ScriptLimits& limits, pthread_t thread, std::chrono::steady_clock::time_point deadline) {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            Remove(limits);
            m_Watches.push_back({&limits, thread, deadline});
        }
        m_Wake.notify_one();
    }
    // The stretch is over; once this returns, the watchdog does nothing more for it.
    void Stop(ScriptLimits& limits) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Remove(limits);
    }

private:
    struct stWatch {
        ScriptLimits* m_Limits;
        pthread_t m_Thread;  // the thread the stretch runs on
        std::chrono::steady_clock::time_point m_Deadline;
    };

    Watchdog() = default;
    static Watchdog* Start() {
        auto* watchdog = new Watchdog();
        try {
            std::thread([watchdog] { watchdog->Run(); }).detach();
        } catch (const std::system_error&) {
            // No thread to spare: each hook reads the clock instead.
            delete watchdog;
            return nullptr;
        }
        return watchdog;
    }

    void Remove(ScriptLimits& limits) {
        for (auto it = m_Watches.begin(); it != m_Watches.end(); ++it)
            if (it->m_Limits == &limits) {
                m_Watches.erase(it);
                return;
            }
    }

    void Run() {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;) {
            if (m_Watches.empty()) {
                m_Wake.wait(lock);
                continue;
            }
            auto first = m_Watches.begin();
            for (auto it = m_Watches.begin(); it != m_Watches.end(); ++it)
                if (it->m_Deadline < first->m_Deadline) first = it;
            if (std::chrono::steady_clock::now() < first->m_Deadline) {
                m_Wake.wait_until(lock, first->m_Deadline);
                continue;
            }
            const stWatch due = *first;
            m_Watches.erase(first);
            Ring(due);
        }
    }

    // With the lock held, so that the stretch cannot end (and another begin) meanwhile.
    void Ring(const stWatch& due) {
        // The hook before the flag: whoever sees the flag finds the hook set as well, so the
        // script stops at its next instruction once anything has seen the time up. The handler
        // sets both.
        due.m_Limits->m_Ringing.store(true, std::memory_order_release);
        const unsigned seen = g_ClockSignalsSeen.load(std::memory_order_acquire);
        if (m_Signal && pthread_kill(due.m_Thread, ClockSignal()) == 0) {
            const auto giveUp = std::chrono::steady_clock::now() + kSignalWait;
            while (g_ClockSignalsSeen.load(std::memory_order_acquire) == seen &&
                   std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        due.m_Limits->m_TimeUp.store(true, std::memory_order_release);
    }

    const bool m_Signal = InstallClockSignal();
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::vector<stWatch> m_Watches;  // the armed stretches
};

void AddScriptWork(int64_t units) { g_ScriptWork += units; }

int64_t TakeScriptWork() { return std::exchange(g_ScriptWork, 0); }

ScriptLimits::ScriptLimits(size_t cap) : m_Cap(cap) {}

ScriptLimits::~ScriptLimits() {
    if (t_Armed == this) t_Armed = nullptr;
    if (m_Watchdog) m_Watchdog->Stop(*this);
}

lua_State* ScriptLimits::NewState() { return lua_newstate(Alloc, this); }

ScriptLimits* ScriptLimits::Of(lua_State* L) {
    void* ud = nullptr;
    return lua_getallocf(L, &ud) == &Alloc ? static_cast<ScriptLimits*>(ud) : nullptr;
}

void* ScriptLimits::Alloc(void* ud, void* ptr, size_t old, size_t size) {
    auto* self = static_cast<ScriptLimits*>(ud);
    const size_t was = ptr ? old : 0;
    if (size == 0) {
        std::free(ptr);
        self->m_Used -= was;
        return nullptr;
    }
    if (size > was) {
        const size_t grow = size - was;
        if (self->m_Exempt > 0) {
            self->m_Unsettled += grow;
        } else {
            if (self->m_Used > self->m_Cap || grow > self->m_Cap - self->m_Used) {
                ++self->m_Refusals;
                return nullptr;
            }
            // Mended: a spent budget refused the allocation, and an allocating loop was
            // reported as Lua's "not enough memory", with no line. Charged, the allocation
            // goes through (the cap still holds), and the script stops at its next
            // instruction, which says where it stood.
            if (self->m_Running) self->Charge(static_cast<int64_t>((grow + kBytesPerUnit - 1) / kBytesPerUnit));
        }
    }
    void* p = std::realloc(ptr, size);
    if (p) self->m_Used = self->m_Used - was + size;
    return p;
}

void ScriptLimits::Hook(lua_State* L, lua_Debug*) {
    ScriptLimits* self = Of(L);
    if (!self || !self->m_Running) return;
    // Without a watchdog (its thread could not start) the clock is read here, once every
    // kHookInterval instructions.
    if (!self->m_Watchdog && std::chrono::steady_clock::now() - self->m_ArmedAt >= self->m_TimeLimit)
        self->m_TimeUp.store(true, std::memory_order_release);
    // Level 0: the hook runs inside the function it interrupts.
    if (self->m_Spent || self->Charge(kHookInterval)) RaiseTooLong(L, 0);
}

void ScriptLimits::OnClockSignal(int) {
    ScriptLimits* self = t_Armed;
    if (self && self->m_Ringing.load(std::memory_order_acquire)) {
        if (lua_State* thread = self->m_SignalTarget.load(std::memory_order_relaxed))
            lua_sethook(thread, Hook, LUA_MASKCOUNT, 1);
        self->m_TimeUp.store(true, std::memory_order_release);
    }
    g_ClockSignalsSeen.fetch_add(1, std::memory_order_release);
}

void ScriptLimits::Arm(lua_State* thread) { Arm(thread, m_Budget); }

void ScriptLimits::Arm(lua_State* thread, int64_t units) {
    // Each stretch has the last resort's whole limit beyond its clock.
    RestartStepGuard();
    m_Running = thread;
    m_Left = units;
    m_ArmedAt = std::chrono::steady_clock::now();
    m_Spent = false;
    m_OverTime = false;
    m_Stops = 0;
    m_TimeUp.store(false, std::memory_order_relaxed);
    m_Ringing.store(false, std::memory_order_relaxed);
    lua_sethook(thread, Hook, LUA_MASKCOUNT, kHookInterval);
    // The handler may act from here on: the hook is this stretch's.
    t_Armed = this;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    m_SignalTarget.store(thread, std::memory_order_relaxed);
    m_Watchdog = Watchdog::Get();
    if (m_Watchdog) m_Watchdog->Watch(*this, pthread_self(), m_ArmedAt + m_TimeLimit);
}

void ScriptLimits::Disarm() {
    // A signal still on its way finds nothing to act on.
    m_SignalTarget.store(nullptr, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (t_Armed == this) t_Armed = nullptr;
    if (m_Watchdog) m_Watchdog->Stop(*this);
    m_Running = nullptr;
}

bool ScriptLimits::Charge(int64_t units) {
    if (!m_Running) return false;
    if (!m_Spent) {
        if (m_TimeUp.load(std::memory_order_acquire)) {
            Spend(true);
        } else if (units < m_Left) {
            m_Left -= units;
            return false;
        } else {
            Spend(false);
        }
    }
    return true;
}

void ScriptLimits::Spend(bool overTime) {
    m_Spent = true;
    m_OverTime = overTime;
    m_Left = 0;
    // Every instruction from now on stops the script again: a pcall that caught the first
    // stop cannot go on running.
    if (m_Running) lua_sethook(m_Running, Hook, LUA_MASKCOUNT, 1);
}

ScriptLimits::ePrintFate ScriptLimits::TakePrintAllowance(size_t bytes) {
    if (bytes <= m_PrintLeft) {
        m_PrintLeft -= bytes;
        return PRINT_WRITE;
    }
    m_PrintLeft = 0;
    return std::exchange(m_PrintDropped, true) ? PRINT_DROP : PRINT_DROP_AND_SAY_SO;
}

ScriptEngineSection::ScriptEngineSection(lua_State* L)
    : L(L), m_Limits(ScriptLimits::Of(L)), m_Collecting(lua_gc(L, LUA_GCISRUNNING, 0) != 0) {
    if (m_Collecting) lua_gc(L, LUA_GCSTOP, 0);
    if (m_Limits) ++m_Limits->m_Exempt;
}

ScriptEngineSection::~ScriptEngineSection() {
    if (m_Limits) --m_Limits->m_Exempt;
    if (m_Collecting) lua_gc(L, LUA_GCRESTART, 0);
}

bool SettleScriptMemory(lua_State* L) {
    ScriptLimits* limits = ScriptLimits::Of(L);
    if (!limits || limits->m_Exempt > 0) return false;
    if (limits->m_Unsettled >= 1024 && lua_gc(L, LUA_GCISRUNNING, 0)) {
        const size_t kb = limits->m_Unsettled / 1024;
        limits->m_Unsettled %= 1024;
        lua_gc(L, LUA_GCSTEP, kb > INT_MAX ? INT_MAX : static_cast<int>(kb));
    }
    if (limits->m_Used <= limits->m_Cap) return false;
    lua_gc(L, LUA_GCCOLLECT, 0);
    return limits->m_Used > limits->m_Cap;
}

ScriptCappedOperation::ScriptCappedOperation(lua_State* L) : m_Limits(ScriptLimits::Of(L)), m_Exempt(0) {
    if (m_Limits) m_Exempt = std::exchange(m_Limits->m_Exempt, 0);
}

ScriptCappedOperation::~ScriptCappedOperation() {
    if (m_Limits) m_Limits->m_Exempt = m_Exempt;
}

namespace {

// Pushes the stop's message, with where the script stands at `level`.
void PushTooLong(lua_State* L, const ScriptLimits* limits, int level) {
    // The budget is spent, so the script may allocate nothing: the message is the engine's.
    ScriptEngineSection section(L);
    luaL_where(L, level);
    lua_pushstring(L, ScriptLimits::kTooLongMessage);
    lua_pushstring(L, limits && limits->OverTime() ? ScriptLimits::kOverTimeNote : "");
    lua_concat(L, 3);
}

}  // namespace

void SetEngineGlobal(lua_State* L, const char* name) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, name);
    lua_rotate(L, -3, -1);  // globals, name, value
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

int GetEngineGlobal(lua_State* L, const char* name) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, name);
    const int type = lua_rawget(L, -2);
    lua_remove(L, -2);
    return type;
}

int RaiseTooLong(lua_State* L, int level) {
    ScriptLimits* limits = ScriptLimits::Of(L);
    if (limits) ++limits->m_Stops;
    PushTooLong(L, limits, level);
    return lua_error(L);
}

int PassOnStop(lua_State* L) {
    // What was caught is the stop, unless an error came on top of it while it unwound (a
    // message handler's stack overflow, say): the report names the stop all the same.
    // (An allocation may spend the budget and an error come before the next instruction.) A
    // stop raised where no script line stands (in a reader load called) gets the caller's.
    const char* caught = lua_tostring(L, -1);
    const char* stop = caught ? std::strstr(caught, ScriptLimits::kTooLongMessage) : nullptr;
    if (!stop || stop == caught) PushTooLong(L, ScriptLimits::Of(L), 1);
    return lua_error(L);
}
