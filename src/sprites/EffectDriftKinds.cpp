// Trails, tinted orbs and glints that drift along their angle.
#include "sprites/EffectKind.h"
#include "sprites/EffectKinds.h"
#include "sprites/EffectScript.h"

using namespace effect;

namespace {

constexpr uint16_t TRAIL_PRIORITY = 39767;
constexpr uint16_t GLINT_PRIORITY = 42367;

// A line cut ever longer from the right end of the trail strip, starting at 200 and fading.
template <int SourceStep, int CullStep, int Width, int Frames>
void TrailLine(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) e.m_Alpha = 200;
    e.m_CullSize[0] = CullStep * f;
    e.m_CullSize[1] = 3;
    Move(e);
    e.AddAlpha(-9);
    DrawImage(stDrawRect(607 - SourceStep * f, 1017, SourceStep * f, 3), At(e, -2 * f, 0, Width * f, 3),
              TRAIL_PRIORITY, A(e), White(e.m_Alpha));
    Life(e, Frames);
}

void TintFrom20(cEffectObject& e) {
    for (int& c : e.m_Color) c = Rand(0, 190) + 20;
}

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
    DrawImage(stDrawRect(884, 0, 68, 30), At(e, -2 * f, 0, 4 * f, 30), TRAIL_PRIORITY, A(e), Tint(e.m_Alpha, e));
    Life(e, 25);
}

void TintedOrb(cEffectObject& e) {
    if (e.m_Frames <= 1) {
        e.m_Alpha = 230;
        TintFrom20(e);
    }
    Move(e);
    e.AddAlpha(-7);
    DrawImage(stDrawRect(952, 0, 29, 29), At(e, -14, -14, 29, 29), TRAIL_PRIORITY, A(e), Tint(e.m_Alpha, e));
    Life(e, 30);
}

// A spinning glint: starting opacity, then a per-frame change that may turn after `turn`.
template <int StartAlpha, int Before, int Turn, int After, int Frames>
void Glint(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) {
        e.m_Spin = Rand(0, 65535);
        e.m_Alpha = StartAlpha;
    }
    Move(e);
    e.AddAlpha(f < Turn ? Before : After);
    DrawImage(stDrawRect(34, 471, 19, 19), At(e, -9, -9, 19, 19), GLINT_PRIORITY, e.m_Spin, White(e.m_Alpha));
    Life(e, Frames);
}

const stEffectKindStep STEPS[] = {
    {EFF_TRAIL_LINE, TrailLine<15, 15, 4, 25>},
    {EFF_TRAIL_LINE_SHORT, TrailLine<5, 15, 2, 15>},
    {EFF_TRAIL_RIBBON, TrailRibbon},
    {EFF_TINTED_ORB, TintedOrb},
    {EFF_TRAIL_LINE_TINY, TrailLine<4, 4, 4, 6>},
    {EFF_SLOW_GLINT, Glint<0, 1, 251, -1, 460>},
    {EFF_GLINT, Glint<233, -10, 1 << 30, -10, 22>},
};

}  // namespace

std::span<const stEffectKindStep> DriftEffectKinds() { return STEPS; }
