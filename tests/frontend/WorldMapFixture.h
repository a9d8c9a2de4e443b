// What the world-map tests share: game mode 3 entered directly, the factory's table, a heroine
// record, and maps written as text layouts (one character per 80-px cell) into a program
// folder and loaded through LoadWorldMap.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "demodata/StageLayout.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/input/Input.h"
#include "frontend/WorldMap.h"
#include "frontend/WorldMapNodes.h"
#include "game/ObjectCreators.h"
#include "platform/headless/HeadlessKit.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageSelect.h"
#include "support/PackBuilder.h"
#include "support/TempDir.h"

namespace worldmaptest {

// The pieces every test map uses. Capitals are nodes (A world 1 stage 1, B stage 2, C stage 3,
// Z a world-select node), $ a shop; '-' a horizontal piece, '|' a vertical one (shape 2), '+' a
// straight-on piece, '/' a diagonal of shape 9 and '\' one of shape 3, both of length 2, '?' a
// piece without a shape. Every one of them is placed open.
inline const char* const kLegend =
    "legend A object 240 p8=1 p10=1 p9=1\n"
    "legend B object 240 p8=1 p10=1 p9=2\n"
    "legend C object 240 p8=1 p10=1 p9=3\n"
    "legend Z object 240 p8=1 p10=1 p9=0\n"
    "legend $ object 242 p8=1 p10=1 p9=11\n"
    "legend - object 241 p8=1 p10=6\n"
    "legend | object 241 p8=1 p10=2\n"
    "legend + object 241 p8=1 p10=5\n"
    "legend / object 241 p8=1 p10=9 p9=2\n"
    "legend \\ object 241 p8=1 p10=3 p9=2\n"
    "legend ? object 241 p8=1 p10=0\n";

inline uint32_t Buttons(std::initializer_list<int> held) {
    uint32_t bits = 0;
    for (int b : held) bits |= 1u << b;
    return bits;
}

class cMapHeroine : public cPlayerBase {
public:
    void SetPosition(int& x, int& y) override {
        m_X = m_PrevX = static_cast<float>(x);
        m_Y = m_PrevY = static_cast<float>(y);
        ++m_Placed;
    }
    void EndFrame() override {
        m_PrevX = m_X;
        m_PrevY = m_Y;
    }
    int m_Placed = 0;
};

class WorldMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        CreateSpriteSets(SPRITE_SET_COUNT);
        InstallObjectCreators();
        g_CharacterManager.CreatePools();
        SetPlayerBase(&m_Heroine);
        g_GameMode = GAME_MODE_WORLD_MAP;
        g_SaveData.m_Slot = 0;
        // The tables the nodes read and write, empty whatever ran before in this process.
        std::memset(g_SaveData.m_StageClears, 0, sizeof g_SaveData.m_StageClears);
        std::memset(g_SaveData.m_StageClearsB, 0, sizeof g_SaveData.m_StageClearsB);
        std::memset(g_SaveData.m_NodeOpened, 0, sizeof g_SaveData.m_NodeOpened);
        std::memset(g_SaveData.m_RoadOpened, 0, sizeof g_SaveData.m_RoadOpened);
        std::memset(g_SaveData.m_Fragments, 0, sizeof g_SaveData.m_Fragments);
        g_StageSelect.m_Loaded = 1;
        g_StageSelect.m_FrameCounter = 100;
    }
    void TearDown() override {
        g_CharacterManager.m_WorldMapObjects.clear();
        for (auto& set : g_SpriteSets) set->m_Frames.clear();
        SetPlayerBase(nullptr);
        DestroySpriteSets();
    }

    // Writes "stage/0_<map>.dsm" from the grid (rows joined by '\n', legend lines of its own
    // before it) and loads it.
    void Load(const std::string& grid, const std::string& legend = "", int map = 1) {
        LoadText(std::string(kLegend) + legend + "grid\n" + grid + "\n", map);
    }
    // The same from a whole layout.
    void LoadText(const std::string& layout, int map) {
        CStageModel model;
        std::string error;
        ASSERT_TRUE(stagelayout::ParseLayout(layout, "test", model, error)) << error;
        std::filesystem::create_directories(m_Dir.Path() / "data" / "stage");
        std::ofstream(m_Dir.Path() / "data" / "stage" / ("0_" + std::to_string(map) + ".dsm"), std::ios::binary)
            << stagelayout::EncodeStage(model);
        m_Root.MountDefaultSlots();
        g_StageSelect.m_WorldMapNo = map;
        LoadWorldMap();
    }
    // The heroine on a cell: her map cell and its centre.
    void StandOn(int col, int row) {
        g_StageSelect.m_MapPosX = col;
        g_StageSelect.m_MapPosY = row;
        m_Heroine.m_X = m_Heroine.m_PrevX = static_cast<float>(col * 80 + 40);
        m_Heroine.m_Y = m_Heroine.m_PrevY = static_cast<float>(row * 80 + 40);
    }
    // One walking step of the map with these buttons held.
    void Walk(uint32_t held) {
        g_Input[0].m_Held = held;
        UpdateMapWalk();
    }
    // Stand-in frames, so that draws from these sets are queued.
    static void GiveFrames(std::initializer_list<int> slots) {
        static std::array<stSpriteFrame, 8> frames{};
        static const char16_t* const images[] = {u"sheet.png"};
        static const stSpriteSheetDef sheet{"test", frames, images};
        for (int slot : slots) {
            CSpriteSet& set = *g_SpriteSets[slot];
            // Handles the cache does not hold: giving them back does nothing.
            for (size_t f = 0; f < frames.size(); ++f) set.m_Frames.push_back(cSetImage::Cached(1));
            set.m_SheetDef = &sheet;
        }
    }
    cEnemyObjectBase* ObjectAt(int col, int row) {
        for (auto& o : g_CharacterManager.m_WorldMapObjects)
            if (MapColumn(*o) == col && MapRow(*o) == row) return o.get();
        return nullptr;
    }

    cMapHeroine m_Heroine;
    testsupport::TempDir m_Dir;
    testsupport::FileRoot m_Root{m_Dir.Path()};
};

}  // namespace worldmaptest
