// Stage layouts: the demo stages read back from their stage files as drawn, any stage file
// prints as a layout that builds the same file, and layout errors say where they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "demodata/DemoData.h"
#include "demodata/StageLayout.h"
#include "core/FrameLoop.h"
#include "framework/draw/SpriteSet.h"
#include "game/ObjectCreators.h"
#include "platform/headless/HeadlessKit.h"
#include "stagecore/BossBase.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageInfo.h"
#include "stagecore/StageMap.h"
#include "stagecore/BossBase.h"
#include "stagecore/StageScene.h"
#include "support/TempDir.h"

namespace {

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every demo layout by its file name ("1_1.txt").
std::map<std::string, std::string> DemoLayouts() {
    std::map<std::string, std::string> layouts;
    for (const auto& e : std::filesystem::directory_iterator(demodata::DefaultStageDir()))
        if (e.path().extension() == ".txt") layouts[e.path().filename().string()] = ReadText(e.path());
    return layouts;
}

CStageModel Parse(const std::string& text, const std::string& name = "t.txt") {
    CStageModel model;
    std::string error;
    EXPECT_TRUE(stagelayout::ParseLayout(text, name, model, error)) << error;
    return model;
}

std::string ParseError(const std::string& text) {
    CStageModel model;
    std::string error;
    EXPECT_FALSE(stagelayout::ParseLayout(text, "bad.txt", model, error)) << text;
    return error;
}

bool SameObject(const CObjectChip& a, const CObjectChip& b) {
    return a.m_Id == b.m_Id && a.m_Col == b.m_Col && a.m_Row == b.m_Row && a.m_Param0 == b.m_Param0 &&
           a.m_Param1 == b.m_Param1 && a.m_Param2 == b.m_Param2 && a.m_Param4 == b.m_Param4 &&
           a.m_Param5 == b.m_Param5 && a.m_Param6 == b.m_Param6 && a.m_Param7 == b.m_Param7 &&
           a.m_Param8 == b.m_Param8 && a.m_Param9 == b.m_Param9 && a.m_Param10 == b.m_Param10 &&
           a.m_Param11 == b.m_Param11 && a.m_Param12 == b.m_Param12 && a.m_Param13 == b.m_Param13 &&
           a.m_Param14 == b.m_Param14 && a.m_Param15 == b.m_Param15;
}

// The layout's text without the comment lines before its grid (grid rows may begin with '#').
std::string WithoutComments(const std::string& text) {
    std::string out;
    size_t pos = 0;
    bool inGrid = false;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(pos, end - pos);
        if (line == "grid\n") inGrid = true;
        if (inGrid || line.empty() || line[0] != '#') out += line;
        pos = end;
    }
    return out;
}

}  // namespace

TEST(StageLayoutTest, LegendGridAndObjectLinesBecomeTheStage) {
    const CStageModel s = Parse(
        "# a comment\n"
        "name=test\nmusic=0\nbackground=11\nchipset=4\n"
        "legend # chip 1\n"
        "legend S object 225 p9=2.5 p10=1 p11=0 p13=3 p0=-7\n"
        "grid\n"
        "#S..\n"
        "..@#\n"
        "\n"
        "object 3 1 131 p11=2 p10=1\n");
    ASSERT_EQ(s.m_Maps.size(), 1u);
    const CMapModel& m = s.m_Maps[0];
    EXPECT_EQ(m.m_Name, "test");
    EXPECT_EQ(m.m_Bgm, 0);
    EXPECT_EQ(m.m_Background, 11);
    EXPECT_EQ(m.m_ChipSet, 4);
    EXPECT_EQ(m.m_Width, 4);
    EXPECT_EQ(m.m_Height, 2);
    std::vector<int> chips;
    for (const CMapChip& c : m.m_Chips) chips.push_back(c.m_Id);
    EXPECT_EQ(chips, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 1}));
    ASSERT_EQ(m.m_Objects.size(), 3u);
    // Grid objects in row order, then the object lines.
    EXPECT_EQ(m.m_Objects[0].m_Id, 225);
    EXPECT_EQ(m.m_Objects[0].m_Col, 1);
    EXPECT_EQ(m.m_Objects[0].m_Row, 0);
    EXPECT_EQ(m.m_Objects[0].m_Param9, 2.5f);
    EXPECT_EQ(m.m_Objects[0].m_Param10, 1.0f);
    EXPECT_EQ(m.m_Objects[0].m_Param13, 3);
    EXPECT_EQ(m.m_Objects[0].m_Param0, -7);
    EXPECT_EQ(m.m_Objects[1].m_Id, 300);
    EXPECT_EQ(m.m_Objects[1].m_Col, 2);
    EXPECT_EQ(m.m_Objects[1].m_Row, 1);
    EXPECT_EQ(m.m_Objects[2].m_Id, 131);
    EXPECT_EQ(m.m_Objects[2].m_Col, 3);  // on a tiled cell
    EXPECT_EQ(m.m_Objects[2].m_Param11, 2.0f);
}

TEST(StageLayoutTest, ErrorsNameFileLineAndColumn) {
    const std::pair<std::string, std::string> cases[] = {
        {"legend # chip 1\ngrid\n#.#\n#X#\n", "bad.txt:4:2: unknown character 'X'"},
        {"grid\n....\n...\n", "bad.txt:3:4: ragged row"},
        {"grid\n.....\n", ""},  // a good one among the bad
        {"grid\n@..\n..@\n", "bad.txt:3:3: a second start"},
        {"grid\n@..\n\nobject 1 0 300\n", "bad.txt:4:1: a second start"},
        {"legend A object 5 p16=1\n", "bad.txt:1:19: map parameter 16 out of range"},
        {"legend A object 5 p3=1\n", "bad.txt:1:19: map parameter 3 out of range"},
        {"legend A object 5 p4=2147483648\n", "bad.txt:1:22: value of map parameter 4 out of range"},
        {"legend A object 5 p9=inf\n", "bad.txt:1:22: value of map parameter 9 out of range"},
        {"legend A object 5 p10=1 p10=2\n", "bad.txt:1:25: map parameter 10 given twice"},
        {"legend A chip 99999999999\n", "bad.txt:1:15: chip id out of range"},
        {"legend A chip 1\nlegend A chip 2\n", "bad.txt:2:8: character 'A' defined twice"},
        {"legend . chip 1\n", "bad.txt:1:8: '.' (no tile) and '@' (the start) are fixed"},
        {"music=loud\n", "bad.txt:1:7: 'loud' is not a whole number"},
        {"colour=3\n", "bad.txt:1:1: unknown key 'colour'"},
        {"grid\n..\n\ngrid\n..\n", "bad.txt:4:1: a second grid"},
        {"name=x\nwhat\n", "bad.txt:2:1: not understood"},
    };
    for (const auto& [text, want] : cases) {
        if (want.empty()) {
            Parse(text);
            continue;
        }
        const std::string error = ParseError(text);
        EXPECT_EQ(error.rfind(want, 0), 0u) << "got: " << error << "\nwanted: " << want;
    }
}

TEST(StageLayoutTest, UnicodeCellsCountAsOneColumn) {
    const CStageModel s = Parse("legend \xC3\xA9 chip 7\ngrid\n.\xC3\xA9.\n\xC3\xA9..\n");
    EXPECT_EQ(s.m_Maps[0].m_Width, 3);
    EXPECT_EQ(s.m_Maps[0].m_Chips[1].m_Id, 7);
    EXPECT_EQ(s.m_Maps[0].m_Chips[3].m_Id, 7);
}

// Any stage file, the original data's included, prints as a layout that builds the same file.
TEST(StageLayoutTest, ShowThenBuildGivesTheSameFile) {
    CStageModel stage;
    stage.m_Value1 = 3;
    stage.m_Text2 = "two";
    stage.m_Text3 = "three";
    stage.m_Value4 = -4;
    CMapModel side;
    side.m_Layer = 1;
    side.m_Width = 2;
    side.m_Height = 1;
    side.m_Chips.resize(2);
    side.m_Chips[0].m_Id = 600;
    CMapModel main;
    main.m_Name = "main";
    main.m_Bgm = 9;
    main.m_Background = 61;
    main.m_ChipSet = 50;
    main.m_Value6 = 6;
    main.m_Text7 = "seven";
    main.m_Value9 = 9;
    main.m_Value11 = 11;
    main.m_Width = 30;
    main.m_Height = 10;
    // More distinct chips than printable ASCII characters: the layout goes on in Unicode.
    for (int i = 0; i < 300; ++i) main.m_Chips.emplace_back().m_Id = i % 150;
    auto object = [](int id, int col, int row) {
        CObjectChip o;
        o.m_Id = id, o.m_Col = col, o.m_Row = row;
        return o;
    };
    main.m_Objects.push_back(object(300, 0, 0));        // the start, on the free cell 0
    CObjectChip scroll = object(225, 1, 5);
    scroll.m_Param9 = 0.1f, scroll.m_Param10 = 2.9f, scroll.m_Param13 = 3, scroll.m_Param4 = -1;
    main.m_Objects.push_back(scroll);                   // on a tile: an object line
    main.m_Objects.push_back(object(17, 0, 0));         // a second object on a cell
    main.m_Objects.push_back(object(300, 40, 40));      // a second start, outside the map
    main.m_Objects.push_back(object(210, 0, 0));
    stage.m_Maps = {side, main};

    const std::string bytes = stagelayout::EncodeStage(stage);
    const std::string text = stagelayout::FormatLayout(stage);
    CStageModel again;
    std::string error;
    // Two starts are shown but refused by the builder; without the second it builds.
    EXPECT_FALSE(stagelayout::ParseLayout(text, "shown.txt", again, error));
    EXPECT_NE(error.find("a second start"), std::string::npos) << error;
    stage.m_Maps[1].m_Objects.erase(stage.m_Maps[1].m_Objects.begin() + 3);
    const std::string oneStart = stagelayout::FormatLayout(stage);
    ASSERT_TRUE(stagelayout::ParseLayout(oneStart, "shown.txt", again, error)) << error << "\n" << oneStart;
    EXPECT_EQ(stagelayout::EncodeStage(again), stagelayout::EncodeStage(stage)) << oneStart;
    (void)bytes;
}

TEST(StageLayoutTest, EveryDemoLayoutRoundTripsThroughItsStageFile) {
    const auto layouts = DemoLayouts();
    ASSERT_FALSE(layouts.empty());
    for (const auto& [name, text] : layouts) {
        SCOPED_TRACE(name);
        const CStageModel drawn = Parse(text, name);
        const std::string bytes = stagelayout::EncodeStage(drawn);
        CStageInfo info;
        ASSERT_TRUE(info.LoadFromMemory(bytes.data(), bytes.size()));
        const CMapModel* m = info.FindMainMap();
        ASSERT_NE(m, nullptr);
        const CMapModel& d = drawn.m_Maps[0];
        EXPECT_EQ(m->m_Width, d.m_Width);
        EXPECT_EQ(m->m_Height, d.m_Height);
        EXPECT_EQ(m->m_Bgm, d.m_Bgm);
        EXPECT_EQ(m->m_Background, d.m_Background);
        EXPECT_EQ(m->m_ChipSet, d.m_ChipSet);
        ASSERT_EQ(m->m_Chips.size(), static_cast<size_t>(d.m_Width) * d.m_Height);
        for (size_t i = 0; i < m->m_Chips.size(); ++i) ASSERT_EQ(m->m_Chips[i].m_Id, d.m_Chips[i].m_Id) << i;
        ASSERT_EQ(m->m_Objects.size(), d.m_Objects.size());
        for (size_t i = 0; i < m->m_Objects.size(); ++i) EXPECT_TRUE(SameObject(m->m_Objects[i], d.m_Objects[i])) << i;
        // And the stage file shows as the text it was drawn from.
        EXPECT_EQ(stagelayout::FormatLayout(info.m_Model), WithoutComments(text));
    }
}

// The heroine appears with her feet 10 px inside the cell below her start, where she cannot
// land: every demo start has that cell free, so she drops onto the ground.
TEST(StageLayoutTest, EveryDemoStartHasAFreeCellBelow) {
    for (const auto& [name, text] : DemoLayouts()) {
        SCOPED_TRACE(name);
        const CStageModel stage = Parse(text, name);
        for (const CMapModel& m : stage.m_Maps)
            for (const CObjectChip& o : m.m_Objects) {
                if (o.m_Id != PLAYER_START_ID || o.m_Row + 1 >= m.m_Height) continue;
                const size_t below = static_cast<size_t>(o.m_Row + 1) * m.m_Width + o.m_Col;
                ASSERT_LT(below, m.m_Chips.size());
                const int chip = m.m_Chips[below].m_Id;
                EXPECT_TRUE(chip <= 0 || chip >= NO_TILE_CHIP) << o.m_Col << "," << o.m_Row << ": " << chip;
            }
    }
}

// A new player reaches every boss arena through a door in a stage before it (a door's p10 is
// the world it leads to, p9 the stage).
TEST(StageLayoutTest, EveryBossArenaHasADoorLeadingIntoIt) {
    std::set<std::pair<int, int>> doors;
    for (const auto& [name, text] : DemoLayouts()) {
        const CStageModel stage = Parse(text, name);
        for (const CMapModel& m : stage.m_Maps)
            for (const CObjectChip& o : m.m_Objects)
                if (o.m_Id == 200) doors.insert({static_cast<int>(o.m_Param10), static_cast<int>(o.m_Param9)});
    }
    for (const std::pair<int, int>& arena : {std::pair{1, 6}, {2, 7}, {3, 6}, {5, 9}, {6, 8}})
        EXPECT_TRUE(doors.count(arena)) << arena.first << "-" << arena.second;
}

// What the demo set must show: every world's stages, every background, every camera mode.
TEST(StageLayoutTest, DemoSetCoversTheWorldsBackgroundsAndCameraModes) {
    std::set<std::string> names;
    std::set<int> backgrounds;
    std::vector<int> routeModes;
    bool taller = false;
    for (const auto& [name, text] : DemoLayouts()) {
        SCOPED_TRACE(name);
        names.insert(name);
        const CStageModel stage = Parse(text, name);
        const CMapModel& m = stage.m_Maps[0];
        backgrounds.insert(m.m_Background);
        taller = taller || m.m_Height * 40 > 720;
        int starts = 0, ends = 0;
        std::map<int, int> routeByNode;
        for (const CObjectChip& o : m.m_Objects) {
            starts += o.m_Id == 300;
            // A world boss's arena ends with her clear.
            const bool worldBoss = o.m_Id == 251 || o.m_Id == 253 || o.m_Id == 255 || o.m_Id == 259 || o.m_Id == 261;
            ends += o.m_Id == 210 || o.m_Id == 211 || o.m_Id == 200 || (o.m_Id >= 240 && o.m_Id <= 243) || worldBoss;
            if (o.m_Id == 225 && o.m_Param11 == 0.0f) routeByNode[static_cast<int>(o.m_Param10)] = o.m_Param13;
        }
        EXPECT_EQ(starts, 1);
        EXPECT_GE(ends, 1);
        if (routeModes.empty())
            for (auto& [node, mode] : routeByNode) routeModes.push_back(mode);
        if (name == "6_8.txt") {
            EXPECT_EQ(m.m_Width, 42);
            EXPECT_GE(m.m_Height, 152);
        }
    }
    std::set<std::string> want = {"1_0.txt", "1_6.txt", "7_1.txt", "2_7.txt", "3_6.txt", "5_9.txt", "6_8.txt",
                                  // water, the flooded stage, water meeting magic, darkness, the barrier
                                  "2_4.txt", "2_5.txt", "2_6.txt", "3_4.txt", "6_4.txt",
                                  // the enemy portals, the six arena scripts
                                  "1_5.txt", "4_4.txt", "4_5.txt", "4_6.txt", "4_7.txt", "4_8.txt", "4_9.txt",
                                  // every jellyfish; the snow and ice enemies
                                  "1_4.txt", "5_4.txt",
                                  // the wizards and their large forms
                                  "2_8.txt", "2_9.txt", "3_8.txt", "3_9.txt", "6_5.txt", "6_6.txt",
                                  // the pickups
                                  "1_7.txt",
                                  // land creatures, the ivy and small birds, the big birds, the sheep's arena
                                  "3_5.txt", "3_7.txt", "5_5.txt", "5_6.txt",
                                  // the enemies' projectile objects
                                  "1_8.txt",
                                  // spikes and traps
                                  "7_6.txt",
                                  // the moving blocks
                                  "7_3.txt",
                                  // the staff roll
                                  "6_9.txt",
                                  // the switches and breakable blocks; the world-five wall
                                  "7_5.txt", "5_7.txt",
                                  // the lifts
                                  "7_2.txt",
                                  // the turrets
                                  "7_7.txt",
                                  // floors, springs and ladders
                                  "7_4.txt",
                                  // the dream orb's secret exit
                                  "4_10.txt",
                                  // world 6's story stage with the second map, numbered in world 1
                                  "1_9.txt",
                                  // the first boss's arena, behind 1-1's door
                                  "8_1.txt"};
    for (int s = 1; s <= 6; ++s) want.insert("0_" + std::to_string(s) + ".txt");
    for (int w = 1; w <= 6; ++w)
        for (int s = 1; s <= 3; ++s)
            if (w != 6 || s != 3) want.insert(std::to_string(w) + "_" + std::to_string(s) + ".txt");
    // The world doors' halls and the gates into them.
    for (int s : {10, 11, 15, 16, 20, 21, 25, 26, 30, 31, 40, 41}) want.insert("1_" + std::to_string(s) + ".txt");
    EXPECT_EQ(names, want);
    EXPECT_EQ(backgrounds, (std::set<int>{0, 10, 11, 20, 30, 31, 40, 41, 42, 43, 50, 60, 61, 70, 80, 90, 100, 110,
                                          120, 150}));
    // A route from node 0 that switches modes 3, 1 and 2.
    ASSERT_GE(routeModes.size(), 3u);
    EXPECT_EQ(routeModes[0], 3);
    EXPECT_EQ(routeModes[1], 1);
    EXPECT_EQ(routeModes[2], 2);
    EXPECT_TRUE(taller);
}

// Each demo stage placed by the loader with the game's factory: its tiles, its objects and the
// heroine on her start.
TEST(StageLayoutTest, EveryDemoStageIsPlacedByTheLoader) {
    class cStart : public cPlayerBase {
    public:
        void SetPosition(int& x, int& y) override { m_X = static_cast<float>(x), m_Y = static_cast<float>(y); }
    } heroine;
    headless::Reset();
    CreateSpriteSets(SPRITE_SET_COUNT);
    InstallObjectCreators();
    g_CharacterManager.CreatePools();
    SetPlayerBase(&heroine);
    g_GameMode = GAME_MODE_STAGE;
    for (const auto& [name, text] : DemoLayouts()) {
        SCOPED_TRACE(name);
        const CStageModel stage = Parse(text, name);
        const CMapModel& m = stage.m_Maps[0];
        size_t tiles = 0, objects = 0, coins = 0, bosses = 0;
        float startX = -1, startY = -1;
        for (const CMapChip& c : m.m_Chips) tiles += c.m_Id > 0 && c.m_Id < 500;
        for (const CObjectChip& o : m.m_Objects) {
            // A placed coin is taken from the coin ring, not made into the stage list.
            coins += o.m_Id == 17;
            // A boss becomes the one current boss, outside the list.
            const bool boss = o.m_Id >= 1 && o.m_Id < 300 && ObjectCreatorTable().bosses[o.m_Id] != nullptr;
            bosses += boss;
            objects += o.m_Id >= 1 && o.m_Id < 300 && o.m_Id != 17 && !boss;
            if (o.m_Id == 300) startX = o.m_Col * 40 + 20.0f, startY = o.m_Row * 40 + 20.0f;
        }
        g_StageScene.ClearStage();
        PlaceStageMap(m);
        EXPECT_EQ(g_MapWidthPx, m.m_Width * 40);
        EXPECT_EQ(g_MapHeightPx, m.m_Height * 40);
        EXPECT_EQ(g_CharacterManager.m_Tiles.size(), tiles);
        EXPECT_EQ(g_CharacterManager.m_StageObjects.size(), objects);
        EXPECT_EQ(g_Boss != nullptr, bosses > 0);
        size_t ringCoins = 0;
        for (const auto& c : g_CharacterManager.m_Coins) ringCoins += c->m_Active;
        EXPECT_EQ(ringCoins, coins);
        EXPECT_EQ(heroine.m_X, startX);
        EXPECT_EQ(heroine.m_Y, startY);
    }
    g_StageScene.ClearStage();
    g_StageScene.m_ImageLoadList.Finish();
    SetPlayerBase(nullptr);
    DestroySpriteSets();
}

// The auto-scrolling demo stage runs its whole route: modes 3, 1 and 2 in turn, then it stops.
TEST(StageLayoutTest, TheDemoRouteSwitchesModesThreeOneTwo) {
    headless::Reset();
    CreateSpriteSets(SPRITE_SET_COUNT);
    InstallObjectCreators();
    g_CharacterManager.CreatePools();
    g_GameMode = GAME_MODE_STAGE;
    g_StageScene.m_State = STAGE_PLAY;
    const CStageModel stage = Parse(DemoLayouts().at("3_2.txt"), "3_2.txt");
    g_StageScene.ClearStage();
    PlaceStageMap(stage.m_Maps[0]);
    cPlayerBase& h = PlayerBase();
    h.m_X = h.m_PrevX = 400, h.m_Y = h.m_PrevY = 400;
    ResetCameraToScrollPoint();
    std::vector<int> modes = {g_Camera.m_ScrollMode};
    for (int frame = 0; frame < 5000 && g_ScrollRoute.m_Speed != 0.0f; ++frame) {
        g_ScrollRoute.Follow();
        g_Camera.Update();
        if (g_Camera.m_ScrollMode != modes.back()) modes.push_back(g_Camera.m_ScrollMode);
    }
    EXPECT_EQ(modes, (std::vector<int>{SCROLL_ROUTE_X, SCROLL_ROUTE, SCROLL_ROUTE_Y}));
    EXPECT_EQ(g_ScrollRoute.m_Speed, 0.0f);
    EXPECT_EQ(g_ScrollRoute.m_Node, 3);
    g_StageScene.ClearStage();
    g_StageScene.m_ImageLoadList.Finish();
    DestroySpriteSets();
}
