// The world map inside the whole game: entered directly (nothing in the game sets mode 3), its
// menu's way back to the title, which saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/FrameLoop.h"
#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "frontend/WorldMap.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageSelect.h"
#include "TitleDriver.h"

namespace world_map_title_test {

using namespace titletest;

// Keyboard key code for Escape, which the driver taps to open the map's menu.
constexpr int KEY_MENU = 1;  // Escape

// The whole game loop runs here, with the map entered by setting its state and mode directly, and
// the menu's title entry is followed through to the saved file.
TEST(WorldMapInGame, TheMenuReturnsToTheTitleAndSaves) {
    testsupport::GameHarness harness;
    SkipFirstRun(harness);
    TitleDriver driver;
    const std::string savePath = harness.SavePath("save.dat");
    // Each predicate waits until the map is loaded, in the given state, and past its first three
    // frames, so a tap is not swallowed by the state's opening frames.
    const auto mapState = [](int state) {
        return [state] {
            return g_GameMode == GAME_MODE_WORLD_MAP && g_StageSelect.m_Loaded && g_StageSelect.m_State == state &&
                   g_StageSelect.m_FrameCounter > 3;
        };
    };
    bool wasOnMap = false, savedOnReturn = false;
    auto saved = std::make_unique<cSaveData>();
    int titleState = -99, modeAfter = -1;
    driver
        .Then(
            [&] {
                // The save file is removed first, so finding it on the title proves that the
                // return wrote it.
                std::filesystem::remove(savePath);
                g_SaveData.m_Slot = 1;
                // The map number, cell and heroine position set here are the values expected back
                // in the save's slot 1 and in the return point.
                g_StageSelect.m_WorldMapNo = 2;
                g_StageSelect.m_MapPosX = 7;
                g_StageSelect.m_MapPosY = 3;
                PlayerBase().m_X = 600.0f;
                PlayerBase().m_Y = 280.0f;
                g_StageSelect.m_State = MAP_WALK;
                g_StageSelect.m_FrameCounter = 0;
                g_GameMode = GAME_MODE_WORLD_MAP;
                LoadWorldMapResources();
                LoadWorldMap();
            },
            MenuReady())
        .Tap(KEY_MENU, mapState(MAP_WALK))
        .Tap(KEY_DOWN, mapState(MAP_MENU))
        .Tap(KEY_DECIDE, [] { return g_StageSelect.m_MenuCursor == MAP_MENU_TITLE; })
        .Tap(KEY_DOWN, [] { return g_StageSelect.m_Confirming == 1; })
        .Tap(KEY_DECIDE, [] { return g_StageSelect.m_YesNo == 0; })
        .Then([&] { modeAfter = g_GameMode; }, [] { return g_GameMode != GAME_MODE_WORLD_MAP; });
    // Runs every frame: once the map has been seen, the first title frame records whether the save
    // exists and the title's state, and decodes the save if it does.
    driver.Observe([&](int) {
        if (g_GameMode == GAME_MODE_WORLD_MAP) wasOnMap = true;
        if (!wasOnMap || g_GameMode != GAME_MODE_TITLE || savedOnReturn) return;
        savedOnReturn = std::filesystem::exists(savePath);
        titleState = g_TitleScreen.m_State;
        if (savedOnReturn) {
            const std::string bytes = harness.Folder().ReadFile("save/save.dat");
            DecodeSaveData(bytes.data(), bytes.size(), *saved);
        }
    });
    driver.Install(harness);
    harness.Run(600);
    EXPECT_TRUE(driver.Done());
    // Mode 0 is compared with GAME_MODE_TITLE in the observer, so the mode right after the map
    // must be the title.
    EXPECT_EQ(modeAfter, 0);
    EXPECT_TRUE(savedOnReturn);
    EXPECT_EQ(titleState, TITLE_MENU);
    EXPECT_EQ(saved->m_MapPosX[1], 7);
    EXPECT_EQ(saved->m_MapPosY[1], 3);
    EXPECT_EQ(saved->m_MapCursor[1], 2);
    EXPECT_EQ(g_StageSelect.m_ReturnPoint.x, 600.0f);
    EXPECT_EQ(g_StageSelect.m_ReturnPoint.y, 280.0f);
}

}  // namespace world_map_title_test
