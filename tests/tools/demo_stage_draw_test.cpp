// Every demo stage as the window shows it: the whole game on the demo data, each stage entered
// as the title enters a chosen one, and the kit's record of the frame read back. Each solid tile
// in the first view draws pixels of its chip (a stage whose chip set has no image once drew its
// floor and walls as nothing), and the gallery's plinths draw one label across their three
// chips (the labels were once painted where the game does not draw those chips from).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "demodata/DemoData.h"
#include "frontend/WorldMap.h"
#include "game/FrameDispatch.h"
#include "game/GameMain.h"
#include "platform/KitImage.h"
#include "platform/common/Utf.h"
#include "platform/headless/HeadlessKit.h"
#include "platform/os/Os.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/TempDir.h"

namespace {

using stageDrawStage = std::pair<int, int>;  // (world, stage)

// One solid tile of a stage's first view and what its draw showed.
struct stDrawnTile {
    int m_Chip = 0;
    int m_Col = 0, m_Row = 0;
    bool m_Drawn = false;       // a quad at the tile's place
    bool m_Pixels = false;      // with a visible pixel in what it showed
    bool m_LeftEdgeDark = false;  // its source's left column all dark (a lone chip's outline)
};

struct stStageView {
    bool m_Ready = false;
    std::vector<stDrawnTile> m_Tiles;
};

std::vector<stageDrawStage>* g_StageDrawOrder = nullptr;
std::map<stageDrawStage, stStageView>* g_StageDrawViews = nullptr;

// Every demo layout but the world maps, which no stage start enters.
std::vector<stageDrawStage> DemoStages() {
    std::vector<stageDrawStage> stages;
    static const std::regex name(R"((\d+)_(\d+)\.txt)");
    for (const auto& e : std::filesystem::directory_iterator(demodata::DefaultStageDir())) {
        const std::string file = e.path().filename().string();
        std::smatch m;
        if (std::regex_match(file, m, name) && std::stoi(m[1]) != 0) stages.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
    }
    std::sort(stages.begin(), stages.end());
    return stages;
}

const kit::stImagePixels* Picture(const headless::stDrawRecord& r) {
    return static_cast<const kit::stImagePixels*>(r.pixels);
}

bool ShowsAPixel(const headless::stDrawRecord& r) {
    const kit::stImagePixels* p = Picture(r);
    if (!p || r.srcW <= 0 || r.srcH <= 0) return false;
    for (int y = r.srcY; y < r.srcY + r.srcH; ++y)
        for (int x = r.srcX; x < r.srcX + r.srcW; ++x)
            if (p->rgba[(size_t(y) * p->width + x) * 4 + 3] != 0) return true;
    return false;
}

bool LeftColumnDark(const headless::stDrawRecord& r) {
    const kit::stImagePixels* p = Picture(r);
    if (!p || r.srcW <= 0 || r.srcH <= 0) return false;
    for (int y = r.srcY; y < r.srcY + r.srcH; ++y) {
        const uint8_t* px = p->rgba.data() + (size_t(y) * p->width + r.srcX) * 4;
        if (px[0] > 40 || px[1] > 40 || px[2] > 40) return false;
    }
    return true;
}

// The quad drawn with its top-left corner at (x, y) and its bottom-right at (x + w, y + h).
const headless::stDrawRecord* QuadAt(float x, float y, float w, float h) {
    for (const headless::stDrawRecord& r : headless::DrawLog()) {
        if (r.kind != headless::stDrawRecord::Quad) continue;
        if (r.corners[0] == x && r.corners[1] == y && r.corners[4] == x + w && r.corners[5] == y + h) return &r;
    }
    return nullptr;
}

// What the title does when it starts a game at a chosen stage, without the title; then frames
// until the stage's images are in and it has played a few, the last frame's draws kept.
void VisitDemoStages() {
    for (const stageDrawStage& at : *g_StageDrawOrder) {
        g_SaveData.m_Slot = 0;
        g_SaveData.ResetSlot();
        g_WorldNo = at.first;
        g_StageNo = at.second;
        if (!WorldMapResourcesQueued()) LoadWorldMapResources();
        g_GameMode = 5;
        g_StageScene.Start();
        g_CharacterManager.ResetEffects();
        stStageView& view = (*g_StageDrawViews)[at];
        int readyFrames = 0;
        for (int f = 0; f < 600 && readyFrames < 4; ++f) {
            if (!ProcessFrame()) return;
            headless::ClearDrawLog();
            RunFrameBody();
            if (g_GameMode == 5 && g_StageScene.m_ResourcesReady && g_WorldNo == at.first && g_StageNo == at.second)
                ++readyFrames;
        }
        view.m_Ready = readyFrames >= 4;
        for (const auto& tile : g_CharacterManager.m_Tiles) {
            if (!tile->m_Visible || !tile->m_Wall || tile->m_HalfSize != 20 || tile->m_HalfX != 20) continue;
            stDrawnTile t;
            t.m_Chip = tile->m_ChipId;
            t.m_Col = tile->m_Col;
            t.m_Row = tile->m_Row;
            const float x = std::trunc(tile->m_X - 20 - g_Camera.m_X), y = std::trunc(tile->m_Y - 20 - g_Camera.m_Y);
            if (const headless::stDrawRecord* r = QuadAt(x, y, 40, 40)) {
                t.m_Drawn = true;
                t.m_Pixels = ShowsAPixel(*r);
                t.m_LeftEdgeDark = LeftColumnDark(*r);
            }
            view.m_Tiles.push_back(t);
        }
    }
}

std::string StageName(const stageDrawStage& s) { return std::to_string(s.first) + "-" + std::to_string(s.second); }

class DemoStageDraw : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Order = DemoStages();
        testsupport::TempDir folder;
        std::filesystem::copy_file(std::filesystem::path(KALISO_TEST_DEMODATA) / "data.bin", folder.Path() / "data.bin");
        folder.WriteFile("save/KeyMap.ini", "");
        const std::string program = (folder.Path() / "kaliso2").string();
        os::SetModulePathOverride(kit::FromUtf8(program));
        headless::Reset();
        const char* argv[] = {program.c_str()};
        os::SetArguments(1, argv);
        g_StageDrawOrder = &s_Order;
        g_StageDrawViews = &s_Views;
        RunApplication(VisitDemoStages);
        g_StageDrawOrder = nullptr;
        g_StageDrawViews = nullptr;
        os::SetModulePathOverride(u"");
        std::error_code ec;
        std::filesystem::current_path("/", ec);
    }

    static std::vector<stageDrawStage> s_Order;
    static std::map<stageDrawStage, stStageView> s_Views;
};
std::vector<stageDrawStage> DemoStageDraw::s_Order;
std::map<stageDrawStage, stStageView> DemoStageDraw::s_Views;

TEST_F(DemoStageDraw, EveryStagesSolidTilesInItsFirstViewDrawPixels) {
    ASSERT_GT(s_Order.size(), 60u);
    for (const stageDrawStage& at : s_Order) {
        SCOPED_TRACE(StageName(at));
        const stStageView& view = s_Views[at];
        ASSERT_TRUE(view.m_Ready) << "the stage never played";
        EXPECT_GT(view.m_Tiles.size(), 0u) << "no solid tile in the first view";
        int blank = 0;
        for (const stDrawnTile& t : view.m_Tiles) {
            if (t.m_Drawn && t.m_Pixels) continue;
            if (++blank <= 3)
                ADD_FAILURE() << "chip " << t.m_Chip << " at " << t.m_Col << "," << t.m_Row
                              << (t.m_Drawn ? " drew nothing visible" : " was not drawn");
        }
        EXPECT_EQ(blank, 0);
    }
}

// Plinth i is chips GALLERY_FIRST_CHIP + 3 i to + 3 i + 2 side by side: a lone chip shows its
// own outline at its left edge, a label running across the three does not.
TEST_F(DemoStageDraw, TheGallerysPlinthsDrawOneLabelAcrossTheirChips) {
    const stStageView& view = s_Views[{7, 1}];
    ASSERT_TRUE(view.m_Ready);
    const int chips = static_cast<int>(demodata::GalleryKinds().size()) * demodata::GALLERY_CHIPS_PER_PLINTH;
    int inner = 0;
    for (const stDrawnTile& t : view.m_Tiles) {
        const int part = t.m_Chip - demodata::GALLERY_FIRST_CHIP;
        if (part < 0 || part >= chips) continue;
        SCOPED_TRACE("chip " + std::to_string(t.m_Chip));
        EXPECT_TRUE(t.m_Drawn && t.m_Pixels);
        if (part % demodata::GALLERY_CHIPS_PER_PLINTH == 0) continue;
        ++inner;
        EXPECT_FALSE(t.m_LeftEdgeDark) << "drawn as a lone chip, not as a part of its plinth's label";
    }
    EXPECT_GE(inner, 4) << "too few plinths in the first view";
}

}  // namespace
