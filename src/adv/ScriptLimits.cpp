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
    if (!self->m_Spent) {
        self->m_Left -= kHookInterval;
        if (self->m_Left > 0 && std::chrono::steady_clock::now() - self->m_ArmedAt < kTimeLimit) return;
        self->Spend();
    }
    // Level 0: the hook runs inside the function it interrupts.
    RaiseTooLong(L, 0);
}

void ScriptLimits::Arm(lua_State* thread, int64_t units) {
    m_Running = thread;
    m_Left = units;
    m_ArmedAt = std::chrono::steady_clock::now();
    m_Spent = false;
    lua_sethook(thread, Hook, LUA_MASKCOUNT, kHookInterval);
}

void ScriptLimits::Disarm() { m_Running = nullptr; }

bool ScriptLimits::Charge(int64_t units) {
    if (!m_Running) return false;
    if (!m_Spent) {
        if (units < m_Left) {
            m_Left -= units;
            return false;
        }
        Spend();
    }
    return true;
}

void ScriptLimits::Spend() {
    m_Spent = true;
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
        luaL_where(L, level);
        lua_pushstring(L, ScriptLimits::kTooLongMessage);
        lua_concat(L, 2);
    }
    return lua_error(L);
}

namespace {

// Charges `units` to the running script; raises when that spends its budget.
void ChargeOrStop(lua_State* L, int64_t units) {
    ScriptLimits* limits = ScriptLimits::Of(L);
    if (limits && limits->Charge(units)) RaiseTooLong(L, 1);
}

int64_t RawLength(lua_State* L, int index) {
    return lua_type(L, index) == LUA_TTABLE ? static_cast<int64_t>(lua_rawlen(L, index)) : 0;
}

// Elements moved to make or close a gap at `pos` in a list of `size`.
int64_t Shifted(int64_t size, lua_Integer pos) { return pos >= 1 && pos <= size ? size - pos + 1 : 1; }

int64_t SortUnits(lua_State* L) {
    const int64_t n = RawLength(L, 1);
    int64_t log2 = 1;
    while ((int64_t{1} << log2) <= n && log2 < 62) ++log2;
    return n * log2 + 1;
}

int64_t InsertUnits(lua_State* L) {
    if (lua_gettop(L) != 3 || !lua_isinteger(L, 2)) return 1;
    return Shifted(RawLength(L, 1), lua_tointeger(L, 2));
}

int64_t RemoveUnits(lua_State* L) {
    if (lua_gettop(L) < 2 || !lua_isinteger(L, 2)) return 1;
    return Shifted(RawLength(L, 1), lua_tointeger(L, 2));
}

// A full collection (or a step, which may finish one) walks the whole heap.
int64_t CollectUnits(lua_State* L) {
    const char* option = luaL_optstring(L, 1, "collect");
    if (std::strcmp(option, "collect") != 0 && std::strcmp(option, "step") != 0) return 1;
    ScriptLimits* limits = ScriptLimits::Of(L);
    return limits ? static_cast<int64_t>(limits->Used()) / ScriptLimits::kBytesPerUnit + 1 : 1;
}

using UnitsOf = int64_t (*)(lua_State*);
const UnitsOf kUnitsOf[] = {SortUnits, InsertUnits, RemoveUnits, CollectUnits};
enum eChargedFunction { CHARGED_SORT, CHARGED_INSERT, CHARGED_REMOVE, CHARGED_COLLECT };

// Charges the work (upvalue 1 says which function), then calls the library's own function
// (upvalue 2) with every argument.
int ChargedCall(lua_State* L) {
    ChargeOrStop(L, kUnitsOf[lua_tointeger(L, lua_upvalueindex(1))](L));
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Replaces field `name` of the table on top of the stack by its charged form.
void Wrap(lua_State* L, const char* name, eChargedFunction which) {
    if (lua_getfield(L, -1, name) != LUA_TFUNCTION) {
        lua_pop(L, 1);
        return;
    }
    lua_pushinteger(L, which);
    lua_insert(L, -2);
    lua_pushcclosure(L, ChargedCall, 2);
    lua_setfield(L, -2, name);
}

// setmetatable without finalizers (the library's own is upvalue 1).
int SetMetatableWithoutFinalizer(lua_State* L) {
    if (lua_type(L, 2) == LUA_TTABLE) {
        lua_pushliteral(L, "__gc");
        const bool finalizer = lua_rawget(L, 2) != LUA_TNIL;
        lua_pop(L, 1);
        if (finalizer) return luaL_argerror(L, 2, "a finalizer (__gc) is not allowed in talk scripts");
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

}  // namespace

void LimitScriptLibraries(lua_State* L) {
    if (lua_getglobal(L, LUA_TABLIBNAME) == LUA_TTABLE) {
        Wrap(L, "sort", CHARGED_SORT);
        Wrap(L, "insert", CHARGED_INSERT);
        Wrap(L, "remove", CHARGED_REMOVE);
    }
    lua_pop(L, 1);
    lua_pushglobaltable(L);
    Wrap(L, "collectgarbage", CHARGED_COLLECT);
    if (lua_getfield(L, -1, "setmetatable") == LUA_TFUNCTION) {
        lua_pushcclosure(L, SetMetatableWithoutFinalizer, 1);
        lua_setfield(L, -2, "setmetatable");
    } else {
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}
