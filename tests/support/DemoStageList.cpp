/*
 * Scans the KALISO_DEMO_STAGES folder for layouts named digits_digits.txt, skips world 0, and
 * returns the (world, stage) pairs sorted. DemoStageNameList formats the same pairs as "W-S".
 */
#include "support/DemoStageList.h"

#include <algorithm>
#include <filesystem>
#include <regex>

namespace testsupport {

std::vector<std::pair<int, int>> DemoStageList() {
    std::vector<std::pair<int, int>> stages;
    static const std::regex layout(R"((\d+)_(\d+)\.txt)");
    for (const auto& e : std::filesystem::directory_iterator(KALISO_DEMO_STAGES)) {
        const std::string file = e.path().filename().string();
        std::smatch m;
        // regex_match needs the whole file name to match. The numbers are compared as ints, so
        // 10_1 sorts after 9_1.
        if (std::regex_match(file, m, layout) && std::stoi(m[1]) != 0) stages.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
    }
    std::sort(stages.begin(), stages.end());
    return stages;
}

std::vector<std::string> DemoStageNameList() {
    std::vector<std::string> names;
    for (const auto& [world, stage] : DemoStageList()) names.push_back(std::to_string(world) + "-" + std::to_string(stage));
    return names;
}

}  // namespace testsupport
