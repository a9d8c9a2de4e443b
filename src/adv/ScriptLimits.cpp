#include "adv/ScriptLimits.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Instructions between two looks at the budget.
constexpr int kHookInterval = 1000;

int64_t g_ScriptWork = 0;

}  // namespace

void AddScriptWork(int64_t units) { g_ScriptWork += units; }

int64_t TakeScriptWork() { return std::exchange(g_ScriptWork, 0); }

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
            if (self->m_Running && self->Charge(static_cast<int64_t>((grow + kBytesPerUnit - 1) / kBytesPerUnit)))
                return nullptr;
        }
    }
    void* p = std::realloc(ptr, size);
    if (p) self->m_Used = self->m_Used - was + size;
    return p;
}

void ScriptLimits::Hook(lua_State* L, lua_Debug*) {
    ScriptLimits* self = Of(L);
    if (!self || !self->m_Running) return;
    // Level 0: the hook runs inside the function it interrupts.
    if (self->m_Spent || self->Charge(kHookInterval)) RaiseTooLong(L, 0);
}

void ScriptLimits::Arm(lua_State* thread, int64_t units) {
    m_Running = thread;
    m_Left = units;
    m_SinceClock = 0;
    m_ArmedAt = std::chrono::steady_clock::now();
    m_Spent = false;
    m_OverTime = false;
    lua_sethook(thread, Hook, LUA_MASKCOUNT, kHookInterval);
}

void ScriptLimits::Disarm() { m_Running = nullptr; }

bool ScriptLimits::PastTimeLimit(int64_t units) {
    m_SinceClock += units;
    if (m_SinceClock < kHookInterval) return false;
    m_SinceClock = 0;
    return std::chrono::steady_clock::now() - m_ArmedAt >= m_TimeLimit;
}

bool ScriptLimits::Charge(int64_t units) {
    if (!m_Running) return false;
    if (!m_Spent) {
        if (units < m_Left) {
            m_Left -= units;
            if (!PastTimeLimit(units)) return false;
            Spend(true);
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
