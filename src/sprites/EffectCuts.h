// The rectangles the effect kinds with scripts of their own cut from the effect sheets, one
// table read both by the kinds and by the demo data's painter of those sheets, so a picture
// made for the data always has a shape where the code cuts. The kinds that are one row of
// the row table (EffectKinds.h) keep their rectangle in the row; EffectSheetCuts() gathers both.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/draw/DrawQueue.h"

enum eEffectCut : uint8_t {
    CUT_RING,
    CUT_POP_TINTED,
    CUT_ELLIPSE,
    CUT_STAR_FLASH,
    CUT_SHOCK_RING,
    CUT_WAVE_STRIP,
    CUT_FLASH,
    CUT_HOMING_SPARK,
    CUT_SPARK_TINTED,
    CUT_DUST_PUFF_TOP,
    CUT_DUST_PUFF_BOTTOM,
    CUT_DROP,
    CUT_TWINKLE,
    CUT_SPEED_LINE,
    CUT_TRAIL,  // the trails cut ever longer pieces ending at its right edge
    CUT_RIBBON,
    CUT_TINTED_ORB,
    CUT_GLINT,
    CUT_BEAM,
    CUT_MOTE_STRIP,
    CUT_SMALL_MOTE,
    CUT_GLOW_BALL,
    CUT_GLOW_BALL_2,
    CUT_PETAL,
    CUT_PETAL_2,
    CUT_SPARKLE,
    CUT_DASH,
    CUT_FLAKE,
    CUT_TWINKLE_MOTE,
    CUT_TWINKLE_MOTE_SMALL,
    CUT_FALLING_PETAL,
    CUT_BUBBLE,
    // Cut by the overlay kinds.
    CUT_SCREEN_FLASH,
    CUT_SCREEN_RAY,
    CUT_FLASH_TINT,
    CUT_LABEL_TOP,
    CUT_LABEL_BOTTOM,
    CUT_PLATE,
    CUT_PLATE_SLIDE,
    CUT_PLATE_SLIDE_2,
    CUT_CLEAR_RING,
    CUT_CLEAR_ORB_0,
    CUT_CLEAR_ORB_1,
    CUT_CLEAR_ORB_2,
    CUT_CLEAR_ORB_3,
    EFFECT_CUT_COUNT
};

struct stEffectCut {
    int m_Slot;               // the sprite set cut from
    int m_X, m_Y, m_W, m_H;   // the first picture
    int m_Frames;             // pictures side by side, m_Step apart in x
    int m_Step;
    int m_Kinds[4];           // the kinds that cut it, 0 after the last
};

const stEffectCut& EffectCut(eEffectCut cut);
// Picture `frame` of a cut (the first for 0).
stDrawRect EffectCutRect(eEffectCut cut, int frame = 0);

// One rectangle of a sheet image and every kind that cuts it.
struct stEffectSheetCut {
    const char16_t* m_Image;  // the file the set is loaded from
    int m_X, m_Y, m_W, m_H;
    int m_Frame, m_Frames;    // its place in an animation (0 of 1 for a still)
    std::vector<int> m_Kinds; // ascending
};

// Every rectangle any kind cuts from a single-image set: the cuts above and the row table's
// sources at every frame of their lives, one entry per distinct rectangle of an image.
std::vector<stEffectSheetCut> EffectSheetCuts();
