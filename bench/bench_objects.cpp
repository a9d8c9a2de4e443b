// The object manager's per-frame passes, the tile shape refresh and the effect pass, at the
// sizes a full stage reaches: goals are 1 ms for the passes, 100 ms for the refresh of a
// 400 x 300 wall map, 0.5 ms for 2,400 effects and 4 ms for the worst-case object frame
// (Release build).
#include <benchmark/benchmark.h>

#include "core/FrameLoop.h"
#include "framework/util/Random.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageGlobals.h"

namespace {

void ClearManager() {
    g_CharacterManager.m_StageObjects.clear();
    g_CharacterManager.m_Tiles.clear();
    g_CharacterManager.CreatePools();
}

// 2,000 stage objects spread over a wide map, every enemy bullet and coin running around the
// view, and one object in twenty dead each frame (replaced, so the list keeps its size).
void BM_ObjectPassesPerFrame(benchmark::State& state) {
    ClearManager();
    g_GameMode = GAME_MODE_STAGE;
    g_Camera.m_X = 4000.0f;
    g_Camera.m_Y = 400.0f;
    auto& m = g_CharacterManager;
    for (int i = 0; i < 2000; ++i) {
        auto o = std::make_unique<cEnemyObjectBase>();
        o->SetPosition(static_cast<float>((i * 37) % 12000), static_cast<float>((i * 53) % 1600));
        o->m_Damageable = i % 3 == 0;
        m.m_StageObjects.push_back(std::move(o));
    }
    for (int i = 0; i < 600; ++i) m.SpawnEnemyBullet(4000.0f + i * 2, 600.0f, 1, 1, 0, 0, 0, 0, 0, 0, 2.0f);
    for (int i = 0; i < 500; ++i) m.SpawnCoin(4000.0f + i * 2, 500.0f, 1, 0, 0);
    int frame = 0;
    for (auto _ : state) {
        m.UpdateActivation();
        m.HitPass();
        m.CoinHitPass();
        for (size_t i = frame % 20; i < m.m_StageObjects.size(); i += 20) m.m_StageObjects[i]->m_Dead = 1;
        m.PurgeDeleted();
        state.PauseTiming();
        while (m.m_StageObjects.size() < 2000) {
            auto o = std::make_unique<cEnemyObjectBase>();
            o->SetPosition(static_cast<float>(GetRandom() % 12000), static_cast<float>(GetRandom() % 1600));
            m.m_StageObjects.push_back(std::move(o));
        }
        ++frame;
        state.ResumeTiming();
    }
    ClearManager();
}
BENCHMARK(BM_ObjectPassesPerFrame)->Unit(benchmark::kMicrosecond);

// A 400 x 300 map of wall tiles: every tile is re-shaped against its four neighbours.
void BM_RefreshTileShapesFullMap(benchmark::State& state) {
    ClearManager();
    for (int c = 0; c < 400; ++c) {
        for (int r = 0; r < 300; ++r) g_CharacterManager.AddTile(c, r, 1);
    }
    for (auto _ : state) g_CharacterManager.RefreshTileShapes();
    ClearManager();
}
BENCHMARK(BM_RefreshTileShapesFullMap)->Unit(benchmark::kMillisecond);

// A burst that fills the effect ring, run by the effect pass (kinds without behaviour yet).
void BM_EffectPassFullRing(benchmark::State& state) {
    ClearManager();
    for (int i = 0; i < 2400; ++i) {
        g_CharacterManager.CreateEffect(100.0f + i, 200.0f, 1 + i % 130, 1.0f, i * 27, 0, 255, 0, 1.0f, 0.0f, 0);
    }
    for (auto _ : state) g_CharacterManager.UpdateEffects();
    ClearManager();
}
BENCHMARK(BM_EffectPassFullRing)->Unit(benchmark::kMicrosecond);

// The worst object frame: 300 active objects with collision falling, walking and bouncing on
// a screen of 2,000 tiles (floors, walls, slopes, stand-on-top ledges) among 100 solid objects.
void BM_WorstCaseObjectFrame(benchmark::State& state) {
    ClearManager();
    g_GameMode = GAME_MODE_STAGE;
    g_GravitySign = 1;
    g_Camera.m_X = 0.0f;
    g_Camera.m_Y = 0.0f;
    g_MapWidthPx = 50 * 40;
    g_MapHeightPx = 40 * 40;
    g_OccupancyGrid.Clear();
    auto& m = g_CharacterManager;
    const int chips[] = {1, 1, 1, 4, 5, 210};
    int n = 0;
    for (int r = 0; r < 40 && n < 2000; ++r) {
        for (int c = 0; c < 50 && n < 2000; ++c, ++n) {
            // Rows of floor with gaps, so objects land, slide and fall through.
            if ((r % 4 == 3) || (c * 7 + r * 3) % 11 == 0) m.AddTile(c, r, chips[(c + r) % 6]);
        }
    }
    while (m.m_Tiles.size() < 2000) m.AddTile(static_cast<int>(m.m_Tiles.size() % 50), 39, 1);
    m.RefreshTileShapes();
    for (int i = 0; i < 400; ++i) {
        auto o = std::make_unique<cEnemyObjectBase>();
        o->m_Id = m.m_NextId++;
        o->SetPosition(static_cast<float>(20 + (i * 53) % 1960), static_cast<float>(20 + (i * 97) % 1500));
        o->m_Active = 1;
        o->m_AlwaysActive = 1;
        if (i < 100) {
            o->m_SolidBlock = 1;
            o->m_Platform = 1;
        } else {
            o->m_Bounce = i % 2 ? 0.5f : 0.0f;
            o->m_Vx = static_cast<float>(i % 5) - 2.0f;
        }
        m.m_StageObjects.push_back(std::move(o));
    }
    for (auto _ : state) {
        for (size_t i = 100; i < m.m_StageObjects.size(); ++i) m.m_StageObjects[i]->MoveGravity();
        m.HitPass();
        for (auto& o : m.m_StageObjects) o->Step();
    }
    ClearManager();
    g_OccupancyGrid.Clear();
}
BENCHMARK(BM_WorstCaseObjectFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
