// The effect pass at its fullest: 2,400 running effects of every kind in turn, each frame's
// draw requests queued on loaded sets. The goal is 2 ms per frame (Release, headless); this
// only reports. An effect that ends is started again, outside the timing, with the next kind,
// so the ring stays full and the mix stays even; one that runs longer than a few seconds is
// ended there first, as leaving the view would end it in play, or the kinds that never end by
// themselves would fill the ring.
#include <benchmark/benchmark.h>

#include "SpriteScene.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/resource/LoadList.h"
#include "game/GameHooks.h"
#include "platform/headless/HeadlessKit.h"
#include "sprites/EffectObject.h"
#include "sprites/SpriteSlotLoad.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"

namespace {

// Every set an effect kind draws from holds a picture: single images load the scene's sheet,
// sheet tables its 16-frame table.
class cEffectSets {
public:
    cEffectSets() {
        m_Images[0] = m_Scene.ImagePath().c_str();
        m_Table = {"bench", m_Scene.Frames(), m_Images};
        for (const stSpriteSlotLoad& load : SpriteSlotLoads()) {
            CSpriteSet* set = g_SpriteSets[load.m_Slot].get();
            if (load.m_Image) LoadSpriteSet(m_Scene.ImagePath(), set, load.m_Smooth, load.m_BlendKind);
            else if (load.m_Sheet) QueueSpriteSetSheets(m_List, m_Table, set, load.m_Smooth, load.m_BlendKind);
        }
        m_List.IsLoaded();
    }
    ~cEffectSets() { m_List.Finish(); }

private:
    // No requests of its own: only its sheet, its frames and the sets it makes and ends.
    bench::SpriteScene m_Scene{"kaliso_bench_effects", 0, {1}, 1};
    const char16_t* m_Images[1] = {};
    stSpriteSheetDef m_Table{};
    Dorvik::Resource::AsyncLoadResourceList m_List;
};

constexpr int LONGEST = 240;

// Starts the next kind in turn in every free slot of the effect ring, inside the view.
void FillRing(int& next) {
    CharacterManager& m = g_CharacterManager;
    for (int i = 0; i < m.m_EffectRingSize; ++i) {
        cEffectObject& e = *m.m_Effects[i];
        if (e.m_Kind != 0 && e.m_Frames >= LONGEST) e.Kill();
        if (e.m_Kind != 0) continue;
        const int kind = EFFECT_KINDS[next++ % EFFECT_KIND_COUNT];
        m.m_EffectCursor = i;
        m.CreateEffect(static_cast<float>(40 + (i * 37) % 1200), static_cast<float>(40 + (i * 53) % 640), kind,
                       static_cast<float>(1 + i % 4), (i * 2731) & 0xFFFF, 10 + i % 50, 255, 0, 1.0f, 0.01f, 0);
    }
}

void BM_EffectPassMixedKinds(benchmark::State& state) {
    headless::Reset();
    cEffectSets sets;
    InstallGameHooks();
    g_CharacterManager.CreatePools();
    g_CharacterManager.ResetEffects();
    g_Camera.m_X = 0.0f;
    g_Camera.m_Y = 0.0f;
    int next = 0;
    size_t draws = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FillRing(next);
        g_DrawQueue.clear();
        state.ResumeTiming();
        g_CharacterManager.UpdateEffects();
        draws += g_DrawQueue.size();
    }
    state.counters["draws/frame"] = static_cast<double>(draws) / static_cast<double>(state.iterations());
    state.counters["restarted"] = next;
    int running = 0;
    for (const auto& e : g_CharacterManager.m_Effects) running += e->m_Active;
    state.counters["running"] = running;
    g_DrawQueue.clear();
    g_CharacterManager.ResetEffects();
}
BENCHMARK(BM_EffectPassMixedKinds)->Unit(benchmark::kMicrosecond);

}  // namespace
