#include <algorithm>
#include <array>

#include "sprites/EffectKind.h"
#include "sprites/EffectKinds.h"
#include "sprites/EffectScript.h"

namespace {

constexpr eEffectMotion STILL = EFFECT_STILL, MOVE = EFFECT_MOVE, HALF = EFFECT_MOVE_HALF, MOVE_X = EFFECT_MOVE_X;
constexpr eEffectDest AT = EFFECT_DEST_AT, SCREEN = EFFECT_DEST_SCREEN;
constexpr eEffectAlpha CLAMPED = EFFECT_ALPHA_CLAMPED;
constexpr eEffectAngle ZERO = EFFECT_ANGLE_ZERO, A = EFFECT_ANGLE_A, SPIN = EFFECT_ANGLE_SPIN,
                       A_TURNED = EFFECT_ANGLE_A_TURNED, FIXED = EFFECT_ANGLE_FIXED;

// Ascending by kind. Each row names only what differs from the defaults of stEffectRow.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
const stEffectRow ROWS[] = {
    {.m_Kind = EFF_FLASH_SQUARE, .m_Source = {864, 128, 160, 160}, .m_Rect = {{0, 14}}, .m_Alpha = {100},
     .m_DrawAngle = ZERO, .m_Life = 15},
    {.m_Kind = EFF_SPARK, .m_Motion = MOVE, .m_Source = {134, 43, 24, 24}, .m_Rect = {{24}}, .m_Alpha = {220, -9},
     .m_DrawAngle = ZERO, .m_Life = 24},
    {.m_Kind = EFF_POP_ANIM, .m_Source = {257, 288, 128, 128}, .m_SourceEvery = 4, .m_SourceStep = 128,
     .m_Dest = AT, .m_Rect = {{-64}, {-64}, {128}, {128}}, .m_Alpha = {255}, .m_DrawAngle = ZERO, .m_Life = 24},
    {.m_Kind = EFF_SPARK_CURVE, .m_AngleStep = 1100, .m_Motion = MOVE, .m_Source = {110, 0, 43, 43}, .m_Dest = AT,
     .m_Rect = {{-21}, {-21}, {43}, {43}}, .m_Alpha = {255}, .m_DrawAngle = A, .m_Life = 26},
    {.m_Kind = EFF_RING_FLASH, .m_AngleStep = 600, .m_Source = {0, 110, 128, 128}, .m_Rect = {{10, 20}},
     .m_Alpha = {255, -20}, .m_DrawAngle = A, .m_Life = 10},
    {.m_Kind = EFF_STREAK_WIDE, .m_Motion = MOVE, .m_Source = {196, 0, 188, 20}, .m_Dest = AT,
     .m_Rect = {{-94}, {-10}, {188}, {20}}, .m_Alpha = {210, -2}, .m_DrawAngle = A, .m_Life = 86},
    {.m_Kind = EFF_SPARK_GROW, .m_Motion = MOVE, .m_Source = {110, 43, 24, 24}, .m_Rect = {{24, 2}},
     .m_Alpha = {220, -7}, .m_DrawAngle = A, .m_Life = 20},
    {.m_Kind = EFF_SPARK_SMALL, .m_Motion = MOVE, .m_Source = {134, 43, 24, 24}, .m_Rect = {{12, 2}},
     .m_Alpha = {230, -5}, .m_DrawAngle = A, .m_Life = 20},
    {.m_Kind = EFF_SPARK_SPIN, .m_SpinStep = 1900, .m_Motion = MOVE, .m_Source = {158, 43, 24, 24}, .m_Dest = AT,
     .m_Rect = {{-1, 0, -1}, {-1, 0, -1}, {3, 1}, {3, 1}}, .m_Alpha = {220, -10}, .m_DrawAngle = SPIN, .m_Life = 18},
    {.m_Kind = EFF_RING_WIDEN, .m_Source = {0, 110, 128, 128}, .m_Dest = AT,
     .m_Rect = {{-6, -5}, {-6, -1}, {12, 10}, {12, 1}}, .m_AlphaRule = CLAMPED, .m_Alpha = {253, -12},
     .m_DrawAngle = A, .m_Priority = 40267, .m_Life = 10},
    {.m_Kind = EFF_SPARK_ANIM, .m_SpinStep = 1200, .m_Motion = MOVE, .m_Source = {196, 20, 36, 36},
     .m_SourceEvery = 9, .m_SourceStep = 36, .m_Dest = AT, .m_Rect = {{-18, 0, -1}, {-18, 0, -1}, {36, 1}, {36, 1}},
     .m_Alpha = {230, -5}, .m_DrawAngle = SPIN, .m_Life = 45},
    {.m_Kind = EFF_SPARK_SHRINK, .m_TintLow = 100, .m_TintHigh = 250, .m_Motion = MOVE, .m_Source = {591, 400, 40, 40},
     .m_Dest = AT, .m_Rect = {{-2, -0.5f}, {-2, -0.5f}, {16, -1}, {16, -1}}, .m_Alpha = {180, -9},
     .m_Colour = EFFECT_TINT, .m_DrawAngle = A, .m_Life = 15},
    {.m_Kind = EFF_STAR, .m_SpinStep = 1100, .m_Motion = MOVE, .m_Source = {110, 0, 43, 43}, .m_Dest = AT,
     .m_Rect = {{-21}, {-21}, {30}, {30}}, .m_Alpha = {255, -12}, .m_Colour = EFFECT_FIXED, .m_Rgb = {215, 215, 255},
     .m_DrawAngle = SPIN, .m_Life = 20},
    {.m_Kind = EFF_DUST_PUFF_HALF, .m_Source = {260, 186, 64, 32}, .m_SourceEvery = 5, .m_SourceStep = 64,
     .m_Dest = AT, .m_Rect = {{-4}, {0}, {64}, {32}}, .m_Alpha = {250, -10}, .m_DrawAngle = A_TURNED, .m_Life = 19},
    {.m_Kind = EFF_RING_EXPAND, .m_Source = {128, 130, 132, 132}, .m_Rect = {{6, 10}}, .m_AlphaRule = CLAMPED,
     .m_Alpha = {230, -10}, .m_DrawAngle = ZERO, .m_Life = 16},
    {.m_Kind = EFF_TWINKLE, .m_SpinStep = 1300, .m_Motion = HALF, .m_Source = {0, 238, 16, 15}, .m_SourceEvery = 5,
     .m_SourceStep = 16, .m_Dest = AT, .m_Rect = {{-8}, {-7}, {16}, {15}}, .m_AlphaRule = CLAMPED,
     .m_Alpha = {230, -8}, .m_DrawAngle = SPIN, .m_Life = 24},
    {.m_Kind = EFF_SPIN_RING_SMALL, .m_AngleStep = 600, .m_Source = {0, 110, 128, 128}, .m_Rect = {{10, 4}},
     .m_Alpha = {255, -11}, .m_DrawAngle = A, .m_Life = 20},
    {.m_Kind = EFF_FLASH_BAR, .m_Source = {79, 392, 97, 13}, .m_Dest = AT, .m_Rect = {{-50}, {-12}, {97}, {13}},
     .m_Alpha = {240, -23}, .m_DrawAngle = A, .m_Life = 10},
    {.m_Kind = EFF_STRETCH_BAR, .m_Motion = MOVE, .m_Source = {79, 405, 121, 28}, .m_Dest = AT,
     .m_Rect = {{-60}, {-14}, {60, 4}, {14}}, .m_Alpha = {150, -4}, .m_DrawAngle = A, .m_Life = 36},
    {.m_Kind = EFF_RING_PULSE, .m_AngleStep = -800, .m_Source = {390, 93, 92, 92}, .m_Rect = {{10, 6}},
     .m_Alpha = {0, 15}, .m_Knee = 10, .m_AlphaAfter = {300, -15}, .m_DrawAngle = A, .m_Life = 20},
    {.m_Kind = EFF_BURST_RING, .m_Motion = MOVE, .m_Source = {597, 61, 130, 130}, .m_Rect = {{20, 18}},
     .m_Alpha = {240, -14}, .m_DrawAngle = A, .m_Life = 15},
    {.m_Kind = EFF_BURST_COLUMN, .m_Motion = MOVE_X, .m_Source = {597, 61, 130, 65}, .m_Dest = AT,
     .m_Rect = {{-10, -4}, {-10, -23}, {20, 8}, {20, 23}}, .m_Alpha = {240, -14}, .m_DrawAngle = A, .m_Life = 15},
    {.m_Kind = EFF_SPIN_STAR, .m_SpinStep = 2000, .m_Motion = MOVE, .m_Source = {728, 60, 62, 62},
     .m_Rect = {{30, 2}}, .m_Alpha = {250, -8}, .m_DrawAngle = SPIN, .m_Life = 30},
    {.m_Kind = EFF_SPARK_CONVERGE, .m_Motion = MOVE, .m_Source = {134, 43, 24, 24}, .m_Dest = AT,
     .m_Rect = {{-15, 0, 1}, {-15, 0, 1}, {30, -1}, {30, -1}}, .m_Alpha = {50, 10}, .m_DrawAngle = A, .m_Life = 30},
    {.m_Kind = EFF_SPARK_CONVERGE_2, .m_Motion = MOVE, .m_Source = {134, 43, 24, 24}, .m_Dest = AT,
     .m_Rect = {{-15, 0, 1}, {-15, 0, 1}, {30, -1}, {30, -1}}, .m_Alpha = {50, 10}, .m_DrawAngle = A, .m_Life = 30},
    {.m_Kind = EFF_GLOW_LARGE, .m_Source = {550, 191, 100, 100}, .m_Dest = AT, .m_Rect = {{-125}, {-120}, {250}, {250}},
     .m_Alpha = {0, 4}, .m_Knee = 50, .m_AlphaAfter = {400, -4}, .m_DrawAngle = ZERO, .m_Life = 100},
    {.m_Kind = EFF_SPIN_SPARK_ANIM, .m_SpinStep = 1300, .m_Motion = MOVE, .m_Source = {1003, 185, 30, 30},
     .m_SourceEvery = 5, .m_SourceStep = 30, .m_Dest = AT, .m_Rect = {{-15}, {-15}, {30}, {30}},
     .m_AlphaRule = CLAMPED, .m_Alpha = {230, -8}, .m_DrawAngle = SPIN, .m_Life = 14},
    {.m_Kind = EFF_SPIN_SPARK_TINTED, .m_TintLow = 150, .m_TintHigh = 255, .m_SpinStep = 1100, .m_Motion = MOVE,
     .m_Source = {632, 405, 48, 48}, .m_Dest = AT, .m_Rect = {{-12}, {-12}, {24}, {24}}, .m_Alpha = {245, -15},
     .m_Colour = EFFECT_TINT, .m_DrawAngle = SPIN, .m_Life = 14},
    {.m_Kind = EFF_HALO_SPIN, .m_SpinStep = -700, .m_Motion = MOVE, .m_Source = {550, 317, 50, 50},
     .m_Rect = {{50, 2}}, .m_Alpha = {245, -4}, .m_DrawAngle = SPIN, .m_Life = 60},
    {.m_Kind = EFF_PILLAR_GROW, .m_Source = {932, 408, 91, 210}, .m_Dest = AT,
     .m_Rect = {{-10, -2}, {-10, -4}, {9, 4}, {21, 8}}, .m_Alpha = {240, -14}, .m_DrawAngle = A, .m_Life = 15},
    {.m_Kind = EFF_PLATE_UP, .m_Motion = MOVE, .m_Speed = 4, .m_Source = {293, 262, 127, 91}, .m_Dest = AT,
     .m_Rect = {{-63}, {-45}, {127}, {91}}, .m_Alpha = {0, 10}, .m_Knee = 15, .m_AlphaAfter = {300, -10},
     .m_DrawAngle = FIXED, .m_FixedAngle = 16384, .m_Life = 30},
    {.m_Kind = EFF_SCREEN_FLASH, .m_Motion = MOVE, .m_Source = {928, 0, 12, 12}, .m_Dest = SCREEN,
     .m_Rect = {{0}, {0}, {1930}, {980}}, .m_AlphaRule = CLAMPED, .m_Alpha = {0, 30}, .m_Knee = 2,
     .m_AlphaAfter = {76, -8}, .m_DrawAngle = ZERO, .m_Priority = 33267, .m_Life = 30},
};
#pragma GCC diagnostic pop

void RunRow(cEffectObject& e) {
    const stEffectRow* row = FindEffectRow(e.m_Kind);
    if (!row) return;
    const int f = e.m_Frames;
    if (f <= 1 && row->m_TintLow >= 0) effect::RandomColour(e, row->m_TintLow, row->m_TintHigh);
    e.m_Angle += static_cast<float>(row->m_AngleStep);
    e.m_Spin += row->m_SpinStep;
    switch (row->m_Motion) {
        case EFFECT_STILL: break;
        case EFFECT_MOVE: effect::Move(e, row->m_Speed != 0.0f ? row->m_Speed : e.m_Value); break;
        case EFFECT_MOVE_HALF: effect::Move(e, e.m_Value * 0.5f); break;
        case EFFECT_MOVE_X: e.m_X += effect::Cos(effect::A(e)) * e.m_Value; break;
    }
    int s[4];
    EffectRowSource(*row, f, s);
    const stDrawRect source(s[0], s[1], s[2], s[3]);
    stDrawRect dest(row->m_Rect[0].At(f), row->m_Rect[1].At(f), row->m_Rect[2].At(f), row->m_Rect[3].At(f));
    if (row->m_Dest == EFFECT_DEST_CENTRED) dest = effect::Centred(e, static_cast<int>(dest.x));
    if (row->m_Dest == EFFECT_DEST_AT) dest = effect::At(e, dest.x, dest.y, dest.w, dest.h);
    const stEffectTerm& term = row->m_Knee > 0 && f > row->m_Knee ? row->m_AlphaAfter : row->m_Alpha;
    int alpha = static_cast<int>(term.At(f));
    if (row->m_AlphaRule == EFFECT_ALPHA_CLAMPED) alpha = e.m_Alpha = std::max(0, alpha);
    stColor colour = effect::White(alpha);
    if (row->m_Colour == EFFECT_FIXED) colour = stColor(alpha, row->m_Rgb[0], row->m_Rgb[1], row->m_Rgb[2]);
    if (row->m_Colour == EFFECT_TINT) colour = effect::Tint(alpha, e);
    int angle = 0;
    switch (row->m_DrawAngle) {
        case EFFECT_ANGLE_ZERO: break;
        case EFFECT_ANGLE_A: angle = effect::A(e); break;
        case EFFECT_ANGLE_SPIN: angle = e.m_Spin; break;
        case EFFECT_ANGLE_A_TURNED: angle = effect::A(e) + 32768; break;
        case EFFECT_ANGLE_FIXED: angle = row->m_FixedAngle; break;
    }
    effect::DrawImage(source, dest, row->m_Priority, angle, colour);
    effect::Life(e, row->m_Life);
}

struct stRowSteps {
    std::array<stEffectKindStep, std::size(ROWS)> steps{};
    stRowSteps() {
        for (size_t i = 0; i < std::size(ROWS); ++i) steps[i] = {ROWS[i].m_Kind, RunRow};
    }
};

}  // namespace

std::span<const stEffectRow> EffectRows() { return ROWS; }

const stEffectRow* FindEffectRow(int kind) {
    const auto it =
        std::lower_bound(std::begin(ROWS), std::end(ROWS), kind, [](const stEffectRow& r, int k) { return r.m_Kind < k; });
    return it != std::end(ROWS) && it->m_Kind == kind ? &*it : nullptr;
}

void EffectRowSource(const stEffectRow& row, int f, int out[4]) {
    out[0] = row.m_Source[0] + (row.m_SourceEvery > 0 ? (f / row.m_SourceEvery) * row.m_SourceStep : 0);
    out[1] = row.m_Source[1];
    out[2] = row.m_Source[2];
    out[3] = row.m_Source[3];
}

std::span<const stEffectKindStep> TableEffectKinds() {
    static const stRowSteps steps;
    return steps.steps;
}
