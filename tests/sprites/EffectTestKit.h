// Running one effect record alone, frame by frame, and reading what it queued to draw.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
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

// Sprite sets on the headless kit, all cut from one 16 x 16 pattern picture: whole-image sets
// and sheet sets of 4 x 4 frames. The effect host goes back to its defaults afterwards.
class EffectSets : public ::testing::Test {
protected:
    static constexpr int MAX_FRAMES = 16;

    void SetUp() override {
        headless::Reset();
        CreateSpriteSets(SPRITE_SET_COUNT);
        m_Dir.WriteFile("sheet.png", testsupport::EncodePng(testsupport::PatternImage(16, 16)));
        m_Path = (m_Dir / "sheet.png").u16string();
        m_Images[0] = m_Path.c_str();
        g_DrawQueue.clear();
    }
    void TearDown() override {
        m_List.Finish();
        ResetEffectHost();
        DestroySpriteSets();
    }

    void LoadImages(std::initializer_list<int> slots) {
        for (int slot : slots) LoadSpriteSet(m_Path, g_SpriteSets[slot].get(), 1, 2);
    }
    // Every sheet set of a test has the same frame count (at most 16).
    void LoadSheets(std::initializer_list<int> slots, int frameCount) {
        for (int i = 0; i < frameCount; ++i) {
            m_Frames[i] = {static_cast<int16_t>(i % 4 * 4), static_cast<int16_t>(i / 4 * 4), 4, 4, 0, 0, 4, 4, 0, 0};
        }
        m_Sheet = {"frames", std::span<const stSpriteFrame>(m_Frames, frameCount), m_Images};
        for (int slot : slots) QueueSpriteSetSheets(m_List, m_Sheet, g_SpriteSets[slot].get(), 1, 2);
        m_List.IsLoaded();
    }

private:
    testsupport::TempDir m_Dir;
    std::u16string m_Path;
    const char16_t* m_Images[1] = {};
    stSpriteFrame m_Frames[MAX_FRAMES];
    stSpriteSheetDef m_Sheet{};
    Dorvik::Resource::AsyncLoadResourceList m_List;
};

// As a spawn leaves a slot: clean, running, cull size 40.
inline cEffectObject Start(int kind, float x, float y, float value = 0, int angle = 0, int intValue = 0,
                           int alpha = 255) {
    cEffectObject e;
    e.m_Kind = kind;
    e.m_Active = 1;
    e.m_X = x;
    e.m_Y = y;
    e.m_Value = value;
    e.m_Angle = static_cast<float>(angle);
    e.m_IntValue = static_cast<int16_t>(intValue);
    e.m_Work[2] = static_cast<float>(intValue);
    e.m_Alpha = alpha;
    e.m_CullSize[0] = e.m_CullSize[1] = 40;
    return e;
}

// One frame; what it queued.
inline std::vector<stDrawRequest> Step(cEffectObject& e) {
    g_DrawQueue.clear();
    e.UpdateAndDraw();
    return g_DrawQueue;
}

// Frames until the effect frees its slot (0 when it is still running after `limit`).
inline int RunToEnd(cEffectObject& e, int limit = 1000) {
    while (e.m_Kind != 0 && e.m_Frames < limit) Step(e);
    return e.m_Kind == 0 ? e.m_Frames : 0;
}

// The alpha of each frame's first draw until the effect ends (0 for a frame that drew nothing).
inline std::vector<int> DrawnAlphas(cEffectObject& e) {
    std::vector<int> alphas;
    while (e.m_Kind) {
        const auto draws = Step(e);
        alphas.push_back(draws.empty() ? 0 : stColor(draws[0].m_Color).Alpha());
    }
    return alphas;
}

inline void ExpectRect(const stDrawRect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.w, w);
    EXPECT_FLOAT_EQ(r.h, h);
}

}  // namespace effecttest
