/*
 * Holds the data-driven effect kinds: ROWS draw a source rectangle of a shared image, SPRITE_ROWS
 * draw frames of a sprite set. Each frame, RunRow and RunSpriteRow look up the row for an effect's
 * kind and apply it: first-frame setup, motion, angle and scale steps, alpha, the draw, then the
 * life check. cRowIndex answers lookups from a direct table for kinds below 512 and a binary
 * search above, which relies on both tables staying sorted by kind. TableEffectKinds pairs every
 * row's kind with its interpreter so the tables register like hand-written kinds.
 */
#include <algorithm>
#include <array>

#include "sprites/EffectHost.h"
#include "sprites/EffectKind.h"
#include "sprites/EffectKinds.h"
#include "sprites/EffectScript.h"
#include "sprites/SpriteSetId.h"

namespace {

constexpr eEffectMotion MOVE = EFFECT_MOVE, HALF = EFFECT_MOVE_HALF, MOVE_X = EFFECT_MOVE_X;
constexpr eEffectDest AT = EFFECT_DEST_AT, SCREEN = EFFECT_DEST_SCREEN;
constexpr eEffectAlpha CLAMPED = EFFECT_ALPHA_CLAMPED;
// These aliases keep the rows readable; A names an angle rule here and hides effect::A inside this
// namespace, so the code below calls effect::A by its full name.
constexpr eEffectAngle ZERO = EFFECT_ANGLE_ZERO, A = EFFECT_ANGLE_A, SPIN = EFFECT_ANGLE_SPIN,
                       A_TURNED = EFFECT_ANGLE_A_TURNED, A_QUARTER = EFFECT_ANGLE_A_QUARTER,
                       FIXED_ANGLE = EFFECT_ANGLE_FIXED;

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
     .m_DrawAngle = FIXED_ANGLE, .m_FixedAngle = 16384, .m_Life = 30},
    {.m_Kind = EFF_SCREEN_FLASH, .m_Motion = MOVE, .m_Source = {928, 0, 12, 12}, .m_Dest = SCREEN,
     .m_Rect = {{0}, {0}, {1930}, {980}}, .m_AlphaRule = CLAMPED, .m_Alpha = {0, 30}, .m_Knee = 2,
     .m_AlphaAfter = {76, -8}, .m_DrawAngle = ZERO, .m_Priority = 33267, .m_Life = 30},
};

// Aliases for the sprite rows' starting scale and fade rules; FIXED here is a scale rule, distinct
// from the angle rule FIXED_ANGLE.
constexpr eEffectStartScale FIXED = EFFECT_SCALE_FIXED, RANDOM = EFFECT_SCALE_RANDOM, VARIANT = EFFECT_SCALE_VARIANT;
constexpr eEffectFade SPAWN = EFFECT_FADE_SPAWN, SPAWN_LIFE = EFFECT_FADE_SPAWN_LIFE;

// Ascending by kind; the dot-art particles. Colour defaults to grey, angle to a, priority P0.
const stEffectSpriteRow SPRITE_ROWS[] = {
    {.m_Kind = EFF_SMOKE_SPIN, .m_Set = SPR_DOT_75_B7, .m_Frame = 2, .m_SpinStep = -3000, .m_Dy = -10,
     .m_DrawAngle = SPIN, .m_UnitScale = true, .m_DrawAlpha = 120, .m_Life = 30},  // persistent: the spawn marks it
    {.m_Kind = EFF_DEBRIS_ANIM, .m_Set = SPR_DOT_72, .m_StartScale = RANDOM, .m_ScaleBase = 0.3f, .m_ScaleRandom = 0.6f,
     .m_Motion = MOVE, .m_FrameEvery = 7, .m_DrawAngle = A_QUARTER, .m_DrawAlpha = 255, .m_Life = 27},
    {.m_Kind = EFF_DUST_FLAT, .m_Set = SPR_DOT_75_B7, .m_Frame = 1, .m_StartAlpha = 120, .m_ScaleStep = 0.05,
     .m_AlphaStep = -7, .m_DrawAngle = ZERO, .m_ScaleY = 0.4f, .m_Life = 20},
    {.m_Kind = EFF_DUST_RING, .m_Set = SPR_DOT_79, .m_Frame = 0, .m_StartAlpha = 240, .m_StartScale = FIXED,
     .m_ScaleBase = 0.3f, .m_Motion = MOVE, .m_ScaleStep = 0.03, .m_AlphaStep = -10, .m_DrawAngle = ZERO, .m_Life = 30},
    {.m_Kind = EFF_SMOKE_GROW, .m_Set = SPR_DOT_77, .m_Frame = 0, .m_StartAlpha = 140, .m_StartScale = FIXED,
     .m_ScaleBase = 0.1f, .m_StartGrey = true, .m_ScaleStep = 0.08, .m_ScaleFloor = true, .m_AlphaStep = -8,
     .m_Colour = EFFECT_TINT, .m_Life = 15},
    {.m_Kind = EFF_SMOKE_BURST, .m_Set = SPR_DOT_77_B6, .m_Frame = 4, .m_StartAlpha = 240, .m_StartScale = FIXED,
     .m_ScaleBase = 0.1f, .m_StartGrey = true, .m_ScaleStep = 0.1, .m_ScaleMax = 1.5f, .m_AlphaStep = -20,
     .m_AlphaFrom = 10, .m_Colour = EFFECT_TINT, .m_Life = 20},
    {.m_Kind = EFF_ANIM_SPORE, .m_Set = SPR_DOT_82, .m_StartFrame = 0, .m_StartAlpha = 120, .m_StartAlphaHigh = 240,
     .m_StartScale = RANDOM, .m_ScaleBase = 0.3f, .m_ScaleRandom = 0.7f, .m_Motion = MOVE, .m_AlphaStep = -7,
     .m_FrameEvery = 10, .m_Rgb = {74, 74, 24}, .m_Life = 40},
    {.m_Kind = EFF_LIGHTNING, .m_Set = SPR_THUNDER, .m_StartFrame = 1, .m_StartAlpha = 200, .m_StartScale = FIXED,
     .m_ScaleBase = 1.0f, .m_Motion = MOVE, .m_FrameEvery = 4, .m_FrameAfter = 2, .m_Rgb = {104, 104, 168},
     .m_Life = 16},
    {.m_Kind = EFF_SPLASH_ANIM, .m_Set = SPR_DOT_85, .m_StartFrame = 0, .m_StartAlpha = 255, .m_StartScale = VARIANT,
     .m_Motion = MOVE, .m_FrameEvery = 4, .m_FrameAfter = 2, .m_Life = 16},
    {.m_Kind = EFF_SPLASH_ANIM_SLOW, .m_Set = SPR_DOT_85, .m_StartFrame = 0, .m_StartAlpha = 120, .m_Motion = MOVE,
     .m_FrameEvery = 6, .m_FrameAfter = 2, .m_Life = 24},
    {.m_Kind = EFF_DUST_TALL, .m_Set = SPR_DOT_75_B7, .m_Frame = 1, .m_StartAlpha = 120, .m_StartScale = FIXED,
     .m_ScaleBase = 0.6f, .m_ScaleStep = 0.05, .m_AlphaStep = -7, .m_DrawAngle = ZERO, .m_ScaleX = 0.4f, .m_Life = 15},
    {.m_Kind = EFF_SPRITE_FADE_A, .m_Set = SPR_DOT_83, .m_Motion = MOVE, .m_ScaleByValue2 = true, .m_Fade = SPAWN,
     .m_AlphaStep = -5, .m_AlphaFrom = 21, .m_DrawAngle = A_QUARTER, .m_End = EFFECT_END_L, .m_Life = 40},
    {.m_Kind = EFF_SPRITE_FADE_B, .m_Set = SPR_DOT_77, .m_Motion = MOVE, .m_ScaleByValue2 = true, .m_Fade = SPAWN_LIFE,
     .m_AlphaStep = -5, .m_AlphaFrom = 21, .m_AlphaLate = -10, .m_End = EFFECT_END_L, .m_Life = 40},
    {.m_Kind = EFF_PLAYER_SPRITE_FADE, .m_Set = SPR_DOT_77, .m_Motion = MOVE, .m_ScaleByValue2 = true,
     .m_Fade = SPAWN_LIFE, .m_AlphaStep = -10, .m_AlphaFrom = 21, .m_AlphaLate = -10, .m_AtHeroine = true,
     .m_DrawAngle = A_QUARTER, .m_End = EFFECT_END_L, .m_Life = 40},
    {.m_Kind = EFF_SPRITE_FADE_C, .m_Set = SPR_DOT_86, .m_Motion = MOVE, .m_ScaleByValue2 = true, .m_Fade = SPAWN,
     .m_AlphaStep = -5, .m_AlphaFrom = 21, .m_Rgb = {128, 128, 128}, .m_End = EFFECT_END_L, .m_Life = 40},
    {.m_Kind = EFF_LOOP_ANIM, .m_Set = SPR_DOT_87, .m_StartFrame = 1, .m_StartAlpha = 200, .m_StartScale = FIXED,
     .m_ScaleBase = 1.0f, .m_Motion = MOVE, .m_FrameEvery = 8, .m_FrameAfter = 2, .m_FrameWrap = 3, .m_Life = 16},
    {.m_Kind = EFF_SHOCKWAVE_TALL, .m_Set = SPR_SHOCKWAVE, .m_Frame = 1, .m_StartAlpha = 240, .m_StartScale = FIXED,
     .m_ScaleBase = 0.2f, .m_Motion = MOVE, .m_ScaleStep = 0.12, .m_DrawAngle = ZERO, .m_ScaleY = 2.0f,
     .m_Rgb = {64, 50, 30}, .m_Life = 11},
    {.m_Kind = EFF_SCREEN_SPRITE, .m_Set = SPR_SYSTEM_COMMON, .m_Motion = MOVE, .m_ScaleByValue2 = true,
     .m_Fade = SPAWN_LIFE, .m_AlphaStep = -5, .m_AlphaFrom = 21, .m_AlphaLate = -10, .m_OnScreen = true,
     .m_Rgb = {200, 200, 200}, .m_Priority = 33267, .m_End = EFFECT_END_L, .m_Life = 40},
    {.m_Kind = EFF_SCREEN_SPRITE_2, .m_Set = SPR_DOT_91, .m_StartPersistent = true, .m_Motion = MOVE,
     .m_ScaleByValue2 = true, .m_Fade = SPAWN_LIFE, .m_AlphaStep = -5, .m_AlphaFrom = 21, .m_AlphaLate = -10,
     .m_OnScreen = true, .m_DrawAngle = ZERO, .m_Priority = 33267, .m_End = EFFECT_END_L, .m_Life = 40},
};
#pragma GCC diagnostic pop

// Picks the drawing angle: A uses the effect's angle, TURNED adds 32768 to it and QUARTER 16384,
// SPIN uses m_Spin, FIXED the row's value; ZERO and anything unlisted give 0. RunSpriteRow passes
// no fixed value, so FIXED gives 0 there.
int DrawAngle(eEffectAngle rule, const cEffectObject& e, int fixed = 0) {
    switch (rule) {
        case EFFECT_ANGLE_ZERO: break;
        case EFFECT_ANGLE_A: return effect::A(e);
        case EFFECT_ANGLE_SPIN: return e.m_Spin;
        case EFFECT_ANGLE_A_TURNED: return effect::A(e) + 32768;
        case EFFECT_ANGLE_A_QUARTER: return effect::A(e) + 16384;
        case EFFECT_ANGLE_FIXED: return fixed;
    }
    return 0;
}

// A speed other than 0 moves by it instead of m_Value.
void Motion(eEffectMotion motion, cEffectObject& e, float speed = 0.0f) {
    // MOVE with a row speed ignores m_Value, so EFF_PLATE_UP moves 4 a frame whatever it was
    // spawned with; MOVE_X shifts only X by cos(angle) times m_Value; STILL leaves the position
    // alone.
    switch (motion) {
        case EFFECT_STILL: break;
        case EFFECT_MOVE: effect::Move(e, speed != 0.0f ? speed : e.m_Value); break;
        case EFFECT_MOVE_HALF: effect::Move(e, e.m_Value * 0.5f); break;
        case EFFECT_MOVE_X: e.m_X += effect::Cos(effect::A(e)) * e.m_Value; break;
    }
}

// Applies one ROWS entry for one frame; a kind with no row returns at once, with no draw and no
// Life call.
void RunRow(cEffectObject& e) {
    const stEffectRow* row = FindEffectRow(e.m_Kind);
    if (!row) return;
    const int f = e.m_Frames;
    // Only rows with a non-negative m_TintLow pick a random colour, on frames 0 and 1, for TINT
    // colouring to read later.
    if (f <= 1 && row->m_TintLow >= 0) effect::RandomColour(e, row->m_TintLow, row->m_TintHigh);
    // Angle and spin step before the move, so this frame's motion and drawing already use the
    // advanced values.
    e.m_Angle += static_cast<float>(row->m_AngleStep);
    e.m_Spin += row->m_SpinStep;
    Motion(row->m_Motion, e, row->m_Speed);
    int s[4];
    // The source rectangle may step sideways through an image strip as frames pass; see
    // EffectRowSource.
    EffectRowSource(*row, f, s);
    const stDrawRect source(s[0], s[1], s[2], s[3]);
    stDrawRect dest(row->m_Rect[0].At(f), row->m_Rect[1].At(f), row->m_Rect[2].At(f), row->m_Rect[3].At(f));
    // For centred rows only the first rect term counts, as the size given to Centred; AT rows
    // offset all four terms from the effect's position, and other dest rules draw the terms as
    // they are.
    if (row->m_Dest == EFFECT_DEST_CENTRED) dest = effect::Centred(e, static_cast<int>(dest.x));
    if (row->m_Dest == EFFECT_DEST_AT) dest = effect::At(e, dest.x, dest.y, dest.w, dest.h);
    // Rows with a knee switch alpha terms after that frame: EFF_GLOW_LARGE uses m_Alpha up to
    // frame 50 and m_AlphaAfter from frame 51; a knee of 0 never switches.
    const stEffectTerm& term = row->m_Knee > 0 && f > row->m_Knee ? row->m_AlphaAfter : row->m_Alpha;
    int alpha = static_cast<int>(term.At(f));
    // Only CLAMPED rows floor alpha at 0 and store it in m_Alpha; other rows draw with the
    // computed value and leave m_Alpha as it was.
    if (row->m_AlphaRule == EFFECT_ALPHA_CLAMPED) alpha = e.m_Alpha = std::max(0, alpha);
    // White is the default; FIXED uses the row's RGB and TINT the effect's own colour.
    stColor colour = effect::White(alpha);
    if (row->m_Colour == EFFECT_FIXED) colour = stColor(alpha, row->m_Rgb[0], row->m_Rgb[1], row->m_Rgb[2]);
    if (row->m_Colour == EFFECT_TINT) colour = effect::Tint(alpha, e);
    const int angle = DrawAngle(row->m_DrawAngle, e, row->m_FixedAngle);
    effect::DrawImage(source, dest, row->m_Priority, angle, colour);
    // The life check comes last, after this frame's draw has been issued.
    effect::Life(e, row->m_Life);
}

// The row of a kind, looked up once per effect and frame: a table by kind number, since a
// search over the large rows touched several of them for each of thousands of effects.
// Kinds past the table are searched for.
template <typename Row, size_t N>
class cRowIndex {
public:
    // Fills the direct table from rows whose kind is 0 to 511; if two rows shared a kind, the
    // later would win here while the search in Find returns the first.
    explicit cRowIndex(const Row (&rows)[N]) : m_Rows(rows) {
        m_ByKind.fill(nullptr);
        for (const Row& r : rows)
            if (r.m_Kind >= 0 && r.m_Kind < LIMIT) m_ByKind[static_cast<size_t>(r.m_Kind)] = &r;
    }
    // Kinds 0 to 511 are a single array read that gives null when no row has that kind; any other
    // kind, negative included, goes to lower_bound, which needs m_Rows sorted ascending by kind.
    const Row* Find(int kind) const {
        if (kind >= 0 && kind < LIMIT) return m_ByKind[static_cast<size_t>(kind)];
        const auto it = std::lower_bound(std::begin(m_Rows), std::end(m_Rows), kind,
                                         [](const Row& r, int k) { return r.m_Kind < k; });
        return it != std::end(m_Rows) && it->m_Kind == kind ? &*it : nullptr;
    }

private:
    // 512 pointers per table; a kind at or above it costs a binary search instead.
    static constexpr int LIMIT = 512;
    // A reference to the table, so the table must outlive the index; both tables here are
    // file-level arrays.
    const Row (&m_Rows)[N];
    std::array<const Row*, LIMIT> m_ByKind;
};

// The index is built on the first call and reused; function-local static initialisation is
// thread-safe from C++11 on.
const stEffectSpriteRow* FindSpriteRow(int kind) {
    static const cRowIndex index(SPRITE_ROWS);
    return index.Find(kind);
}

// First-frame setup for a sprite row; fields that are negative, false or KEEP leave whatever the
// spawn set.
void StartSpriteRow(const stEffectSpriteRow& row, cEffectObject& e) {
    if (row.m_StartGrey) e.m_Color[0] = e.m_Color[1] = e.m_Color[2] = 64;
    // With m_StartAlphaHigh set, the start alpha is drawn from Rand over the two bounds, 120 and
    // 240 for EFF_ANIM_SPORE.
    if (row.m_StartAlpha >= 0)
        e.m_Alpha = row.m_StartAlphaHigh >= 0 ? effect::Rand(row.m_StartAlpha, row.m_StartAlphaHigh) : row.m_StartAlpha;
    // RANDOM adds Unit() times m_ScaleRandom to m_ScaleBase, 0.3 plus Unit() times 0.6 for
    // EFF_DEBRIS_ANIM; VARIANT takes m_Work[2], treating 0 as 1.
    switch (row.m_StartScale) {
        case EFFECT_SCALE_KEEP: break;
        case EFFECT_SCALE_FIXED: e.m_Scale = row.m_ScaleBase; break;
        case EFFECT_SCALE_RANDOM: e.m_Scale = effect::Unit() * row.m_ScaleRandom + row.m_ScaleBase; break;
        case EFFECT_SCALE_VARIANT: e.m_Scale = e.m_Work[2] != 0.0f ? e.m_Work[2] : 1.0f; break;
    }
    // The start frame goes into m_IntValue, which the frame stepping in RunSpriteRow then
    // advances.
    if (row.m_StartFrame >= 0) e.m_IntValue = static_cast<int16_t>(row.m_StartFrame);
    if (row.m_StartPersistent) e.m_Persistent = 1;
}

// Applies one SPRITE_ROWS entry for one frame; an unknown kind returns with no draw and no Life
// call. Setup runs whenever m_Frames is 0 or 1, before that frame's per-frame steps.
void RunSpriteRow(cEffectObject& e) {
    const stEffectSpriteRow* row = FindSpriteRow(e.m_Kind);
    if (!row) return;
    const int f = e.m_Frames;
    if (f <= 1) StartSpriteRow(*row, e);
    // Sprite rows move by m_Value; they have no speed override.
    Motion(row->m_Motion, e);
    e.m_Spin += row->m_SpinStep;
    // Value2 growth and the row's scale step both add each frame; the step is summed in double,
    // capped by a positive m_ScaleMax and floored at 0 with m_ScaleFloor, so EFF_SMOKE_BURST grows
    // 0.1 a frame from 0.1 and stays at 1.5.
    if (row->m_ScaleByValue2) e.m_Scale += e.m_Value2;
    if (row->m_ScaleStep != 0.0) {
        e.m_Scale = static_cast<float>(static_cast<double>(e.m_Scale) + row->m_ScaleStep);
        if (row->m_ScaleMax > 0.0f) e.m_Scale = std::min(e.m_Scale, row->m_ScaleMax);
        if (row->m_ScaleFloor) e.m_Scale = std::max(e.m_Scale, 0.0f);
    }
    // OWN fades by the row step from m_AlphaFrom on; SPAWN prefers an alpha step given at spawn
    // and otherwise uses the row step from m_AlphaFrom; SPAWN_LIFE hands both steps and the start
    // frame to FadeBySpawn.
    switch (row->m_Fade) {
        case EFFECT_FADE_OWN:
            if (f >= row->m_AlphaFrom) e.AddAlpha(row->m_AlphaStep);
            break;
        case EFFECT_FADE_SPAWN:
            if (e.m_AlphaStep != 0) {
                e.AddAlpha(e.m_AlphaStep);
            } else if (f >= row->m_AlphaFrom) {
                e.AddAlpha(row->m_AlphaStep);
            }
            break;
        case EFFECT_FADE_SPAWN_LIFE: effect::FadeBySpawn(e, row->m_AlphaStep, row->m_AlphaFrom, row->m_AlphaLate); break;
    }
    // The animation frame advances on multiples of m_FrameEvery after m_FrameAfter: EFF_LIGHTNING
    // starts at 1, shows 2 at f=4 and 3 at f=8; EFF_LOOP_ANIM's m_FrameWrap of 3 sends a 4 back to
    // 0.
    if (row->m_FrameEvery > 0 && f > row->m_FrameAfter && f % row->m_FrameEvery == 0) {
        ++e.m_IntValue;
        if (row->m_FrameWrap >= 0 && e.m_IntValue > row->m_FrameWrap) e.m_IntValue = 0;
    }
    float x, y;
    // AtHeroine ignores the effect's position and draws at the heroine's previous position minus
    // the camera; OnScreen rows already hold screen coordinates; the rest convert through
    // ScreenPos.
    if (row->m_AtHeroine) {
        stEffectHeroine heroine;
        g_EffectHost.m_Heroine(heroine);
        float cx = 0.0f, cy = 0.0f;
        g_EffectHost.m_Camera(cx, cy);
        x = heroine.m_PrevX - cx;
        y = heroine.m_PrevY - cy;
    } else if (row->m_OnScreen) {
        x = e.m_X;
        y = e.m_Y;
    } else {
        effect::ScreenPos(e, x, y);
    }
    // A non-negative m_DrawAlpha overrides the fading alpha, as EFF_DEBRIS_ANIM's 255 does;
    // non-TINT rows colour by m_Rgb.
    const int alpha = row->m_DrawAlpha >= 0 ? row->m_DrawAlpha : e.m_Alpha;
    const stColor colour = row->m_Colour == EFFECT_TINT ? effect::Tint(alpha, e)
                                                        : stColor(alpha, row->m_Rgb[0], row->m_Rgb[1], row->m_Rgb[2]);
    // UnitScale rows draw at scale 1 whatever m_Scale is; others multiply the per-axis factor by
    // it, so EFF_DUST_FLAT's m_ScaleY of 0.4 gives sy of 0.4 times m_Scale.
    const float sx = row->m_UnitScale ? 1.0f : row->m_ScaleX * e.m_Scale;
    const float sy = row->m_UnitScale ? 1.0f : row->m_ScaleY * e.m_Scale;
    // A non-negative m_Frame fixes the frame; otherwise the animated m_IntValue is drawn, shifted
    // vertically by m_Dy.
    effect::DrawSprite(row->m_Set, row->m_Frame >= 0 ? row->m_Frame : e.m_IntValue, x, y + row->m_Dy,
                       row->m_Priority, DrawAngle(row->m_DrawAngle, e), 0, sx, sy, colour, 1);
    // EFFECT_END_L rows end through LifeL and the rest through Life, both with the row's life.
    if (row->m_End == EFFECT_END_L) {
        effect::LifeL(e, row->m_Life);
    } else {
        effect::Life(e, row->m_Life);
    }
}

// Builds the kind list once: every ROWS entry pairs with RunRow and every SPRITE_ROWS entry with
// RunSpriteRow, in table order; the array is sized to the two counts, so each slot is filled.
struct stRowSteps {
    std::array<stEffectKindStep, std::size(ROWS) + std::size(SPRITE_ROWS)> steps{};
    stRowSteps() {
        size_t n = 0;
        for (const stEffectRow& row : ROWS) steps[n++] = {row.m_Kind, RunRow};
        for (const stEffectSpriteRow& row : SPRITE_ROWS) steps[n++] = {row.m_Kind, RunSpriteRow};
    }
};

}  // namespace

// Read-only views of the two static tables.
std::span<const stEffectRow> EffectRows() { return ROWS; }
std::span<const stEffectSpriteRow> EffectSpriteRows() { return SPRITE_ROWS; }

// The lookup RunRow and outside callers use; the same lazily built index as FindSpriteRow.
const stEffectRow* FindEffectRow(int kind) {
    static const cRowIndex index(ROWS);
    return index.Find(kind);
}

// Only x moves, stepping right by m_SourceStep every m_SourceEvery frames by integer division:
// EFF_POP_ANIM at frame 9 reads 257 + 2 × 128 = 513. An m_SourceEvery of 0 keeps the source fixed.
void EffectRowSource(const stEffectRow& row, int f, int out[4]) {
    out[0] = row.m_Source[0] + (row.m_SourceEvery > 0 ? (f / row.m_SourceEvery) * row.m_SourceStep : 0);
    out[1] = row.m_Source[1];
    out[2] = row.m_Source[2];
    out[3] = row.m_Source[3];
}

// The step list is built on the first call; the span stays valid for the rest of the program
// because it views a static.
std::span<const stEffectKindStep> TableEffectKinds() {
    static const stRowSteps steps;
    return steps.steps;
}
