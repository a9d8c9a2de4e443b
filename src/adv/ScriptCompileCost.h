// What compiling a chunk would cost, told from its source text before Lua sees it. Lua 5.3
// compiles a chunk in one call that no hook, budget or clock can interrupt, and some of its
// steps grow with the square of what a chunk holds (ScriptCompileCost.cpp lists them), so a
// chunk of a few hundred kilobytes could hold the game for minutes. Every text the game
// compiles (script files, the set-up files, loadfile and load) is read here first, by a
// tokenizer that knows Lua's strings, long brackets and comments and follows its blocks, and
// refused when one of those steps would pass its limit. The limits keep the costliest chunk
// the loader takes within a small part of a second (bench_script_steps) and lie far above
// what real scripts hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Empty when the text may be compiled; else why not, as words that follow the chunk's name
// ("holds 5000 goto and break statements; ...").
std::string CheckCompileCost(const char* text, size_t size);

// The limits, for the tests that go just over them and the documentation.
struct stCompileLimits {
    // goto and break statements of a chunk (every pending one is matched to each label by a
    // walk), and labels.
    static constexpr size_t kMostJumps = 4096;
    static constexpr size_t kMostLabels = 4096;
    // Steps walking the jump lists of 'and'/'or' chains and of if-elseif chains, each of
    // which the compiler walks whole to add one jump: a chain of n costs n*n/2.
    static constexpr uint64_t kMostJumpListSteps = uint64_t{1} << 23;
    // Comparisons looking names up among the locals and upvalues of every enclosing function.
    static constexpr uint64_t kMostLookupSteps = uint64_t{1} << 24;
    // Different numbers a chunk may hold, and the chain walks that numbers, or long strings
    // and names, that Lua hashes alike would cost in the compiler's table of constants.
    static constexpr size_t kMostNumbers = size_t{1} << 16;
    static constexpr uint64_t kMostHashSteps = uint64_t{1} << 24;
};
