// Background weather and bubbles: long-lived drifting kinds, most started by the stage
// background in the background ring.
#include <algorithm>

#include "sprites/EffectCuts.h"
#include "sprites/EffectHost.h"
#include "sprites/EffectKind.h"
#include "sprites/EffectKinds.h"
#include "sprites/EffectScript.h"
#include "sprites/SpriteSetId.h"

using namespace effect;

namespace {

// The x that the camera fills is discarded here.
float CameraY() {
    float x = 0.0f, y = 0.0f;
    g_EffectHost.m_Camera(x, y);
    return y;
}

// Its frame counter restarts every 241 frames, and the set-up with it.
void FloatMote(cEffectObject& e) {
    if (e.m_Frames == 1) {
        for (int& c : e.m_Color) c = Rand(0, 190) + 60;
        // The horizontal drift is -0.2 to 0.2 in steps of 0.1.
        e.m_Value = static_cast<float>(Rand(0, 4)) * 0.1f - 0.2f;
        // m_Work[0] starts as an upward speed of -1.0 to -1.7 and creeps downward below.
        e.m_Work[0] = -1.0f - static_cast<float>(Rand(0, 7)) * 0.1f;
        e.m_Scale = Unit() * 0.4f + 0.2f;
    }
    const int f = e.m_Frames;
    if (e.m_Work[0] < 2.5f) e.m_Work[0] += 0.001f;
    e.m_Y += e.m_Work[0];
    e.m_X += e.m_Value;
    // Alpha rises from 11 at f 1 to 130 at f 120, then falls from 129 at f 121 to 9 at f 241,
    // where the counter restarts.
    e.m_Alpha = f > 120 ? 250 - f : f + 10;
    if (f > 240) e.m_Frames = 0;
    float x, y;
    ScreenPos(e, x, y);
    DrawSprite(SPR_DOT_83, 2, x, y, EFFECT_P0, A(e) + 16384, 0, e.m_Scale, e.m_Scale, Tint(e.m_Alpha, e), 1);
    // The lower cut-off follows the camera, while the upper one is a fixed world y.
    if (e.m_Y >= CameraY() + 1100.0f || e.m_Y <= -100.0f) e.Kill();
}

// Never ends by itself: the activation pass releases it once it leaves the view.
void FallingFlake(cEffectObject& e) {
    if (e.m_Frames <= 1) {
        // This uses crand rather than Rand, giving a fall speed of 2 to 5 and a size of 8 to 27
        // from the effects' own sequence.
        e.m_Work[0] = static_cast<float>(crand() % 4 + 2);
        e.m_Work[1] = static_cast<float>(crand() % 20 + 8);
        e.m_Alpha = 180;
        // Nothing gives it a tint; a flake started clean is white.
        if (e.m_Color[0] == 0 && e.m_Color[1] == 0 && e.m_Color[2] == 0) e.m_Color[0] = e.m_Color[1] = e.m_Color[2] = 255;
    }
    e.m_Angle += 700.0f;
    e.m_Y += e.m_Work[0];
    // The angle gains 700 a frame, so one side-to-side sway lasts about 94 frames (65536 / 700).
    e.m_X += Cos(A(e));
    // Alpha drops one step a frame and holds at 10, so a flake never fades out on its own.
    if (e.m_Alpha > 10) e.m_Alpha -= 1;
    const float s = e.m_Work[1];
    DrawImage(EffectCutRect(CUT_FLAKE), At(e, -16, -16, s, s), EFFECT_P0, A(e), Tint(e.m_Alpha, e));
}

void TwinkleMote(cEffectObject& e) {
    const int f = e.m_Frames;
    // The background ring gives the speed; started as an ordinary effect it takes the spawn value.
    if (f <= 1 && e.m_Work[1] == 0.0f) e.m_Work[1] = e.m_Value;
    Move(e, e.m_Work[1]);
    if (f <= 1) {
        RandomColour(e, 128, 256);
        e.m_Alpha = 0;
        // The look (1 or 2), the side (9 to 26) and the spin per frame (-600 to 600) are drawn
        // once and kept in the work slots.
        e.m_Work[2] = static_cast<float>(Rand(1, 2));
        e.m_Work[3] = static_cast<float>(Rand(9, 26));
        e.m_Work[4] = static_cast<float>(Rand(-600, 600));
    }
    // Alpha climbs 1 a frame from 0, flashes to 230 then 80 at frames 91 and 92, climbs again to
    // about 148, flashes to 250 then 140 at 161 and 162, then loses 9 a frame until Life ends the
    // effect at 183.
    if (f == 91) e.m_Alpha = 230;
    else if (f == 92) e.m_Alpha = 80;
    else if (f == 161) e.m_Alpha = 250;
    else if (f == 162) e.m_Alpha = 140;
    else if (f >= 163) e.AddAlpha(-9);
    else e.m_Alpha += 1;
    e.m_Spin = static_cast<int>(static_cast<float>(e.m_Spin) + e.m_Work[4]);
    const stDrawRect source = EffectCutRect(e.m_Work[2] == 1.0f ? CUT_TWINKLE_MOTE : CUT_TWINKLE_MOTE_SMALL);
    DrawImage(source, Centred(e, static_cast<int>(e.m_Work[3])), EFFECT_P0, e.m_Spin, Tint(e.m_Alpha, e));
    Life(e, 183);
}

void FallingPetal(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) {
        float cx = 0.0f, cy = 0.0f;
        g_EffectHost.m_Camera(cx, cy);
        e.m_Alpha = 50;
        // The set-up ignores the spawn position and places the petal 50 above the camera's y and 0
        // to 1100 to the right of its x.
        e.m_X = cx + static_cast<float>(Rand(0, 1100));
        e.m_Y = cy - 50.0f;
        e.m_Value = Unit() * 2.0f + 1.0f;
        e.m_Work[3] = Unit() * 18.0f + 12.0f;
    }
    e.m_Angle += 200.0f;
    // Losing 1 a frame over frames 450 to 499 takes the starting 50 to 0 just before the kill
    // after frame 500.
    if (f >= 450 && f <= 499) e.AddAlpha(-1);
    e.m_X += Cos(A(e));
    e.m_Y += e.m_Value;
    const float s = e.m_Work[3];
    DrawImage(EffectCutRect(CUT_FALLING_PETAL), At(e, 0, 0, s, s), 42367, A(e), White(e.m_Alpha));
    if (f > 500) e.Kill();
}

// This forces a white tint and a chosen starting alpha, whatever the spawn gave.
void WhiteClear(cEffectObject& e, int alpha) {
    e.m_Color[0] = e.m_Color[1] = e.m_Color[2] = 255;
    e.m_Alpha = alpha;
}

// The bubble fades in 1 a frame through frame 170, then fades out 2 a frame.
void BubbleAlpha(cEffectObject& e) { e.AddAlpha(e.m_Frames > 170 ? -2 : 1); }

void DrawBubble(cEffectObject& e, uint16_t priority) {
    const float s = e.m_Work[1];
    DrawImage(EffectCutRect(CUT_BUBBLE), At(e, -10, -10, s, s), priority, 0, Tint(e.m_Alpha, e));
}

// Rises with a slowly slowing climb and a sway.
void Rise(cEffectObject& e) {
    // m_Work[0] starts negative (rising) and grows by 0.001 a frame up to 2.5; from -1.5 it needs
    // 1500 frames to stop rising, longer than the 400 frames RisingBubble allows.
    if (e.m_Work[0] < 2.5f) e.m_Work[0] += 0.001f;
    e.m_Y += e.m_Work[0];
    e.m_Angle += 400.0f;
    // This sways with amplitude m_Value, one cycle every about 164 frames (65536 / 400).
    e.m_X += Cos(A(e)) * e.m_Value;
}

void RisingBubble(cEffectObject& e) {
    if (e.m_Frames <= 1) {
        WhiteClear(e, 0);
        e.m_Value = Unit() * 0.8f - 0.4f;
        // The rise speed is -1.0 to -2.1 and the bubble side is 4 to 54.
        e.m_Work[0] = -1.0f - static_cast<float>(Rand(0, 11)) * 0.1f;
        e.m_Work[1] = static_cast<float>(Rand(0, 50) + 4);
    }
    Rise(e);
    BubbleAlpha(e);
    DrawBubble(e, 42367);
    if (e.m_Frames >= 400 || e.m_Y <= -1200.0f) e.Kill();
}

// Records in m_Work[3] whether the bubble is in water.
bool WaterTest(cEffectObject& e, bool wholeStage) {
    e.m_Work[3] = g_EffectHost.m_InWater(e.m_X, e.m_Y, wholeStage) ? 1.0f : 0.0f;
    return e.m_Work[3] == 1.0f;
}

void WaterBubble(cEffectObject& e) {
    if (e.m_Frames <= 1) {
        WhiteClear(e, 0);
        // This adds 0 to 1 to the spawn speed instead of replacing it; Move then carries the
        // bubble along its spawn angle.
        e.m_Value += Unit();
        e.m_Work[1] = static_cast<float>(Rand(0, 12) + 4);
    }
    Move(e);
    BubbleAlpha(e);
    DrawBubble(e, 42367);
    const bool wet = WaterTest(e, false);
    // The water test runs after drawing, so a bubble that has just left the water is still drawn
    // in that frame.
    if (e.m_Frames >= 400 || e.m_Y <= -1200.0f || !wet) e.Kill();
}

void WaterBubbleSmall(cEffectObject& e) {
    if (e.m_Frames == 1) {
        WhiteClear(e, 150);
        e.m_Value = Unit() * 0.6f - 0.3f;
        e.m_Work[0] = Unit() - 1.5f;
        e.m_Work[1] = static_cast<float>(Rand(0, 6) + 3);
    }
    e.m_Y += e.m_Work[0];
    e.m_Angle += 400.0f;
    e.m_X += Cos(A(e)) * e.m_Value;
    e.AddAlpha(e.m_Frames <= 170 ? 1 : -2);
    DrawBubble(e, 39762);
    const bool wet = WaterTest(e, true);
    float left = 0.0f, top = 0.0f;
    g_EffectHost.m_ViewTopLeft(left, top);
    // The bubble lives at most 60 frames, and the upper cut-off follows the view's top instead of
    // the fixed -1200 that the other bubbles use.
    if (e.m_Frames >= 60 || e.m_Y <= top - 100.0f || !wet) e.Kill();
}

// These kind-to-step pairs are handed out through WeatherEffectKinds; the array has static
// storage, so the returned span stays valid.
const stEffectKindStep STEPS[] = {
    {EFF_FLOAT_MOTE, FloatMote},         {EFF_FALLING_FLAKE, FallingFlake},   {EFF_TWINKLE_MOTE, TwinkleMote},
    {EFF_FALLING_PETAL, FallingPetal},   {EFF_RISING_BUBBLE, RisingBubble},   {EFF_WATER_BUBBLE, WaterBubble},
    {EFF_WATER_BUBBLE_SMALL, WaterBubbleSmall},
};

}  // namespace

std::span<const stEffectKindStep> WeatherEffectKinds() { return STEPS; }
