// The demo stages a test can enter: the layouts of tools/demodata/stages.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// (world, stage) of every layout "W_S.txt" but world 0's (the world maps, which no stage start
// enters), in order of world, then stage.
std::vector<std::pair<int, int>> DemoStageList();
// The same as names "W-S".
std::vector<std::string> DemoStageNameList();

}  // namespace testsupport
