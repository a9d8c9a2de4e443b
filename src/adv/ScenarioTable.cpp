/*
 * Maps a scenario number to its script path by indexing a fixed array. Numbers outside the array
 * and the null entries at 26 to 29 both give null, so a caller cannot tell the two cases apart.
 */
#include "adv/ScenarioTable.h"

#include <iterator>

namespace {

// Kept: 23 to 25 name a script with an empty stem; 31 and 32 repeat 17 and 18.
const char* const kScenarios[] = {
    "talk/script/scenario/talk_00_opening.lua",  "talk/script/scenario/talk_01.lua",
    "talk/script/scenario/talk_01_stage.lua",    "talk/script/scenario/talk_01_clear.lua",
    "talk/script/scenario/talk_02.lua",          "talk/script/scenario/talk_02_stage.lua",
    "talk/script/scenario/talk_02_clear.lua",    "talk/script/scenario/talk_03.lua",
    "talk/script/scenario/talk_03_clear.lua",    "talk/script/scenario/talk_04_start.lua",
    "talk/script/scenario/talk_04_start02.lua",  "talk/script/scenario/talk_04_clear.lua",
    "talk/script/scenario/talk_04_clear02.lua",  "talk/script/scenario/talk_05.lua",
    "talk/script/scenario/talk_05_clear.lua",    "talk/script/scenario/talk_06_start.lua",
    "talk/script/scenario/talk_06_event.lua",    "talk/script/scenario/talk_06_event02.lua",
    "talk/script/scenario/talk_06_event03.lua",  "talk/script/scenario/talk_06.lua",
    "talk/script/scenario/talk_06_clear.lua",    "talk/script/scenario/talk_exflag01.lua",
    "talk/script/scenario/talk_exflag02.lua",    "talk/script/scenario/.lua",
    "talk/script/scenario/.lua",                 "talk/script/scenario/.lua",
    nullptr,                                     nullptr,
    nullptr,                                     nullptr,
    "talk/script/scenario/talk_01_02_event.lua", "talk/script/scenario/talk_06_event02.lua",
    "talk/script/scenario/talk_06_event03.lua",
};

}  // namespace

const char* ScenarioScript(int n) {
    // std::size gives 33 here, so valid numbers run from 0 to 32. The int cast keeps the
    // comparison signed, and a negative n fails the first test.
    if (n < 0 || n >= static_cast<int>(std::size(kScenarios))) return nullptr;
    return kScenarios[n];
}
