// The words every effect kind is written in: its angle, motion, screen position, the two
// kinds of draw, colours, end rules, opacity rule and random draws.
#pragma once

#include <cstdint>

#include "framework/draw/DrawQueue.h"
#include "sprites/EffectObject.h"

// Draw priorities (larger further back); P0 is the kinds' default.
constexpr uint16_t EFFECT_P0 = 38767;

// The effects' own generator, a 32-bit linear congruential step from seed 1 returning bits
// 16-30 (0..32767). A few kinds use it instead of the game's generator; it is never seeded,
// so its sequence is the same on every platform and separate from GetRandom.
int crand();
// Back to seed 1, where a fresh process starts it.
void ResetCRand();

namespace effect {

// The integer angle, low 16 bits.
inline int A(const cEffectObject& e) { return static_cast<int>(e.m_Angle) & 0xFFFF; }
float Sin(int a);
float Cos(int a);

// y first, then x.
void Move(cEffectObject& e, float speed);
inline void Move(cEffectObject& e) { Move(e, e.m_Value); }

// World to screen through the host's camera, read now.
void ScreenPos(const cEffectObject& e, float& x, float& y);

// Integer sizes halve with integer division.
stDrawRect Centred(const cEffectObject& e, int size);
stDrawRect CentredF(const cEffectObject& e, float size);
stDrawRect At(const cEffectObject& e, float dx, float dy, float w, float h);

inline stColor White(int alpha) { return stColor(alpha, 255, 255, 255); }
inline stColor Tint(int alpha, const cEffectObject& e) { return stColor(alpha, e.m_Color[0], e.m_Color[1], e.m_Color[2]); }
inline stColor Grey(int alpha) { return stColor(alpha, 64, 64, 64); }

// An image rectangle of a set (the additive sheet unless named), turned about the
// destination's centre, flip 0.
void DrawImage(const stDrawRect& source, const stDrawRect& destination, uint16_t priority, int angle, stColor colour,
               int slot = -1);
// A sprite frame at a screen position with clip (0, 0, 1, 1).
void DrawSprite(int slot, int frame, float x, float y, uint16_t priority, int angle, int flip, float scaleX,
                float scaleY, stColor colour, int centred);
// The usual sprite draw of a kind: at its screen position (dy lower), centred, flip 0.
void DrawFrame(const cEffectObject& e, int slot, int frame, int angle, float scaleX, float scaleY, stColor colour,
               float dy = 0.0f, uint16_t priority = EFFECT_P0);

// Ends after drawing when f >= n.
inline void Life(cEffectObject& e, int n) {
    if (e.m_Frames >= n) e.Kill();
}
// L(n): m_Life 0 ends at n, positive at m_Life, negative never.
void LifeL(cEffectObject& e, int n);
// L+(n): a positive m_Life ends one frame later (f > m_Life).
void LifeLPlus(cEffectObject& e, int n);
// The configurable kinds' fades: the spawn's step when it is not 0; else `early` from f = from
// when m_Life < 1, and `late` in the last 20 frames of a positive m_Life.
void FadeBySpawn(cEffectObject& e, int early, int from, int late);
// O(n): the opacity rule of the configurable kinds.
inline void Opacity(cEffectObject& e, int n) { FadeBySpawn(e, -5, 21, -n); }

// rand[a, b], inclusive; u in [0, 1].
int Rand(int a, int b);
float Unit();
// Each of red, green, blue from rand[a, b], in that order.
void RandomColour(cEffectObject& e, int a, int b);

// Follow-up effects through the host; Standard is value 0, angle 0, alpha 255, scale 1.
void Spawn(float x, float y, int kind, float value, int angle, int intValue = 0, int alpha = 255,
           int alphaStep = 0, float scale = 1.0f, float value2 = 0.0f, int life = 0);
inline void Standard(float x, float y, int kind) { Spawn(x, y, kind, 0.0f, 0); }

}  // namespace effect
