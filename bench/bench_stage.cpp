// A large stage read and placed (400 x 300 tiles, 2,000 objects: ClearStage + LoadStageMap,
// goal under 150 ms), and the camera with the background per frame (goal under 20 us).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/App.h"
#include "core/FrameLoop.h"
#include "demodata/StageLayout.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/file/Mount.h"
#include "game/ObjectCreators.h"
#include "platform/common/Utf.h"
#include "platform/headless/HeadlessKit.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageBackground.h"
#include "stagecore/StageMap.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

namespace {

// A program folder of its own holding data/stage/1_1.dsm, mounted; removed afterwards.
class ScratchStageFolder {
public:
    // Makes a fresh temporary folder, writes the encoded stage as data/stage/1_1.dsm, makes the
    // folder the working directory and root folder, then points slot 15 at the "data" folder
    // before mounting every slot.
    explicit ScratchStageFolder(const std::string& stageFile) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kaliso-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_Path = pattern;
        std::filesystem::create_directories(m_Path / "data" / "stage");
        std::ofstream(m_Path / "data" / "stage" / "1_1.dsm", std::ios::binary) << stageFile;
        // Saved so the destructor can switch back before the folder is removed.
        m_Previous = std::filesystem::current_path();
        std::filesystem::current_path(m_Path);
        g_RootFolder = kit::FromUtf8(m_Path.string());
        SetMountSlot(15, u"data", u"data.bin");
        for (int slot = 0; slot < MOUNT_SLOT_COUNT; ++slot) MountArchive(slot);
    }
    ~ScratchStageFolder() {
        // Mounts are cleared before the folder is left and deleted; the error_code overloads keep
        // the destructor from throwing.
        ClearMounts();
        std::error_code ec;
        std::filesystem::current_path(m_Previous, ec);
        std::filesystem::remove_all(m_Path, ec);
    }

private:
    std::filesystem::path m_Path, m_Previous;
};

// Ground, walls, platforms and slopes, and 2,000 objects of the commoner kinds.
std::string LargeStage() {
    CStageModel stage;
    CMapModel& m = stage.m_Maps.emplace_back();
    m.m_Width = 400, m.m_Height = 300, m.m_Background = 20, m.m_Bgm = 3;
    m.m_Chips.resize(400 * 300);
    for (int r = 0; r < 300; ++r) {
        for (int c = 0; c < 400; ++c) {
            int id = 0;
            // In every 15 rows, rows 12 to 14 are solid (id 1), as are columns 0 and 399; row 8
            // gets id 210 in runs of three columns (c % 9 < 3), and row 11 gets id 4 at every
            // column where c % 23 == 5, such as 5, 28 and 51.
            if (r % 15 >= 12 || c == 0 || c == 399) id = 1;
            else if (r % 15 == 8 && c % 9 < 3) id = 210;
            else if (r % 15 == 11 && c % 23 == 5) id = 4;
            m.m_Chips[r * 400 + c].m_Id = id;
        }
    }
    // Objects cycle through these ten ids by i % 10.
    const int kinds[] = {225, 131, 151, 20, 36, 61, 209, 164, 73, 12};
    for (int i = 0; i < 2000; ++i) {
        CObjectChip& o = m.m_Objects.emplace_back();
        o.m_Id = kinds[i % 10];
        // Columns stay within 1 to 398, off the solid edge columns: for example, i = 100 gives 700
        // % 398 = 302, so column 303. The row is i / 10, so rows 0 to 199 get ten objects each.
        o.m_Col = 1 + (i * 7) % 398;
        o.m_Row = (i / 10) % 300;
        o.m_Param10 = static_cast<float>(i % 2);
    }
    // One object with id 300 is added after the 2,000, so the map holds 2,001 objects.
    m.m_Objects.emplace_back().m_Id = 300;
    return stagelayout::EncodeStage(stage);
}

void BM_LoadLargeStage(benchmark::State& state) {
    headless::Reset();
    CreateSpriteSets(SPRITE_SET_COUNT);
    InstallObjectCreators();
    g_CharacterManager.CreatePools();
    g_GameMode = GAME_MODE_STAGE;
    g_WorldNo = 1, g_StageNo = 1;
    // The folder must outlive the loop, since LoadStageMap reads 1_1.dsm from it on each
    // iteration.
    ScratchStageFolder folder(LargeStage());
    size_t tiles = 0, objects = 0;
    for (auto _ : state) {
        // Clearing first means each load starts from an empty stage, so iterations time the same
        // work.
        g_StageScene.ClearStage();
        LoadStageMap();
        tiles = g_CharacterManager.m_Tiles.size();
        objects = g_CharacterManager.m_StageObjects.size();
        // Finishing the queued image loads is kept out of the measured time.
        state.PauseTiming();
        g_StageScene.m_ImageLoadList.Finish();
        state.ResumeTiming();
    }
    // The counters show the tile and object counts from the last iteration.
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["objects"] = static_cast<double>(objects);
    g_StageScene.ClearStage();
    DestroySpriteSets();
}
BENCHMARK(BM_LoadLargeStage)->Unit(benchmark::kMillisecond);

void BM_CameraAndBackgroundFrame(benchmark::State& state) {
    headless::Reset();
    CreateSpriteSets(SPRITE_SET_COUNT);
    g_CharacterManager.CreatePools();
    g_GameMode = GAME_MODE_STAGE;
    g_StageScene.m_State = STAGE_PLAY;
    g_MapWidthPx = 16000, g_MapHeightPx = 12000;
    SetStageBackground(static_cast<int>(state.range(0)));
    // Set after SetStageBackground so that every layer's size is 2048 x 1024, whichever background
    // is chosen.
    for (auto& size : g_StageBackground.m_Size) size[0] = 2048, size[1] = 1024;
    cPlayerBase& h = PlayerBase();
    h.m_X = h.m_PrevX = 5000, h.m_Y = h.m_PrevY = 5000;
    g_Camera.m_X = 4400, g_Camera.m_Y = 4600;
    int frame = 0;
    for (auto _ : state) {
        // She runs right and left across the dead zone, so the follow and the parallax work.
        h.m_PrevX = h.m_X;
        // The player moves +6 px a frame for frames 0 to 119 and -6 px for frames 120 to 239,
        // sweeping 720 px each way.
        h.m_X += (frame / 120) % 2 ? -6.0f : 6.0f;
        h.m_Vx = h.m_X - h.m_PrevX;
        g_StageScene.m_StateFrames = frame++;
        g_Camera.Update();
        DrawStageBackground();
        // Emptying the queue each frame stops draw entries from piling up across iterations.
        ClearDrawQueue();
    }
    g_StageScene.m_ImageLoadList.Finish();
    DestroySpriteSets();
}
// A plain background, one with the front layer and its ambient effects, and a cave with the overlay.
BENCHMARK(BM_CameraAndBackgroundFrame)->Arg(10)->Arg(60)->Arg(40);

}  // namespace
