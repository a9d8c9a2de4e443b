// The demo walked as a player walks it: every way out of a map leads to a map the demo holds,
// with a start she lands on; the hub's world doors open in turn as she goes on; checkpoints
// restart on their own map, and in world 1's first stages every straightforward run from where
// she comes in takes one before anything can end her try; a flag is never hers in a world other
// than its own; no goal ends a run that overshoots a door; and no stage's records fall on a cell
// the progress checks read for another stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "demodata/DemoData.h"
#include "demodata/StageLayout.h"
#include "framework/input/Input.h"
#include "frontend/ShopTables.h"
#include "game/ObjectCreators.h"
#include "gimmicks/Doors.h"
#include "stagecore/Achievements.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/StageInfo.h"
#include "stagecore/StageMap.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/PlayerSandbox.h"

namespace {

using demomapStage = std::pair<int, int>;  // (world, stage)

constexpr int kDoor = 200, kArea = 201, kWorldDoor = 202, kCheckpoint = 209, kShopDoor = 213;
constexpr int kGoalGate = 210, kGoalGateHigh = 211, kGoalDream = 214, kScenarioEvent = 227;
// The one story event that takes a checkpoint's snapshot (its second map restarts there).
constexpr int kSnapshotEvent = 6;
constexpr demomapStage kHub{1, 0};

std::string DemoMapName(demomapStage s) { return std::to_string(s.first) + "-" + std::to_string(s.second); }

int DemoMapInt(float v) { return static_cast<int>(v); }

// Every demo layout's main map by (world, stage); the world maps (world 0) are not stages.
std::map<demomapStage, CMapModel> DemoMaps() {
    std::map<demomapStage, CMapModel> maps;
    static const std::regex name(R"((\d+)_(\d+)\.txt)");
    for (const auto& e : std::filesystem::directory_iterator(demodata::DefaultStageDir())) {
        const std::string file = e.path().filename().string();
        std::smatch m;
        if (!std::regex_match(file, m, name) || std::stoi(m[1]) == 0) continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        CStageModel model;
        std::string error;
        EXPECT_TRUE(stagelayout::ParseLayout(text, file, model, error)) << error;
        CStageInfo info;
        const std::string bytes = stagelayout::EncodeStage(model);
        EXPECT_TRUE(info.LoadFromMemory(bytes.data(), bytes.size())) << file;
        if (const CMapModel* main = info.FindMainMap()) maps[{std::stoi(m[1]), std::stoi(m[2])}] = *main;
    }
    return maps;
}

const CObjectChip* DemoMapStart(const CMapModel& m) {
    for (const CObjectChip& o : m.m_Objects)
        if (o.m_Id == PLAYER_START_ID) return &o;
    return nullptr;
}

bool DemoMapGroundChip(const CMapModel& m, int chip) {
    if (chip <= 0 || chip >= NO_TILE_CHIP) return false;
    cMapHitObjectBase tile;
    SetChipKind(tile, chip, m.m_ChipSet != 0 ? m.m_ChipSet : m.m_Background);
    return tile.m_Collides || tile.m_Platform;
}

// Placed at the centre of (col, row), she falls until something holds her: the first tile below
// in her column must be ground, unless a placed object (a lift, a carrier) stands there first.
bool DemoMapLandsFrom(const CMapModel& m, int col, int row) {
    if (col < 0 || col >= m.m_Width) return false;
    for (int r = row + 1; r < m.m_Height; ++r) {
        for (const CObjectChip& o : m.m_Objects)
            if (o.m_Col == col && o.m_Row == r && o.m_Id >= 1 && o.m_Id < PLAYER_START_ID) return true;
        const int chip = m.m_Chips[static_cast<size_t>(r) * m.m_Width + col].m_Id;
        if (chip > 0 && chip < NO_TILE_CHIP) return DemoMapGroundChip(m, chip);
    }
    return false;
}

// The map a door or a map-change area names: world in p10, stage in p9.
demomapStage DemoMapTarget(const CObjectChip& o) { return {DemoMapInt(o.m_Param10), DemoMapInt(o.m_Param9)}; }

bool DemoMapIsCheckpoint(const CObjectChip& o) {
    return o.m_Id == kCheckpoint || (o.m_Id == kScenarioEvent && DemoMapInt(o.m_Param10) == kSnapshotEvent);
}

// The maps where she may hold star fragments found and not yet recorded: those that place one,
// and every map a door leads to from those (a change of map keeps what she found).
std::set<demomapStage> DemoMapFragmentsInHand(const std::map<demomapStage, CMapModel>& maps) {
    constexpr int kStarFragment = 212;
    std::vector<demomapStage> queue;
    for (const auto& [at, m] : maps)
        for (const CObjectChip& o : m.m_Objects)
            if (o.m_Id == kStarFragment) {
                queue.push_back(at);
                break;
            }
    std::set<demomapStage> inHand(queue.begin(), queue.end());
    for (size_t i = 0; i < queue.size(); ++i)
        for (const CObjectChip& o : maps.at(queue[i]).m_Objects)
            if ((o.m_Id == kDoor || o.m_Id == kArea) && maps.count(DemoMapTarget(o)) &&
                inHand.insert(DemoMapTarget(o)).second)
                queue.push_back(DemoMapTarget(o));
    return inHand;
}

// A map whose play writes clears or fragments into the slot: a goal or a boss, or a checkpoint
// where she may hold fragments (a checkpoint records those she found, and with none writes
// nothing: the halls' flags, in cells of counted stages, leave them alone).
bool DemoMapKeepsRecords(const CMapModel& m, bool fragmentsInHand) {
    for (const CObjectChip& o : m.m_Objects) {
        if (o.m_Id == kGoalGate || o.m_Id == kGoalGateHigh || o.m_Id == kGoalDream) return true;
        if (fragmentsInHand && DemoMapIsCheckpoint(o)) return true;
        if (o.m_Id >= 1 && o.m_Id < PLAYER_START_ID && ObjectCreatorTable().bosses[o.m_Id]) return true;
    }
    return false;
}

// The (world, stage) pairs the two progress checks read, found with the checks themselves: with
// every other cell of the slot filled, a world's achievement stays locked without this one.
std::set<demomapStage> DemoMapCountedStages() {
    cSaveData& d = g_SaveData;
    const int s = d.m_Slot;
    std::set<demomapStage> counted;
    auto reset = [&] {
        std::fill(std::begin(g_AchievementFlags), std::end(g_AchievementFlags), 0);
        g_StageScene.m_Notice.m_Active = 0;
    };
    for (int w = 1; w <= 6; ++w) {
        for (int st = 0; st <= SAVE_STAGES; ++st) {
            for (auto& row : d.m_StageClears[s]) std::fill(std::begin(row), std::end(row), 1);
            for (auto& row : d.m_StageClearsB[s]) std::fill(std::begin(row), std::end(row), 0);
            WriteStageCell(d.m_StageClears[s], w, st, 0);
            reset();
            CheckWorldClearAchievements();
            if (!g_AchievementFlags[4 * w + 3]) counted.insert({w, st});

            for (auto& world : d.m_Fragments[s])
                for (auto& stage : world) std::fill(std::begin(stage), std::end(stage), 1);
            for (int k = 0; k < 3; ++k)
                if (int* cell = FragmentCell(d.m_Fragments[s], w, st, k)) *cell = 0;
            reset();
            CheckStarFragmentAchievements();
            if (!g_AchievementFlags[4 * w + 1]) counted.insert({w, st});
        }
    }
    for (auto& row : d.m_StageClears[s]) std::fill(std::begin(row), std::end(row), 0);
    for (auto& world : d.m_Fragments[s])
        for (auto& stage : world) std::fill(std::begin(stage), std::end(stage), 0);
    reset();
    return counted;
}

int DemoMapCell(demomapStage s) { return s.first * SAVE_STAGES + s.second; }

class DemoMap : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_Maps = new std::map<demomapStage, CMapModel>(DemoMaps()); }
    static void TearDownTestSuite() {
        delete s_Maps;
        s_Maps = nullptr;
    }
    static const std::map<demomapStage, CMapModel>& Maps() { return *s_Maps; }

    // Where she can go from the hub of a new slot (progress 1) through doors, map-change areas and
    // the world doors that progress opens; each map entered through one raises progress to its
    // stage number. Returns the maps reached and sets the progress the walk ends with.
    static std::set<demomapStage> Walk(int& progress) {
        progress = 1;
        std::set<demomapStage> reached{kHub};
        for (bool grew = true; grew;) {
            grew = false;
            const std::set<demomapStage> now = reached;
            for (const demomapStage& at : now) {
                auto it = Maps().find(at);
                if (it == Maps().end()) continue;
                for (const CObjectChip& o : it->second.m_Objects) {
                    demomapStage to{-1, -1};
                    if (o.m_Id == kDoor || o.m_Id == kArea) {
                        to = DemoMapTarget(o);
                    } else if (o.m_Id == kWorldDoor) {
                        const int world = DemoMapInt(o.m_Param10);
                        if (WorldDoorThreshold(world) < 0 || progress < WorldDoorThreshold(world)) continue;
                        to = {1, WorldDoorStage(world, progress)};
                    }
                    if (to.first < 0 || !Maps().count(to) || reached.count(to)) continue;
                    reached.insert(to);
                    progress = std::max(progress, to.second);
                    grew = true;
                }
            }
        }
        return reached;
    }

private:
    static std::map<demomapStage, CMapModel>* s_Maps;
};
std::map<demomapStage, CMapModel>* DemoMap::s_Maps = nullptr;

TEST_F(DemoMap, EveryDoorAndMapChangeAreaLeadsToAMapWhereSheLands) {
    ASSERT_TRUE(Maps().count(kHub));
    int exits = 0;
    for (const auto& [at, m] : Maps()) {
        for (const CObjectChip& o : m.m_Objects) {
            if (o.m_Id != kDoor && o.m_Id != kArea) continue;
            ++exits;
            const demomapStage to = DemoMapTarget(o);
            SCOPED_TRACE(DemoMapName(at) + " at " + std::to_string(o.m_Col) + "," + std::to_string(o.m_Row) + " to " +
                         DemoMapName(to));
            auto target = Maps().find(to);
            ASSERT_NE(target, Maps().end()) << "no such map";
            const CObjectChip* start = DemoMapStart(target->second);
            ASSERT_NE(start, nullptr) << "no start";
            EXPECT_TRUE(DemoMapLandsFrom(target->second, start->m_Col, start->m_Row)) << "nothing under the start";
        }
    }
    EXPECT_GT(exits, 0);
}

// The hub's world doors open in turn as she walks on, each leading to the map its table names,
// which leads on into its world; in the end every door is open.
TEST_F(DemoMap, TheWorldDoorsOpenInTurnAndLeadIntoTheirWorlds) {
    std::set<int> hubDoors;
    for (const CObjectChip& o : Maps().at(kHub).m_Objects)
        if (o.m_Id == kWorldDoor) hubDoors.insert(DemoMapInt(o.m_Param10));
    EXPECT_EQ(hubDoors, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));

    int progress = 0;
    const std::set<demomapStage> reached = Walk(progress);
    for (int world : hubDoors) EXPECT_GE(progress, WorldDoorThreshold(world)) << "world door " << world << " stays shut";

    // The stage numbers progress can stop at once the last door is open: each names the map
    // that door leads to.
    std::set<int> doorStages;
    for (int world = 1; world <= 6; ++world) doorStages.insert(WorldDoorStage(world, progress));
    for (const demomapStage& s : reached)
        if (s.second >= WorldDoorThreshold(7)) doorStages.insert(WorldDoorStage(7, s.second));
    for (int stage : doorStages) {
        SCOPED_TRACE("world door target 1-" + std::to_string(stage));
        auto it = Maps().find({1, stage});
        ASSERT_NE(it, Maps().end());
        const CObjectChip* start = DemoMapStart(it->second);
        ASSERT_NE(start, nullptr);
        EXPECT_TRUE(DemoMapLandsFrom(it->second, start->m_Col, start->m_Row));
        // Leading on: a door of it goes somewhere other than the hub.
        bool onward = false;
        for (const CObjectChip& o : it->second.m_Objects)
            onward = onward || (o.m_Id == kDoor && DemoMapTarget(o) != kHub);
        EXPECT_TRUE(onward);
    }

    // And the walk reaches every stage of the demo.
    for (const auto& [at, m] : Maps()) EXPECT_TRUE(reached.count(at)) << DemoMapName(at) << " is never reached";
}

// Up at a door or a talk spot acts on whatever her box overlaps (30 px wide, and a door's or a
// spot's box is a tile wide): two of them standing on one floor less than two tiles apart
// share a place where up goes through the first in the object list, or starts a talk instead.
TEST_F(DemoMap, NoTwoDoorsOrTalkSpotsShareAReach) {
    constexpr int kTalkSpot = 270;
    int pairs = 0;
    for (const auto& [at, m] : Maps()) {
        std::vector<const CObjectChip*> reach;
        for (const CObjectChip& o : m.m_Objects)
            if (o.m_Id == kDoor || o.m_Id == kWorldDoor || o.m_Id == kShopDoor || o.m_Id == kTalkSpot) reach.push_back(&o);
        for (size_t i = 0; i < reach.size(); ++i) {
            for (size_t j = i + 1; j < reach.size(); ++j) {
                if (reach[i]->m_Row != reach[j]->m_Row) continue;
                ++pairs;
                EXPECT_GE(std::abs(reach[i]->m_Col - reach[j]->m_Col), 2)
                    << DemoMapName(at) << ": objects " << reach[i]->m_Id << " and " << reach[j]->m_Id << " at columns "
                    << reach[i]->m_Col << " and " << reach[j]->m_Col << " of row " << reach[i]->m_Row;
            }
        }
    }
    EXPECT_GT(pairs, 0);
}

// Where a map offers a choice of doors, each names the map it leads to (a world door its world)
// in label chips two rows above it: the word of label chips standing over the door's column
// (1-5's two doors once both read only as doors).
TEST_F(DemoMap, DoorsOfAMapWithManyNameWhereTheyLead) {
    auto labelOf = [](int chip) -> char {
        const int i = chip - demodata::LABEL_FIRST_CHIP;
        return i >= 0 && i < static_cast<int>(sizeof demodata::LABEL_CHIP_TEXT) - 1 ? demodata::LABEL_CHIP_TEXT[i] : 0;
    };
    int labelled = 0;
    for (const auto& [at, map] : Maps()) {
        // A reference of its own: clang 14 cannot capture a structured binding in a lambda.
        const auto& m = map;
        std::vector<const CObjectChip*> doors;
        for (const CObjectChip& o : m.m_Objects)
            if (o.m_Id == kDoor || o.m_Id == kWorldDoor) doors.push_back(&o);
        if (doors.size() < 2) continue;
        ++labelled;
        for (const CObjectChip* o : doors) {
            SCOPED_TRACE(DemoMapName(at) + " door at " + std::to_string(o->m_Col) + "," + std::to_string(o->m_Row));
            const int row = o->m_Row - 2;
            ASSERT_GE(row, 0);
            auto chipAt = [&](int col) { return col < 0 || col >= m.m_Width ? 0 : m.m_Chips[size_t(row) * m.m_Width + col].m_Id; };
            int first = o->m_Col;
            while (labelOf(chipAt(first - 1))) --first;
            std::string word;
            for (int col = first; labelOf(chipAt(col)); ++col) word += labelOf(chipAt(col));
            const std::string want = o->m_Id == kWorldDoor ? std::to_string(DemoMapInt(o->m_Param10))
                                                           : DemoMapName(DemoMapTarget(*o));
            EXPECT_EQ(word, want);
        }
    }
    EXPECT_GE(labelled, 8) << "the hub, 1-5 and the six halls";
}

// A checkpoint restarts a miss in world 1's stage of its own number: it may only stand in a map
// of world 1, and she lands from its restart point.
TEST_F(DemoMap, CheckpointsStandOnlyWhereTheirRestartIsTheSameMap) {
    int checkpoints = 0;
    for (const auto& [at, m] : Maps()) {
        for (const CObjectChip& o : m.m_Objects) {
            if (!DemoMapIsCheckpoint(o)) continue;
            ++checkpoints;
            SCOPED_TRACE(DemoMapName(at) + " at " + std::to_string(o.m_Col) + "," + std::to_string(o.m_Row));
            EXPECT_EQ(demomapStage(1, at.second), at) << "its restart is 1-" << at.second;
            EXPECT_TRUE(DemoMapLandsFrom(m, o.m_Col, o.m_Row));
        }
    }
    EXPECT_GT(checkpoints, 0);
}

// One run from where she comes in, in the stage's own map with its own objects: the buttons held
// on each frame, until the stage's flag is hers (true), or until she is hurt, drops into a pit or
// reaches `hazardX` without it (false); a run that gets nowhere in 300 frames crosses nothing (true).
bool DemoMapRunTakesTheFlag(int stage, float hazardX, const std::function<std::vector<int>(int)>& buttons,
                            std::string& how) {
    testsupport::cPlayerSandbox box;
    g_WorldNo = 1;
    g_StageNo = stage;
    g_StageScene.m_CheckpointValid = 0;
    if (!box.Load(testsupport::DemoStageLayout(1, stage), &how)) return false;
    const testsupport::cRecordingPlayer& p = box.Heroine();
    // She is placed 30 px above where she stands; in a pit once more than a tile lower.
    const float pitY = p.m_Y + 30.0f + TILE_SIZE;
    constexpr int kFrames = 300;
    for (int f = 0; f < kFrames; ++f) {
        box.Frame(buttons(f));
        if (g_StageScene.m_CheckpointValid && g_StageScene.m_CheckpointStage == stage) return true;
        const char* end = !p.m_Damage.empty() ? "hurt"
                          : p.m_Y > pitY         ? "in a pit"
                          : p.m_X >= hazardX     ? "at it"
                                                 : nullptr;
        if (end) {
            how = std::string(end) + " at frame " + std::to_string(f) + ", x " + std::to_string(int(p.m_X));
            return false;
        }
    }
    return true;
}

// Where the first pit (a column with no ground under her floor), the first enemy or the first
// portal that makes enemies right of her start begins, whichever comes first.
float DemoMapFirstHazardX(int stage, const CMapModel& m) {
    constexpr int kEnemyMakers[] = {93, 94, 95, 96};
    const CObjectChip* start = DemoMapStart(m);
    float hazard = float(m.m_Width * TILE_SIZE);
    if (!start) return hazard;
    for (int col = start->m_Col + 1; col < m.m_Width; ++col)
        if (!DemoMapLandsFrom(m, col, start->m_Row + 1)) {
            hazard = float(col * TILE_SIZE);
            break;
        }
    for (const CObjectChip& o : m.m_Objects)
        if (std::count(std::begin(kEnemyMakers), std::end(kEnemyMakers), o.m_Id) && o.m_Col > start->m_Col)
            hazard = std::min(hazard, float(o.m_Col * TILE_SIZE));
    testsupport::cPlayerSandbox box;
    g_WorldNo = 1;
    g_StageNo = stage;
    if (!box.Load(testsupport::DemoStageLayout(1, stage))) return hazard;
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_HurtsPlayer && o->m_X > box.Heroine().m_X) hazard = std::min(hazard, o->m_X - o->m_HalfX);
    return hazard;
}

// From where she comes in to the first pit or enemy of 1-1 to 1-5, every straightforward run
// takes the stage's flag: a flag stays hers until she is sent back to the hub, so a miss with an
// earlier stage's flag restarted her in that stage (1-3's flag stood on the last tile before the
// pit, and a third of the jumps that clear the pit flew over it; 1-1 had none before its first
// pit, which the hub's door back from a hall leads to with 1-5's flag held). She runs right from
// the first frame and jumps, a tap or a full jump, on any frame; or jumps where she lands and
// runs right from any frame of the jump; or only runs.
TEST_F(DemoMap, EveryRunFromTheEntranceOfWorldOnesFirstStagesTakesItsFlagFirst) {
    constexpr int kTap = 4, kFullJump = 15, kLanded = 12;
    for (int stage = 1; stage <= 5; ++stage) {
        SCOPED_TRACE("1-" + std::to_string(stage));
        const float hazardX = DemoMapFirstHazardX(stage, Maps().at({1, stage}));
        std::vector<std::pair<std::string, std::function<std::vector<int>(int)>>> runs;
        runs.push_back({"a run", [](int) { return std::vector<int>{BTN_RIGHT}; }});
        for (int t = 0; t < 100; ++t)
            for (int hold : {kTap, kFullJump})
                runs.push_back({"a run with a jump of " + std::to_string(hold) + " frames at " + std::to_string(t),
                                [t, hold](int f) {
                                    std::vector<int> down{BTN_RIGHT};
                                    if (f >= t && f < t + hold) down.push_back(BTN_JUMP);
                                    return down;
                                }});
        for (int r = kLanded; r < kLanded + 40; ++r)
            runs.push_back({"a jump where she lands and a run from frame " + std::to_string(r), [r](int f) {
                                std::vector<int> down;
                                if (f >= r) down.push_back(BTN_RIGHT);
                                if (f >= kLanded && f < kLanded + kFullJump) down.push_back(BTN_JUMP);
                                return down;
                            }});
        int skipped = 0;
        for (const auto& [what, buttons] : runs) {
            std::string how;
            if (DemoMapRunTakesTheFlag(stage, hazardX, buttons, how)) continue;
            if (++skipped <= 3) ADD_FAILURE() << what << ": without the flag " << how;
        }
        EXPECT_EQ(skipped, 0) << "of " << runs.size() << " runs";
    }
}

// ---- a flag's world ----

constexpr demomapStage kNoFlag{-1, -1};

// The maps that make up each world as she walks it, by a number of the world's own: those that
// doors and map-change areas join, leaving out the hub, where every world's doors meet, and the
// way on out of each map whose first visit opens a world door (a gate leads only into the next
// world's hall). The hub is in none (-1).
std::map<demomapStage, int> DemoMapWorlds(const std::map<demomapStage, CMapModel>& maps) {
    std::set<demomapStage> opensAWorldDoor;
    for (int world = 1; world <= 7; ++world) opensAWorldDoor.insert({1, WorldDoorThreshold(world)});
    std::map<demomapStage, demomapStage> parent;
    for (const auto& [at, m] : maps) parent[at] = at;
    std::function<demomapStage(demomapStage)> root = [&](demomapStage s) {
        return parent[s] == s ? s : parent[s] = root(parent[s]);
    };
    for (const auto& [at, m] : maps) {
        if (at == kHub || opensAWorldDoor.count(at)) continue;
        for (const CObjectChip& o : m.m_Objects) {
            if (o.m_Id != kDoor && o.m_Id != kArea) continue;
            const demomapStage to = DemoMapTarget(o);
            if (to != kHub && maps.count(to)) parent[root(to)] = root(at);
        }
    }
    std::map<demomapStage, int> worlds, numbers;
    for (const auto& [at, m] : maps) {
        if (at == kHub) {
            worlds[at] = -1;
            continue;
        }
        auto [it, fresh] = numbers.try_emplace(root(at), int(numbers.size()));
        worlds[at] = it->second;
    }
    return worlds;
}

// A map where nothing can end her try: it places only doors, map-change areas, signs, talk
// spots, its name, pickups, flags, goals and shop doors, and she cannot fall out of it: each
// column has ground, or a map-change area catches her there (the hub's pit drops her into 1-1).
bool DemoMapIsHarmless(const CMapModel& m) {
    constexpr int kMedalMaker = 10, kMedal = 13, kOneUp = 15, kLifeUp = 16, kCoin = 17, kSign = 19, kItemBlock = 164;
    constexpr int kArrow = 206, kMapName = 207, kMessage = 208, kStarFragment = 212, kFragmentHint = 215;
    constexpr int kTalkSpot = 270;
    static const std::set<int> kHarmless{kMedalMaker, kMedal,     kOneUp,        kLifeUp,       kCoin,
                                         kSign,       kItemBlock, kDoor,         kArea,         kWorldDoor,
                                         kArrow,      kMapName,   kMessage,      kCheckpoint,   kGoalGate,
                                         kGoalGateHigh, kStarFragment, kShopDoor, kGoalDream, kFragmentHint,
                                         kTalkSpot,   PLAYER_START_ID};
    for (const CObjectChip& o : m.m_Objects)
        if (!kHarmless.count(o.m_Id)) return false;
    for (int col = 0; col < m.m_Width; ++col) {
        bool held = false;
        for (int row = 0; row < m.m_Height && !held; ++row)
            held = DemoMapGroundChip(m, m.m_Chips[static_cast<size_t>(row) * m.m_Width + col].m_Id);
        for (const CObjectChip& o : m.m_Objects)
            held = held || (o.m_Id == kArea && o.m_Col <= col && col <= o.m_Col + o.m_Param13);
        if (!held) return false;
    }
    return true;
}

// A map where she can take a flag of its own: a flag, the story event that takes a flag's
// snapshot, or the door of a shop that sells one.
bool DemoMapOffersAFlag(const CMapModel& m) {
    for (const CObjectChip& o : m.m_Objects) {
        if (DemoMapIsCheckpoint(o)) return true;
        if (o.m_Id != kShopDoor) continue;
        if (const stShopStock* stock = FindShopStock(DemoMapInt(o.m_Param10)))
            for (const stShopRow& row : stock->m_Rows)
                if (row.m_Item == SHOP_ITEM_CHECKPOINT) return true;
    }
    return false;
}

// She takes a flag of the map on her first frames there, before any key can carry her away
// from it, whatever she presses: a flag she came with is hers no longer.
bool DemoMapTakesAFlagAsSheComesIn(demomapStage at) {
    constexpr int kFirstFrames = 3;
    if (at.first != 1) return false;
    for (const std::vector<int>& keys : {std::vector<int>{}, {BTN_RIGHT, BTN_JUMP}, {BTN_LEFT, BTN_JUMP}}) {
        testsupport::cPlayerSandbox box;
        g_WorldNo = 1;
        g_StageNo = at.second;
        g_StageScene.m_CheckpointValid = 0;
        if (!box.Load(testsupport::DemoStageLayout(1, at.second))) return false;
        bool taken = false;
        for (int f = 0; f < kFirstFrames && !taken; ++f) {
            box.Frame(keys);
            taken = g_StageScene.m_CheckpointValid && g_StageScene.m_CheckpointStage == at.second;
        }
        if (!taken) return false;
    }
    return true;
}

// A flag stays hers until she is sent back to the hub, and a miss while she holds one restarts
// her in world 1's stage of its number. Walked through every door, map-change area and world
// door, taking any flag on the way or none, she never stands with a flag of another world in a
// map where something can end her try: 1-5's flag, carried through the gate 1-11 and world 2's
// hall into 2-1, once restarted every miss there in 1-5. Each way into another world's maps
// must lead onto a flag of that world that she takes as she comes in (or into a map that cannot
// end her try).
TEST_F(DemoMap, AFlagIsNeverHersInAWorldOtherThanItsOwn) {
    const std::map<demomapStage, int> worlds = DemoMapWorlds(Maps());
    EXPECT_NE(worlds.at({1, 5}), worlds.at({2, 1}));
    EXPECT_EQ(worlds.at({1, 10}), worlds.at({2, 1}));
    int progress = 0;
    Walk(progress);
    std::map<demomapStage, bool> takenAsSheComesIn, harmless;
    for (const auto& [at, m] : Maps()) {
        takenAsSheComesIn[at] = DemoMapTakesAFlagAsSheComesIn(at);
        harmless[at] = DemoMapIsHarmless(m);
    }
    EXPECT_TRUE(harmless.at(kHub));

    // Where she stands and whose flag she holds, each reached from the one it names.
    using state = std::pair<demomapStage, demomapStage>;
    std::map<state, state> cameFrom;
    std::vector<state> queue{{kHub, kNoFlag}};
    cameFrom[queue.front()] = queue.front();
    auto reach = [&](const state& next, const state& from) {
        if (cameFrom.try_emplace(next, from).second) queue.push_back(next);
    };
    for (size_t i = 0; i < queue.size(); ++i) {
        const auto [at, flag] = queue[i];
        const CMapModel& m = Maps().at(at);
        if (DemoMapOffersAFlag(m)) reach({at, at}, queue[i]);
        for (const CObjectChip& o : m.m_Objects) {
            demomapStage to = kNoFlag;
            if (o.m_Id == kDoor || o.m_Id == kArea) to = DemoMapTarget(o);
            if (o.m_Id == kWorldDoor) to = {1, WorldDoorStage(DemoMapInt(o.m_Param10), progress)};
            if (!Maps().count(to)) continue;
            reach({to, takenAsSheComesIn.at(to) ? to : flag}, queue[i]);
        }
    }

    int checked = 0;
    for (const auto& [s, from] : cameFrom) {
        const auto& [at, flag] = s;
        if (flag == kNoFlag || harmless.at(at)) continue;
        ++checked;
        if (worlds.at(flag) == worlds.at(at)) continue;
        std::string way = DemoMapName(at);
        for (state back = s; cameFrom.at(back) != back;) {
            back = cameFrom.at(back);
            way = DemoMapName(back.first) + (back.second == kNoFlag ? "" : " (" + DemoMapName(back.second) + "'s flag)") +
                  " > " + way;
        }
        ADD_FAILURE() << "a miss in " << DemoMapName(at) << " restarts her in " << DemoMapName(flag) << ", by " << way;
    }
    EXPECT_GT(checked, 40);
}

// A run that overshoots a door and ends on a goal clears the stage and takes her back to the
// hub, where the way on may still be shut (1-2 to 1-4 stood their doors four columns before a
// goal: an overshoot meant 1-1 to 1-4 and the first boss again); so does the story event that
// ends world 3, which stops her on its place and sends her to the hub. None stands within eight
// columns right of a door and within three rows of its height.
TEST_F(DemoMap, NoGoalStandsWithinEightColumnsPastADoorAtHerHeight) {
    constexpr int kColumns = 8, kRows = 3;
    constexpr int kWorldThreeEndEvent = 0;
    auto ends = [](const CObjectChip& o) {
        return o.m_Id == kGoalGate || o.m_Id == kGoalGateHigh || o.m_Id == kGoalDream ||
               (o.m_Id == kScenarioEvent && DemoMapInt(o.m_Param10) == kWorldThreeEndEvent);
    };
    int pairs = 0;
    for (const auto& [at, m] : Maps()) {
        for (const CObjectChip& door : m.m_Objects) {
            if (door.m_Id != kDoor) continue;
            for (const CObjectChip& end : m.m_Objects) {
                if (!ends(end)) continue;
                ++pairs;
                const int past = end.m_Col - door.m_Col;
                if (past > 0 && past <= kColumns && std::abs(end.m_Row - door.m_Row) <= kRows)
                    ADD_FAILURE() << DemoMapName(at) << ": object " << end.m_Id << " at " << end.m_Col << ","
                                  << end.m_Row << ", " << past << " columns past the door at " << door.m_Col << ","
                                  << door.m_Row;
            }
        }
    }
    EXPECT_GT(pairs, 10);
}

// A stage that keeps records keeps them in its own cell of the slot's tables (world x 10 +
// stage): never in a cell the progress checks read for another stage, nor one another demo
// stage with records uses.
TEST_F(DemoMap, NoStagesRecordsFallOnAnotherStagesCountedCell) {
    const std::set<demomapStage> counted = DemoMapCountedStages();
    // The checks read worlds 1-6 from stage 1 on; a world's stage 0 never counts.
    EXPECT_TRUE(counted.count({1, 1}));
    EXPECT_TRUE(counted.count({4, 10}));
    EXPECT_FALSE(counted.count({2, 0}));
    std::set<int> countedCells;
    for (const demomapStage& s : counted) countedCells.insert(DemoMapCell(s));

    const std::set<demomapStage> fragmentsInHand = DemoMapFragmentsInHand(Maps());
    EXPECT_TRUE(fragmentsInHand.count({1, 7})) << "the pickups' stage places the star fragments";
    std::map<int, demomapStage> owners;
    for (const auto& [at, m] : Maps()) {
        if (!DemoMapKeepsRecords(m, fragmentsInHand.count(at))) continue;
        SCOPED_TRACE(DemoMapName(at));
        const int cell = DemoMapCell(at);
        EXPECT_GE(cell, 0);
        EXPECT_LT(cell, SAVE_WORLDS * SAVE_STAGES) << "its records would be dropped";
        if (countedCells.count(cell)) {
            EXPECT_TRUE(counted.count(at)) << "its records count for another stage";
        }
        auto [owner, fresh] = owners.insert({cell, at});
        EXPECT_TRUE(fresh) << "shares its cell with " << DemoMapName(owner->second);
    }
    EXPECT_GT(owners.size(), 0u);
}

}  // namespace
