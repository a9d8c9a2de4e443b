// The kinds' behaviours by family; EffectObject.cpp gathers them into its dispatch table.
#pragma once

#include <span>

#include "sprites/EffectObject.h"

using EffectKindStep = void (*)(cEffectObject&);

struct stEffectKindStep {
    int m_Kind;
    EffectKindStep m_Step;
};

// Kinds whose whole behaviour is one row of the table below, run by one code path.
std::span<const stEffectKindStep> TableEffectKinds();
// Emitters and bursts that start other effects.
std::span<const stEffectKindStep> EmitterEffectKinds();
// Additive kinds with a script of their own: flashes, rings and halos; sparks, stars, puffs.
std::span<const stEffectKindStep> AdditiveEffectKinds();
// Trails, tinted orbs and glints.
std::span<const stEffectKindStep> DriftEffectKinds();
// Background weather and bubbles.
std::span<const stEffectKindStep> WeatherEffectKinds();
// Particles from the dot-art sheets.
std::span<const stEffectKindStep> SpriteEffectKinds();

// One linear term of the frame count f: c + k f + h (f / 2), the last with integer division.
struct stEffectTerm {
    float c = 0.0f, k = 0.0f;
    int h = 0;
    float At(int f) const { return c + k * static_cast<float>(f) + static_cast<float>(h * (f / 2)); }
};

enum eEffectMotion : uint8_t { EFFECT_STILL, EFFECT_MOVE, EFFECT_MOVE_HALF, EFFECT_MOVE_X };
enum eEffectDest : uint8_t { EFFECT_DEST_CENTRED, EFFECT_DEST_AT };
// FORMULA draws the term as it stands; CLAMPED stores max(0, term) in m_Alpha first.
enum eEffectAlpha : uint8_t { EFFECT_ALPHA_FORMULA, EFFECT_ALPHA_CLAMPED };
enum eEffectColour : uint8_t { EFFECT_WHITE, EFFECT_FIXED, EFFECT_TINT };
// A_TURNED is a + 32768, A_QUARTER a + 16384.
enum eEffectAngle : uint8_t { EFFECT_ANGLE_ZERO, EFFECT_ANGLE_A, EFFECT_ANGLE_SPIN, EFFECT_ANGLE_A_TURNED, EFFECT_ANGLE_A_QUARTER };

// A kind that draws one rectangle of the additive sheet: first-frame tint, turn, spin,
// motion, source and destination, opacity, draw, end after `m_Life` frames.
struct stEffectRow {
    int m_Kind = 0;
    int m_TintLow = -1, m_TintHigh = -1;  // first frame: m_Color = rand[low, high] each, when set
    int m_AngleStep = 0;                   // added to m_Angle before the motion
    int m_SpinStep = 0;
    eEffectMotion m_Motion = EFFECT_STILL;
    int m_Source[4] = {};
    int m_SourceEvery = 0, m_SourceStep = 0;  // source x += (f / every) * step
    eEffectDest m_Dest = EFFECT_DEST_CENTRED;
    stEffectTerm m_Rect[4] = {};  // centred: [0] is the size
    eEffectAlpha m_AlphaRule = EFFECT_ALPHA_FORMULA;
    stEffectTerm m_Alpha;
    int m_Knee = 0;  // when set, m_AlphaAfter takes over for f > knee
    stEffectTerm m_AlphaAfter;
    eEffectColour m_Colour = EFFECT_WHITE;
    int m_Rgb[3] = {255, 255, 255};
    eEffectAngle m_DrawAngle = EFFECT_ANGLE_ZERO;
    uint16_t m_Priority = 38767;
    int m_Life = 0;
};

// The rows, one per table kind, ascending.
std::span<const stEffectRow> EffectRows();
const stEffectRow* FindEffectRow(int kind);
// The source rectangle a row cuts at frame f (shared with the demo sheet's painter).
void EffectRowSource(const stEffectRow& row, int f, int out[4]);

// First-frame scale of a sprite row: kept, fixed, u x random + fixed, or the spawn integer
// when that is not 0 (else 1).
enum eEffectStartScale : uint8_t { EFFECT_SCALE_KEEP, EFFECT_SCALE_FIXED, EFFECT_SCALE_RANDOM, EFFECT_SCALE_VARIANT };
// Opacity of a sprite row: its own step from a frame on; the spawn's step when set, else its
// own; or, without a spawn step, its own step from a frame on when the lifetime is open and
// the late step in the last 20 frames of a set lifetime.
enum eEffectFade : uint8_t { EFFECT_FADE_OWN, EFFECT_FADE_SPAWN, EFFECT_FADE_SPAWN_LIFE };
enum eEffectEnd : uint8_t { EFFECT_END_LIFE, EFFECT_END_L };

// A kind that draws one frame of a dot-art sheet: first-frame set-up, motion, spin, scale and
// opacity changes, frame step, draw, end.
struct stEffectSpriteRow {
    int m_Kind = 0;
    int m_Set = 0;
    int m_Frame = -1;  // the frame drawn; -1: m_IntValue, which the frame step advances
    // First frame, each when set (random draws in this order: alpha, then scale).
    int m_StartFrame = -1;
    int m_StartAlpha = -1, m_StartAlphaHigh = -1;  // rand[alpha, high] when high is set
    eEffectStartScale m_StartScale = EFFECT_SCALE_KEEP;
    float m_ScaleBase = 0.0f, m_ScaleRandom = 0.0f;
    bool m_StartGrey = false;  // m_Color = grey
    // Every frame.
    eEffectMotion m_Motion = EFFECT_STILL;
    int m_SpinStep = 0;
    bool m_ScaleByValue2 = false;  // m_Scale += m_Value2
    double m_ScaleStep = 0.0;      // in double precision, stored as float
    float m_ScaleMax = 0.0f;       // 0: no cap
    bool m_ScaleFloor = false;     // not below 0
    eEffectFade m_Fade = EFFECT_FADE_OWN;
    int m_AlphaStep = 0, m_AlphaFrom = 0, m_AlphaLate = 0;
    int m_FrameEvery = 0, m_FrameAfter = 0;  // frame + 1 when f > after and f mod every = 0
    int m_FrameWrap = -1;                    // past this frame comes 0
    // The draw.
    bool m_AtHeroine = false;  // at the heroine's position instead of its own
    float m_Dy = 0.0f;
    eEffectAngle m_DrawAngle = EFFECT_ANGLE_A;
    bool m_UnitScale = false;  // scale (1, 1) rather than multiples of m_Scale
    float m_ScaleX = 1.0f, m_ScaleY = 1.0f;
    int m_DrawAlpha = -1;  // drawn with this alpha rather than m_Alpha
    eEffectColour m_Colour = EFFECT_FIXED;
    int m_Rgb[3] = {64, 64, 64};
    uint16_t m_Priority = 38767;
    eEffectEnd m_End = EFFECT_END_LIFE;
    int m_Life = 0;
};

// The sprite rows, ascending.
std::span<const stEffectSpriteRow> EffectSpriteRows();
