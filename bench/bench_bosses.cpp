// The heaviest boss frames, each frame the boss's update, the objects' and shots' moves, the hit
// passes, the steps and every draw (headless):
// - Marin's finale spiral at its fullest (a pair of lobbed shots every 8 frames, jellyfish
//   dropped in pairs and walking the floor, the water rising) in a one-screen arena. Goal:
//   under 0.3 ms per frame (Release build).
// - the last boss's finale at its fullest: all five turning shot streams, the bubble rings, the
//   water lobs and the damage chains, in her flooded shaft. Goal: under 1 ms per frame
//   (Release build).
#include <benchmark/benchmark.h>

#include "StandInSets.h"
#include "bosses/Boss1World.h"
#include "bosses/Boss6World.h"
#include "core/FrameLoop.h"
#include "framework/draw/DrawQueue.h"
#include "game/ObjectCreators.h"
#include "player/Player.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

namespace {

constexpr int kJellyfishKept = 24;

// cols x rows cells: walls at both sides, a floor on the last row, and water from waterY
// waterRows deep over all but the walls.
void BuildArena(int cols, int rows, float waterY, float waterRows) {
    CharacterManager& m = g_CharacterManager;
    m.m_Tiles.clear();
    g_OccupancyGrid.Clear();
    g_MapWidthPx = cols * 40;
    g_MapHeightPx = rows * 40;
    for (int c = 0; c < cols; ++c) m.AddTile(c, rows - 1, 1);
    for (int r = 0; r < rows - 1; ++r) {
        m.AddTile(0, r, 1);
        m.AddTile(cols - 1, r, 1);
    }
    m.RefreshTileShapes();
    m.SpawnObject(12, 60.0f, waterY, cols - 2, waterRows, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

// The oldest jellyfish beyond the kept number leave, so the screen stays as full as the
// finale's busiest moment.
void TrimJellyfish() {
    CharacterManager& m = g_CharacterManager;
    int alive = 0;
    for (auto it = m.m_StageObjects.rbegin(); it != m.m_StageObjects.rend(); ++it)
        if ((*it)->m_Kind == 1 && ++alive > kJellyfishKept) (*it)->m_Dead = 1;
    m.PurgeDeleted();
}

// The stage in play with the view at (camX, camY), the heroine at (x, y) unhurtable in
// practice, empty lists and pools.
void BeginBossFrames(float camX, float camY, float x, float y) {
    g_GameMode = GAME_MODE_STAGE;
    g_GravitySign = 1;
    g_FreezeFrames = g_SlowFrames = g_HitStopFrames = 0;
    g_StageScene.m_State = STAGE_PLAY;
    g_Camera.m_X = camX;
    g_Camera.m_Y = camY;
    g_StageScene.m_View[0] = camX;
    g_StageScene.m_View[1] = camX + 1280.0f;
    g_StageScene.m_View[2] = camY;
    g_StageScene.m_View[3] = camY + 720.0f;
    InstallObjectCreators();
    SetPlayerBase(&g_Player);
    g_Player.m_Hp = g_Player.m_MaxHp = 1000000;
    g_Player.m_X = g_Player.m_PrevX = x;
    g_Player.m_Y = g_Player.m_PrevY = y;
    g_Player.UpdateHitBox();
    benchsets::GiveFramesToEverySet();
    CharacterManager& m = g_CharacterManager;
    m.m_StageObjects.clear();
    m.m_NextId = 0;
    m.CreatePools();
    m.ResetEnemyBullets();
    m.ResetPlayerBullets();
    m.ResetEffects();
}

// One play frame of the boss, the objects and the shots: activation, moves, hit passes,
// steps and every draw (the queue emptied, nothing presented).
void BossStageFrame() {
    CharacterManager& m = g_CharacterManager;
    m.UpdateActivation();
    CallBoss([](cBossBase& boss) { boss.Update(); });
    for (size_t i = 0; i < m.m_StageObjects.size(); ++i) {
        cEnemyObjectBase& o = *m.m_StageObjects[i];
        if (o.m_Active && o.m_StunFrames <= 0 && o.m_Hp > 0.0f) o.Move();
    }
    for (auto& s : m.m_EnemyBullets)
        if (s->m_Active) s->Move();
    m.HitPass();
    for (auto& s : m.m_EnemyBullets)
        if (s->m_Active) s->Hit();
    CallBoss([](cBossBase& boss) { boss.Hit(); });
    for (auto& o : m.m_StageObjects)
        if (o->m_Active) o->Step();
    CallBoss([](cBossBase& boss) { boss.Step(); });
    for (auto& o : m.m_StageObjects) {
        ++o->m_AnimTimer;
        o->Draw();
    }
    for (auto& s : m.m_EnemyBullets) {
        if (!s->m_Active) continue;
        ++s->m_AnimTimer;
        s->Draw();
    }
    CallBoss([](cBossBase& boss) { boss.Draw(); });
    g_DrawQueue.clear();
}

void BM_MarinFinaleFrame(benchmark::State& state) {
    BeginBossFrames(0.0f, 0.0f, 200.0f, 640.0f);
    CharacterManager& m = g_CharacterManager;
    BuildArena(32, 18, 660.0f, 3.0f);  // the floor's top at y 680, water along it
    m.SpawnObject(251, 640.0f, 640.0f, 0, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    auto* marin = dynamic_cast<Boss_1World*>(g_Boss.get());
    if (!marin) {
        state.SkipWithError("the factory did not make Marin");
        return;
    }
    Boss_1World& b = *marin;
    b.m_BossState = BOSS_FIGHTING;
    b.m_Phase = 1;
    b.SetupPhaseHp(1);
    b.m_Hp = 20.0f;
    b.SetAction(2, 7);

    // Into the spiral, its shots already falling.
    for (int i = 0; i < 120 + 400; ++i) BossStageFrame();
    if (b.m_State != 1) {
        state.SkipWithError("the finale's spiral did not start");
        return;
    }

    for (auto _ : state) {
        BossStageFrame();
        state.PauseTiming();
        // The spiral stops shooting after its 1000th frame: it goes on from its 600th.
        if (b.m_Timer > 990) b.m_Timer = 600;
        TrimJellyfish();
        m.ResetEffects();
        g_Player.m_Hp = g_Player.m_MaxHp;
        g_Player.m_InvincibleFrames = 0;
        state.ResumeTiming();
    }
    g_Boss.reset();
    benchsets::TakeFramesBack();
}
BENCHMARK(BM_MarinFinaleFrame);

// The finale's frames whose window has every stream, a bubble ring, a water lob and a chain;
// the measured frames loop over it.
constexpr int kFinaleFrom = 5100, kFinaleTo = 7200;

void BM_CoelaFinaleFrame(benchmark::State& state) {
    BeginBossFrames(160.0f, 200.0f, 400.0f, 760.0f);
    CharacterManager& m = g_CharacterManager;
    BuildArena(42, 30, 20.0f, 28.0f);  // her shaft, flooded
    m.SpawnObject(261, 800.0f, 560.0f, 0, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    auto* coela = dynamic_cast<Boss_6World*>(g_Boss.get());
    if (!coela) {
        state.SkipWithError("the factory did not make the last boss");
        return;
    }
    Boss_6World& b = *coela;
    b.m_PrevX = b.m_X;
    b.m_PrevY = b.m_Y;
    b.m_BossState = BOSS_FIGHTING;
    b.m_Phase = 3;
    b.SetupPhaseHp(3);
    b.m_Hp = b.m_MaxHp;
    b.m_Invulnerable = 1;
    b.SetAction(4, 8);
    BossStageFrame();
    if (b.m_State != 1) {
        state.SkipWithError("the finale did not reach its streams");
        return;
    }
    // Past the last stream's start, the shots of the window already in flight.
    b.m_Timer = kFinaleFrom;
    while (b.m_Timer < 6700) BossStageFrame();

    for (auto _ : state) {
        BossStageFrame();
        state.PauseTiming();
        if (b.m_Timer > kFinaleTo) b.m_Timer = kFinaleFrom;
        m.PurgeDeleted();
        m.ResetEffects();
        g_Player.m_Hp = g_Player.m_MaxHp;
        g_Player.m_InvincibleFrames = 0;
        state.ResumeTiming();
    }
    // What a measured frame carried at the end: shots in flight and the boss's objects.
    int shots = 0, objects = 0;
    for (auto& s : m.m_EnemyBullets) shots += s->m_Active;
    for (auto& o : m.m_StageObjects) objects += !o->m_Dead;
    state.counters["shots"] = shots;
    state.counters["objects"] = objects;
    g_Boss.reset();
    g_GravitySign = 1;
    benchsets::TakeFramesBack();
}
BENCHMARK(BM_CoelaFinaleFrame);

}  // namespace
