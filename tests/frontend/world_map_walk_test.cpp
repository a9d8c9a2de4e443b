// The world map's walk: road flags, tracing a road to the node at its end on small hand-made
// maps, the 20-step cut, and the steps walked out to the node's centre.
#include <string>
#include <vector>

#include "WorldMapFixture.h"
#include "support/ObjectSandbox.h"

namespace world_map_walk_test {

using namespace worldmaptest;

constexpr int kWalkFrames = 400;

struct WalkCase {
    const char* name;
    const char* grid;
    int col, row;          // where she starts
    uint32_t held;         // buttons held
    bool walks;
    std::vector<int> steps;
    int endCol, endRow;    // her map cell after the trace
    int stage;             // g_StageNo once arrived
};

class WorldMapWalk : public WorldMapTest, public ::testing::WithParamInterface<WalkCase> {};

std::vector<int> StepsOf() {
    std::vector<int> steps;
    for (int s : g_StageSelect.m_Steps) {
        if (s < 0) break;
        steps.push_back(s);
    }
    return steps;
}

TEST_P(WorldMapWalk, TracesTheRoadAndWalksToTheNode) {
    const WalkCase& c = GetParam();
    Load(c.grid);
    StandOn(c.col, c.row);
    g_StageNo = -1;
    Walk(c.held);

    EXPECT_EQ(g_StageSelect.m_Walking != 0, c.walks);
    EXPECT_EQ(StepsOf(), c.steps);
    EXPECT_EQ(g_StageSelect.m_Steps[WORLD_MAP_STEPS], -1);
    EXPECT_EQ(g_StageSelect.m_MapPosX, c.endCol);
    EXPECT_EQ(g_StageSelect.m_MapPosY, c.endRow);
    if (!c.walks) {
        for (int s : g_StageSelect.m_Steps) EXPECT_EQ(s, -1);
        EXPECT_EQ(g_StageNo, -1);
        return;
    }
    EXPECT_EQ(g_StageNo, c.stage);
    EXPECT_EQ(g_StageSelect.m_Arrived, 1);

    // The walk takes 10 frames a step and ends on the node's centre.
    int frames = 0;
    while (g_StageSelect.m_Walking && frames < kWalkFrames) {
        Walk(0);
        ++frames;
    }
    EXPECT_EQ(frames, 10 * static_cast<int>(c.steps.size()) + 1);
    EXPECT_EQ(m_Heroine.m_X, c.endCol * 80 + 40.0f);
    EXPECT_EQ(m_Heroine.m_Y, c.endRow * 80 + 40.0f);
    EXPECT_EQ(m_Heroine.m_AnimState, 84);
    EXPECT_EQ(StepsOf(), std::vector<int>{});
}

const uint32_t kRight = Buttons({BTN_RIGHT}), kLeft = Buttons({BTN_LEFT}), kDown = Buttons({BTN_DOWN}),
               kUp = Buttons({BTN_UP});

INSTANTIATE_TEST_SUITE_P(
    Maps, WorldMapWalk,
    ::testing::Values(
        WalkCase{"Right", "A-B", 0, 0, kRight, true, {6, 6}, 2, 0, 2},
        WalkCase{"Left", "B-A", 2, 0, kLeft, true, {4, 4}, 0, 0, 2},
        WalkCase{"Down", "A\n|\nB", 0, 0, kDown, true, {2, 2}, 0, 2, 2},
        WalkCase{"UpAVerticalPieceOfShape2", "A\n|\nB", 0, 2, kUp, true, {8, 8}, 0, 0, 1},
        WalkCase{"Corner", "A|\n.|\n.B", 0, 0, kRight, true, {6, 2, 2}, 1, 2, 2},
        WalkCase{"StraightOn", "A++B", 0, 0, kRight, true, {6, 6, 6}, 3, 0, 2},
        WalkCase{"DiagonalUpRightRowFirst", "..B\nA/.", 0, 1, kRight, true, {6, 9, 9}, 2, 0, 2},
        WalkCase{"DiagonalDownRightColumnFirst", "A\\.\n..B", 0, 0, kRight, true, {6, 3, 3}, 2, 1, 2},
        WalkCase{"ToTheShop", "A-$", 0, 0, kRight, true, {6, 6}, 2, 0, 11},
        // Two held directions: the first of Down, Up, Left, Right with a road.
        WalkCase{"DownBeforeRight", "A-B\n|..\nC..", 0, 0, Buttons({BTN_RIGHT, BTN_DOWN}), true, {2, 2}, 0, 2, 3},
        WalkCase{"UpHasNoRoadSoRight", "A-B\n|..\nC..", 0, 0, Buttons({BTN_UP, BTN_RIGHT}), true, {6, 6}, 2, 0, 2},
        WalkCase{"RoadWithoutNode", "A--.", 0, 0, kRight, false, {}, 0, 0, 0},
        WalkCase{"NoRoadBeside", "AB", 0, 0, kRight, false, {}, 0, 0, 0},
        WalkCase{"UnknownShape", "A-?-B", 0, 0, kRight, false, {}, 0, 0, 0}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

TEST_F(WorldMapTest, NothingIsTracedBeforeFrameTenNorWalkedBeforeFrameTwelve) {
    Load("A-B");
    StandOn(0, 0);
    g_StageSelect.m_FrameCounter = 9;
    Walk(Buttons({BTN_RIGHT}));
    EXPECT_EQ(g_StageSelect.m_Walking, 0);
    EXPECT_EQ(g_StageSelect.m_Road[3], 0);
    g_StageSelect.m_FrameCounter = 10;
    Walk(Buttons({BTN_RIGHT}));
    ASSERT_EQ(g_StageSelect.m_Walking, 1);
    EXPECT_EQ(g_StageSelect.m_Road[3], 1);
    g_StageSelect.m_FrameCounter = 11;
    Walk(0);
    EXPECT_EQ(m_Heroine.m_X, 40.0f);
    g_StageSelect.m_FrameCounter = 12;
    Walk(0);
    EXPECT_EQ(m_Heroine.m_X, 48.0f);
}

// A road of n pieces takes n + 1 steps: 19 pieces fit the 20 steps, 20 do not. A diagonal piece
// adds two steps; cut at the last one it starts no walk either.
TEST_F(WorldMapTest, ATraceIsCutAfterTwentyStepsAndTheListAlwaysEndsWithMinusOne) {
    struct Case {
        std::string grid;
        bool walks;
    };
    const Case cases[] = {
        {"A" + std::string(19, '-') + "B", true},
        {"A" + std::string(20, '-') + "B", false},
        {"A" + std::string(17, '-') + "\\.\n" + std::string(19, '.') + "B", true},
        {"A" + std::string(18, '-') + "\\.\n" + std::string(20, '.') + "B", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        Load(c.grid);
        StandOn(0, 0);
        g_StageSelect.m_Walking = 0;
        Walk(Buttons({BTN_RIGHT}));
        EXPECT_EQ(g_StageSelect.m_Walking != 0, c.walks);
        EXPECT_EQ(g_StageSelect.m_Steps[WORLD_MAP_STEPS], -1);
        EXPECT_EQ(StepsOf().size(), c.walks ? 20u : 0u);
        EXPECT_EQ(g_StageSelect.m_MapPosY, c.walks && c.grid.find('\n') != std::string::npos ? 1 : 0);
    }
}

// A trace that reached no node used to leave its steps and her moved cell behind: the next,
// shorter walk ran on into the old steps.
TEST_F(WorldMapTest, AFailedTraceLeavesNothingForTheNextWalk) {
    Load("A" + std::string(20, '-') + "B\n|" + std::string(21, '.') + "\nC" + std::string(21, '.'));
    StandOn(0, 0);
    Walk(Buttons({BTN_RIGHT}));
    ASSERT_EQ(g_StageSelect.m_Walking, 0);
    EXPECT_EQ(g_StageSelect.m_MapPosX, 0);
    Walk(Buttons({BTN_DOWN}));
    ASSERT_EQ(g_StageSelect.m_Walking, 1);
    EXPECT_EQ(StepsOf(), (std::vector<int>{2, 2}));
    for (int i = 0; i < 21; ++i) Walk(0);
    EXPECT_EQ(g_StageSelect.m_Walking, 0);
    EXPECT_EQ(m_Heroine.m_X, 40.0f);
    EXPECT_EQ(m_Heroine.m_Y, 200.0f);
}

// The demo's first world map, from the world-select node where a new game stands: every node
// of its open roads is reached, and back; the closed road opens once 1-4 is cleared.
TEST_F(WorldMapTest, TheDemoWorldMapIsWalkable) {
    LoadText(testsupport::DemoStageLayout(0, 1), 1);
    EXPECT_EQ(m_Heroine.m_Placed, 1);
    StandOn(2, 4);
    const auto walk = [&](int button) {
        Walk(Buttons({button}));
        for (int i = 0; i < 300 && g_StageSelect.m_Walking; ++i) Walk(0);
        return std::pair(g_StageSelect.m_MapPosX, g_StageSelect.m_MapPosY);
    };
    using Cell = std::pair<int, int>;
    const struct {
        int button;
        Cell cell;
        int stage;
    } route[] = {{BTN_RIGHT, {4, 4}, 1}, {BTN_RIGHT, {8, 4}, 2}, {BTN_RIGHT, {10, 5}, 11}, {BTN_LEFT, {8, 4}, 2},
                 {BTN_UP, {8, 2}, 3},    {BTN_RIGHT, {10, 1}, 4}, {BTN_RIGHT, {10, 1}, 4}, {BTN_LEFT, {8, 2}, 3},
                 {BTN_DOWN, {8, 4}, 2},  {BTN_LEFT, {4, 4}, 1},   {BTN_LEFT, {2, 4}, 0}};
    for (const auto& r : route) {
        EXPECT_EQ(walk(r.button), r.cell) << r.button;
        EXPECT_EQ(g_StageNo, r.stage);
        EXPECT_EQ(m_Heroine.m_X, r.cell.first * 80 + 40.0f);
        EXPECT_EQ(m_Heroine.m_Y, r.cell.second * 80 + 40.0f);
    }

    g_SaveData.m_StageClears[0][1][4] = 1;
    for (int i = 0; i < 70; ++i)
        for (auto& o : g_CharacterManager.m_WorldMapObjects)
            if (o->m_Active) o->Hit();
    StandOn(10, 1);
    EXPECT_EQ(walk(BTN_RIGHT), (Cell{13, 1}));
    EXPECT_EQ(g_StageNo, 5);
}

TEST_F(WorldMapTest, MapObjectKindAtTakesTheFirstActiveObjectOfTheCell) {
    Load("A-", "legend h object 241 p10=6\n");
    EXPECT_EQ(MapObjectKindAt(0, 0), WORLD_MAP_STAGE);
    EXPECT_EQ(MapObjectKindAt(1, 0), WORLD_MAP_ROAD);
    EXPECT_EQ(MapObjectKindAt(2, 0), -1);
    EXPECT_EQ(MapObjectKindAt(-1, 0), -1);
    ObjectAt(1, 0)->m_Active = 0;
    EXPECT_EQ(MapObjectKindAt(1, 0), -1);
}

}  // namespace world_map_walk_test
