// What compiling a chunk would cost, told from its source text before Lua sees it. Lua 5.3
// compiles a chunk in one call that no hook, budget or clock can interrupt, and some of its
// steps grow with the square of what a chunk holds, so a chunk of a few hundred kilobytes could
// hold the game for minutes. Every text the game compiles (script files, the set-up files,
// loadfile and load) is read here first by a scan that parses it as Lua 5.3's compiler does
// (lparser.c, lcode.c, llex.c) and counts, as it goes, every step of those that grow faster
// than the text: the walks of jump lists, of locals and upvalues, of pending gotos and labels,
// and of hash chains in the table of constants (ScriptCompileCost.cpp says how each arises).
// Each kind of step is weighed by what it costs Lua here (bench_script_steps measures both),
// and a chunk is refused when its steps would keep the compiler past kMostCompileNanoseconds.
// What grows with the text alone (8 MB compile in some 0.3 s) the loaders' size limits bound.
// The scan's own work grows with the text alone, whatever the text holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The kinds of costly steps, as a refusal names them.
enum eCompileStep : int {
    COMPILE_STEP_JUMPS,      // walks of jump lists: 'and'/'or' chains, if-elseif chains, gotos' jumps
    COMPILE_STEP_LOOKUPS,    // names looked up among the locals and upvalues of the functions around them
    COMPILE_STEP_GOTOS,      // pending gotos and breaks matched with labels, and moved in their list
    COMPILE_STEP_CONSTANTS,  // constants that Lua hashes alike, compared in one hash chain
    COMPILE_STEP_KINDS
};

// What the scan counts, each with its cost.
enum eCompileMeasure : int {
    MEASURE_JUMPS,           // jumps passed walking a jump list
    MEASURE_LOCALS,          // locals and blocks passed looking a name up
    MEASURE_UPVALUES,        // upvalues passed
    MEASURE_TARGETS,         // targets of a multiple assignment checked against those before them
    MEASURE_GOTOS,           // pending gotos and labels compared
    MEASURE_GOTO_MOVES,      // pending gotos moved down their list when one before them is closed
    MEASURE_NUMBERS,         // number constants compared in a hash chain
    MEASURE_SHORT_STRINGS,   // strings of up to 40 bytes compared in a hash chain (and in Lua's string table)
    MEASURE_LONG_STRINGS,    // longer strings compared in a hash chain
    MEASURE_LONG_BYTES,      // bytes those comparisons may read
    MEASURE_CHAIN_LINKS,     // links of another chain followed to move one of its keys
    MEASURE_KINDS
};

struct stCompileLimits {
    // A chunk is refused when its costly steps would keep Lua's compiler more than the least
    // and, with what its text costs besides, more than the most. The most is a second; the
    // least keeps every chunk whose text alone costs that (the loaders' size limits bound
    // those) from being refused for steps that cost little.
    static constexpr double kMostCompileNanoseconds = 1000e6;
    static constexpr double kLeastRefusedNanoseconds = 300e6;
    // What the text costs Lua besides: each token, each name or string met first (a new key
    // of the table of constants and of Lua's string table), each number constant met first,
    // each byte.
    static constexpr double kTokenNanoseconds = 35;
    static constexpr double kNewStringNanoseconds = 400;
    static constexpr double kNewNumberNanoseconds = 100;
    static constexpr double kByteNanoseconds = 1;
    // What Lua takes for each counted step, in nanoseconds (bench_script_steps measures them),
    // and the kind of step each belongs to.
    static constexpr double kNanoseconds[MEASURE_KINDS] = {2.8, 0.75, 0.55, 1.6, 0.45, 0.3, 2.8, 1.5, 2.0, 0.012, 1.0};
    static constexpr eCompileStep kKind[MEASURE_KINDS] = {
        COMPILE_STEP_JUMPS,     COMPILE_STEP_LOOKUPS,   COMPILE_STEP_LOOKUPS,   COMPILE_STEP_LOOKUPS,
        COMPILE_STEP_GOTOS,     COMPILE_STEP_GOTOS,     COMPILE_STEP_CONSTANTS, COMPILE_STEP_CONSTANTS,
        COMPILE_STEP_CONSTANTS, COMPILE_STEP_CONSTANTS, COMPILE_STEP_CONSTANTS};
};

// What the scan found.
struct stCompileCost {
    uint64_t m_Measures[MEASURE_KINDS] = {};
    // Steps of each kind (bytes compared aside), and what they would cost Lua.
    uint64_t m_Steps[COMPILE_STEP_KINDS] = {};
    double m_Nanoseconds[COMPILE_STEP_KINDS] = {};
    double m_TotalNanoseconds = 0;  // of the costly steps
    // What the text read costs besides.
    double m_TextNanoseconds = 0;
    // Whether the chunk is refused.
    bool m_TooCostly = false;
    // Whether the scan read the whole chunk; it stops where Lua's compiler stops (an error in
    // the text), and once the chunk is refused.
    bool m_ReadToTheEnd = false;
    size_t m_BytesRead = 0;
    // The scan's own work, in steps of about a hash lookup each.
    uint64_t m_Work = 0;
};

// Scans the chunk; stops at the limit.
stCompileCost ScanCompileCost(const char* text, size_t size);

// Empty when the text may be compiled; else why not, as words that follow the chunk's name
// ("would keep Lua's compiler ...").
std::string CheckCompileCost(const char* text, size_t size);
