// The stage frame at its worst, on the demo data and the headless kit: stage 1-1 with 300
// objects, 600 enemy shots and 2,400 effects in view and every part of the HUD showing (the
// notice banner, the talk strip, both switch gauges, both magic slots). Timed are the whole
// frame (play steps, queueing, sorting and executing the draws, the frame end) and the play
// steps with the queueing alone. Goals (Release): under 2 ms and under 1 ms.
//
// The game runs once for the program: its own main starts it as the replay tool does, and the
// benchmarks run inside its frame loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <string>

#include "DemoDataFolder.h"
#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "framework/draw/DrawQueue.h"
#include "frontend/WorldMap.h"
#include "game/FrameDispatch.h"
#include "game/GameMain.h"
#include "platform/common/Utf.h"
#include "platform/headless/HeadlessKit.h"
#include "platform/os/Os.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

namespace {

constexpr int kObjects = 300, kBullets = 600, kEffects = 2400;
// Enemies of the commoner kinds (jellyfish, mages, dogs).
constexpr int kKinds[] = {1, 2, 3, 4, 5, 6, 7, 26, 27, 28, 29, 30, 40};

bool g_StageReady = false;
int g_BenchResult = 1;

// Tops the stage up to the worst case again: objects die, shots leave, effects end.
void FillWorstCase() {
    CharacterManager& cm = g_CharacterManager;
    const float left = g_Camera.m_X, top = g_Camera.m_Y;
    int objects = 0, bullets = 0, effects = 0;
    for (const auto& o : cm.m_StageObjects) objects += !o->m_Dead;
    for (const auto& b : cm.m_EnemyBullets) bullets += b->m_Active != 0;
    for (const auto& e : cm.m_Effects) effects += e->m_Kind != 0;
    for (int i = objects; i < kObjects; ++i) {
        const size_t before = cm.m_StageObjects.size();
        cm.SpawnObject(kKinds[i % std::size(kKinds)], left + 40.0f + float((i * 37) % 1200),
                       top + 40.0f + float((i * 53) % 640), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        if (cm.m_StageObjects.size() > before) cm.m_StageObjects.back()->m_AlwaysActive = 1;
    }
    for (int i = bullets; i < kBullets; ++i)
        cm.SpawnEnemyBullet(left + 20.0f + float((i * 29) % 1240), top + 20.0f + float((i * 17) % 680), 1, 1 + i % 51,
                            0.5f, float((i * 2731) % 65536), 0, 0, 0, 0, 1.0f);
    for (int i = effects; i < kEffects; ++i)
        cm.CreateEffect(left + float((i * 13) % 1280), top + float((i * 7) % 720), 1 + i % 130, 1.0f, i * 27, 0, 255, 0,
                        1.0f, 0.0f, 0);

    cStageScene& s = g_StageScene;
    if (!s.m_Notice.m_Active) s.ShowNotice(NOTICE_FRAGMENT);
    s.m_TalkStrip.m_Locked = 1;
    s.m_TalkStrip.m_Speaker[0] = 1;
    s.m_TalkStrip.m_Speaker[1] = 2;
    s.m_AppearBlockFrames = s.m_HiddenBlockFrames = 800;
    g_EnjoyMode = 1;
    cPlayerBase& p = PlayerBase();
    p.m_MagicKind[0] = 3;
    p.m_MagicKind[1] = 12;
    // Neither the shots nor the objects may end the stay in a miss.
    p.m_InvincibleFrames = 1000000;
    p.m_Hp = p.m_MaxHp > 0 ? p.m_MaxHp : 1;
}

void RunStageBenchmark(benchmark::State& state, void (*frame)()) {
    if (!g_StageReady) {
        state.SkipWithError("stage 1-1 of the demo data did not get ready");
        return;
    }
    FillWorstCase();
    for (auto _ : state) {
        frame();
        state.PauseTiming();
        // The headless kit keeps every executed draw for the tests to read.
        headless::ClearDrawLog();
        FillWorstCase();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(g_CharacterManager.m_StageObjects.size());
}

void WholeFrame() {
    ProcessFrame();
    RunFrameBody();
}

void PlayAndQueue() {
    g_StageScene.PlayFrame();
    g_CharacterManager.PurgeDeleted();
    g_StageScene.QueueFrame();
    ClearDrawQueue();
}

void BM_WorstCaseStageFrame(benchmark::State& state) { RunStageBenchmark(state, WholeFrame); }
BENCHMARK(BM_WorstCaseStageFrame)->Unit(benchmark::kMicrosecond);

void BM_WorstCasePlayStepsAndQueueing(benchmark::State& state) { RunStageBenchmark(state, PlayAndQueue); }
BENCHMARK(BM_WorstCasePlayStepsAndQueueing)->Unit(benchmark::kMicrosecond);

// The game's frame loop for this program: stage 1-1 as the title starts it, its frames until
// its images are in, then the benchmarks.
void BenchLoop() {
    g_SaveData.m_Slot = 0;
    g_SaveData.ResetSlot();
    g_WorldNo = 1;
    g_StageNo = 1;
    if (!WorldMapResourcesQueued()) LoadWorldMapResources();
    g_GameMode = GAME_MODE_STAGE;
    g_StageScene.Start();
    g_CharacterManager.ResetEffects();
    // And until play has begun: before its first update the play state's frame count is -1
    // and the play steps return at once, so the play steps benchmark run on its own timed
    // only the drawing.
    auto ready = [] {
        return g_StageScene.m_ResourcesReady && g_StageScene.m_ImageLoadList.IsLoaded() &&
               g_StageScene.m_State == STAGE_PLAY && g_StageScene.m_StateFrames >= 0;
    };
    for (int f = 0; f < 600 && !ready(); ++f) {
        if (!ProcessFrame()) return;
        RunFrameBody();
    }
    g_StageReady = ready() && g_GameMode == GAME_MODE_STAGE;
    benchmark::RunSpecifiedBenchmarks();
    g_BenchResult = 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::DemoDataFolder folder("kaliso-scene");
    if (!folder.m_Ready) {
        std::fprintf(stderr, "bench_scene: the demo data could not be made\n");
        return 1;
    }
    // The game finds its folder from the program's path: it runs as if it lay there.
    const std::string program = (folder.m_Path / "kaliso2").string();
    os::SetModulePathOverride(kit::FromUtf8(program));
    const char* args[] = {program.c_str()};
    os::SetArguments(1, args);
    headless::Reset();
    RunApplication(BenchLoop);
    benchmark::Shutdown();
    return g_BenchResult;
}
