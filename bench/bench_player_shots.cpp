// The heroine's shots at their most: the ring full (crawling ground sparks, bubbles, arrows),
// each frame updated, wall-tested on a 400 x 300 tile map and drawn (headless), with one
// box water of the stage (through the factory, type 12) flagging the shots inside it, as the hit
// pass does first. Goal: under 0.2 ms per frame (Release build).
#include <benchmark/benchmark.h>

#include <vector>

#include "StandInSets.h"
#include "core/FrameLoop.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "game/ObjectCreators.h"
#include "player/MagicKind.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/PlayerBullet.h"
#include "stagecore/StageGlobals.h"

namespace {

// A stage of 400 x 300 cells: a floor every ten rows with 2 x 2 blocks standing on it and a
// wall every 40 columns (about 15,000 tiles).
void BuildMap() {
    CharacterManager& m = g_CharacterManager;
    m.m_Tiles.clear();
    g_OccupancyGrid.Clear();
    g_MapWidthPx = 400 * 40;
    g_MapHeightPx = 300 * 40;
    for (int r = 9; r < 300; r += 10) {
        for (int c = 0; c < 400; ++c) m.AddTile(c, r, 1);
        for (int c = 5; c < 398; c += 16) {
            m.AddTile(c, r - 2, 1);
            m.AddTile(c + 1, r - 2, 1);
            m.AddTile(c, r - 1, 1);
            m.AddTile(c + 1, r - 1, 1);
        }
        for (int c = 20; c < 400; c += 40) m.AddTile(c, r - 3, 1);
    }
    m.RefreshTileShapes();
}

struct stStart {
    float x, y;
    int kind;
    float speed, angle, variant;
};

// The shots of the view around (4000, 2000), in two rooms (floors at y 2000, 2400 and 2800):
// sparks dropped onto the floors and blocks, bubbles rising between them, arrows across the
// rooms both ways; all start clear of the walls.
std::vector<stStart> ShotStarts() {
    std::vector<stStart> starts;
    for (int i = 0; i < 201; ++i) {
        const float x = 4000.0f + static_cast<float>((i * 97) % 1200);
        const float room = 2000.0f + static_cast<float>(i % 2) * 400.0f;
        switch (i % 3) {
            case 0:
                starts.push_back({x, room + 100.0f, MAGIC_GROUND_SPARK, i % 2 ? 14.0f : 8.0f,
                                  static_cast<float>((i / 3) % 2), 0.0f});
                break;
            case 1:
                starts.push_back({x, room + 150.0f, MAGIC_AQUA_BUBBLE, 2.5f, i % 2 ? 32768.0f : 0.0f,
                                  static_cast<float>(i % 2)});
                break;
            default:
                starts.push_back({x, room + 60.0f, MAGIC_ARROW, 5.0f + static_cast<float>(i % 15),
                                  i % 2 ? 32768.0f : 0.0f, static_cast<float>(1 + i % 15)});
                break;
        }
    }
    return starts;
}

void SpawnInto(int record, const stStart& s) {
    g_CharacterManager.m_PlayerBulletCursor = record;
    g_CharacterManager.SpawnPlayerBullet(s.x, s.y, s.kind, s.speed, s.angle, s.variant);
}

void BM_FullShotRingFrame(benchmark::State& state) {
    g_GameMode = GAME_MODE_STAGE;
    g_GravitySign = 1;
    g_Camera.m_X = 3900.0f;
    g_Camera.m_Y = 1900.0f;
    SetPlayerBase(&g_Player);
    g_Player.m_X = g_Player.m_PrevX = 4500.0f;
    g_Player.m_Y = g_Player.m_PrevY = 2300.0f;
    // The sets the shots draw from.
    benchsets::GiveFrames({SPR_BUBBLE, SPR_DOT_70, SPR_SHOCKWAVE}, {SPR_ADD_EFFECT});
    CharacterManager& m = g_CharacterManager;
    m.m_StageObjects.clear();
    m.CreatePools();
    m.ResetPlayerBullets();
    BuildMap();
    m.m_TileColumns.Build(m.m_Tiles);  // as each frame's hit pass leaves it
    // One box water over the lower room, 30 tiles wide and 8 deep.
    InstallObjectCreators();
    m.SpawnObject(12, 4020.0f, 2420.0f, 30, 8.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    cEnemyObjectBase& water = *m.m_StageObjects.back();
    const std::vector<stStart> starts = ShotStarts();
    for (int i = 0; i < 201; ++i) SpawnInto(i, starts[i]);
    int64_t respawned[3] = {};
    for (auto _ : state) {
        for (auto& b : m.m_PlayerBullets)
            if (b->m_Active) b->Update();
        water.Hit();
        for (auto& b : m.m_PlayerBullets)
            if (b->m_Active) b->HitWalls();
        for (auto& b : m.m_PlayerBullets)
            if (b->m_Active) b->Draw();
        g_DrawQueue.clear();
        // Keep the ring full: a shot that ended starts again where it began.
        state.PauseTiming();
        for (int i = 0; i < 201; ++i) {
            if (m.m_PlayerBullets[i]->m_Active) continue;
            SpawnInto(i, starts[i]);
            ++respawned[i % 3];
        }
        m.ResetEffects();
        state.ResumeTiming();
    }
    const char* const names[3] = {"spark restarts", "bubble restarts", "arrow restarts"};
    for (int k = 0; k < 3; ++k)
        state.counters[names[k]] = benchmark::Counter(static_cast<double>(respawned[k]), benchmark::Counter::kAvgIterations);
    m.ResetPlayerBullets();
    m.m_StageObjects.clear();
    m.m_Tiles.clear();
    g_OccupancyGrid.Clear();
    SetPlayerBase(nullptr);
    benchsets::TakeFramesBack();
}
BENCHMARK(BM_FullShotRingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
