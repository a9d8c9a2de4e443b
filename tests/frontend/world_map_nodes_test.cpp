// The world map's node objects: roads opened from each clear table, the road chain spreading a
// piece every 30 frames, and the frames a node draws by its clear and collectible state.
#include <vector>

#include "WorldMapFixture.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"

namespace world_map_nodes_test {

using namespace worldmaptest;

// The walking frame's object passes.
void ObjectPasses() {
    // One walking frame in two passes: every active object steps before any active object's Hit
    // runs, so each Hit sees where this frame's steps left things.
    auto& objects = g_CharacterManager.m_WorldMapObjects;
    for (auto& o : objects)
        if (o->m_Active == 1) o->Step();
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->m_Active == 1) objects[i]->Hit();
}

// N: world 1 stage 1 with roads right and down for its first clear table, up for the second;
// h and v closed pieces, k a closed piece that has a direction of its own.
const char* const kNodeLegend =
    "legend N object 240 p8=1 p10=1 p9=1 p13=6 p14=2 p0=8\n"
    "legend h object 241 p10=6\n"
    "legend v object 241 p10=2\n"
    "legend k object 241 p10=2 p13=4\n";

// Clear counts of world 1 stage 1 in each table and the slot they go into, with the four neighbour
// cells the node is expected to open.
struct OpenCase {
    const char* name;
    int clears, clearsB, slot;  // clear counts of world 1 stage 1 in that slot
    bool right, down, up, left;
};

class NodeOpening : public WorldMapTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(NodeOpening, OpensTheRoadsOfEachClearTable) {
    const OpenCase& c = GetParam();
    Load(".v.\nhNk\n.v.", kNodeLegend, 3);
    // The counts go into c.slot, but the opened flags are read from slot 0; the AnotherSlotsClears
    // case, with its counts in slot 2, expects nothing to open.
    g_SaveData.m_StageClears[c.slot][1][1] = c.clears;
    g_SaveData.m_StageClearsB[c.slot][1][1] = c.clearsB;
    // One pass is enough: the node opens its direct neighbours on the first frame, as the spread
    // test's piece 1 opening at frame 1 also shows.
    ObjectPasses();

    // Each neighbour of N in the 3 x 3 grid; k on the right is the piece with its own direction,
    // so 4 is expected there while the others take what N hands on.
    const struct {
        int col, row;
        bool open;
        int direction;  // handed on, or its own
    } cells[] = {{2, 1, c.right, 4}, {1, 2, c.down, 2}, {1, 0, c.up, 8}, {0, 1, c.left, 6}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(testing::Message() << cell.col << "," << cell.row);
        const cEnemyObjectBase& o = *ObjectAt(cell.col, cell.row);
        EXPECT_EQ(o.m_Active, cell.open ? 1 : 0);
        // The second index of m_RoadOpened is the map number given to Load, here 3; the spread
        // test loads map 2 and reads index 2.
        EXPECT_EQ(g_SaveData.m_RoadOpened[0][3][cell.col][cell.row], cell.open ? 1 : 0);
        if (cell.open) {
            EXPECT_EQ(o.m_MapInt[4], cell.direction);
        }
    }
    // The node counts as opened when any of its three roads opened; the left road never opens in
    // these cases.
    const bool any = c.right || c.down || c.up;
    EXPECT_EQ(g_SaveData.m_NodeOpened[0][1][1], any ? 1 : 0);
    const auto& node = static_cast<const StageSelect_Stage&>(*ObjectAt(1, 1));
    // The right road comes from the first clear table and the up road from the second, which is
    // why the two flags follow c.right and c.up.
    EXPECT_EQ(node.m_RoadsOpened, c.right ? 1 : 0);
    EXPECT_EQ(node.m_SecondRoadOpened, c.up ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    ClearTables, NodeOpening,
    ::testing::Values(OpenCase{"NotCleared", 0, 0, 0, false, false, false, false},
                      OpenCase{"FirstTable", 1, 0, 0, true, true, false, false},
                      OpenCase{"SecondTable", 0, 2, 0, false, false, true, false},
                      OpenCase{"BothTables", 1, 1, 0, true, true, true, false},
                      OpenCase{"AnotherSlotsClears", 1, 1, 2, false, false, false, false}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// Pieces at columns 1 to 3 open in turn, 30 frames apart: frame 1, then 31, then 61; column 4 is
// empty and is never checked.
TEST_F(WorldMapTest, AnOpenedRoadSpreadsOnePieceEveryThirtyFrames) {
    Load("Nhhh.", kNodeLegend, 2);
    g_SaveData.m_StageClears[0][1][1] = 1;
    std::vector<int> openedAt(5, -1);
    for (int frame = 1; frame <= 120; ++frame) {
        ObjectPasses();
        for (int col = 1; col <= 3; ++col)
            if (openedAt[col] < 0 && ObjectAt(col, 0)->m_Active) openedAt[col] = frame;
    }
    EXPECT_EQ(openedAt[1], 1);
    EXPECT_EQ(openedAt[2], 31);
    EXPECT_EQ(openedAt[3], 61);
    for (int col = 1; col <= 3; ++col) {
        EXPECT_EQ(ObjectAt(col, 0)->m_MapInt[4], 6);
        EXPECT_EQ(g_SaveData.m_RoadOpened[0][2][col][0], 1);
    }
    // A closed piece holds its count.
    auto& last = *ObjectAt(3, 0);
    // Forced closed with a timer of 7, the piece's Hit sets the timer to -30.
    last.m_Active = 0;
    last.m_Timer = 7;
    last.Hit();
    EXPECT_EQ(last.m_Timer, -30);
}

// A node's saved state and the frame index, star count and badge it is expected to draw.
struct LookCase {
    const char* name;
    int clears, clearsB, fragments[3], worldReached;
    int frame, stars;
    bool badge;
};

class NodeLook : public WorldMapTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(NodeLook, DrawsItsFrameStarsAndBadge) {
    const LookCase& c = GetParam();
    Load("N", kNodeLegend);
    GiveFrames({SPR_STAGESELECT_STAGE, SPR_STAGESELECT_STAGE_3, SPR_STAGESELECT_MARK});
    g_SaveData.m_StageClears[0][1][1] = c.clears;
    g_SaveData.m_StageClearsB[0][1][1] = c.clearsB;
    for (int i = 0; i < 3; ++i) g_SaveData.m_Fragments[0][1][1][i] = c.fragments[i];
    g_SaveData.m_WorldReached[0] = c.worldReached;
    g_StageSelect.m_State = MAP_MENU;  // no sparkles
    // The node sits at column 0, x = 0 * 80 + 40 = 40, so with the camera at (20, 10) it draws at
    // x 20 and y 40 - 10 - 10 = 20.
    g_Camera.m_X = 20.0f;
    g_Camera.m_Y = 10.0f;
    g_DrawQueue.clear();
    g_CharacterManager.DrawWorldMapObjects();

    int stars = 0, badges = 0;
    const stDrawRequest* node = nullptr;
    // Draws are told apart only by the sprite set they use: the node frame, its stars and its
    // badge each come from their own set.
    for (const stDrawRequest& r : g_DrawQueue) {
        if (r.m_Set == g_SpriteSets[SPR_STAGESELECT_STAGE].get()) node = &r;
        if (r.m_Set == g_SpriteSets[SPR_STAGESELECT_STAGE_3].get()) ++stars;
        if (r.m_Set == g_SpriteSets[SPR_STAGESELECT_MARK].get()) ++badges;
    }
    ASSERT_TRUE(node);
    EXPECT_EQ(node->m_Frame, c.frame);
    EXPECT_EQ(node->m_X, 40.0f - 20.0f);
    EXPECT_EQ(node->m_Y, 40.0f - 10.0f - 10.0f);
    EXPECT_EQ(node->m_Priority, WORLD_MAP_NODE_PRIORITY);
    EXPECT_EQ(stars, c.stars);
    EXPECT_EQ(badges, c.badge ? 1 : 0);
}

// N has a second-table direction; in world 1 the badge waits for the story to reach world 1.
INSTANTIATE_TEST_SUITE_P(
    ClearAndFragments, NodeLook,
    ::testing::Values(LookCase{"NotCleared", 0, 0, {0, 0, 0}, 0, 0, 0, false},
                      LookCase{"ClearedFirstTableBeforeTheStory", 1, 0, {0, 0, 0}, 0, 1, 0, false},
                      LookCase{"ClearedFirstTableSecondLeft", 1, 0, {1, 0, 0}, 1, 1, 1, true},
                      LookCase{"ClearedBothTables", 1, 1, {0, 1, 1}, 1, 1, 2, false},
                      LookCase{"ClearedOnlySecondTable", 0, 1, {0, 0, 0}, 0, 1, 0, true},
                      LookCase{"EveryCollectible", 1, 1, {1, 2, 1}, 1, 2, 3, false},
                      LookCase{"CollectiblesWithoutAClear", 0, 0, {1, 1, 1}, 0, 2, 3, false}),
    [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

// Five pieces in a row: a and b differ only in direction and draw one segment each at different
// angles; c draws p9 = 3 segments; d's length 0 still draws one; e's shape 9 draws nothing.
TEST_F(WorldMapTest, RoadPiecesDrawByShape) {
    Load("abcde", "legend a object 241 p8=1 p10=6\n"
                  "legend b object 241 p8=1 p10=8\n"
                  "legend c object 241 p8=1 p10=1 p9=3 p13=4\n"
                  "legend d object 241 p8=1 p10=3\n"
                  "legend e object 241 p8=1 p10=9 p9=2\n");
    GiveFrames({SPR_STAGESELECT_ROAD});
    g_DrawQueue.clear();
    g_CharacterManager.DrawWorldMapObjects();
    ASSERT_EQ(g_DrawQueue.size(), 6u);  // 1 + 1 + 3 segments + 1 (length 0 counts as 1); 9 draws nothing
    EXPECT_EQ(g_DrawQueue[0].m_Angle, 0);
    EXPECT_EQ(g_DrawQueue[1].m_Angle, 16384);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_DrawQueue[2 + i].m_Frame, 2);  // shape 1 with an opening direction
        // c is in column 2 (x 200) and its segments step 40 left and 40 down each: (200, 40),
        // (160, 80), (120, 120).
        EXPECT_EQ(g_DrawQueue[2 + i].m_X, 200.0f - 40.0f * i);
        EXPECT_EQ(g_DrawQueue[2 + i].m_Y, 40.0f + 40.0f * i);
    }
    EXPECT_EQ(g_DrawQueue[5].m_Frame, 1);
    // The last draw is d, at column 3: 3 * 80 + 40 = 280.
    EXPECT_EQ(g_DrawQueue[5].m_X, 280.0f);
}

// With an empty legend, the characters A, - and $ still make a stage node, a road piece and a
// shop; the shop's radius is 48, the other two 40.
TEST_F(WorldMapTest, TheFactoryMakesTheNodesAlwaysActiveAndNotSolid) {
    Load("A-$", "", 1);
    const struct {
        int col, kind;
        float radius;
    } cases[] = {{0, WORLD_MAP_STAGE, 40.0f}, {1, WORLD_MAP_ROAD, 40.0f}, {2, WORLD_MAP_SHOP, 48.0f}};
    for (const auto& c : cases) {
        const cEnemyObjectBase& o = *ObjectAt(c.col, 0);
        EXPECT_EQ(o.m_Kind, c.kind);
        EXPECT_EQ(o.m_AlwaysActive, 1);
        EXPECT_EQ(o.m_Radius, c.radius);
        EXPECT_EQ(o.m_SolidBlock, 0);
        // Each object is centred in its 80-wide column: column 2 lies at x 200.
        EXPECT_EQ(o.m_X, c.col * 80 + 40.0f);
    }
}

}  // namespace world_map_nodes_test
