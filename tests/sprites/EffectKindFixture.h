// The headless kit with the effect sheets loaded and the effect host pointed at a small
// world: a camera, a view, the heroine, gravity and a record of the effects started. An
// effect is run alone, one frame at a time, and what it queued is returned.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/resource/LoadList.h"
#include "platform/headless/HeadlessKit.h"
#include "sprites/EffectHost.h"
#include "sprites/EffectObject.h"
#include "sprites/SpriteSetId.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

namespace effecttest {

struct stSpawn {
    float x, y;
    int kind;
    float value;
    int angle, intValue, alpha;
};

struct stWorld {
    std::vector<stSpawn> spawns;
    float camX = 0, camY = 0, viewLeft = 0, viewTop = 0;
    int gravity = 1;
    stEffectHeroine heroine;
};
inline stWorld g_World;

// The additive sheet is one 16 x 16 pattern; every dot-art set named is sixteen 4 x 4 frames
// of it.
class EffectKitTest : public ::testing::Test {
protected:
    void LoadSets(std::initializer_list<int> dotSets) {
        headless::Reset();
        CreateSpriteSets(SPRITE_SET_COUNT);
        dir.WriteFile("add.png", testsupport::EncodePng(testsupport::PatternImage(16, 16)));
        LoadSpriteSet((dir / "add.png").u16string(), g_SpriteSets[SPR_ADD_EFFECT].get(), 1, 2);
        sheetPath = (dir / "add.png").u16string();
        images[0] = sheetPath.c_str();
        for (int i = 0; i < 16; ++i) {
            frames[i] = {static_cast<int16_t>(i % 4 * 4), static_cast<int16_t>(i / 4 * 4), 4, 4, 0, 0, 4, 4, 0, 0};
        }
        sheet = {"dots", frames, images};
        for (int slot : dotSets) QueueSpriteSetSheets(list, sheet, g_SpriteSets[slot].get(), 1, 2);
        list.IsLoaded();
        g_World = {};
        g_EffectHost.m_CreateEffect = [](float x, float y, int kind, float value, int angle, int intValue, int alpha,
                                         int, float, float, int) {
            g_World.spawns.push_back({x, y, kind, value, angle, intValue, alpha});
        };
        g_EffectHost.m_Camera = [](float& x, float& y) { x = g_World.camX, y = g_World.camY; };
        g_EffectHost.m_ViewTopLeft = [](float& l, float& t) { l = g_World.viewLeft, t = g_World.viewTop; };
        g_EffectHost.m_Heroine = [](stEffectHeroine& h) { h = g_World.heroine; };
        g_EffectHost.m_GravitySign = [] { return g_World.gravity; };
        g_DrawQueue.clear();
    }
    void TearDown() override {
        list.Finish();
        ResetEffectHost();
        DestroySpriteSets();
    }

    testsupport::TempDir dir;
    std::u16string sheetPath;
    const char16_t* images[1] = {};
    stSpriteFrame frames[16];
    stSpriteSheetDef sheet{};
    Dorvik::Resource::AsyncLoadResourceList list;
};

// As a spawn leaves a slot: clean, running, cull size 40, the spawn integer also in m_Work[2].
struct stStart {
    float x = 0, y = 0, value = 0;
    int angle = 0, intValue = 0, alpha = 255, alphaStep = 0;
    float scale = 1, value2 = 0;
    int life = 0;
};
inline cEffectObject Start(int kind, const stStart& s) {
    cEffectObject e;
    e.m_Kind = kind;
    e.m_Active = 1;
    e.m_X = s.x;
    e.m_Y = s.y;
    e.m_Value = s.value;
    e.m_Angle = static_cast<float>(s.angle);
    e.m_IntValue = static_cast<int16_t>(s.intValue);
    e.m_Work[2] = static_cast<float>(s.intValue);
    e.m_Alpha = s.alpha;
    e.m_AlphaStep = s.alphaStep;
    e.m_Scale = s.scale;
    e.m_Value2 = s.value2;
    e.m_Life = s.life;
    e.m_CullSize[0] = e.m_CullSize[1] = 40;
    return e;
}

// One frame; what it queued.
inline std::vector<stDrawRequest> Step(cEffectObject& e) {
    g_DrawQueue.clear();
    e.UpdateAndDraw();
    return g_DrawQueue;
}

// Frames until the effect frees its slot (0 when it still runs after `limit`).
inline int RunToEnd(cEffectObject& e, int limit = 1000) {
    while (e.m_Kind != 0 && e.m_Frames < limit) Step(e);
    return e.m_Kind == 0 ? e.m_Frames : 0;
}

inline int AlphaOf(const stDrawRequest& r) { return stColor(r.m_Color).Alpha(); }

}  // namespace effecttest
