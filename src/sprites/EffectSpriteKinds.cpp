// Particles drawn from frames of the dot-art sheets rather than the additive sheet.
#include <cmath>

#include "sprites/EffectHost.h"
#include "sprites/EffectKind.h"
#include "sprites/EffectKinds.h"
#include "sprites/EffectScript.h"
#include "sprites/SpriteSetId.h"

using namespace effect;

namespace {

inline stColor Grey(int alpha) { return stColor(alpha, 64, 64, 64); }

// The usual sprite draw: centred on the screen position, flip 0.
void DrawFrame(const cEffectObject& e, int slot, int frame, int angle, float scaleX, float scaleY, stColor colour,
               float dy = 0.0f, uint16_t priority = EFFECT_P0) {
    float x, y;
    ScreenPos(e, x, y);
    DrawSprite(slot, frame, x, y + dy, priority, angle, 0, scaleX, scaleY, colour, 1);
}

// The scale runs in double precision and is stored as float.
void AddScale(cEffectObject& e, double step) { e.m_Scale = static_cast<float>(static_cast<double>(e.m_Scale) + step); }

void SmokePop(cEffectObject& e) {
    if (e.m_Frames <= 1) {
        e.m_Alpha = 160;
        e.m_Scale = 0.5f;
        e.m_Work[1] = 0.0f;
    }
    if (e.m_Work[1] == 0.0f) {
        AddScale(e, -0.1);
        if (e.m_Scale <= 0.0f) e.m_Work[1] = 1.0f;
    }
    if (e.m_Work[1] == 1.0f) AddScale(e, 0.1);
    e.AddAlpha(-2);
    e.m_Spin -= 3000;
    DrawFrame(e, SPR_DOT_77, 3, e.m_Spin, e.m_Scale, e.m_Scale, Grey(e.m_Alpha), -10.0f);
    Life(e, 30);
}

template <int Frame, int AlphaPerFrame, int Frames>
void ShockwaveRing(cEffectObject& e) {
    Move(e);
    if (e.m_Frames <= 1) {
        e.m_Angle = static_cast<float>(Rand(0, 65536));
        e.m_Scale = 0.2f;
    }
    AddScale(e, 0.08);
    DrawFrame(e, SPR_SHOCKWAVE, Frame, A(e), e.m_Scale, e.m_Scale, Grey(240 - AlphaPerFrame * e.m_Frames));
    Life(e, Frames);
}

void ShockwaveTall(cEffectObject& e) {
    if (e.m_Frames <= 1) {
        e.m_Alpha = 240;
        e.m_Scale = 0.2f;
    }
    Move(e);
    AddScale(e, 0.12);
    DrawFrame(e, SPR_SHOCKWAVE, 1, 0, e.m_Scale, 2 * e.m_Scale, stColor(e.m_Alpha, 64, 50, 30));
    Life(e, 11);
}

// Falls with its own speed in m_Work[0]; the spawn integer is its lifetime.
template <bool Flat, bool FollowsGravity>
void WaterDrop(cEffectObject& e) {
    Move(e);
    float& speed = e.m_Work[0];
    if (!FollowsGravity) {
        speed += 0.25f;
    } else {
        const int sign = g_EffectHost.m_GravitySign();
        if (sign == 1 && speed <= 20.0f) speed += 0.4f;
        if (sign == -1 && speed >= -20.0f) speed -= 0.4f;
    }
    e.m_Y += speed;
    if (e.m_Frames <= 1) {
        speed = 0.0f;
        e.m_Alpha = 170;
        e.m_IntValue = static_cast<int16_t>(Rand(0, 4));
        e.m_Scale = Unit() * 0.45f + 0.15f;
    }
    DrawFrame(e, SPR_WATER_BALL, e.m_IntValue, A(e), e.m_Scale, Flat ? 0.5f * e.m_Scale : e.m_Scale,
              Grey(e.m_Alpha));
    const float f = static_cast<float>(e.m_Frames);
    if (f >= e.m_Work[2] - 10) e.AddAlpha(-10);
    if (f >= e.m_Work[2]) e.Kill();
}

const stEffectKindStep STEPS[] = {
    {EFF_SMOKE_POP, SmokePop},
    {EFF_SHOCKWAVE_RING, ShockwaveRing<1, 14, 15>},
    {EFF_SHOCKWAVE_RING_2, ShockwaveRing<0, 12, 20>},
    {EFF_SHOCKWAVE_TALL, ShockwaveTall},
    {EFF_WATER_DROP, WaterDrop<false, false>},
    {EFF_WATER_DROP_FLAT, WaterDrop<true, false>},
    {EFF_WATER_DROP_GRAVITY, WaterDrop<false, true>},
};

}  // namespace

std::span<const stEffectKindStep> SpriteEffectKinds() { return STEPS; }
