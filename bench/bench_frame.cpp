// One frame of the game loop on the headless kit: the framework's per-frame work, input
// polling and a mode handler's frame end. Pacing is left unarmed so only the work counts.
#include <benchmark/benchmark.h>

#include "core/App.h"
#include "core/FrameLoop.h"
#include "game/FrameDispatch.h"
#include "platform/headless/HeadlessKit.h"

static void BM_FrameLoopTitleFrame(benchmark::State& state) {
    headless::Reset();
    g_ScreenSettings.m_VSync = 1;
    g_PacingArmed = 0;
    g_GameRunning = 0;
    g_LogicalWidth = 1280;
    g_LogicalHeight = 720;
    g_ScreenSettings.m_WindowWidth = 1280;
    g_ScreenSettings.m_WindowHeight = 1024;  // with letterbox bars
    UpdateScreenScale(-1);
    g_GameMode = GAME_MODE_TITLE;
    for (auto _ : state) {
        ProcessFrame();
        RunFrameBody();
        headless::ClearDrawLog();
    }
}
BENCHMARK(BM_FrameLoopTitleFrame);
