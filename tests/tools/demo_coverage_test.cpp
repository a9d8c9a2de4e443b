// Every class the game can place from a stage file, once written (not a generated stand-in),
// appears in at least one demo stage: placed there, or made there by a portal that names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "demodata/DemoData.h"
#include "demodata/StageLayout.h"
#include "stagecore/StageMap.h"

namespace {

// The factory's table (tools/object_table.txt): the ids of every row whose class is written
// by hand or is a pool record.
std::set<int> WrittenIds() {
    const std::filesystem::path table = demodata::DefaultStageDir().parent_path().parent_path() / "object_table.txt";
    std::ifstream in(table);
    EXPECT_TRUE(in) << table;
    std::set<int> ids;
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream cols(line);
        std::string list, cls, folder, kind, role, made;
        if (!(cols >> list >> cls >> folder >> kind >> role >> made) || made == "standin") continue;
        std::istringstream parts(list);
        for (std::string part; std::getline(parts, part, ',');) {
            const size_t dash = part.find('-');
            const int first = std::stoi(part.substr(0, dash));
            const int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
            for (int id = first; id <= last; ++id) ids.insert(id);
        }
    }
    return ids;
}

bool IsPortal(int id) { return id >= 93 && id <= 95; }

// Ids placed by the demo stages, and the ids their portals make (record value 4).
std::set<int> DemoIds() {
    std::set<int> ids;
    for (const auto& e : std::filesystem::directory_iterator(demodata::DefaultStageDir())) {
        if (e.path().extension() != ".txt") continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        CStageModel stage;
        std::string error;
        EXPECT_TRUE(stagelayout::ParseLayout(text, e.path().filename().string(), stage, error)) << error;
        for (const CMapModel& map : stage.m_Maps) {
            for (const CObjectChip& o : map.m_Objects) {
                ids.insert(o.m_Id);
                if (IsPortal(o.m_Id)) ids.insert(o.m_Param4);
            }
        }
    }
    return ids;
}

TEST(DemoCoverage, EveryWrittenPlaceableClassAppearsInADemoStage) {
    const std::set<int> demo = DemoIds();
    std::string missing;
    for (int id : WrittenIds()) {
        // Ids from the heroine's start up are never read from a stage file; the game makes them.
        if (id >= PLAYER_START_ID) continue;
        if (!demo.count(id)) missing += " " + std::to_string(id);
    }
    EXPECT_EQ(missing, "") << "written classes no demo stage places:" << missing;
}

// The objects made only in play, which a stage file cannot place, are made by the portals of
// the projectile stage.
TEST(DemoCoverage, ThePortalsOfStage1_8MakeEveryEnemyProjectile) {
    const std::set<int> demo = DemoIds();
    for (int id : {405, 406, 407, 408, 410, 412, 420, 421, 425, 431, 506, 509}) EXPECT_TRUE(demo.count(id)) << id;
}

}  // namespace
