#include "adv/ScriptLimits.h"

#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// Instructions between two looks at the budget.
constexpr int kHookInterval = 1000;

int64_t g_ScriptWork = 0;

}  // namespace

// Ends a stretch that outlives its time from a thread of its own: the script may be inside
// one long instruction or C function, where the game thread looks at nothing. It raises the
// flag the engine's C loops read with every element, and has the hook run at the next
// instruction (lua_sethook may be called asynchronously: it only stores the hook's fields,
// and the interpreter reads them before every instruction). It never touches the state
// otherwise, and touches the thread only while it is armed: Disarm waits for it.
class ScriptLimits::Watchdog {
public:
    explicit Watchdog(ScriptLimits& limits) : m_Limits(limits), m_Worker([this] { Run(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_Wake.notify_one();
        m_Worker.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Watch(lua_State* thread, std::chrono::steady_clock::time_point deadline) {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Thread = thread;
            m_Deadline = deadline;
        }
        m_Wake.notify_one();
    }
    void Stop() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Thread = nullptr;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (!m_Quit) {
            if (!m_Thread) {
                m_Wake.wait(lock);
            } else if (std::chrono::steady_clock::now() < m_Deadline) {
                m_Wake.wait_until(lock, m_Deadline);
            } else {
                // The hook first: whoever sees the flag finds the hook set as well.
                lua_sethook(m_Thread, Hook, LUA_MASKCOUNT, 1);
                m_Limits.m_TimeUp.store(true, std::memory_order_release);
                m_Thread = nullptr;
            }
        }
    }

    ScriptLimits& m_Limits;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    lua_State* m_Thread = nullptr;  // the armed thread, while its time runs
    std::chrono::steady_clock::time_point m_Deadline{};
    bool m_Quit = false;
    std::thread m_Worker;  // last: it starts once the fields above exist
};

void AddScriptWork(int64_t units) { g_ScriptWork += units; }

int64_t TakeScriptWork() { return std::exchange(g_ScriptWork, 0); }

ScriptLimits::ScriptLimits(size_t cap) : m_Cap(cap) {}

ScriptLimits::~ScriptLimits() = default;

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
            if (self->m_Used > self->m_Cap || grow > self->m_Cap - self->m_Used) return nullptr;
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

void ScriptLimits::Arm(lua_State* thread, int64_t units) {
    m_Running = thread;
    m_Left = units;
    m_ArmedAt = std::chrono::steady_clock::now();
    m_Spent = false;
    m_OverTime = false;
    m_TimeUp.store(false, std::memory_order_relaxed);
    lua_sethook(thread, Hook, LUA_MASKCOUNT, kHookInterval);
    if (!m_Watchdog) {
        try {
            m_Watchdog = std::make_unique<Watchdog>(*this);
        } catch (const std::system_error&) {
            // No thread to spare: the hook reads the clock instead.
        }
    }
    if (m_Watchdog) m_Watchdog->Watch(thread, m_ArmedAt + m_TimeLimit);
}

void ScriptLimits::Disarm() {
    if (m_Watchdog) m_Watchdog->Stop();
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

int RaiseTooLong(lua_State* L, int level) {
    {
        // The budget is spent, so the script may allocate nothing: the message is the engine's.
        ScriptEngineSection section(L);
        const ScriptLimits* limits = ScriptLimits::Of(L);
        luaL_where(L, level);
        lua_pushstring(L, ScriptLimits::kTooLongMessage);
        lua_pushstring(L, limits && limits->OverTime() ? ScriptLimits::kOverTimeNote : "");
        lua_concat(L, 3);
    }
    return lua_error(L);
}
