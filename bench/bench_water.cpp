// A water's hit with every pool full: 2,000 stage objects, 600 enemy bullets, 200 player
// shots and 2,400 effects tested against the box (or, for whole-stage water, all flagged).
// Goal: 0.1 ms per water per frame (Release build).
#include <benchmark/benchmark.h>

#include <memory>

#include "gimmicks/Water.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/StageScene.h"

namespace {

void BM_WaterHitFullPools(benchmark::State& state) {
    const bool whole = state.range(0) == 1;
    CharacterManager& m = g_CharacterManager;
    m.m_StageObjects.clear();
    m.CreatePools();
    g_MapHeightPx = 4000;
    g_StageScene.m_StateFrames = 100;
    auto water = std::make_unique<Water>();
    Water& w = *water;
    w.SetPosition(1000.0f, 600.0f);
    w.m_Mode = 40;
    w.m_Vx = 10.0f;
    w.m_ParamA = whole ? 1.0f : 0.0f;
    w.m_Active = 1;
    m.m_StageObjects.push_back(std::move(water));
    for (int i = 0; i < 2000; ++i) {
        auto o = std::make_unique<cEnemyObjectBase>();
        o->SetPosition(static_cast<float>((i * 37) % 4000), static_cast<float>((i * 53) % 1600));
        o->m_Active = 1;
        m.m_StageObjects.push_back(std::move(o));
    }
    for (int i = 0; i < 600; ++i) m.SpawnEnemyBullet(800.0f + i * 2, 700.0f, 1, 1, 0, 0, 0, 0, 0, 0, 2.0f);
    for (auto& s : m.m_PlayerBullets) {
        s->m_Active = 1;
        s->m_X = 1200.0f;
        s->m_Y = 800.0f;
    }
    for (int i = 0; i < 2400; ++i) m.CreateEffect(500.0f + i, 900.0f, 117, 1.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
    for (auto _ : state) {
        w.Hit();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WaterHitFullPools)->Arg(0)->Arg(1)->ArgNames({"whole"});

}  // namespace
