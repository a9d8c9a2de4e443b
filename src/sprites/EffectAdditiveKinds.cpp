// Additive kinds whose frame does more than one table row can say.
#include <algorithm>

#include "framework/util/Angle.h"
#include "sprites/EffectCuts.h"
#include "sprites/EffectHost.h"
#include "sprites/EffectKind.h"
#include "sprites/EffectKinds.h"
#include "sprites/EffectScript.h"

using namespace effect;

namespace {

// The ring turns 600 angle units a frame and grows to 8 + 12f (68 at frame 5). From frame 6 it
// loses 40 alpha each frame.
void SpinRing(cEffectObject& e) {
    e.m_Angle += 600.0f;
    if (e.m_Frames >= 6) e.AddAlpha(-40);
    DrawImage(EffectCutRect(CUT_RING), Centred(e, 8 + 12 * e.m_Frames), EFFECT_P0, A(e), White(e.m_Alpha));
    Life(e, 10);
}

// The size restarts at 4 on the first frame and gains 4 per call, so it is drawn at 8 first. The
// tint alpha is 245 - 15f, which gives 170 at frame 5.
void PopTinted(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) {
        RandomColour(e, 150, 255);
        e.m_Work[1] = 4.0f;
    }
    e.m_Work[1] += 4.0f;
    e.m_Spin += 1100;
    DrawImage(EffectCutRect(CUT_POP_TINTED), CentredF(e, e.m_Work[1]), EFFECT_P0, e.m_Spin, Tint(245 - 15 * f, e));
    Life(e, 5);
}

// The width accumulates in m_Work[2] by m_Work[1] each frame. The height is half the width, and
// the offset (-w/2, -w/4) centres it. The alpha 200 - 10f reaches 0 at frame 20, the frame the
// lifetime ends.
void EllipseGrow(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) {
        e.m_Angle = static_cast<float>(Rand(0, 65536));
        // The growth was never given by the spawners that use this kind: take the spawn value.
        if (e.m_Work[1] == 0.0f) e.m_Work[1] = e.m_Value;
    }
    const float w = e.m_Work[2] += e.m_Work[1];
    DrawImage(EffectCutRect(CUT_ELLIPSE), At(e, -w / 2, -w / 4, w, w / 2), EFFECT_P0, A(e),
              White(200 - 10 * f));
    Life(e, 20);
}

// The size is 128 + 10f, reaching 728 at frame 60.
void SpinRingLarge(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) e.m_Alpha = 250;
    e.m_Spin += 1400;
    e.m_Alpha -= 4;  // unclamped, as the curve ends at 10 in the last frame
    DrawImage(EffectCutRect(CUT_RING), Centred(e, 128 + 10 * f), EFFECT_P0, e.m_Spin, White(e.m_Alpha));
    Life(e, 60);
}

// The spin is random per star and turns back 500 a frame. The size is 30 + 16f, which is 126 at
// frame 6.
void StarFlash(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) {
        e.m_Spin = Rand(0, 65535);
        e.m_Alpha = 255;
        RandomColour(e, 120, 255);
    }
    Move(e);
    e.AddAlpha(-40);
    e.m_Spin -= 500;
    DrawImage(EffectCutRect(CUT_STAR_FLASH), Centred(e, 30 + 16 * f), EFFECT_P0, e.m_Spin, Tint(e.m_Alpha, e));
    Life(e, 6);
}

// m_CullSize[0] holds the radius. On the initialising frame it is set to m_Work[2] and grows by
// m_Work[2] at once, so it is drawn at twice that, then one step larger each frame. The drawn
// square is 2r + d on a side. With the default 40-frame life it fades from frame 33, and it is
// still drawn on the frame it is killed.
void ShockRing(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) {
        e.m_Alpha = 255;
        // Only the background ring gives size and lifetime; started as an ordinary effect
        // the ring takes its size from the spawn value and lives 40 frames.
        if (e.m_Work[1] == 0.0f) e.m_Work[1] = e.m_Value;
        if (e.m_Work[3] == 0.0f) e.m_Work[3] = 40.0f;
        e.m_CullSize[0] = static_cast<int>(e.m_Work[2]);
    }
    const int r = e.m_CullSize[0] = static_cast<int>(static_cast<float>(e.m_CullSize[0]) + e.m_Work[2]);
    const float d = e.m_Work[1];
    DrawImage(EffectCutRect(CUT_SHOCK_RING), At(e, -d / 2 - r, -d / 2 - r, 2 * r + d, 2 * r + d), EFFECT_P0,
              e.m_Spin, White(e.m_Alpha));
    if (static_cast<float>(f) >= e.m_Work[3] - 7) e.AddAlpha(-30);
    if (static_cast<float>(f) >= e.m_Work[3]) e.Kill();
}

// The size is kept in the cull fields: a spawn value of 100 gives 100 x 32. The picture is m_Age /
// 4 of the four-picture strip, so ages 0-15 stay on it. It fades 11 a frame after frame 4.
void WaveStrip(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) {
        e.m_Alpha = 160;
        e.m_CullSize[0] = static_cast<int>(e.m_Value);
        e.m_CullSize[1] = static_cast<int>(static_cast<float>(e.m_CullSize[0]) * 0.32f);
    }
    const int w = e.m_CullSize[0], h = e.m_CullSize[1];
    DrawImage(EffectCutRect(CUT_WAVE_STRIP, e.m_Age / 4), At(e, w / -2, h / -2, w, h), EFFECT_P0, A(e),
              White(e.m_Alpha));
    if (f > 4) e.AddAlpha(-11);
    Life(e, 15);
}

// At frame 10 the oval is 40 x 20, placed at (-30, -30) from its position.
void FlashOval(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) e.m_Spin = Rand(0, 65536);
    DrawImage(EffectCutRect(CUT_FLASH), At(e, -3 * f, -3 * f, 4 * f, 2 * f), EFFECT_P0, e.m_Spin,
              White(e.m_Alpha));
    Life(e, 10);
}

// After moving, it turns toward the heroine's previous position, which is fetched each frame
// through the host callback. The 130 x 12 spark is centred on its position. Its alpha rises by 11
// a frame (232 at frame 12).
void HomingSpark(cEffectObject& e) {
    const int f = e.m_Frames;
    Move(e);
    stEffectHeroine heroine;
    g_EffectHost.m_Heroine(heroine);
    e.m_Angle = static_cast<float>(GetAngleF(heroine.m_PrevX - e.m_X, heroine.m_PrevY - e.m_Y));
    if (f <= 1) RandomColour(e, 80, 250);
    DrawImage(EffectCutRect(CUT_HOMING_SPARK), At(e, -65, -6, 130, 12), EFFECT_P0, A(e), Tint(100 + 11 * f, e));
    Life(e, 12);
}

// The destination is taken before the colour is drawn. Each channel is 30-249, and the size is 11
// + 2f.
void SparkTinted(cEffectObject& e) {
    const int f = e.m_Frames;
    Move(e);
    const stDrawRect dest = At(e, -2 - f, -2 - f, 11 + 2 * f, 11 + 2 * f);
    if (f <= 1) {
        for (int& c : e.m_Color) c = crand() % 220 + 30;
    }
    DrawImage(EffectCutRect(CUT_SPARK_TINTED), dest, EFFECT_P0, A(e), Tint(180 - 3 * f, e));
    Life(e, 20);
}

// The picture is f / 5, giving picture 0 for frames 0-4 up to picture 3 for frames 15-19, across
// the four-picture strips.
void DustPuff(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) e.m_Angle = static_cast<float>(crand() % 2000);
    const stColor colour = White(250 - 10 * f);
    DrawImage(EffectCutRect(CUT_DUST_PUFF_TOP, f / 5), At(e, -4, 0, 64, 32), EFFECT_P0, A(e), colour);
    if (f <= 1) e.m_Angle = static_cast<float>(-(crand() % 2000));
    DrawImage(EffectCutRect(CUT_DUST_PUFF_BOTTOM, f / 5), At(e, 4, 0, 64, 32), EFFECT_P0, A(e), colour);
    Life(e, 19);
}

// The size starts at 20 and grows 1 a frame; the sprite is drawn half a turn (32768) from its
// angle.
void DropGrow(cEffectObject& e) {
    if (e.m_Frames <= 1) e.m_Work[2] = 20.0f;
    Move(e);
    const float s = e.m_Work[2];
    e.m_Work[2] += 1.0f;
    DrawImage(EffectCutRect(CUT_DROP), CentredF(e, s), EFFECT_P0, A(e) + 32768, White(200));
    Life(e, 15);
}

// It moves at half the spawn value. Once the age passes 23 it is reset to 2, so the picture i / 5
// cycles through pictures 0-4. The alpha is 230 minus frames, stopping at 0.
void TwinkleLoop(cEffectObject& e) {
    e.m_Spin += 1300;
    Move(e, e.m_Value * 0.5f);
    int i = e.m_Age;
    if (i > 23) i = e.m_Age = 2;
    e.m_Alpha = std::max(0, 230 - e.m_Frames);
    DrawImage(EffectCutRect(CUT_TWINKLE, i / 5), At(e, -8, -7, 16, 15), EFFECT_P0, e.m_Spin, White(e.m_Alpha));
    Life(e, 150);
}

// This table pairs each kind id with its per-frame step; AdditiveEffectKinds exposes it.
const stEffectKindStep STEPS[] = {
    {EFF_SPIN_RING, SpinRing},         {EFF_SPARK_TINTED, SparkTinted},   {EFF_HOMING_SPARK, HomingSpark},
    {EFF_POP_TINTED, PopTinted},       {EFF_ELLIPSE_GROW, EllipseGrow},   {EFF_SPIN_RING_LARGE, SpinRingLarge},
    {EFF_DUST_PUFF, DustPuff},         {EFF_STAR_FLASH, StarFlash},       {EFF_SHOCK_RING, ShockRing},
    {EFF_DROP_GROW, DropGrow},         {EFF_TWINKLE_LOOP, TwinkleLoop},   {EFF_WAVE_STRIP, WaveStrip},
    {EFF_FLASH_OVAL, FlashOval},
};

}  // namespace

std::span<const stEffectKindStep> AdditiveEffectKinds() { return STEPS; }
