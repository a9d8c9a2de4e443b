// The heaviest boss frame: Marin's finale spiral at its fullest (a pair of lobbed shots every 8
// frames, jellyfish dropped in pairs and walking the floor, the water rising) in a one-screen
// arena, each frame her update, the objects' and shots' moves, the hit passes, the steps and
// every draw (headless). Goal: under 0.3 ms per frame (Release build).
#include <benchmark/benchmark.h>

#include "StandInSets.h"
#include "bosses/Boss1World.h"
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

// 32 x 18 cells: walls, a floor with its top at y 680, water along it.
void BuildArena() {
    CharacterManager& m = g_CharacterManager;
    m.m_Tiles.clear();
    g_OccupancyGrid.Clear();
    g_MapWidthPx = 32 * 40;
    g_MapHeightPx = 18 * 40;
    for (int c = 0; c < 32; ++c) m.AddTile(c, 17, 1);
    for (int r = 0; r < 17; ++r) {
        m.AddTile(0, r, 1);
        m.AddTile(31, r, 1);
    }
    m.RefreshTileShapes();
    m.SpawnObject(12, 60.0f, 660.0f, 30, 3.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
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

void BM_MarinFinaleFrame(benchmark::State& state) {
    g_GameMode = 5;
    g_GravitySign = 1;
    g_FreezeFrames = g_SlowFrames = g_HitStopFrames = 0;
    g_StageScene.m_State = STAGE_PLAY;
    g_Camera.m_X = g_Camera.m_Y = 0.0f;
    g_StageScene.m_View[0] = 0.0f;
    g_StageScene.m_View[1] = 1280.0f;
    g_StageScene.m_View[2] = 0.0f;
    g_StageScene.m_View[3] = 720.0f;
    InstallObjectCreators();
    SetPlayerBase(&g_Player);
    g_Player.m_Hp = g_Player.m_MaxHp = 1000000;
    g_Player.m_X = g_Player.m_PrevX = 200.0f;
    g_Player.m_Y = g_Player.m_PrevY = 640.0f;
    g_Player.UpdateHitBox();
    benchsets::GiveFramesToEverySet();
    CharacterManager& m = g_CharacterManager;
    m.m_StageObjects.clear();
    m.m_NextId = 0;
    m.CreatePools();
    m.ResetEnemyBullets();
    m.ResetPlayerBullets();
    m.ResetEffects();
    BuildArena();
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

    auto frame = [&] {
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
    };
    // Into the spiral, its shots already falling.
    for (int i = 0; i < 120 + 400; ++i) frame();
    if (b.m_State != 1) {
        state.SkipWithError("the finale's spiral did not start");
        return;
    }

    for (auto _ : state) {
        frame();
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

}  // namespace
