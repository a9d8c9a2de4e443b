// The object factory: its table, the placement fields, offsets, flags, the grid cell and the
// list an object is filed in.
#include "StageFixture.h"

#include <set>

#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageScene.h"

namespace factory_test {

using Factory = StageTest;

// Places an object with zeros for every placement field but the position and the last three, and
// returns the newest stage object when the stage list grew, else null; bosses, coins and world-map
// nodes do not grow that list, so they give null here.
cEnemyObjectBase* Spawn(int id, float x, float y, float f6 = 0, float f7 = 0, float f8 = 0) {
    const size_t before = Manager().m_StageObjects.size();
    Manager().SpawnObject(id, x, y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, f6, f7, f8);
    return Manager().m_StageObjects.size() > before ? Manager().m_StageObjects.back().get() : nullptr;
}

// Walks every id below OBJECT_ID_LIMIT, counting filled object and boss entries and collecting the
// distinct creator functions; the check in the loop holds that no id is filled in both halves.
TEST(ObjectTable, Totals) {
    const stObjectCreators& t = ObjectCreatorTable();
    int objectIds = 0, bossIds = 0;
    std::set<ObjectCreator> creators;
    for (int id = 0; id < OBJECT_ID_LIMIT; ++id) {
        if (t.objects[id]) {
            ++objectIds;
            creators.insert(t.objects[id]);
        }
        if (t.bosses[id]) ++bossIds;
        EXPECT_FALSE(t.objects[id] && t.bosses[id]) << id;
    }
    // 253 ids: the coin pool's id 17, six bosses and 246 ids of 192 classes.
    EXPECT_EQ(objectIds + bossIds + 1, 253);
    EXPECT_EQ(creators.size(), 192u);
    EXPECT_EQ(bossIds, 6);
    for (int id : {250, 251, 253, 255, 259, 261}) EXPECT_TRUE(t.bosses[id]) << id;
    EXPECT_FALSE(t.objects[17]);
    EXPECT_FALSE(t.objects[0]);
    EXPECT_FALSE(t.objects[300]);
}

// (The heart, 16 and 430, reports the coin's code 17.)
TEST_F(Factory, KindCodesOfTheStandIns) {
    struct Case {
        int id, kind;
    };
    // Each pair is a placement id and the m_Kind the made object reports; many ids report another
    // id's code, such as 136 and 425 reporting 131 and 270 reporting 227.
    const Case cases[] = {{131, 131}, {136, 131}, {44, 1},    {145, 40},  {19, 206},  {227, 227}, {270, 227},
                          {247, 200}, {407, 212}, {425, 131}, {93, 81},   {94, 82},   {96, 82},   {430, 17},
                          {510, 509}, {225, 225}, {274, 274}, {243, 240}, {211, 210}, {200, 200}, {421, 421}};
    for (const Case& c : cases) {
        cEnemyObjectBase* o = Spawn(c.id, 100, 100);
        ASSERT_TRUE(o) << c.id;
        EXPECT_EQ(o->m_Kind, c.kind) << c.id;
    }
}

TEST_F(Factory, PlacementFieldsLandInTheirFields) {
    // The counter is set to 41 so the test sees that id handed to the object and the counter step
    // to 42.
    Manager().m_NextId = 41;
    Manager().SpawnObject(1, 60, 100, 3, 2.5f, 0.25f, -1.5f, 13, 14, 15, 10, 11, 12, 4.5f, 5.5f, 0.5f, 0.5f, 0.5f);
    const cEnemyObjectBase& o = *Manager().m_StageObjects.back();
    EXPECT_EQ(o.m_Id, 41);
    EXPECT_EQ(Manager().m_NextId, 42);
    EXPECT_EQ(o.m_Mode, 3);
    EXPECT_EQ(o.m_InitialMode, 3);
    EXPECT_EQ(o.m_Vx, 2.5f);
    EXPECT_EQ(o.m_InitialVx, 2.5f);
    EXPECT_EQ(o.m_ParamA, 0.25f);
    EXPECT_EQ(o.m_ParamB, -1.5f);
    // The ints 10, 11, 12 land in slots 1 to 3 and 13, 14, 15 in slots 4 to 6, with slot 0
    // repeating the 10; the boss test below shows a boss gets 0 there.
    const int ints[7] = {10, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(o.m_MapInt[i], ints[i]) << i;
    const float floats[5] = {4.5f, 5.5f, 0.5f, 0.5f, 0.5f};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(o.m_MapFloat[i], floats[i]) << i;
    // The factory sets m_Respawns, although a default object starts with it clear.
    EXPECT_EQ(o.m_Respawns, 1);
    EXPECT_EQ(o.m_Active, 0);
    EXPECT_EQ(o.m_AlwaysActive, 0);
    EXPECT_EQ(o.m_MovesWithScroll, 0);
    EXPECT_EQ(o.m_X, 60.0f);
    EXPECT_EQ(o.m_SpawnY, 100.0f);
    // The box top is the spawn y of 100 minus the default half height of 20.
    EXPECT_EQ(o.m_BoxTop, 80.0f);
}

// A last parameter of 0.5 leaves the object inactive and 1.0 activates it; 1.0 in the two before
// it sets the always-active and scroll flags.
TEST_F(Factory, ActivationFlagsFromTheLastParameters) {
    EXPECT_EQ(Spawn(1, 0, 0, 0, 0, 0.5f)->m_Active, 0);
    EXPECT_EQ(Spawn(1, 0, 0, 0, 0, 1.0f)->m_Active, 1);
    cEnemyObjectBase* o = Spawn(1, 0, 0, 1.0f, 1.0f, 0);
    EXPECT_EQ(o->m_AlwaysActive, 1);
    EXPECT_EQ(o->m_MovesWithScroll, 1);
    // The enemy zones never take those two from their placement, and sit 20 px up.
    cEnemyObjectBase* zone = Spawn(93, 220, 300, 1.0f, 1.0f, 0);
    EXPECT_EQ(zone->m_AlwaysActive, 0);
    EXPECT_EQ(zone->m_MovesWithScroll, 0);
    EXPECT_EQ(zone->m_X, 220.0f);
    EXPECT_EQ(zone->m_Y, 280.0f);
}

// Id 210 is moved 30 px down and 211 not at all; the laser, id 123, is moved 20 px right and 20 px
// down.
TEST_F(Factory, PositionOffsetsById) {
    EXPECT_EQ(Spawn(210, 220, 300)->m_Y, 330.0f);
    EXPECT_EQ(Spawn(211, 220, 300)->m_Y, 300.0f);
    cEnemyObjectBase* laser = Spawn(123, 220, 300);
    EXPECT_EQ(laser->m_X, 240.0f);
    EXPECT_EQ(laser->m_Y, 320.0f);
    // The dropping fuzzball's top-left corner on the tile's: its 40 x 40 half size puts the
    // centre 20 px further in on both axes.
    cEnemyObjectBase* dropper = Spawn(149, 220, 300);
    EXPECT_EQ(dropper->m_X, 240.0f);
    EXPECT_EQ(dropper->m_Y, 320.0f);
}

// Table entries that build a 40 px half-size solid block and a solid-top ledge, both filed on the
// occupancy grid, so the test can read the grid cells they write.
std::unique_ptr<cEnemyObjectBase> MakeBigBlock() {
    auto o = std::make_unique<cEnemyObjectBase>();
    o->m_Kind = 148;
    o->m_HalfX = o->m_HalfH = 40.0f;
    o->m_OnGrid = 1;
    o->m_SolidBlock = 1;
    return o;
}

std::unique_ptr<cEnemyObjectBase> MakeLedge() {
    auto o = std::make_unique<cEnemyObjectBase>();
    o->m_OnGrid = 1;
    o->m_SolidTop = 1;
    return o;
}

// The test copies the real table and swaps in its two creators, then points the factory back at
// the real table at the end so later tests see it unchanged.
TEST_F(Factory, BigBlockCornerAndGridCell) {
    stObjectCreators table = ObjectCreatorTable();
    table.objects[148] = MakeBigBlock;
    table.objects[36] = MakeLedge;
    SetObjectCreators(&table);
    cEnemyObjectBase* o = Spawn(148, 220, 300);
    EXPECT_EQ(o->m_X, 240.0f);
    EXPECT_EQ(o->m_Y, 320.0f);
    // The cell comes from the position as passed, before the offset.
    EXPECT_EQ(o->m_TileCol, 5);
    EXPECT_EQ(o->m_TileRow, 7);
    EXPECT_EQ(g_OccupancyGrid.At(5, 7), 1);
    EXPECT_EQ(g_OccupancyGrid.At(6, 8), 0);

    cEnemyObjectBase* ledge = Spawn(36, 60, 20);
    EXPECT_EQ(ledge->m_TileCol, 1);
    // The solid-top ledge writes 2 instead of 1.
    EXPECT_EQ(g_OccupancyGrid.At(1, 0), 2);

    // Outside the grid the object is still made; the grid is left alone.
    cEnemyObjectBase* far = Spawn(148, 400 * 40 + 20, 20);
    ASSERT_TRUE(far);
    EXPECT_EQ(far->m_TileCol, 400);
    cEnemyObjectBase* above = Spawn(148, 20, -60);
    ASSERT_TRUE(above);
    // -60 / 40 is -1.5 and the row comes out -2, so the cell is rounded down rather than toward
    // zero.
    EXPECT_EQ(above->m_TileRow, -2);
    EXPECT_EQ(g_OccupancyGrid.At(400, 0), 0);
    EXPECT_EQ(g_OccupancyGrid.At(0, -2), 0);
    SetObjectCreators(&ObjectCreatorTable());
}

TEST_F(Factory, ScrollPointRecordsItsCellWithoutBlockingIt) {
    // 100 / 40 and 140 / 40 round down to column 2 and row 3; the cell is recorded on the object,
    // but the grid there stays 0 and the point is made non-colliding.
    cEnemyObjectBase* p = Spawn(225, 100, 140);
    EXPECT_EQ(p->m_TileCol, 2);
    EXPECT_EQ(p->m_TileRow, 3);
    EXPECT_EQ(g_OccupancyGrid.At(2, 3), 0);
    EXPECT_EQ(p->m_NoCollide, 1);
    // The placement level scales its HP, which stays above 0 at any level.
    EXPECT_GT(p->m_Hp, 0.0f);
}

// Id 17 bypasses the table: it activates the first pooled coin in mode 1 at the given x, makes no
// stage object and takes no id.
TEST_F(Factory, CoinIdTakesAPooledCoinAndNoId) {
    Manager().m_NextId = 7;
    Manager().SpawnObject(17, 120, 80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Manager().m_NextId, 7);
    EXPECT_TRUE(Manager().m_StageObjects.empty());
    const Coin& c = *Manager().m_Coins[0];
    EXPECT_EQ(c.m_Active, 1);
    EXPECT_EQ(c.m_Mode, 1);
    EXPECT_EQ(c.m_X, 120.0f);
}

// Absent, negative and far out-of-range ids alike make no object and leave the id counter at 0.
TEST_F(Factory, UnknownIdsMakeNothingAndUseNoId) {
    for (int id : {0, -1, 8, 300, 515, 100000}) {
        Manager().SpawnObject(id, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
    EXPECT_TRUE(Manager().m_StageObjects.empty());
    EXPECT_EQ(Manager().m_NextId, 0);
}

// Counts destructor runs so the test can see that a new boss deletes the one it replaces.
int g_BossesDeleted = 0;
class cCountedBoss : public cBossBase {
public:
    ~cCountedBoss() override { ++g_BossesDeleted; }
};
std::unique_ptr<cBossBase> MakeCountedBoss() { return std::make_unique<cCountedBoss>(); }

TEST_F(Factory, ABossReplacesTheCurrentOne) {
    g_BossesDeleted = 0;
    stObjectCreators table = ObjectCreatorTable();
    table.bosses[250] = MakeCountedBoss;
    SetObjectCreators(&table);
    // For a boss only mode and speed are written, not their initial copies; MapInt[0] stays 0 and
    // the last placement float goes to MapFloat[4]. The boss takes no id and is not filed in the
    // stage list.
    Manager().SpawnObject(250, 400, 300, 2, 1.5f, 3, 4, 13, 14, 15, 10, 11, 12, 4, 5, 6, 7, 8);
    ASSERT_TRUE(g_Boss);
    EXPECT_EQ(g_Boss->m_X, 400.0f);
    EXPECT_EQ(g_Boss->m_Mode, 2);
    EXPECT_EQ(g_Boss->m_InitialMode, 0);
    EXPECT_EQ(g_Boss->m_Vx, 1.5f);
    EXPECT_EQ(g_Boss->m_InitialVx, 0.0f);
    const int ints[7] = {0, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(g_Boss->m_MapInt[i], ints[i]) << i;
    EXPECT_EQ(g_Boss->m_MapFloat[4], 8.0f);
    EXPECT_EQ(g_Boss->m_Active, 0);  // no flags for a boss
    EXPECT_EQ(Manager().m_NextId, 0);
    EXPECT_TRUE(Manager().m_StageObjects.empty());

    // The second boss id deletes the first boss, as the counter shows, and g_Boss now holds the
    // new one at its own position.
    Manager().SpawnObject(251, 10, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(g_BossesDeleted, 1);
    EXPECT_EQ(g_Boss->m_Kind, 251);
    EXPECT_EQ(g_Boss->m_X, 10.0f);
    // The boss is released and the real table restored so neither carries into later tests.
    g_Boss.reset();
    SetObjectCreators(&ObjectCreatorTable());
}

TEST_F(Factory, WorldMapNodesAndTheListByGameMode) {
    g_GameMode = GAME_MODE_TITLE;
    // In title mode too the node goes to the world-map list. The 9s given for ParamA and ParamB do
    // not survive: node 240 ends with 2 and 1, node 242 with ParamA 0.
    Manager().SpawnObject(240, 200, 120, 0, 0, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    g_GameMode = GAME_MODE_WORLD_MAP;
    Manager().SpawnObject(242, 40, 40, 0, 0, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(Manager().m_StageObjects.empty());
    ASSERT_EQ(Manager().m_WorldMapObjects.size(), 2u);
    EXPECT_EQ(Manager().m_WorldMapObjects[0]->m_ParamA, 2.0f);
    EXPECT_EQ(Manager().m_WorldMapObjects[0]->m_ParamB, 1.0f);
    EXPECT_EQ(Manager().m_WorldMapObjects[1]->m_ParamA, 0.0f);

    // Any other mode makes the object, deletes it, and still uses up its id.
    g_GameMode = GAME_MODE_UPDATE_PROMPT;
    Manager().SpawnObject(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Manager().m_WorldMapObjects.size(), 2u);
    EXPECT_TRUE(Manager().m_StageObjects.empty());
    // The counter reads 3 because the two nodes took ids 0 and 1 and this object took 2.
    EXPECT_EQ(Manager().m_NextId, 3);
}

TEST_F(Factory, NoMessageObjectWhileTheTalkStripIsLocked) {
    // With the talk strip locked, id 208 makes nothing and takes no id; unlocked, the same id is
    // made.
    g_StageScene.m_TalkStrip.m_Locked = 1;
    EXPECT_EQ(Spawn(208, 0, 0), nullptr);
    EXPECT_EQ(Manager().m_NextId, 0);
    g_StageScene.m_TalkStrip.m_Locked = 0;
    EXPECT_NE(Spawn(208, 0, 0), nullptr);
}

// A plain test without the fixture: pools and stage mode are set by hand, and with no creator
// table set, id 1 makes nothing while coin id 17 still activates a pooled coin.
TEST(FactoryHook, WithoutATableNothingButCoinsIsMade) {
    g_CharacterManager.CreatePools();
    g_GameMode = GAME_MODE_STAGE;
    Manager().SpawnObject(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    Manager().SpawnObject(17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(Manager().m_StageObjects.empty());
    EXPECT_EQ(Manager().m_Coins[0]->m_Active, 1);
}

}  // namespace factory_test
