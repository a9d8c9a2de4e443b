/*
 * Helpers that every effect kind's script is built from: a private linear congruential generator,
 * table-driven sine and cosine over 65536 angle steps per turn, camera-relative placement, draw
 * wrappers that fill in fixed pivot and clip arguments, end-of-life and fade rules, and random
 * draws. Every rectangle helper and DrawFrame converts world to screen through ScreenPos, which
 * reads the host camera on each call. Camera reads and follow-up spawns both go through the
 * callbacks held by g_EffectHost.
 */
#include "sprites/EffectScript.h"

#include "framework/draw/SpriteSet.h"
#include "framework/util/Angle.h"
#include "framework/util/Random.h"
#include "sprites/EffectHost.h"
#include "sprites/SpriteSetId.h"

namespace {
// Shared by every crand caller; it stays at 1 until the first call or a ResetCRand.
uint32_t g_CRandState = 1;
}

int crand() {
    // Unsigned arithmetic wraps modulo 2^32, so the step is defined for every state.
    g_CRandState = g_CRandState * 214013u + 2531011u;
    // Only bits 16 to 30 are kept, so the result is 0..32767; the low bits, which repeat with
    // short periods in a power-of-two generator, are dropped.
    return static_cast<int>((g_CRandState >> 16) & 0x7FFF);
}

void ResetCRand() { g_CRandState = 1; }

namespace effect {

// Masking wraps any int, negative ones included, into the 65536-entry table.
float Sin(int a) { return SIN_TABLE[a & 0xFFFF]; }
// Cosine reads a quarter turn (0x4000) ahead, so a = 0 reads entry 0x4000.
float Cos(int a) { return SIN_TABLE[(a + 0x4000) & 0xFFFF]; }

void Move(cEffectObject& e, float speed) {
    const int a = A(e);
    e.m_Y += Sin(a) * speed;
    e.m_X += Cos(a) * speed;
}

void ScreenPos(const cEffectObject& e, float& x, float& y) {
    float cx = 0.0f, cy = 0.0f;
    g_EffectHost.m_Camera(cx, cy);
    x = e.m_X - cx;
    y = e.m_Y - cy;
}

stDrawRect Centred(const cEffectObject& e, int size) {
    float x, y;
    ScreenPos(e, x, y);
    // With integer halving, size 5 gives half 2, so the rectangle starts 2 left of the centre and
    // sits half a pixel off; CentredF keeps the fraction.
    const int half = size / 2;
    return stDrawRect(x - half, y - half, static_cast<float>(size), static_cast<float>(size));
}

stDrawRect CentredF(const cEffectObject& e, float size) {
    float x, y;
    ScreenPos(e, x, y);
    return stDrawRect(x - size / 2, y - size / 2, size, size);
}

stDrawRect At(const cEffectObject& e, float dx, float dy, float w, float h) {
    float x, y;
    ScreenPos(e, x, y);
    return stDrawRect(x + dx, y + dy, w, h);
}

void DrawImage(const stDrawRect& source, const stDrawRect& destination, uint16_t priority, int angle, stColor colour,
               int slot) {
    // A negative slot selects the additive sheet, and the 0.5, 0.5 pivot turns the image about its
    // middle.
    DrawImageSlotEx(slot < 0 ? SPR_ADD_EFFECT : slot, source, destination, priority, angle, 0.5f, 0.5f, colour, 0);
}

void DrawSprite(int slot, int frame, float x, float y, uint16_t priority, int angle, int flip, float scaleX,
                float scaleY, stColor colour, int centred) {
    DrawSpriteSlotEx(slot, frame, x, y, priority, angle, flip, 0.5f, 0.5f, scaleX, scaleY, colour, centred, 0.0f,
                     0.0f, 1.0f, 1.0f);
}

void DrawFrame(const cEffectObject& e, int slot, int frame, int angle, float scaleX, float scaleY, stColor colour,
               float dy, uint16_t priority) {
    float x, y;
    ScreenPos(e, x, y);
    DrawSprite(slot, frame, x, y + dy, priority, angle, 0, scaleX, scaleY, colour, 1);
}

void LifeL(cEffectObject& e, int n) {
    // Under this rule a negative m_Life makes the effect persistent.
    if (e.m_Life < 0) return;
    // With m_Life 30 this ends the effect when m_Frames reaches 30, where LifeLPlus would end it
    // at 31.
    if (e.m_Frames >= (e.m_Life == 0 ? n : e.m_Life)) e.Kill();
}

void LifeLPlus(cEffectObject& e, int n) {
    if (e.m_Life < 0) return;
    if (e.m_Life == 0 ? e.m_Frames >= n : e.m_Frames > e.m_Life) e.Kill();
}

void FadeBySpawn(cEffectObject& e, int early, int from, int late) {
    // The branches are exclusive and checked in order, so a spawn step always wins; with m_Life
    // 100 and no step, the late fade applies from frame 81.
    if (e.m_AlphaStep != 0) {
        e.AddAlpha(e.m_AlphaStep);
    } else if (e.m_Life < 1) {
        if (e.m_Frames >= from) e.AddAlpha(early);
    } else if (e.m_Frames > e.m_Life - 20) {
        e.AddAlpha(late);
    }
}

int Rand(int a, int b) { return GetRandomRange(a, b); }
// GetRandom() % 100000001 gives 0..100000000, so dividing by 1e8 can yield exactly 1.0.
float Unit() { return static_cast<float>(GetRandom() % 100000001u) / 100000000.0f; }

void RandomColour(cEffectObject& e, int a, int b) {
    for (int& c : e.m_Color) c = Rand(a, b);
}

void Spawn(float x, float y, int kind, float value, int angle, int intValue, int alpha, int alphaStep, float scale,
           float value2, int life) {
    // This only forwards the call; the host's callback creates the new effect, and nothing here
    // keeps a handle to it.
    g_EffectHost.m_CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, life);
}

}  // namespace effect
