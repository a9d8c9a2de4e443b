// The replay: the whole game on the headless kit for a number of frames, with scripted keys,
// printing one JSON line of the game's state per printed frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class cBossBase;

namespace replay {

struct stReplayOptions {
    std::string m_Folder;  // empty: the replay's own folder; read, never written
    std::string m_SaveOut; // empty: the run's saves are not kept
    int m_Frames = 600;
    std::string m_Input;   // empty: no keys
    std::string m_Effects; // empty: no effect list
    bool m_Stage = false;
    int m_World = 0, m_StageNo = 0;
    int m_Slot = -1;       // -1: a fresh slot 0
    uint32_t m_Seed = 1;
    int m_Every = 1;
    bool m_Trace = false;
    int m_Talk = -1;  // a scenario started through the talk-spot path once the stage plays
    // Development aid: the magic kinds put into slots 0 (active) and 1 once the stage plays;
    // -1: the slot is left as the stage start made it.
    int m_Magic[2] = {-1, -1};
    // Milliseconds a talk script may run without giving the frame back; 0: the game's own.
    int m_ScriptClock = 0;
    // Milliseconds the last resort lets one step of script work run before it ends the run;
    // 0: the game's own, or as much beyond a longer --script-clock.
    int m_ScriptGuard = 0;
};

// The arguments after the program name. False with a one-line `error`.
bool ParseReplayArguments(const std::vector<std::string>& args, stReplayOptions& options, std::string& error);

// What the replay exits with: 0 when it ran, 2 for a bad argument, input line or folder
// (said in one line on `err`), and the game's EXIT_SCRIPT_STEP_TOO_LONG when its last resort
// ended the run (from the guard's thread, the process's end). `args` are the arguments after
// the program name.
int RunReplay(const std::vector<std::string>& args, FILE* out, FILE* err);

// A frame line's `boss` value: null without a boss, else its type id, HP and phase, boss state,
// full HP, stun frames left, position and whether it is dead.
std::string BossJson(const cBossBase* boss);

// 64-bit FNV-1a, fed piece by piece.
class cFnv1a {
public:
    uint64_t m_Hash = 0xcbf29ce484222325ull;
    void Add(const void* data, size_t size);
    template <typename T>
    void Add(const T& value) {
        Add(&value, sizeof value);
    }
};

}  // namespace replay
