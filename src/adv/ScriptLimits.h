// The limits every talk script runs under, in the game and in the fuzzers alike: a budget of
// work for each stretch a script runs without giving the frame back, a clock on the same
// stretch, a cap on the memory of the script state, and the rule by which engine code may
// touch that state safely.
//
// - The budget counts Lua instructions, and what the engine does for the script in units of
//   the same size (a call into the engine, bytes the script allocates, elements a library
//   function walks, bytes it reads, compiles or writes). When it is spent, the script is
//   stopped with kTooLongMessage at its next instruction. Nothing catches the stop (pcall,
//   xpcall and load pass it on, see OpenScriptLibraries), so no script code runs after it. The
//   library functions that loop in C over a length the script chooses charge each element as
//   they walk it, and stop there.
// - The clock stops a stretch once it has run kTimeLimit, whatever it spends its time on: the
//   program's watchdog thread signals the game thread at the limit, whose handler has the
//   hook run at the very next instruction and raises a flag that the engine's own C loops
//   read with every element they charge. So a stretch ends within the limit plus one step:
//   one instruction, one element, or one call of the engine that loops over nothing the
//   script chose. Most such steps are bounded by the cap or by the loader's limits. The
//   costliest of those, measured (bench_script_steps, one core of a busy machine of 2026,
//   over several runs): comparing a string of 32 MB of NUL bytes (the longest the cap lets a
//   script build) with itself, which Lua does piece by piece between NULs, 0.18 to 0.23 s;
//   load of 16 MB of statements 0.25 to 0.35 s; loadfile of the largest script file (8 MB of
//   statements) 0.29 to 0.32 s; the costliest compile the compile-cost scan takes
//   (ScriptCompileCost.h: the largest chunk of each costly shape it takes, gotos, labels,
//   and/or and elseif chains, name lookups, constants that hash alike) about a second, its
//   limit; the largest growth of a table the cap allows 0.1 to 0.2 s; a full collection of the
//   capped heap 10 ms. Each is about a second at most there, and could be up to twice that on a
//   core half as fast.
//   Some steps inside Lua's own C code pass the clock, as no hook, flag or clock reaches into
//   them; the cost of each grows with the square of what a table or the string table holds:
//   * Growing a table whose keys share one hash chain puts every key in anew in one
//     instruction, each walking the chain. Float keys can be aimed (Lua hashes a float by its
//     top bits, modulo the table's size less one) so that they spread while the table is built
//     and fall into one chain once it grows: 2^17 such keys, built in a fraction of a second,
//     then one instruction of 24 to 33 s; 2^18, 95 to 105 s.
//   * Integer keys that share their low bits (Lua hashes them by those), and long strings
//     (over 40 bytes) that share the 32 or so bytes Lua hashes them by, share a chain at every
//     size, so building the table costs as much, spread over as many frames as the script
//     likes: the growth is then one instruction of about the cost of building it. 8,192 keys
//     of 4 KB, 200 a frame: 2.3 to 6.2 s; 2^16 integer keys: 7 s.
//   * Compiling a chunk whose names collide, in Lua's table of short strings, with strings the
//     script built beforehand (strings of 32 to 40 bytes are hashed by every other byte): the
//     scan cannot see that table.
//   What bounds them is the program's last resort (core/StepGuard.h): one step of script work
//   past ten seconds ends the game, with its saves as they stood before the frame that did not
//   end.
// - The cap refuses allocations beyond kMemoryCap: Lua then collects and, failing that,
//   raises its "not enough memory" error inside the script (a script file whose load it
//   refuses is named instead, see LoadScriptFile). A spent budget refuses nothing: the stop
//   comes at the next instruction, with the script's line.
// - Engine code (the bodies behind the bound methods, the scene start, the error report)
//   runs in a ScriptEngineSection: the collector is held, so no finalizer runs in the middle
//   of it, and the cap does not refuse, so no Lua error can cross its C++ frames. What it
//   allocated is settled once it has ended.
#pragma once

#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "core/StepGuard.h"

class ScriptLimits {
public:
    // Units a script may spend between two stops. The busiest stretch of the demo's scenes
    // (from one message to the next) takes some 16,000, the set-up of lib.lua and regData.lua
    // some 3,000; ten million is over six hundred times that, and a loop spends it in a
    // twentieth of a second, so a script that never stops holds the game that long.
    static constexpr int64_t kInstructionBudget = 10'000'000;
    // Units of one call into the engine: a call does the work of some hundred instructions,
    // and reading files (pictures, characters) far more. The talk objects the call makes are
    // charged besides, as the script's own allocations are.
    static constexpr int64_t kCallCost = 1'000;
    // Bytes a script allocates (or has the engine allocate) per unit.
    static constexpr int64_t kBytesPerUnit = 16;
    // The script state's memory, and again that of the objects scripts have the engine make
    // (ADVAllocationLimit). The demo's scripts hold some 50 KB with a scene running; a scene
    // script may be as large as 8 MB (the loader's limit) and still fail to load here rather
    // than take the machine's memory.
    static constexpr size_t kMemoryCap = size_t{64} << 20;
    // The longest text one call may hand to the engine (a message, a speaker list, a file
    // name, the choices of a table together). The demo's longest message is some 150 bytes,
    // and a full message window of Japanese with ruby tags under a thousand; the engine lays
    // a message out as some 600 bytes of objects per letter, so this bounds one call to
    // about 5 MB and a few milliseconds.
    static constexpr size_t kMaxEngineText = size_t{8} << 10;
    static constexpr const char* kEngineTextRule = "a text handed to the engine may hold at most 8192 bytes (8 KB)";
    static constexpr const char* kTooLongMessage = "too long without yielding";
    // A stretch that runs longer than this stops as one whose budget is spent. Some single
    // instructions cost time the budget cannot see (comparing two long, nearly equal strings
    // walks both), so a loop of them could hold the game for minutes within its budget. The
    // busiest stretch of a real scene takes well under a millisecond, so only such a script
    // ever meets this. Its stop says so after kTooLongMessage (kOverTimeNote), so that a
    // report (and a test) tells which of the two stopped the script.
    static constexpr std::chrono::milliseconds kTimeLimit{3000};
    static constexpr const char* kOverTimeNote = " (stopped by the clock)";
    // What the print calls of one scene may write in all; past it, one line says that the
    // rest is dropped. One call writes at most kMaxEngineText, as any text given the engine.
    static constexpr size_t kPrintAllowance = size_t{256} << 10;

    explicit ScriptLimits(size_t cap = kMemoryCap);
    ~ScriptLimits();
    ScriptLimits(const ScriptLimits&) = delete;
    ScriptLimits& operator=(const ScriptLimits&) = delete;

    // A new state that allocates through this account; null when that fails.
    lua_State* NewState();
    // The account of a state made by NewState (of any of its threads); null for other states.
    static ScriptLimits* Of(lua_State* L);

    // Gives the thread about to run script code a budget (Budget(), unless said) and starts
    // the clock on it.
    void Arm(lua_State* thread);
    void Arm(lua_State* thread, int64_t units);
    // The thread has stopped; nothing more is charged until the next Arm. Call it before the
    // thread may be closed or collected: the watchdog touches the armed thread.
    void Disarm();
    // Charges work done for the script that runs now. When that spends the budget (or the
    // stretch has run past the time limit) the script is stopped at its next instruction;
    // true then.
    bool Charge(int64_t units);
    bool Spent() const { return m_Spent; }
    // The stop came from the clock, not the budget.
    bool OverTime() const { return m_OverTime; }
    // The watchdog has found the armed stretch past its time (the script stops at its next
    // charge or instruction).
    bool TimeUp() const { return m_TimeUp.load(std::memory_order_acquire); }
    // The stop of a spent budget or of the clock is in force: the armed stretch may run no
    // more script code, and no script code may catch the stop (see OpenScriptLibraries).
    bool StopInForce() const { return m_Running && m_Spent; }
    // How often the hook or the engine's C functions have raised the stop in the armed
    // stretch: at most once, since nothing can catch it and go on (pcall only passes it on).
    int Stops() const { return m_Stops; }
    // For tests that must tell the budget's stop from the clock's, and for the fuzzers, whose
    // inputs must each end in milliseconds.
    void SetTimeLimit(std::chrono::milliseconds limit) { m_TimeLimit = limit; }
    // The time limit of every account made after the call (the replay tool's --script-clock).
    // Tests of what the budget stops give the clock far more than any machine needs, so that
    // a slow or busy machine (the sanitizers' run) cannot hand the budget's stop to the clock.
    static void SetDefaultTimeLimit(std::chrono::milliseconds limit) { s_DefaultTimeLimit = limit; }
    static std::chrono::milliseconds DefaultTimeLimit() { return s_DefaultTimeLimit; }
    // The last resort's limit (core/StepGuard.h) under a clock of `clock`: as far beyond it as
    // the game's is beyond the game's clock, so that whatever the clock can stop never meets it.
    static std::chrono::milliseconds StepGuardLimitBeyond(std::chrono::milliseconds clock) {
        return std::max(kStepGuardLimit, clock + (kStepGuardLimit - kTimeLimit));
    }
    void SetBudget(int64_t units) { m_Budget = units; }
    int64_t Budget() const { return m_Budget; }

    // A scene starts: its print calls have the whole allowance again.
    void BeginScene() {
        m_PrintLeft = kPrintAllowance;
        m_PrintDropped = false;
    }
    // What becomes of a print call's line of `bytes`: written when the scene's allowance
    // still holds it, else dropped, and the first line dropped is replaced by one that says so.
    enum ePrintFate { PRINT_WRITE, PRINT_DROP_AND_SAY_SO, PRINT_DROP };
    ePrintFate TakePrintAllowance(size_t bytes);

    size_t Used() const { return m_Used; }
    size_t Cap() const { return m_Cap; }
    // How many allocations the cap has refused so far: a failure to allocate that the cap did
    // not cause is the machine's own.
    uint64_t Refusals() const { return m_Refusals; }

    // The handler of the watchdog's signal (installed by the first watchdog): on the thread
    // of an armed stretch whose time is up, has the hook run at the next instruction.
    static void OnClockSignal(int);

private:
    friend class ScriptEngineSection;
    friend class ScriptCappedOperation;
    friend bool SettleScriptMemory(lua_State* L);
    friend int RaiseTooLong(lua_State* L, int level);
    class Watchdog;
    static void* Alloc(void* ud, void* ptr, size_t old, size_t size);
    static void Hook(lua_State* L, lua_Debug* ar);
    void Spend(bool overTime);

    size_t m_Cap;
    static inline std::chrono::milliseconds s_DefaultTimeLimit = kTimeLimit;
    std::chrono::milliseconds m_TimeLimit = s_DefaultTimeLimit;
    int64_t m_Budget = kInstructionBudget;
    size_t m_Used = 0;
    uint64_t m_Refusals = 0;
    int m_Exempt = 0;          // engine sections open
    size_t m_Unsettled = 0;    // bytes engine sections allocated since the last settling
    lua_State* m_Running = nullptr;  // the armed thread
    int64_t m_Left = 0;
    std::chrono::steady_clock::time_point m_ArmedAt{};
    bool m_Spent = false;
    bool m_OverTime = false;
    int m_Stops = 0;
    // Raised by the watchdog; read on the game thread with every charge.
    std::atomic<bool> m_TimeUp{false};
    // The armed thread, as the signal handler reads it (set and cleared on the game thread).
    std::atomic<lua_State*> m_SignalTarget{nullptr};
    // The watchdog has found the stretch past its time and signals the game thread.
    std::atomic<bool> m_Ringing{false};
    Watchdog* m_Watchdog = nullptr;  // the program's, from the first Arm on
    size_t m_PrintLeft = kPrintAllowance;
    bool m_PrintDropped = false;
};

// Engine code on a script state (see above). Open it only where no Lua error is expected to
// leave: nothing it does on the state can then raise one, short of the machine's own memory
// running out.
class ScriptEngineSection {
public:
    explicit ScriptEngineSection(lua_State* L);
    ~ScriptEngineSection();
    ScriptEngineSection(const ScriptEngineSection&) = delete;
    ScriptEngineSection& operator=(const ScriptEngineSection&) = delete;

private:
    lua_State* L;
    ScriptLimits* m_Limits;
    bool m_Collecting;
};

// Inside an engine section: the cap applies to one protected Lua operation (loading a
// chunk), which reports running out as its status rather than raising it.
class ScriptCappedOperation {
public:
    explicit ScriptCappedOperation(lua_State* L);
    ~ScriptCappedOperation();
    ScriptCappedOperation(const ScriptCappedOperation&) = delete;
    ScriptCappedOperation& operator=(const ScriptCappedOperation&) = delete;

private:
    ScriptLimits* m_Limits;
    int m_Exempt;
};

// The engine's own globals are stored and read raw, never through the globals table's
// metamethods: a script may set _G's __newindex or __index, and the engine's stores after the
// set-up scripts (the layer's own names) run outside any stretch, where that script code would
// have no budget, clock or cap. SetEngineGlobal pops the value on top into global `name`;
// GetEngineGlobal pushes global `name` (nil when there is none) and answers its type.
void SetEngineGlobal(lua_State* L, const char* name);
int GetEngineGlobal(lua_State* L, const char* name);

// Raises kTooLongMessage (with where the script stands at `level`, and kOverTimeNote when the
// clock stopped it) in the calling script.
int RaiseTooLong(lua_State* L, int level);
// Raises again the stop that a protected call caught (the error object on top), while it is in
// force: it unwinds on as the one stop it is.
int PassOnStop(lua_State* L);

// Opens the libraries talk scripts have (base as "_G", math and table; no other), fitted to
// the budget and the clock (ScriptLibraries.cpp). Every function whose work in C grows with a
// length or a text the script chooses is the engine's own, or wraps the library's with a
// charge for that work (table.pack walks only arguments the script has paid to push):
// - The table functions that loop in C over a length the caller chooses (insert, remove,
//   move, sort, concat, unpack) walk as the library's do, through metamethods and `__len`,
//   but charge every element they touch (more through a metatable, whose methods may run C
//   code the count hook never sees) and stop where the budget or the clock runs out.
// - print writes where script reports go (standard error under the replay tool, standard
//   output otherwise), charged per byte: one call at most kMaxEngineText, one scene at most
//   kPrintAllowance.
// - tonumber charges the text it reads, load (text chunks only) the chunk it compiles; a
//   reader function's pieces are gathered (at most 16 MB, charged piece by piece) before any
//   is compiled, and a chunk too costly to compile is refused (ScriptCompileCost.h).
// - collectgarbage charges the heap a collection walks, and keeps the collector running at a
//   sane pace: "stop" is ignored, the pause and the step multiplier are held to 100..400.
// - pcall and xpcall cannot catch the stop of a spent budget or of the clock: while it is in
//   force they raise it again at once, and xpcall's message handler never runs for it, so the
//   stop ends the whole stretch and no script code runs after it (ScriptProtectedCalls.cpp).
// - There are no weak tables and no finalizers: setmetatable refuses a metatable with
//   `__mode` or `__gc`, and a table made a metatable can never gain `__mode` afterwards
//   (ScriptMetatables.cpp). Lua runs finalizers with every hook off, and settles weak-keyed
//   tables in one step of the collector that can cost the square of their size, where no
//   budget or clock could stop either.
// Argument errors name the function the script called ("bad argument #1 to 'sort'").
void OpenScriptLibraries(lua_State* L);

// Work a call into the engine did for the script beyond the call itself (walking its effect
// lists, say), in budget units; the binding charges it to the script when the call returns.
void AddScriptWork(int64_t units);
int64_t TakeScriptWork();

// Pays for what engine sections allocated: the collector catches up on it (script
// finalizers may run and raise here, so call it only where a Lua error may be raised). True
// when the state is still above its cap afterwards.
bool SettleScriptMemory(lua_State* L);
