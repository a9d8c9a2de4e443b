// Running one effect record alone, frame by frame, and reading what it queued to draw.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/draw/DrawQueue.h"
#include "sprites/EffectObject.h"

namespace effecttest {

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
