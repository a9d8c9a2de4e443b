// Trails, tinted orbs and glints that drift along their angle.
#include <algorithm>

#include "sprites/EffectCuts.h"
#include "sprites/EffectHost.h"
#include "sprites/EffectKind.h"
#include "sprites/EffectKinds.h"
#include "sprites/EffectScript.h"

using namespace effect;

namespace {

// These draw priorities are shared by the trails and orbs (first) and by the glints and speed line
// (second).
constexpr uint16_t TRAIL_PRIORITY = 39767;
constexpr uint16_t GLINT_PRIORITY = 42367;

// A line cut ever longer from the right end of the trail strip, starting at 200 and fading.
template <int SourceStep, int CullStep, int Width, int Frames>
void TrailLine(cEffectObject& e) {
    // Example: TrailLine<15, 15, 4, 25> at frame 10 cuts 150 px ending at the strip's right edge
    // (232 + 375 = 607, so from x 457) and draws it 40 x 3 starting 20 px behind. At frame 25 the
    // piece is all 375 px.
    const int f = e.m_Frames;
    if (f <= 1) e.m_Alpha = 200;
    e.m_CullSize[0] = CullStep * f;
    e.m_CullSize[1] = 3;
    Move(e);
    e.AddAlpha(-9);
    const stDrawRect strip = EffectCutRect(CUT_TRAIL);
    const float length = static_cast<float>(SourceStep * f);
    DrawImage(stDrawRect(strip.x + strip.w - length, strip.y, length, strip.h), At(e, -2 * f, 0, Width * f, 3),
              TRAIL_PRIORITY, A(e), White(e.m_Alpha));
    Life(e, Frames);
}

// Each channel is Rand(0, 190) plus 20, drawn once on the first frame.
void TintFrom20(cEffectObject& e) {
    for (int& c : e.m_Color) c = Rand(0, 190) + 20;
}

// The ribbon is 4f wide and 30 high. Its alpha starts at 180 and falls 6 a frame.
void TrailRibbon(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) {
        e.m_Alpha = 180;
        TintFrom20(e);
    }
    e.m_CullSize[0] = 15 * f;
    e.m_CullSize[1] = 3;
    Move(e);
    e.AddAlpha(-6);
    DrawImage(EffectCutRect(CUT_RIBBON), At(e, -2 * f, 0, 4 * f, 30), TRAIL_PRIORITY, A(e), Tint(e.m_Alpha, e));
    Life(e, 25);
}

// A 29 x 29 orb whose alpha starts at 230 and falls 7 a frame.
void TintedOrb(cEffectObject& e) {
    if (e.m_Frames <= 1) {
        e.m_Alpha = 230;
        TintFrom20(e);
    }
    Move(e);
    e.AddAlpha(-7);
    DrawImage(EffectCutRect(CUT_TINTED_ORB), At(e, -14, -14, 29, 29), TRAIL_PRIORITY, A(e), Tint(e.m_Alpha, e));
    Life(e, 30);
}

// A spinning glint: starting opacity, then a per-frame change that may turn after `turn`.
template <int StartAlpha, int Before, int Turn, int After, int Frames>
void Glint(cEffectObject& e) {
    // EFF_SLOW_GLINT starts at 0, gains 1 a frame until frame 251, then loses 1 a frame.
    // EFF_GLINT's turn of 1 << 30 is never reached, so it loses 10 a frame from 233.
    const int f = e.m_Frames;
    if (f <= 1) {
        e.m_Spin = Rand(0, 65535);
        e.m_Alpha = StartAlpha;
    }
    Move(e);
    e.AddAlpha(f < Turn ? Before : After);
    DrawImage(EffectCutRect(CUT_GLINT), At(e, -9, -9, 19, 19), GLINT_PRIORITY, e.m_Spin, White(e.m_Alpha));
    Life(e, Frames);
}

// It has no fixed lifetime: it dies at frame 400, or once x is -610 or less, which puts the whole
// 610 px line left of 0.
void SpeedLine(cEffectObject& e) {
    e.m_CullSize[0] = 610;
    Move(e);
    DrawImage(EffectCutRect(CUT_SPEED_LINE), At(e, 0, 0, 610, 3), GLINT_PRIORITY, A(e), White(255));
    if (e.m_Frames >= 400 || e.m_X <= -610.0f) e.Kill();
}

// The colour depends on the angle being exactly 0; any other angle takes the second colour. The
// cull width of 1260 exceeds the 860 px drawn.
void BeamLine(cEffectObject& e) {
    Move(e);
    e.m_CullSize[0] = 1260;
    const stColor colour = e.m_Angle == 0.0f ? stColor(255, 255, 180, 180) : stColor(255, 180, 180, 255);
    DrawImage(EffectCutRect(CUT_BEAM), At(e, 0, 0, 860, 14), 33767, A(e), colour);
    Life(e, 220);
}

// The picture is f / 4 of the eleven-picture strip. GlowMote's 30 frames reach picture 7 and
// RisingStrip's 40 reach picture 10.
stDrawRect MoteSource(int f) { return EffectCutRect(CUT_MOTE_STRIP, f / 4); }

void GlowMote(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) e.m_Alpha = 60;
    e.m_Spin += 80;
    Move(e);
    // The alpha rises 5 a frame through frame 15, reaching 135, then falls 5 a frame back to 60 at
    // frame 30.
    e.m_Alpha = std::max(0, e.m_Alpha + (f <= 15 ? 5 : -5));
    DrawImage(MoteSource(f), At(e, -10, -10, 20, 20), EFFECT_P0, e.m_Spin, stColor(e.m_Alpha, 180, 180, 255));
    Life(e, 30);
}

void RisingStrip(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) e.m_Alpha = 90;
    // Only y moves, by the sine of the angle times the spawn value.
    e.m_Y += Sin(A(e)) * e.m_Value;
    e.AddAlpha(f <= 15 ? 15 : -10);
    DrawImage(MoteSource(f), At(e, 0, 0, 4, 80), 33265, e.m_Spin, White(e.m_Alpha));
    Life(e, 40);
}

// The size of a small mote, drawn once and kept in the cull width.
void MoteSize(cEffectObject& e, int low, int high) { e.m_CullSize[0] = Rand(low, high); }

void DrawSmallMote(cEffectObject& e) {
    const int s = e.m_CullSize[0];
    DrawImage(EffectCutRect(CUT_SMALL_MOTE), At(e, s / -2, s / -2, s, s), EFFECT_P0, e.m_Spin, White(e.m_Alpha));
}

// The sideways drift is the cosine of a quarter turn in single precision, kept as it moves.
constexpr float QUARTER_COS = 8.742278e-8f;

// There is no lifetime: starting from 180 and losing 10 a frame, the mote is killed on frame 18,
// when its alpha falls below 1.
void SinkMote(cEffectObject& e) {
    if (e.m_Frames <= 1) {
        MoteSize(e, 5, 12);
        e.m_Alpha = 180;
    }
    e.m_Spin -= 400;
    e.m_Y += e.m_Value;
    e.m_X -= e.m_Value * QUARTER_COS;
    e.AddAlpha(-10);
    DrawSmallMote(e);
    if (e.m_Alpha < 1) e.Kill();
}

// m_Value is speed and phase at once: standing it fades in, at full opacity it moves 1 px per
// frame and fades out, at nothing it stops again. The spawn angle is its lifetime.
template <int Dx, int Dy>
void PulseMote(cEffectObject& e) {
    if (e.m_Frames <= 1) {
        MoteSize(e, 5, 12);
        e.m_Alpha = 0;
    }
    e.m_Spin -= 400;
    if (Dx < 0) {  // the leftward mote also drifts by the quarter-turn cosine
        e.m_Y -= e.m_Value * QUARTER_COS;
        e.m_X -= e.m_Value;
    }
    if (Dx > 0) e.m_X += e.m_Value;
    if (Dy < 0) e.m_Y -= e.m_Value;
    e.AddAlpha(e.m_Value == 0.0f ? 8 : -8);
    // Reaching full opacity starts the move and fade-out, while reaching 0 stops it and fades in
    // again. The cycle repeats until the frame count reaches m_Angle.
    if (e.m_Alpha > 254) e.m_Value = 1.0f;
    if (e.m_Alpha <= 0) e.m_Value = 0.0f;
    DrawSmallMote(e);
    if (static_cast<float>(e.m_Frames) >= e.m_Angle) e.Kill();
}

// Lifetime from the spawn integer.
template <int SizeHigh, eEffectCut Cut>
void GlowBall(cEffectObject& e) {
    // The size is 8 to SizeHigh, kept in the cull width. With m_Work[2] at 50, it fades 10 a frame
    // from frame 40 and is killed at 50.
    const int f = e.m_Frames;
    if (f <= 1) {
        e.m_Alpha = 150;
        MoteSize(e, 8, SizeHigh);
    }
    Move(e);
    const int s = e.m_CullSize[0];
    DrawImage(EffectCutRect(Cut), At(e, s / -2, s / -2, s, s), EFFECT_P0, 0, stColor(e.m_Alpha, 120, 120, 255));
    if (static_cast<float>(f) >= e.m_Work[2] - 10) e.AddAlpha(-10);
    if (static_cast<float>(f) >= e.m_Work[2]) e.Kill();
}

// Parameters of SpinPetal: a spin-speed range, a width range, an alpha line, the cut and the
// lifetime.
struct stPetal {
    int spinLow, spinHigh, widthLow, widthHigh;
    int alpha0, alphaPerFrame, alphaTimes;  // alpha = max(0, (alpha0 + perFrame f) * times)
    eEffectCut cut;
    int life;
};

// Example: row 2 has alpha (40 - f) * 4, which is 120 at frame 10. Row 3 has 150 - 15f, which
// reaches 0 at frame 10, its lifetime.
constexpr stPetal PETALS[] = {
    {200, 556, 10, 40, 180, -1, 1, CUT_PETAL, 180},
    {-556, -223, 10, 40, 120, -2, 1, CUT_PETAL_2, 60},
    {-556, -223, 10, 30, 40, -1, 4, CUT_PETAL_2, 40},
    {-556, -223, 7, 14, 150, -15, 1, CUT_PETAL_2, 10},
};

template <int Index>
void SpinPetal(cEffectObject& e) {
    const stPetal& p = PETALS[Index];
    const int f = e.m_Frames;
    if (f <= 1) {
        e.m_Work[4] = static_cast<float>(Rand(p.spinLow, p.spinHigh));
        RandomColour(e, 128, 256);
        e.m_Work[2] = static_cast<float>(Rand(p.widthLow, p.widthHigh));
    }
    // The spin speed is chosen once into m_Work[4] and added every frame.
    e.m_Spin = static_cast<int>(static_cast<float>(e.m_Spin) + e.m_Work[4]);
    Move(e);
    e.m_Alpha = std::max(0, (p.alpha0 + p.alphaPerFrame * f) * p.alphaTimes);
    const int w = static_cast<int>(e.m_Work[2]);
    // The petal is w wide and 2w tall, centred on its position.
    DrawImage(EffectCutRect(p.cut), At(e, w / -2, -w, w, 2 * w),
              EFFECT_P0, e.m_Spin, Tint(e.m_Alpha, e));
    Life(e, p.life);
}

void ShrinkOrb(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) {
        const int red = Rand(220, 256);
        const int green = Rand(220, 256);
        const int blue = Rand(80, 130);
        e.m_Color[0] = red, e.m_Color[1] = green, e.m_Color[2] = blue;
        e.m_Work[2] = static_cast<float>(Rand(40, 84));
    }
    e.m_Spin += 300;
    Move(e);
    e.m_Alpha = std::max(0, 255 - f);
    // The destination is taken before the shrink, so each 1 px shrink, made every third frame down
    // to 5, shows one frame later.
    const stDrawRect dest = Centred(e, static_cast<int>(e.m_Work[2]));
    if (f % 3 == 0) e.m_Work[2] = std::max(5.0f, e.m_Work[2] - 1.0f);
    DrawImage(EffectCutRect(CUT_SPARKLE), dest, EFFECT_P0, e.m_Spin, Tint(e.m_Alpha, e));
    Life(e, 180);
}

void FollowDash(cEffectObject& e) {
    const int f = e.m_Frames;
    Move(e);
    stEffectHeroine heroine;
    g_EffectHost.m_Heroine(heroine);
    // The heroine's velocity is added after its own move, so the dash keeps pace with her.
    e.m_X += heroine.m_Vx;
    e.m_Y += heroine.m_Vy;
    if (f <= 1) {
        RandomColour(e, 128, 256);
        e.m_Work[2] = 11.0f;
        e.m_Angle += static_cast<float>(Rand(-5000, 5000));
    }
    // Its alpha is 240 - 23f, which is 10 at frame 10, its last frame. Its angle is jittered once
    // by up to 5000.
    e.m_Alpha = std::max(0, 240 - 23 * f);
    constexpr int s = 11;
    DrawImage(EffectCutRect(CUT_DASH), At(e, -2 * s, s / -2, 4 * s, s), EFFECT_P0, A(e), Tint(e.m_Alpha, e));
    Life(e, 10);
}

// The drift kinds' step table, with each template instance fixing that kind's constants;
// DriftEffectKinds exposes it.
const stEffectKindStep STEPS[] = {
    {EFF_TRAIL_LINE, TrailLine<15, 15, 4, 25>},
    {EFF_TRAIL_LINE_SHORT, TrailLine<5, 15, 2, 15>},
    {EFF_TRAIL_RIBBON, TrailRibbon},
    {EFF_TINTED_ORB, TintedOrb},
    {EFF_TRAIL_LINE_TINY, TrailLine<4, 4, 4, 6>},
    {EFF_SLOW_GLINT, Glint<0, 1, 251, -1, 460>},
    {EFF_GLINT, Glint<233, -10, 1 << 30, -10, 22>},
    {EFF_SPEED_LINE, SpeedLine},
    {EFF_BEAM_LINE, BeamLine},
    {EFF_GLOW_MOTE, GlowMote},
    {EFF_RISING_STRIP, RisingStrip},
    {EFF_SINK_MOTE, SinkMote},
    {EFF_PULSE_MOTE_LEFT, PulseMote<-1, 0>},
    {EFF_PULSE_MOTE_RIGHT, PulseMote<1, 0>},
    {EFF_PULSE_MOTE_UP, PulseMote<0, -1>},
    {EFF_GLOW_BALL, GlowBall<24, CUT_GLOW_BALL>},
    {EFF_GLOW_BALL_2, GlowBall<28, CUT_GLOW_BALL_2>},
    {EFF_SPIN_PETAL, SpinPetal<0>},
    {EFF_SPIN_PETAL_2, SpinPetal<1>},
    {EFF_SPIN_PETAL_3, SpinPetal<2>},
    {EFF_SPIN_PETAL_SHORT, SpinPetal<3>},
    {EFF_SHRINK_ORB, ShrinkOrb},
    {EFF_FOLLOW_DASH, FollowDash},
};

}  // namespace

std::span<const stEffectKindStep> DriftEffectKinds() { return STEPS; }
