// Clearing a stage and loading one from its file: size, background, chip set, music, tiles,
// objects, the start and the colour links, and what a failed file leaves.
#include <gtest/gtest.h>

#include <fstream>
#include <utility>
#include <vector>

#include "core/FrameLoop.h"
#include "framework/draw/SpriteSet.h"
#include "framework/file/Mount.h"
#include "framework/sound/BgmManager.h"
#include "game/ObjectCreators.h"
#include "platform/headless/HeadlessKit.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageBackground.h"
#include "stagecore/StageInfo.h"
#include "stagecore/StageMap.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/PackBuilder.h"
#include "support/StageBuilder.h"
#include "support/TempDir.h"

using testsupport::MsgValue;
using testsupport::ObjectRecord;
using testsupport::Pack;
using testsupport::StageMap;
using testsupport::StageObject;
using testsupport::StageRoot;

namespace {

// Where the loader put the heroine.
class cStartRecorder : public cPlayerBase {
public:
    void SetPosition(int& x, int& y) override {
        m_X = static_cast<float>(x);
        m_Y = static_cast<float>(y);
        ++m_Calls;
    }
    int m_Calls = 0;
};

class StageMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        CreateSpriteSets(SPRITE_SET_COUNT);
        InstallObjectCreators();
        g_CharacterManager.CreatePools();
        SetPlayerBase(&m_Heroine);
        g_WorldNo = 1, g_StageNo = 1;
        g_GameMode = GAME_MODE_STAGE;
    }
    void TearDown() override {
        g_StageScene.ClearStage();
        g_StageScene.m_ImageLoadList.Finish();
        SetPlayerBase(nullptr);
        DestroySpriteSets();
    }
    // The stage file of world 1 stage `stage`, as a loose file of the program folder.
    void Write(int stage, const std::string& bytes) {
        std::filesystem::create_directories(m_Dir.Path() / "data" / "stage");
        std::ofstream(m_Dir.Path() / "data" / "stage" / ("1_" + std::to_string(stage) + ".dsm"), std::ios::binary)
            << bytes;
    }
    void Mount() { m_Root.MountDefaultSlots(); }
    static std::vector<std::pair<int, int>> TileCells() {
        std::vector<std::pair<int, int>> cells;
        for (const auto& t : g_CharacterManager.m_Tiles) cells.emplace_back(t->m_Col, t->m_Row);
        return cells;
    }

    testsupport::TempDir m_Dir;
    testsupport::FileRoot m_Root{m_Dir.Path()};
    cStartRecorder m_Heroine;
};

TEST_F(StageMapTest, ThePathNamesWorldAndStage) {
    EXPECT_EQ(StageFilePath(1, 2), u"stage/1_2.dsm");
    EXPECT_EQ(StageFilePath(0, 6), u"stage/0_6.dsm");
    EXPECT_EQ(StageFilePath(12, 34), u"stage/12_34.dsm");
}

TEST_F(StageMapTest, TilesAreLaidRowByRowWithinTheMap) {
    struct Case {
        const char* what;
        std::vector<int> chips;
        std::vector<std::pair<int, int>> cells;
    };
    const Case cases[] = {
        {"7 chips on 3 x 2: the first 6", {1, 1, 1, 1, 1, 1, 1}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {"4 chips on 3 x 2: the rest stays empty", {1, 1, 1, 1}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}}},
        {"chip 500 skips its cell", {1, 500, 1, 0, 499}, {{0, 0}, {2, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        g_StageScene.ClearStage();
        PlaceMapContents([&] {
            CMapModel m;
            m.m_Width = 3, m.m_Height = 2;
            for (int id : c.chips) m.m_Chips.emplace_back().m_Id = id;
            return m;
        }());
        EXPECT_EQ(TileCells(), c.cells) << c.what;
    }
}

TEST_F(StageMapTest, ObjectsAndTheStartArePlacedOnTheirCellsCentres) {
    ObjectRecord start;
    start.id = 300, start.col = 5, start.row = 7;
    ObjectRecord point;
    point.id = 225, point.col = 2, point.row = 1, point.p9 = 3.5f, point.p10 = 1.9f, point.p11 = 2.0f, point.p13 = 3;
    point.p0 = 10, point.p1 = 11, point.p2 = 12, point.p5 = 1, point.p8 = 1;
    ObjectRecord negative = point;
    negative.p10 = -1.9f;
    ObjectRecord ignored;
    ignored.id = 301;
    ObjectRecord none;
    none.id = 0;
    Write(1, Pack(StageRoot({StageMap(10, 10, {}, {StageObject(start), StageObject(point), StageObject(negative),
                                                   StageObject(ignored), StageObject(none)})})));
    Mount();
    g_StageScene.ClearStage();
    LoadStageMap();
    EXPECT_EQ(m_Heroine.m_Calls, 1);
    EXPECT_EQ(m_Heroine.m_X, 220.0f);
    EXPECT_EQ(m_Heroine.m_Y, 300.0f);
    ASSERT_EQ(g_CharacterManager.m_StageObjects.size(), 2u);
    const cEnemyObjectBase& o = *g_CharacterManager.m_StageObjects[0];
    EXPECT_EQ(o.m_Kind, 225);
    EXPECT_EQ(o.m_X, 100.0f);
    EXPECT_EQ(o.m_Y, 60.0f);
    EXPECT_EQ(o.m_Mode, 1);  // 1.9 truncated
    EXPECT_EQ(o.m_Vx, 3.5f);
    EXPECT_EQ(o.m_ParamA, 2.0f);
    EXPECT_EQ(o.m_MapInt[4], 3);
    EXPECT_EQ(o.m_MapInt[1], 10);
    EXPECT_EQ(o.m_MapInt[2], 11);
    EXPECT_EQ(o.m_MapInt[3], 12);
    EXPECT_EQ(o.m_MapFloat[1], 1.0f);
    EXPECT_EQ(o.m_MapFloat[4], 1.0f);
    EXPECT_EQ(g_CharacterManager.m_StageObjects[1]->m_Mode, -1);  // toward zero
}

TEST_F(StageMapTest, TheMapSetsSizeBackgroundChipSetAndMusic) {
    struct Case {
        int music, background, chipSet;
        int wantMusic, wantChipSet;
    };
    const Case cases[] = {{0, 20, 0, 2, 20}, {5, 11, 0, 5, 11}, {7, 30, 4, 7, 4}};
    for (const Case& c : cases) {
        g_BgmManager.m_CurrentId = -1;
        Write(1, Pack(StageRoot({StageMap(33, 19, {1}, {}, c.music, c.background, c.chipSet)})));
        Mount();
        g_StageScene.ClearStage();
        LoadStageMap();
        ClearMounts();
        EXPECT_EQ(g_MapWidthPx, 33 * 40);
        EXPECT_EQ(g_MapHeightPx, 19 * 40);
        EXPECT_EQ(g_StageBackground.m_Id, c.background);
        EXPECT_EQ(g_MapBase.m_ChipSet, c.wantChipSet);
        EXPECT_EQ(g_BgmManager.m_CurrentId, c.wantMusic);
    }
}

// A file that fails keeps the previous map's settings and places nothing.
TEST_F(StageMapTest, AFailedFileKeepsThePreviousMapAndPlacesNothing) {
    ObjectRecord start;
    start.id = 300;
    Write(1, Pack(StageRoot({StageMap(40, 20, {1, 1}, {StageObject(start)}, 6, 30, 4)})));
    std::string cut = Pack(StageRoot({StageMap(50, 25, {1, 1}, {StageObject(start)}, 8, 20, 2)}));
    cut.resize(cut.size() - 3);
    Write(2, cut);
    Write(3, Pack(StageRoot({StageMap(50, 25, {1, 1}, {StageObject(start)}, 8, 20, 2, 1)})));  // no layer 0
    Mount();
    LoadStageMap();
    ASSERT_EQ(g_MapWidthPx, 1600);
    for (int stage : {2, 3, 9}) {
        g_StageScene.ClearStage();
        m_Heroine.m_Calls = 0;
        g_StageNo = stage;
        LoadStageMap();
        EXPECT_EQ(g_MapWidthPx, 1600) << stage;
        EXPECT_EQ(g_MapHeightPx, 800) << stage;
        EXPECT_EQ(g_StageBackground.m_Id, 30) << stage;
        EXPECT_EQ(g_MapBase.m_ChipSet, 4) << stage;
        EXPECT_EQ(g_BgmManager.m_CurrentId, 6) << stage;
        EXPECT_TRUE(g_CharacterManager.m_Tiles.empty()) << stage;
        EXPECT_TRUE(g_CharacterManager.m_StageObjects.empty()) << stage;
        EXPECT_EQ(m_Heroine.m_Calls, 0) << stage;
    }
}

TEST_F(StageMapTest, TwoLoadsInARowStartTheIdsAgainAtZero) {
    ObjectRecord a;
    a.id = 225;
    Write(1, Pack(StageRoot({StageMap(4, 4, {}, {StageObject(a), StageObject(a)})})));
    Mount();
    LoadStageMap();
    LoadStageMap();
    ASSERT_EQ(g_CharacterManager.m_StageObjects.size(), 4u);
    std::vector<int> ids;
    for (const auto& o : g_CharacterManager.m_StageObjects) ids.push_back(o->m_Id);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(StageMapTest, ASwitchPlacedOnTurnsOnItsColourOnly) {
    // (type id, colour, mode as placed) -> mode after the load
    struct Placed {
        int id;
        float colour, mode;
        int want;
    };
    const Placed placed[] = {
        {131, 2, 1, 1},  // a colour switch placed on
        {151, 2, 0, 1},  // a block of its colour
        {174, 2, 0, 1},  // a shot switch of its colour
        {152, 1, 0, 0},  // other colours stay as placed
        {175, 0, 0, 0},
        {133, 1, 0, 0},
        {151, 2.5f, 0, 0},  // a colour must match exactly
        {131, 7, 1, 1},     // colour 7: no flag, and no crash
        {151, 7, 0, 0},
        {20, 2, 0, 0},  // not a colour object
    };
    std::vector<MsgValue> objects;
    for (const Placed& p : placed) {
        ObjectRecord o;
        o.id = p.id, o.p11 = p.colour, o.p10 = p.mode;
        objects.push_back(StageObject(o));
    }
    Write(1, Pack(StageRoot({StageMap(10, 10, {}, objects)})));
    Mount();
    LoadStageMap();
    ASSERT_EQ(g_CharacterManager.m_StageObjects.size(), std::size(placed));
    for (size_t i = 0; i < std::size(placed); ++i)
        EXPECT_EQ(g_CharacterManager.m_StageObjects[i]->m_Mode, placed[i].want) << i;

    // A colour 7 switch alone turns nothing on.
    g_StageScene.ClearStage();
    for (auto& o : objects) o.items[10] = MsgValue::F32(0.0f);
    objects[7].items[10] = MsgValue::F32(1.0f);
    Write(1, Pack(StageRoot({StageMap(10, 10, {}, objects)})));
    LoadStageMap();
    for (size_t i = 0; i < std::size(placed); ++i)
        EXPECT_EQ(g_CharacterManager.m_StageObjects[i]->m_Mode, i == 7 ? 1 : 0) << i;
}

TEST_F(StageMapTest, ClearStageEmptiesTheStageButNotTheWorldMapOrTheBackRing) {
    PlaceMapContents([] {
        CMapModel m;
        m.m_Width = 2, m.m_Height = 1;
        m.m_Chips.resize(2);
        m.m_Chips[0].m_Id = 1;
        m.m_Chips[1].m_Id = 210;
        m.m_Objects.emplace_back().m_Id = 225;
        return m;
    }());
    g_CharacterManager.m_WorldMapObjects.push_back(std::make_unique<cEnemyObjectBase>());
    g_Boss = std::make_unique<cBossBase>();
    g_SubBoss = std::make_unique<cBossBase>();
    g_CharacterManager.m_Effects[3]->m_Active = 1;
    g_CharacterManager.m_Effects[3]->m_Persistent = 1;
    g_CharacterManager.m_Effects[3]->m_Kind = 28;
    g_CharacterManager.m_BackEffects[2]->m_Active = 1;
    g_CharacterManager.m_Coins[4]->m_Active = 1;
    g_CharacterManager.m_Coins[4]->m_Timer = 30;
    g_CharacterManager.m_Coins[4]->m_Mode = 2;
    g_CharacterManager.m_Coins[4]->m_Facing = 1;
    g_CharacterManager.m_Coins[4]->m_AnimTimer = 9;
    g_CharacterManager.m_EnemyBullets[5]->m_Active = 1;
    ASSERT_EQ(g_OccupancyGrid.At(0, 0), 1);
    ASSERT_EQ(g_OccupancyGrid.At(1, 0), 2);

    g_StageScene.ClearStage();
    EXPECT_TRUE(g_CharacterManager.m_Tiles.empty());
    EXPECT_TRUE(g_CharacterManager.m_StageObjects.empty());
    EXPECT_EQ(g_CharacterManager.m_WorldMapObjects.size(), 1u);
    EXPECT_EQ(g_Boss, nullptr);
    EXPECT_EQ(g_SubBoss, nullptr);
    EXPECT_EQ(g_CharacterManager.m_Effects[3]->m_Active, 0);
    EXPECT_EQ(g_CharacterManager.m_Effects[3]->m_Persistent, 0);
    EXPECT_EQ(g_CharacterManager.m_Effects[3]->m_Kind, 0);
    EXPECT_EQ(g_CharacterManager.m_BackEffects[2]->m_Active, 1);
    EXPECT_EQ(g_OccupancyGrid.At(0, 0), 0);
    EXPECT_EQ(g_OccupancyGrid.At(1, 0), 0);
    const Coin& coin = *g_CharacterManager.m_Coins[4];
    EXPECT_EQ(coin.m_Active, 0);
    EXPECT_EQ(coin.m_Timer, 0);
    EXPECT_EQ(coin.m_Mode, 0);
    EXPECT_EQ(coin.m_Facing, 0);
    EXPECT_EQ(coin.m_AnimTimer, 0);
    EXPECT_EQ(g_CharacterManager.m_EnemyBullets[5]->m_Active, 0);
    g_CharacterManager.m_WorldMapObjects.clear();
}

}  // namespace
