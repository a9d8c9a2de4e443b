// The world map's frame: waiting for its pictures, the menu, the free camera, the options'
// return, the world change, the stage entry and the map file.
#include <filesystem>

#include "WorldMapFixture.h"
#include "core/Wipe.h"
#include "frontend/Options.h"
#include "platform/KitSystem.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/StageScene.h"

namespace world_map_states_test {

using namespace worldmaptest;

// Each test here drives UpdateWorldMap one frame at a time through Frame, setting the hold
// counters and pad 0's held mask directly instead of going through the input pump.
class WorldMapFrame : public WorldMapTest {
protected:
    // One frame with these buttons hit (hold counter 1) and held; the rest released.
    void Frame(std::initializer_list<int> hit = {}, std::initializer_list<int> held = {}) {
        // Every counter is zeroed first, so a button hit on the previous frame reads as released
        // here rather than as held at count 2; the menu and free-camera checks rely on each hit
        // being a fresh press.
        for (int& h : g_ButtonHold) h = 0;
        for (int b : hit) g_ButtonHold[b] = 1;
        // Held buttons only set pad 0's held mask and leave their hold counter at 0, so a held
        // Right moves a camera or picks a walk direction but never counts as a press.
        g_Input[0].m_Held = Buttons(held);
        UpdateWorldMap();
    }
};

// Background loading is on only while LoadWorldMapResources runs, so its loads queue and stay
// held; until they finish, each frame only draws.
TEST_F(WorldMapFrame, NothingButTheDrawRunsUntilThePicturesAreLoaded) {
    Load("A-B");
    StandOn(0, 0);
    EnableAsyncLoading(1);
    headless::HoldLoads(true);
    LoadWorldMapResources();
    EnableAsyncLoading(0);
    EXPECT_EQ(g_StageSelect.m_Loaded, 0);
    const int presents = headless::PresentCount();
    // Menu hit and Right held would open the menu or start a walk if anything but the draw ran;
    // the state stays MAP_WALK with no walk, and the present count rises by exactly one a frame.
    for (int i = 0; i < 5; ++i) Frame({BTN_MENU}, {BTN_RIGHT});
    EXPECT_EQ(g_StageSelect.m_State, MAP_WALK);
    EXPECT_EQ(g_StageSelect.m_Walking, 0);
    EXPECT_EQ(headless::PresentCount(), presents + 5);
    headless::HoldLoads(false);
    // The held loads complete only at this frame boundary, so the next Frame is the first to see
    // m_Loaded set.
    PumpMessages();  // the frame boundary at which the held loads finish
    Frame();
    EXPECT_EQ(g_StageSelect.m_Loaded, 1);
}

// The shown money moves toward the money in play each frame: 10 toward 20 gives 11 and 20 toward
// 10 gives 19, a gap of exactly 200 still moves 1 (500 to 499), a gap of 201 moves 6 (500 to 494),
// and equal amounts stay put.
TEST_F(WorldMapFrame, ShownMoneyRollsTowardTheMoneyInPlay) {
    Load("A");
    struct Case {
        int shown, current, after;
    } cases[] = {{10, 20, 11}, {20, 10, 19}, {500, 299, 494}, {500, 300, 499}, {7, 7, 7}};
    for (const Case& c : cases) {
        g_SaveData.m_Money[0] = c.shown;
        g_SaveData.m_CurrentMoney = c.current;
        Frame();
        EXPECT_EQ(g_SaveData.m_Money[0], c.after) << c.shown << " -> " << c.current;
    }
}

TEST_F(WorldMapFrame, MenuOpensMovesAndResumes) {
    Load("A");
    Frame({BTN_MENU});
    ASSERT_EQ(g_StageSelect.m_State, MAP_MENU);
    // The menu panel starts one screen width off to the left and has already slid 128 px on the
    // frame that opened it.
    EXPECT_EQ(g_StageSelect.m_SlideX, -1280.0f + 128.0f);  // drawn once already
    EXPECT_EQ(g_StageSelect.m_MenuCursor, 0);
    EXPECT_EQ(g_StageSelect.m_YesNo, 1);
    Frame({BTN_UP});
    // Up from row 0 wraps to row 2; the two Downs then go 2, 0, 1, wrapping the other way.
    EXPECT_EQ(g_StageSelect.m_MenuCursor, 2);
    Frame({BTN_DOWN});
    Frame({BTN_DOWN});
    EXPECT_EQ(g_StageSelect.m_MenuCursor, 1);
    // Decide on row 1 asks for confirmation instead of acting, with the answer starting at 1.
    Frame({BTN_DECIDE});
    EXPECT_EQ(g_StageSelect.m_Confirming, 1);
    Frame({BTN_DOWN});
    EXPECT_EQ(g_StageSelect.m_YesNo, 0);
    Frame({BTN_UP});
    // With the answer back at 1, Decide declines: the menu closes to walking and the game mode is
    // unchanged.
    Frame({BTN_DECIDE});  // "no"
    EXPECT_EQ(g_StageSelect.m_State, MAP_WALK);
    EXPECT_EQ(g_GameMode, GAME_MODE_WORLD_MAP);

    // Decide held at count 1 keeps the menu shut; Cancel from the menu resumes walking.
    Frame({BTN_MENU, BTN_DECIDE});
    EXPECT_EQ(g_StageSelect.m_State, MAP_WALK);
    Frame({BTN_MENU});
    Frame({BTN_CANCEL});
    EXPECT_EQ(g_StageSelect.m_State, MAP_WALK);
}

// Row 5 is set beforehand so the check that opening the options resets the row to 0 means
// something; Up from row 0 wraps to row 2, which opens the options.
TEST_F(WorldMapFrame, OptionsOpenFromTheMenuAndCloseBackToIt) {
    Load("A");
    g_OptionsScreen.m_Row = 5;
    Frame({BTN_MENU});
    Frame({BTN_UP});
    Frame({BTN_DECIDE});
    ASSERT_EQ(g_StageSelect.m_State, MAP_OPTIONS);
    EXPECT_EQ(g_OptionsScreen.m_Row, 0);
    Frame({BTN_CANCEL});
    EXPECT_EQ(g_StageSelect.m_State, MAP_MENU);
    // Closing the options returns to the menu with its frame counter reset to 0.
    EXPECT_EQ(g_StageSelect.m_FrameCounter, 0);
}

// The free camera moves 8 px a frame within its bounds and takes no way out on its first two
// frames; then Cancel, Menu or Decide put the camera back.
TEST_F(WorldMapFrame, FreeCameraCannotBeLeftDuringItsFirstTwoFrames) {
    // Each leave button gets a freshly loaded map, so one run's camera or state cannot carry into
    // the next.
    for (int leave : {BTN_CANCEL, BTN_MENU, BTN_DECIDE}) {
        SCOPED_TRACE(leave);
        Load("A");
        g_StageSelect.m_State = MAP_WALK;
        StandOn(12, 8);  // (1000, 680): the follow puts the camera at (360, 320)
        // Cancel while walking opens the free camera and stores the followed camera position, here
        // (360, 320), for the return.
        Frame({BTN_CANCEL});
        ASSERT_EQ(g_StageSelect.m_State, MAP_FREE_CAMERA);
        EXPECT_EQ(g_StageSelect.m_Counter, 100);
        EXPECT_EQ(g_StageSelect.m_SavedCameraX, 360.0f);
        EXPECT_EQ(g_StageSelect.m_SavedCameraY, 320.0f);
        // On frame counter 1 the leave button is ignored, while the held Right and Up still move
        // the camera 8 px each: 360 + 8 = 368 and 320 - 8 = 312.
        Frame({leave}, {BTN_RIGHT, BTN_UP});  // frame counter 1
        EXPECT_EQ(g_StageSelect.m_State, MAP_FREE_CAMERA);
        EXPECT_EQ(g_Camera.m_X, 368.0f);
        EXPECT_EQ(g_Camera.m_Y, 312.0f);
        // On frame counter 2 the same button leaves, and the camera goes back to the stored
        // position, not where it was moved.
        Frame({leave});  // frame counter 2
        EXPECT_EQ(g_StageSelect.m_State, MAP_WALK);
        EXPECT_EQ(g_Camera.m_X, 360.0f);
        EXPECT_EQ(g_Camera.m_Y, 320.0f);
    }
}

TEST_F(WorldMapFrame, FreeCameraStaysInsideTheMap) {
    Load("A");
    StandOn(0, 0);
    Frame({BTN_CANCEL});
    // Five frames of Left and Up would take 40 px off each axis, but the camera is clamped at 0.
    for (int i = 0; i < 5; ++i) Frame({}, {BTN_LEFT, BTN_UP});
    EXPECT_EQ(g_Camera.m_X, 0.0f);
    EXPECT_EQ(g_Camera.m_Y, 0.0f);
    // Six hundred frames at 8 px is 4800 px, more than enough to reach both far bounds, where the
    // camera stops at (768, 3376).
    for (int i = 0; i < 600; ++i) Frame({}, {BTN_RIGHT, BTN_DOWN});
    EXPECT_EQ(g_Camera.m_X, 768.0f);
    EXPECT_EQ(g_Camera.m_Y, 3376.0f);
}

TEST_F(WorldMapFrame, WorldChangeLoadsTheMapAfterSixtyFrames) {
    Load("A-B");
    g_StageSelect.m_State = MAP_WORLD_CHANGE;
    g_StageSelect.m_FrameCounter = 0;
    g_StageSelect.m_TargetWorld = 4;
    // Emptying the objects first means the three found afterward can only come from a fresh load.
    g_CharacterManager.m_WorldMapObjects.clear();
    // The first 59 frames only count; the 60th loads the target world's map and resets the
    // counter.
    for (int i = 0; i < 59; ++i) Frame();
    EXPECT_EQ(g_StageSelect.m_State, MAP_WORLD_CHANGE);
    Frame();
    EXPECT_EQ(g_StageSelect.m_State, MAP_WALK);
    EXPECT_EQ(g_WorldNo, 4);
    EXPECT_EQ(g_StageSelect.m_FrameCounter, 0);
    EXPECT_EQ(g_CharacterManager.m_WorldMapObjects.size(), 3u);  // the map world's file again
}

TEST_F(WorldMapFrame, AnUnboundShopReturnsToWalking) {
    Load("A");
    g_StageSelect.m_State = MAP_SHOP;
    // One frame in the shop state runs the shop hook exactly once and, with no shop bound, returns
    // to walking.
    const int frames = g_StageHooks.m_ShopFrames;
    Frame();
    EXPECT_EQ(g_StageSelect.m_State, MAP_WALK);
    EXPECT_EQ(g_StageHooks.m_ShopFrames, frames + 1);
}

TEST_F(WorldMapFrame, TheStageEntryFlagStartsTheStageAfterSixtyFrames) {
    Load("A");
    StandOn(3, 2);
    g_StageSelect.m_StageEntry = 1;
    g_StageSelect.m_FrameCounter = 0;
    g_WorldNo = 1;
    g_StageNo = 1;
    g_StageScene.m_HeartGroupBroken[3] = 1;  // a barrier group broken in an earlier visit
    // For 59 frames the entry only counts down: the mode stays the map and the broken barrier
    // group is kept.
    for (int i = 0; i < 59; ++i) Frame();
    EXPECT_EQ(g_GameMode, GAME_MODE_WORLD_MAP);
    EXPECT_EQ(g_StageScene.m_HeartGroupBroken[3], 1);
    // On the 60th frame the stage starts, the entry flag and the broken groups are cleared, and
    // the return point is the centre of cell (3, 2): 3 * 80 + 40 = 280, 2 * 80 + 40 = 200.
    Frame();
    EXPECT_EQ(g_GameMode, GAME_MODE_STAGE);
    EXPECT_EQ(g_StageSelect.m_StageEntry, 0);
    EXPECT_EQ(g_StageScene.m_HeartGroupBroken[3], 0);
    EXPECT_EQ(g_StageSelect.m_ReturnPoint.x, 280.0f);
    EXPECT_EQ(g_StageSelect.m_ReturnPoint.y, 200.0f);
    // The stage that was just entered is cleared and its pending picture loads are finished, so
    // the next test starts with no stage loaded.
    g_StageScene.ClearStage();
    g_StageScene.m_ImageLoadList.Finish();
}

TEST_F(WorldMapFrame, LoadWorldMapReplacesTheObjectsAndPlacesTheHeroineOnTheStageGrid) {
    Load("A-B");
    ASSERT_EQ(g_CharacterManager.m_WorldMapObjects.size(), 3u);
    // Loading a map with one node replaces the three objects of the previous map rather than
    // adding to them.
    Load("A", "", 1);
    EXPECT_EQ(g_CharacterManager.m_WorldMapObjects.size(), 1u);
    EXPECT_EQ(m_Heroine.m_Placed, 0);

    // The start record keeps the 40-px grid of the stages.
    CStageModel model;
    std::string error;
    // The start record sits at cell (3, 5) of the 40-px stage grid, and the heroine is placed at
    // that cell's centre: 3 * 40 + 20 = 140, 5 * 40 + 20 = 220.
    ASSERT_TRUE(stagelayout::ParseLayout(std::string(kLegend) + "grid\nA.\n..\n\nobject 3 5 300\n", "t", model, error))
        << error;
    // The file name's second number matches m_WorldMapNo, so LoadWorldMap reads this file for map
    // 6.
    std::ofstream(m_Dir.Path() / "data" / "stage" / "0_6.dsm", std::ios::binary) << stagelayout::EncodeStage(model);
    g_StageSelect.m_WorldMapNo = 6;
    LoadWorldMap();
    EXPECT_EQ(m_Heroine.m_Placed, 1);
    EXPECT_EQ(m_Heroine.m_X, 140.0f);
    EXPECT_EQ(m_Heroine.m_Y, 220.0f);
    EXPECT_EQ(g_CharacterManager.m_WorldMapObjects[0]->m_X, 40.0f);

    // A map that cannot be read leaves the map empty.
    g_StageSelect.m_WorldMapNo = 9;
    LoadWorldMap();
    EXPECT_TRUE(g_CharacterManager.m_WorldMapObjects.empty());
}

// Pairs with no name, such as world 0, a negative stage, or stages past a world's last, give
// nullptr; names are compared as u16string so the content is checked, not the pointer.
TEST(WorldMapNames, NodeNamesByWorldAndStage) {
    const struct {
        int world, stage;
        const char16_t* name;
    } cases[] = {{1, 0, u"ワールドセレクト"},
                 {5, 11, u"よろずや"},
                 {1, 1, u"砂浜に刻む一歩"},
                 {1, 7, nullptr},
                 {2, 7, u"わたしの騎士様"},
                 {4, 10, u"ココロを繋ぐゆめ"},
                 {5, 9, u"銀盤の決戦"},
                 {6, 8, u"眠れる月の湖のかりそ"},
                 {6, 9, nullptr},
                 {7, 1, nullptr},
                 {0, 3, nullptr},
                 {3, -1, nullptr}};
    for (const auto& c : cases) {
        const char16_t* got = WorldMapNodeName(c.world, c.stage);
        if (!c.name) {
            EXPECT_EQ(got, nullptr) << c.world << "-" << c.stage;
        } else {
            ASSERT_NE(got, nullptr) << c.world << "-" << c.stage;
            EXPECT_EQ(std::u16string(got), std::u16string(c.name));
        }
    }
}

}  // namespace world_map_states_test
