// One play frame of the heroine alone (Control, Move, ClearContacts, AfterMove with her
// collision, EndFrame, Draw) on a stage of 5,000 tiles and 300 objects, running back and forth
// over slopes and steps. Reports only; the goal is under 20 us a frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "framework/input/Input.h"
#include "player/Player.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyObjectBase.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

namespace {

// 200 columns: ground three tiles deep, a step every 10 columns, slopes at every 25th, and
// a ceiling band, 5,000 tiles in all; 300 objects scattered over the stage.
void BuildStage() {
    CharacterManager& cm = g_CharacterManager;
    cm.CreatePools();
    cm.m_StageObjects.clear();
    cm.m_Tiles.clear();
    g_OccupancyGrid.Clear();
    int tiles = 0;
    for (int col = 0; col < 200 && tiles < 5000; ++col) {
        for (int row = 15; row < 18; ++row, ++tiles) cm.AddTile(col, row, 1);
        if (col % 25 == 5) {
            cm.AddTile(col, 14, 4);
            ++tiles;
        } else if (col % 10 == 0) {
            cm.AddTile(col, 14, 1);
            ++tiles;
        }
        for (int row = 0; row < 20 && tiles < 5000; ++row, ++tiles) cm.AddTile(col, row - 22, 1);
    }
    for (int i = 0; i < 300; ++i) {
        auto o = std::make_unique<cEnemyObjectBase>();
        o->m_Id = cm.m_NextId++;
        o->m_Active = 1;
        o->m_HurtsPlayer = i % 3 == 0;
        o->m_SolidBlock = i % 7 == 0;
        o->m_Platform = i % 5 == 0;
        o->m_Ladder = i % 11 == 0;
        o->SetPosition(static_cast<float>(60 + (i * 263) % 7900), static_cast<float>(100 + (i * 97) % 400));
        cm.m_StageObjects.push_back(std::move(o));
    }
    g_MapWidthPx = 200 * 40;
    g_MapHeightPx = 18 * 40;
    cm.RefreshTileShapes();
}

void BM_HeroineFrame(benchmark::State& state) {
    BuildStage();
    SetPlayerBase(&g_Player);
    g_GameMode = GAME_MODE_STAGE;
    g_GravitySign = 1;
    g_SaveData.m_Slot = 0;
    g_StageScene.m_State = STAGE_PLAY;
    g_Player.m_MaxHp = 100;
    g_Player.EnterStage();
    int x = 300, y = 560;
    g_Player.SetPosition(x, y);
    // Invincible for the run, so touches do not stop her.
    int frame = 0;
    for (auto _ : state) {
        g_Player.m_InvincibleMagicFrames = 0;
        g_Player.m_InvincibleFrames = 50;
        const bool right = (frame / 600) % 2 == 0;
        g_ButtonHold[BTN_RIGHT] = right ? g_ButtonHold[BTN_RIGHT] + 1 : 0;
        g_ButtonHold[BTN_LEFT] = right ? 0 : g_ButtonHold[BTN_LEFT] + 1;
        g_ButtonHold[BTN_JUMP] = frame % 90 < 20 ? g_ButtonHold[BTN_JUMP] + 1 : 0;
        g_Camera.m_X = g_Player.m_X - 640.0f;
        g_Camera.m_Y = 0.0f;
        g_StageScene.m_View[0] = g_Camera.m_X;
        g_StageScene.m_View[1] = g_Camera.m_X + 1280.0f;
        g_StageScene.m_View[2] = 0.0f;
        g_StageScene.m_View[3] = 720.0f;
        g_Player.Control();
        g_Player.Move();
        g_Player.ClearContacts();
        g_Player.AfterMove();
        g_Player.EndFrame();
        g_Player.Draw();
        ++frame;
    }
    benchmark::DoNotOptimize(g_Player.m_X);
    state.counters["x"] = g_Player.m_X;
}
BENCHMARK(BM_HeroineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
