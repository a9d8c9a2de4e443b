// What compiling a chunk would cost, told from its source text before Lua sees it. Lua 5.3
// compiles a chunk in one call that no hook, budget or clock can interrupt, and some of its
// steps grow with the square of what a chunk holds, so a chunk of a few hundred kilobytes could
// hold the game for minutes. Every text the game compiles (script files, the set-up files,
// loadfile and load) is read here first by a scan that parses it as Lua 5.3's compiler does
// (lparser.c, lcode.c, llex.c) and counts, as it goes, every step of those that grow faster
// than the text: the walks of jump lists, of locals and upvalues, of pending gotos and labels,
// and of hash chains in the table of constants (ScriptCompileCost.cpp says how each arises).
// Each kind of step is weighed by what it costs Lua here (bench_script_steps measures both),
// a step of a hash chain by where its node lies against the one before and what the walks go
// over (ScriptCompileConstants.h), and a chunk is refused when its steps would keep the
// compiler past kMostCompileNanoseconds. What grows with the text alone (8 MB compile in some
// 0.3 s) the loaders' size limits bound. The scan's own work grows with the text alone,
// whatever the text holds, and what it holds with the names, strings and numbers it keeps, up to
// kMostScanBytes.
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

// Steps of a walk of a hash chain in the table of constants or Lua's string table wait on
// memory unless their node lies next to the one before; how long grows with what the walk and
// those since its chain's last one go over (its reuse distance), in lines of 64 bytes: below
// each bound of kCompileDistanceBounds (64 KB, 256 KB, 1 MB, 2 MB, 4 MB, 32 MB), or beyond.
constexpr int kCompileDistanceBins = 7;
constexpr uint64_t kCompileDistanceBounds[kCompileDistanceBins - 1] = {1 << 10, 1 << 12, 1 << 14, 1 << 15, 1 << 16, 1 << 19};

// What the scan counts, each with its cost.
enum eCompileMeasure : int {
    MEASURE_JUMPS,           // jumps passed walking a jump list
    MEASURE_LOCALS,          // locals and blocks passed looking a name up
    MEASURE_UPVALUES,        // upvalues passed
    MEASURE_TARGETS,         // targets of a multiple assignment checked against those before them
    MEASURE_GOTOS,           // pending gotos and labels compared
    MEASURE_GOTO_MOVES,      // pending gotos moved down their list when one before them is closed
    MEASURE_NEAR_KEYS,       // keys passed in a hash chain, each next to the one before
    MEASURE_FAR_KEYS,        // keys passed in a hash chain apart from the one before, by reuse distance
    MEASURE_FAR_PAGES = MEASURE_FAR_KEYS + kCompileDistanceBins,  // of those, keys whose walks go over more pages than the processor keeps translated
    MEASURE_STRINGS_READ,    // long strings compared: each one read where it lies, by reuse distance
    MEASURE_BYTES_COMPARED = MEASURE_STRINGS_READ + kCompileDistanceBins,  // bytes strings' comparisons may read
    MEASURE_KINDS = MEASURE_BYTES_COMPARED + kCompileDistanceBins
};

struct stCompileLimits {
    // A chunk is refused when its costly steps would keep Lua's compiler more than the least
    // and, with what its text costs besides, more than the most. The most is a second; the
    // least keeps every chunk whose text alone costs that (the loaders' size limits bound
    // those) from being refused for steps that cost little.
    static constexpr double kMostCompileNanoseconds = 1000e6;
    static constexpr double kLeastRefusedNanoseconds = 300e6;
    // What the scan may hold to follow a chunk (its records of names, strings, numbers and the
    // table of constants): past it, the chunk is refused.
    static constexpr size_t kMostScanBytes = size_t{128} << 20;
    // What the text costs Lua besides: each token, each name or string met first (a new key
    // of the table of constants and of Lua's string table), each number constant met first,
    // each byte; each key made besides by the size of the table it is made in (in a large
    // table it waits on memory for its node, its string and its slot of Lua's string table),
    // and each step of a walk of a short chain (any key's lookup may make a few), weighed as
    // far steps in a walk that goes over the whole table.
    static constexpr double kTokenNanoseconds = 35;
    static constexpr double kNewStringNanoseconds = 400;
    static constexpr double kNewNumberNanoseconds = 100;
    static constexpr double kByteNanoseconds = 1;
    static constexpr double kNewKeyNanoseconds[kCompileDistanceBins] = {0, 0, 0, 0, 0, 100, 440};
    // What Lua takes for each counted step, in nanoseconds (bench_script_steps measures them),
    // and the kind of step each belongs to. A key of a hash chain next to the one before costs
    // little (the processor fetches ahead); apart from it, it waits in the processor's caches or
    // in memory, by the reuse distance of its walk (kCompileDistanceBounds), and more when the
    // walks go over more pages than the processor keeps translated. A long string compared is
    // read where it lies as such a key is, and its bytes stream in.
    static constexpr double kNearKeyNanoseconds = 2.25;
    static constexpr double kFarKeyNanoseconds[kCompileDistanceBins] = {2.5, 5, 7, 12, 19, 25, 60};
    static constexpr double kFarPageNanoseconds = 6.5;
    static constexpr double kByteComparedNanoseconds[kCompileDistanceBins] = {0.0175, 0.0175, 0.0175, 0.033,
                                                                              0.033,  0.033,  0.033};
    static constexpr double kStepNanoseconds[MEASURE_NEAR_KEYS] = {2.8, 0.75, 0.55, 1.6, 0.45, 0.3};
    static constexpr eCompileStep kStepKind[MEASURE_NEAR_KEYS] = {COMPILE_STEP_JUMPS,   COMPILE_STEP_LOOKUPS,
                                                                  COMPILE_STEP_LOOKUPS, COMPILE_STEP_LOOKUPS,
                                                                  COMPILE_STEP_GOTOS,   COMPILE_STEP_GOTOS};
    static constexpr double Nanoseconds(int measure) {
        return measure < MEASURE_NEAR_KEYS        ? kStepNanoseconds[measure]
               : measure == MEASURE_NEAR_KEYS     ? kNearKeyNanoseconds
               : measure < MEASURE_FAR_PAGES      ? kFarKeyNanoseconds[measure - MEASURE_FAR_KEYS]
               : measure == MEASURE_FAR_PAGES     ? kFarPageNanoseconds
               : measure < MEASURE_BYTES_COMPARED ? kFarKeyNanoseconds[measure - MEASURE_STRINGS_READ]
                                                  : kByteComparedNanoseconds[measure - MEASURE_BYTES_COMPARED];
    }
    static constexpr eCompileStep Kind(int measure) {
        return measure < MEASURE_NEAR_KEYS ? kStepKind[measure] : COMPILE_STEP_CONSTANTS;
    }
    // Whether a measure counts steps of its kind (a string read is part of its comparison, a
    // byte of it).
    static constexpr bool IsStep(int measure) { return measure < MEASURE_FAR_PAGES; }
};

// What the scan found.
struct stCompileCost {
    uint64_t m_Measures[MEASURE_KINDS] = {};
    // Steps of each kind (bytes compared aside), and what they would cost Lua.
    uint64_t m_Steps[COMPILE_STEP_KINDS] = {};
    double m_Nanoseconds[COMPILE_STEP_KINDS] = {};
    double m_TotalNanoseconds = 0;  // of the costly steps
    // What the text read costs besides, and the keys it made by the size of the table they were
    // made in.
    double m_TextNanoseconds = 0;
    uint64_t m_NewKeys[kCompileDistanceBins] = {};
    uint64_t m_ShortSteps[kCompileDistanceBins] = {};
    // Whether the chunk is refused, and whether for what following it would hold.
    bool m_TooCostly = false;
    bool m_OverMemory = false;
    // Whether the scan read the whole chunk; it stops where Lua's compiler stops (an error in
    // the text), and once the chunk is refused.
    bool m_ReadToTheEnd = false;
    size_t m_BytesRead = 0;
    // The scan's own work, in steps of about a hash lookup each, and the most memory its tables
    // held.
    uint64_t m_Work = 0;
    size_t m_PeakBytes = 0;
};

// Scans the chunk; stops at the limit, or where its tables would hold more than `mostBytes`.
stCompileCost ScanCompileCost(const char* text, size_t size, size_t mostBytes = stCompileLimits::kMostScanBytes);

// Empty when the text may be compiled; else why not, as words that follow the chunk's name
// ("would keep Lua's compiler ...").
std::string CheckCompileCost(const char* text, size_t size, size_t mostBytes = stCompileLimits::kMostScanBytes);
