// One visual effect: a fixed record of the effect rings, started with a kind and a few values,
// then run once per frame by its kind until it ends itself or is released.
#pragma once

#include <cstdint>

class cEffectObject {
public:
    int32_t m_Kind = 0;  // 0: a free slot
    uint8_t m_Active = 0;
    uint8_t m_Persistent = 0;  // the activation pass never releases it
    int32_t m_Frames = 0;      // frames run; lifetimes count in it
    int32_t m_Age = 0;         // game-time age: halts in time stop, half speed in slow motion
    float m_Angle = 0.0f;
    int32_t m_Spin = 0;
    int32_t m_Alpha = 0;
    int32_t m_AlphaStep = 0;
    int32_t m_Color[3] = {};
    int32_t m_CullSize[2] = {};  // widens the activation window
    float m_Scale = 1.0f;
    float m_Value2 = 0.0f;
    int16_t m_IntValue = 0;
    float m_Value = 0.0f;
    float m_Work[5] = {};
    float m_X = 0.0f, m_Y = 0.0f;
    int32_t m_Life = 0;

    // One frame: count it, then run the kind. A kind without behaviour does nothing more and
    // never ends by itself.
    void UpdateAndDraw();
    // Clamps to 0..255.
    void AddAlpha(int delta);
    // Frees the slot; the other fields keep their values.
    void Kill();
};

constexpr int EFFECT_KIND_COUNT = 150;
// The kinds UpdateAndDraw runs, ascending.
extern const int EFFECT_KINDS[EFFECT_KIND_COUNT];
// True for a kind with a behaviour.
bool IsEffectKind(int kind);
