// Particles drawn from frames of the dot-art sheets rather than the additive sheet; those that
// fit one row are in EffectKindTable.cpp, these have scripts of their own.
#include <algorithm>
#include <cmath>

#include "sprites/EffectHost.h"
#include "sprites/EffectKind.h"
#include "sprites/EffectKinds.h"
#include "sprites/EffectScript.h"
#include "sprites/SpriteSetId.h"

using namespace effect;

namespace {

// The scale runs in double precision and is stored as float.
void AddScale(cEffectObject& e, double step) { e.m_Scale = static_cast<float>(static_cast<double>(e.m_Scale) + step); }

// The spawn's opacity step, or the kind's own when the spawn gave none.
void StepAlpha(cEffectObject& e, int own) { e.AddAlpha(e.m_AlphaStep != 0 ? e.m_AlphaStep : own); }

// Neither the spawn nor the kind sets m_Color here, and a fresh record holds black: white
// stands in when nothing set it.
void WhiteWhenUnset(cEffectObject& e) {
    if (e.m_Color[0] == 0 && e.m_Color[1] == 0 && e.m_Color[2] == 0) e.m_Color[0] = e.m_Color[1] = e.m_Color[2] = 255;
}

// Kept as it is: persistent and without an end test, a piece falls until its slot is reused
// or the ring is cleared.
void BlockDebris(cEffectObject& e) {
    if (e.m_Frames <= 1) {
        e.m_Spin = Rand(0, 65536);
        e.m_Scale = Unit() * 0.7f + 0.3f;
    }
    e.m_Work[0] += 0.2;
    e.m_Y += e.m_Work[0];
    Move(e);
    e.m_Spin += 1800;
    DrawFrame(e, SPR_BRAKE_BLOCK, e.m_IntValue, e.m_Spin, e.m_Scale, e.m_Scale, Grey(255), 0.0f, 39767);
}

void SmokePop(cEffectObject& e) {
    if (e.m_Frames <= 1) {
        e.m_Alpha = 160;
        e.m_Scale = 0.5f;
        e.m_Work[1] = 0.0f;
    }
    // Five drops of 0.1 from 0.5 leave a trace above 0 (in double as in float), so the
    // turn comes in the sixth frame.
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

// Spin from the spawn angle, turned further by the speed; intValue 100 is a dark random tint
// on frame 3, intValue 5 does not spin.
void SmokePuff(cEffectObject& e) {
    if (e.m_Frames <= 1) {
        e.m_Color[0] = e.m_Color[1] = e.m_Color[2] = 64;
        e.m_Spin = static_cast<int>(e.m_Angle);
        if (e.m_IntValue == 100) {
            RandomColour(e, 20, 70);
            e.m_IntValue = 3;
        }
    }
    Move(e);
    e.m_Scale += e.m_Value2;
    FadeBySpawn(e, -10, 21, -10);
    if (e.m_IntValue != 5) e.m_Spin = static_cast<int>(e.m_Value * 50 + static_cast<float>(e.m_Spin));
    DrawFrame(e, SPR_DOT_74, e.m_IntValue, e.m_Spin, e.m_Scale, e.m_Scale, Tint(e.m_Alpha, e));
    LifeL(e, 40);
}

void FloatUpIcon(cEffectObject& e) {
    if (e.m_Frames <= 40) {
        e.m_Y -= 2;
        e.m_Alpha = 255;
    }
    if (e.m_Frames >= 60) e.AddAlpha(-7);
    DrawFrame(e, SPR_DOT_79, 1, 0, e.m_Scale, e.m_Scale, Grey(e.m_Alpha));
    Life(e, 90);
}

// Both sparkles start at alpha 220, look 1 on frame 5 and look 2 on frame 9.
void StartSparkleLook(cEffectObject& e, float look) {
    e.m_Alpha = 220;
    if (look == 1) e.m_IntValue = 5;
    if (look == 2) e.m_IntValue = 9;
}

// Six looks chosen by the spawn integer.
void SparkleMulti(cEffectObject& e) {
    const float v = e.m_Work[2];
    int16_t& frame = e.m_IntValue;
    Move(e);
    if (e.m_Frames <= 1) {
        StartSparkleLook(e, v);
        e.m_Spin = v == 0 || v == 2 ? Rand(0, 65536) : static_cast<int>(e.m_Angle);
        RandomColour(e, 15, 96);
    }
    const int f = e.m_Frames;
    if (v == 0 || v == 2) {
        e.m_Spin -= 700;
        if (f % 10 == 0 && frame < (v == 0 ? 4 : 12)) ++frame;
    } else if (v == 1) {
        if (f % 8 == 0 && frame < 8) ++frame;
    } else if (v == 3) {
        frame = 13;
        e.m_Scale = 1.0f;
        if (f <= 1) e.m_Alpha = 100;
    } else if (v == 4 || v == 5) {
        frame = static_cast<int16_t>(v == 4 ? 14 : 15);
        e.m_Scale = v == 4 ? 1.0f : Unit() * 0.9f + 0.1f;
        e.m_Spin = static_cast<int>(e.m_Angle);
    }
    StepAlpha(e, -6);
    if (e.m_Value2 == 0.0f) {
        e.m_Scale -= 0.01;
    } else {
        e.m_Scale += e.m_Value2;
    }
    if (e.m_Scale <= 0.0f) e.m_Scale = 0.0f;
    DrawFrame(e, SPR_DOT_81, frame, e.m_Spin, e.m_Scale, v == 5 ? 1.0f : e.m_Scale, Tint(e.m_Alpha, e));
    LifeLPlus(e, 30);
}

void SparkleAlt(cEffectObject& e) {
    const float v = e.m_Work[2];
    int16_t& frame = e.m_IntValue;
    Move(e);
    if (e.m_Frames <= 1) {
        StartSparkleLook(e, v);
        e.m_Spin = Rand(-1000, 1000);
        const int c = Rand(64, 106);
        e.m_Color[0] = e.m_Color[1] = e.m_Color[2] = c;
    }
    const int f = e.m_Frames;
    if (v == 0 && f % 6 == 0 && ++frame > 4) frame = 0;
    if (v == 1 && f % 5 == 0 && ++frame > 3) frame = 0;
    StepAlpha(e, -6);
    if (e.m_Value2 != 0.0f) e.m_Scale += e.m_Value2;
    if (e.m_Scale <= 0.0f) e.m_Scale = 0.0f;
    DrawFrame(e, v == 0 ? SPR_DOT_89 : SPR_DOT_90, frame, e.m_Spin, e.m_Scale, e.m_Scale, Tint(e.m_Alpha, e));
    // Kept: without a positive lifetime this fades from the first frame, unseen long before
    // it ends.
    if (f > e.m_Life - 10) e.AddAlpha(-20);
    LifeLPlus(e, 120);
}

void AmbientSprite(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) {
        e.m_Color[0] = e.m_Color[1] = e.m_Color[2] = 64;
        e.m_IntValue = static_cast<int16_t>(Rand(0, 3));
    }
    e.m_Angle += 400;
    if (e.m_AlphaStep != 0) {
        e.AddAlpha(e.m_AlphaStep);
    } else if (e.m_Life < 1) {
        e.AddAlpha(f < 10 ? 4 : -4);
    } else if (f >= e.m_Life - 20) {
        e.AddAlpha(-4);
    } else if (f <= 20) {
        e.AddAlpha(2);
    }
    DrawFrame(e, SPR_DOT_80, e.m_IntValue, A(e), e.m_Scale, e.m_Scale, Tint(e.m_Alpha, e));
    LifeL(e, 20);
}

// A streak along its direction that lengthens with f; 105 also rides on the heroine's speed.
template <bool FollowsHeroine>
void StretchTrail(cEffectObject& e) {
    if (!FollowsHeroine && e.m_Frames <= 1) e.m_Alpha = Rand(80, 150);
    Move(e);
    if (FollowsHeroine) {
        stEffectHeroine heroine;
        g_EffectHost.m_Heroine(heroine);
        e.m_X += heroine.m_Vx;
        e.m_Y += heroine.m_Vy;
        if (e.m_Frames <= 1) e.m_Alpha = Rand(80, 200);
    }
    const float stretch = static_cast<float>(e.m_Frames) / 6.0f + (FollowsHeroine ? 1.0f : 2.0f);
    DrawFrame(e, SPR_DOT_83, 1, A(e) + 16384, e.m_Scale, stretch * e.m_Scale, stColor(e.m_Alpha, 45, 45, 90));
    if (e.m_Frames >= 21) e.AddAlpha(-5);
    if (FollowsHeroine) {
        Life(e, 40);
    } else {
        LifeL(e, 40);
    }
}

void SparkleShower(cEffectObject& e) {
    if (e.m_Frames <= 1) {
        e.m_Scale = 1.5f;
        e.m_Alpha = 255;
        e.m_Spin = Rand(0, 65536);
    }
    Move(e);
    const int f = e.m_Frames;
    if (f > 2 && f % 5 == 0) ++e.m_IntValue;
    DrawFrame(e, SPR_DOT_64, e.m_IntValue, e.m_Spin, e.m_Scale, e.m_Scale, Grey(e.m_Alpha));
    if (f % 5 == 0) {
        const int dy = Rand(-30, 30);
        const int dx = Rand(-30, 30);
        Standard(e.m_X + static_cast<float>(dx), e.m_Y + static_cast<float>(dy), EFF_SPARK_ANIM);
    }
    Life(e, 20);
}

void RisingSpriteMote(cEffectObject& e) {
    if (e.m_Frames <= 1) {
        for (int& c : e.m_Color) c = Rand(0, 190) + 60;
        e.m_Value = Unit() * 0.3f - 0.5f;
        e.m_Work[0] = Unit() - 2.0f;
        e.m_Alpha = 10;
        e.m_Scale = Unit() * 0.4f + 0.1f;
    }
    if (e.m_Work[0] < 2.5f) e.m_Work[0] += 0.001;
    e.m_Y += e.m_Work[0];
    e.m_X += e.m_Value;
    e.AddAlpha(e.m_Frames < 41 ? 3 : -3);
    DrawFrame(e, SPR_DOT_83, 2, A(e) + 16384, e.m_Scale, e.m_Scale, Tint(e.m_Alpha, e));
    LifeL(e, 80);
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

// Shows which way gravity pulls: upside down while it is reversed.
void GravityIcon(cEffectObject& e) {
    if (e.m_Frames <= 1) WhiteWhenUnset(e);
    float x, y;
    ScreenPos(e, x, y);
    const int flip = g_EffectHost.m_GravitySign() == -1 ? 2 : 0;
    DrawSprite(SPR_DOT_92, 0, x - 20, y, 40268, 0, flip, 1.0f, 1.0f, Tint(255, e), 0);
    Life(e, 40);
}

// Drifts with gravity, turned over and tinted brown while it is reversed; once reversed the
// tint stays.
void ScreenStreak(cEffectObject& e) {
    const int sign = g_EffectHost.m_GravitySign();
    e.m_Y += static_cast<float>(2 * sign);
    if (e.m_Frames <= 1) {
        e.m_Alpha = 20;
        WhiteWhenUnset(e);
    }
    e.AddAlpha(e.m_Frames < 31 ? 2 : -4);
    if (sign == 1) {
        e.m_Spin = 0;
    } else if (sign == -1) {
        e.m_Spin = 32768;
        e.m_Color[0] = 70, e.m_Color[1] = 50, e.m_Color[2] = 45;
    }
    float x, y;
    ScreenPos(e, x, y);
    DrawSprite(SPR_DOT_94, 1, x, y, 42367, e.m_Spin, 0, 1.0f, 1.0f, Tint(e.m_Alpha, e), 0);
    Life(e, 90);
}

const stEffectKindStep STEPS[] = {
    {EFF_BLOCK_DEBRIS, BlockDebris},
    {EFF_SMOKE_POP, SmokePop},
    {EFF_SHOCKWAVE_RING, ShockwaveRing<1, 14, 15>},
    {EFF_SMOKE_PUFF, SmokePuff},
    {EFF_FLOAT_UP_ICON, FloatUpIcon},
    {EFF_SHOCKWAVE_RING_2, ShockwaveRing<0, 12, 20>},
    {EFF_SPARKLE_MULTI, SparkleMulti},
    {EFF_AMBIENT_SPRITE, AmbientSprite},
    {EFF_STRETCH_TRAIL, StretchTrail<true>},
    {EFF_STRETCH_TRAIL_2, StretchTrail<false>},
    {EFF_SPARKLE_SHOWER, SparkleShower},
    {EFF_RISING_SPRITE_MOTE, RisingSpriteMote},
    {EFF_WATER_DROP, WaterDrop<false, false>},
    {EFF_WATER_DROP_FLAT, WaterDrop<true, false>},
    {EFF_WATER_DROP_GRAVITY, WaterDrop<false, true>},
    {EFF_SPARKLE_ALT, SparkleAlt},
    {EFF_GRAVITY_ICON, GravityIcon},
    {EFF_SCREEN_STREAK, ScreenStreak},
};

}  // namespace

std::span<const stEffectKindStep> SpriteEffectKinds() { return STEPS; }
