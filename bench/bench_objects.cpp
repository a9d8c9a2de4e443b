// The object manager's per-frame passes, the tile shape refresh and the effect pass, at the
// sizes a full stage reaches: goals are 1 ms for the passes, 100 ms for the refresh of a
// 400 x 300 wall map and 0.5 ms for 2,400 effects (Release build).
#include <benchmark/benchmark.h>

#include "core/FrameLoop.h"
#include "framework/util/Random.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"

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
    g_GameMode = 5;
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

}  // namespace
