// Effects that carry information or cover the screen: flashes and tints over the whole
// screen, the sliding banner, rising labels and damage numbers, the stage-clear rings and
// confetti, the world map's drifting clouds, screen sprites of the transitions and short
// animations cut from the heroine's own sheet. Several work in screen pixels: their m_X and
// m_Y are not moved by the camera.
#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/draw/SpriteSet.h"
#include "sprites/EffectCuts.h"
#include "sprites/EffectHost.h"
#include "sprites/EffectKind.h"
#include "sprites/EffectKinds.h"
#include "sprites/EffectScript.h"
#include "sprites/SpriteSetId.h"

using namespace effect;

namespace {

// Nothing loads this sprite-set slot, so the kinds that draw from it (37, 55, 67) run and
// end but show nothing; kept as the game has them.
constexpr int UNFILLED_SLOT = 57;

constexpr uint16_t SCREEN_PRIORITY = 33267;
constexpr uint16_t CLEAR_PRIORITY = 33217;

// A float field read as an integer: truncated, NaN as 0, clamped to the int range (the
// values come from spawners and talk scripts, so they may be anything).
int ToInt(double v) {
    if (!(v == v)) return 0;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(v, lo, hi));
}

// A variant chosen by a field: a value outside 0..count-1 takes the first, as an unset one does.
int Variant(float v, int count) {
    const int i = ToInt(v);
    return i >= 0 && i < count ? i : 0;
}

stDrawRect Rect(const int r[4]) { return stDrawRect(r[0], r[1], r[2], r[3]); }

// An image rectangle at a screen rectangle, with the centre and flip the kind asks for.
void DrawPart(int slot, const stDrawRect& source, const stDrawRect& destination, uint16_t priority, int angle,
              stColor colour, int flip = 0, float centre = 0.5f) {
    DrawImageSlotEx(slot, source, destination, priority, angle, centre, centre, colour, flip);
}

// A rectangle given in world pixels, on the screen.
stDrawRect WorldRect(float x, float y, float w, float h) {
    float cx = 0.0f, cy = 0.0f;
    g_EffectHost.m_Camera(cx, cy);
    return stDrawRect(x - cx, y - cy, w, h);
}

stEffectHeroine Heroine() {
    stEffectHeroine h;
    g_EffectHost.m_Heroine(h);
    return h;
}

// ---- Full-screen and screen-space overlays ----

// The dark picture over the whole screen that the hurt and time overlays share.
void DrawScreenCover(const cEffectObject& e, int frame) {
    DrawSprite(SPR_DOT_84, frame, 0.0f, 0.0f, EFFECT_P0, 0, 0, 4.0f, 4.0f, Grey(e.m_Alpha), 0);
}

void HurtOverlay(cEffectObject& e) {
    const int f = e.m_Frames;
    const bool dying = Heroine().m_Hp <= 1;
    if (f <= 1) e.m_Alpha = dying ? 100 : 10;
    DrawScreenCover(e, ToInt(e.m_Work[2]));
    // The HP is read every frame: a heal or a hit changes the curve on the way.
    const int riseUntil = dying ? 21 : 11;
    e.AddAlpha(f < riseUntil ? 4 : -9);
    Life(e, 40);
}

constexpr int TIME_STOP_FRAME = 5, SLOW_FRAME = 3, SPEED_UP_FRAME = 4;
constexpr int SPEED_UP_MAGIC = 20;

// Shows the state that runs (time stop, slow motion or the speed-up magic) and lasts as long
// as it does; the frame chosen in the first three frames says which.
void TimeOverlay(cEffectObject& e) {
    const int f = e.m_Frames;
    const stEffectHeroine h = Heroine();
    const int freeze = g_EffectHost.m_FreezeFrames();
    const int slow = g_EffectHost.m_SlowFrames();
    if (f <= 3) {
        e.m_Persistent = 1;
        if (f <= 1) e.m_Alpha = 140;
        if (freeze > 0) e.m_IntValue = TIME_STOP_FRAME;
        if (slow > 0) e.m_IntValue = SLOW_FRAME;
        if (h.m_ActiveMagic == SPEED_UP_MAGIC && h.m_Attacking == 1) e.m_IntValue = SPEED_UP_FRAME;
    }
    DrawScreenCover(e, e.m_IntValue);
    switch (e.m_IntValue) {
        case TIME_STOP_FRAME:
        case SLOW_FRAME: {
            const int left = e.m_IntValue == TIME_STOP_FRAME ? freeze : slow;
            if (f < 15) e.AddAlpha(10);
            if (left < 10) e.AddAlpha(-15);
            break;
        }
        case SPEED_UP_FRAME:
            if (h.m_SpeedUpFrames < 1) e.AddAlpha(-10);
            break;
        default:
            // Started with none of the three states running, it had nothing to end it and,
            // being persistent, covered the screen until the stage ended; it now fades out.
            e.AddAlpha(-15);
            break;
    }
    if (e.m_Alpha <= 0) e.Kill();
}

void ScreenRay(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) {
        const int c = Rand(0, 1);
        e.m_Alpha = 0;
        if (c == 1) {
            e.m_X = 0.0f;
            e.m_Y = static_cast<float>(Rand(0, 720));
        } else {
            e.m_X = static_cast<float>(Rand(0, 1100));
            e.m_Y = 150.0f;
            e.m_Angle = 16384.0f;
        }
    }
    if (f > 0 && f < 50) e.AddAlpha(1);
    if (f >= 100 && f <= 199) e.AddAlpha(-1);
    DrawImage(EffectCutRect(CUT_SCREEN_RAY), stDrawRect(e.m_X, e.m_Y, 1200, 42), 42367, A(e),
              stColor(e.m_Alpha, 255, 40, 0));
    if (f > 200) e.Kill();
}

void ScreenFlashTint(cEffectObject& e) {
    const int f = e.m_Frames;
    e.m_Spin += 1200;
    if (f <= 1) {
        // An unset variant (0) is the first tint.
        static const int TINTS[3][3] = {{145, 145, 255}, {255, 255, 130}, {255, 130, 130}};
        const int* tint = TINTS[Variant(e.m_Work[1], 3)];
        std::copy(tint, tint + 3, e.m_Color);
        e.m_Alpha = 245;
        e.m_Value = e.m_X;
        e.m_Work[0] = e.m_Y;
    }
    const stDrawRect source = EffectCutRect(CUT_FLASH_TINT, f / 6);
    if (f <= 20) e.AddAlpha(-10);
    DrawImage(source, stDrawRect(e.m_Value, e.m_Work[0], 80, 80), EFFECT_P0, e.m_Spin, Tint(e.m_Alpha, e),
              SPR_ADD_EFFECT_2);
    Life(e, 20);
}

void WarningArea(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) {
        e.m_Alpha = 70;
        // Nothing sets the vertical scale at spawn: the second spawn value is taken.
        if (e.m_Work[1] == 0.0f) e.m_Work[1] = e.m_Value2;
    }
    if (f >= 90) e.AddAlpha(-5);
    float x, y;
    ScreenPos(e, x, y);
    DrawSprite(SPR_SYSTEM_COMMON, 0, x, y, 40267, 0, 0, e.m_Value, e.m_Work[1], stColor(e.m_Alpha, 80, 32, 32), 0);
    if (f >= 90 && e.m_Alpha < 1) e.Kill();
}

// The bar of the transitions: moves, grows by the second spawn value, fades by O(10).
void ScreenBar(cEffectObject& e) {
    Move(e);
    e.m_Scale += e.m_Value2;
    Opacity(e, 10);
    DrawImage(stDrawRect(0, 744, 121, 8), stDrawRect(e.m_X - 60.5f * e.m_Scale, e.m_Y, 121 * e.m_Scale, 8), 33272,
              A(e), White(e.m_Alpha), SPR_COLLECTION_BASE);
    LifeL(e, 50);
}

void BannerSlide(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) {
        e.m_X = 1280.0f;
        e.m_Y = 80.0f;
        e.m_Alpha = 255;
        std::fill(std::begin(e.m_Color), std::end(e.m_Color), 64);
    }
    if (e.m_X > 372.0f) {
        e.m_X -= 60.0f;
        if (e.m_X <= 372.0f) e.m_X = 372.0f;
    }
    if (f == 16) std::fill(std::begin(e.m_Color), std::end(e.m_Color), 200);
    if (f > 16) {
        for (int& c : e.m_Color) c = std::max(64, c - 10);
    }
    if (f > 44) e.AddAlpha(-25);
    DrawSprite(SPR_SYS_235, e.m_IntValue, e.m_X, e.m_Y, SCREEN_PRIORITY, 0, 0, 1.0f, 1.0f, Tint(e.m_Alpha, e), 0);
    if (f > 44 && e.m_Alpha < 1) {
        e.m_Alpha = 0;
        e.Kill();
    }
}

// ---- World-map drifters and animations ----

// Along the angle in double precision, y before x.
void Drift(cEffectObject& e, double speed) {
    const int a = A(e);
    e.m_Y = static_cast<float>(static_cast<double>(e.m_Y) + static_cast<double>(Sin(a)) * speed);
    e.m_X = static_cast<float>(static_cast<double>(e.m_X) + static_cast<double>(Cos(a)) * speed);
}

// Variants 0 and 2 drift left, 1 and 3 up; any other is taken as 0.
int MapVariant(const cEffectObject& e) { return e.m_AlphaStep >= 0 && e.m_AlphaStep <= 3 ? e.m_AlphaStep : 0; }
void MapDirection(cEffectObject& e, int v) { e.m_Angle = v % 2 == 0 ? 32768.0f : -16384.0f; }

void DrawMapPiece(cEffectObject& e, const stDrawRect& source) {
    const float s = e.m_Work[2];
    e.AddAlpha(15);
    DrawPart(SPR_STAGESELECT_SYSTEM, source, stDrawRect(e.m_X, e.m_Y, s, s), EFFECT_P0, 0, White(e.m_Alpha), 0, 0.0f);
}

void MapCloud(cEffectObject& e) {
    const int v = MapVariant(e);
    const bool large = v < 2;
    if (e.m_Frames <= 1) {
        e.m_Alpha = 10;
        MapDirection(e, v);
        e.m_Work[2] = static_cast<float>(large ? Rand(30, 43) : Rand(10, 27));
    }
    Drift(e, 1.4);
    DrawMapPiece(e, large ? stDrawRect(1742, 364, 43, 43) : stDrawRect(1785, 364, 28, 28));
    if (e.m_X <= -60.0f || e.m_Y <= -60.0f) e.Kill();
}

// Never ends by itself (kept): it holds its slot until the ring is cleared or the slot is
// taken by a later effect.
void MapSpeck(cEffectObject& e) {
    if (e.m_Frames <= 1) {
        e.m_Alpha = 100;
        MapDirection(e, MapVariant(e));
        e.m_Work[3] = static_cast<float>(Rand(0, 7));
        e.m_Work[2] = static_cast<float>(Rand(3, 16));
    }
    Drift(e, 2.0);
    DrawMapPiece(e, stDrawRect(1614 + 16 * e.m_Work[3], 364, 16, 16));
}

// A world-map animation run frame by frame, one step every nine frames.
template <int Slot, int LastFrame>
void MapAnimation(cEffectObject& e) {
    Move(e);
    if (e.m_Frames <= 1) e.m_Alpha = 255;
    e.m_Scale += e.m_Value2;
    DrawFrame(e, Slot, e.m_IntValue, A(e) + 16384, e.m_Scale, e.m_Scale, Grey(e.m_Alpha));
    if (e.m_Frames % 9 == 0) ++e.m_IntValue;
    if (e.m_IntValue > LastFrame) e.Kill();
}

// ---- Labels, plates and numbers ----

void LabelPop(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) e.m_Alpha = 0;
    if (f <= 30) e.AddAlpha(20);
    if (f >= 31 && f <= 60) e.AddAlpha(-10);
    // An unset variant (0) is the first label.
    static const struct {
        eEffectCut m_Cut;
        int m_Frame;
    } LABELS[7] = {{CUT_LABEL_TOP, 0},    {CUT_LABEL_TOP, 1},    {CUT_LABEL_BOTTOM, 0}, {CUT_LABEL_BOTTOM, 1},
                   {CUT_LABEL_TOP, 2},    {CUT_LABEL_BOTTOM, 2}, {CUT_LABEL_TOP, 3}};
    const auto& label = LABELS[Variant(e.m_Work[1], 7)];
    DrawImage(EffectCutRect(label.m_Cut, label.m_Frame), At(e, -50, -14, 100, 28), EFFECT_P0, e.m_Spin,
              stColor(e.m_Alpha, 255, 255, 205));
    Life(e, 60);
}

void PlateSlide(cEffectObject& e) {
    const int f = e.m_Frames;
    Move(e, 6.0f);
    e.m_Spin = e.m_Angle == 16384.0f ? 32768 : 0;
    if (f <= 1) e.m_Alpha = 0;
    e.AddAlpha(f < 16 ? 10 : -10);
    // The plate is chosen by the spawn value itself, so a fractional value cuts between plates.
    const stEffectCut& plates = EffectCut(CUT_PLATE_SLIDE);
    const stDrawRect source = e.m_Value == 2.0f ? EffectCutRect(CUT_PLATE_SLIDE_2)
                                                : stDrawRect(plates.m_X + plates.m_Step * e.m_Value, plates.m_Y,
                                                             plates.m_W, plates.m_H);
    DrawImage(source, At(e, -51, -27, 102, 54), EFFECT_P0, e.m_Spin, White(e.m_Alpha));
    Life(e, 30);
}

struct stObjectLabel {
    int m_Kind;
    int m_Source[4];
    int m_Life;
};
const stObjectLabel OBJECT_LABELS[] = {
    {EFF_OBJECT_LABEL, {1400, 120, 104, 36}, 180},
    {EFF_OBJECT_LABEL_2, {1400, 156, 140, 36}, 120},
    {EFF_OBJECT_LABEL_3, {1400, 192, 140, 36}, 120},
};

// Rises for 100 frames and fades from f = 90.
void ObjectLabel(cEffectObject& e) {
    const stObjectLabel* label = std::find_if(std::begin(OBJECT_LABELS), std::end(OBJECT_LABELS),
                                              [&](const stObjectLabel& l) { return l.m_Kind == e.m_Kind; });
    if (label == std::end(OBJECT_LABELS)) return;
    const int f = e.m_Frames;
    if (f <= 100) e.m_Y -= 1.0f;
    if (f <= 1) e.m_Alpha = 240;
    if (f >= 90) e.m_Alpha = std::max(0, e.m_Alpha - 8);
    const float w = static_cast<float>(label->m_Source[2]), h = static_cast<float>(label->m_Source[3]);
    DrawImage(Rect(label->m_Source), At(e, -w / 2, -h / 2, w, h), 39767, 0, White(e.m_Alpha), SPR_OBJECT);
    Life(e, label->m_Life);
}

void PlayerLabel(cEffectObject& e) {
    if (e.m_Frames <= 1) {
        e.m_Persistent = 1;
        e.m_Work[0] = -0.8f;
        e.m_Alpha = 255;
        e.m_X = 0.0f;
        e.m_Y = 0.0f;
    }
    e.m_Y += e.m_Work[0];
    const stEffectHeroine h = Heroine();
    DrawImage(stDrawRect(1628, 80, 133, 43), WorldRect(h.m_PrevX - 62, h.m_PrevY + e.m_Y - 30, 133, 43),
              SCREEN_PRIORITY, 0, White(e.m_Alpha), SPR_MAIN_SET);
    Life(e, 90);
}

constexpr float DIGIT_STEP = 18.0f;

// Shows int(m_Value x 10), jumping higher for larger numbers and bouncing as it falls.
void DamageNumber(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) {
        e.m_Work[0] = -6.0f - e.m_Value * 0.2f;
        e.m_Scale = 0.2f;
        e.m_Work[2] = Unit() * 2.0f - 1.0f;
        e.m_Alpha = 255;
    }
    e.m_Scale = std::min(1.0f, static_cast<float>(e.m_Scale + 0.08));
    e.m_Work[0] += 0.25f;
    if (e.m_Work[0] >= 6.0f) e.m_Work[0] = -5.0f;
    e.m_Y += e.m_Work[0];
    e.m_X += e.m_Work[2];

    const int n = ToInt(e.m_Value * 10.0f);
    const int slot = e.m_Angle == 1.0f ? SPR_DIGITS_3 : SPR_DIGITS_1;
    float x, y;
    ScreenPos(e, x, y);
    float offset = 0.0f;
    const auto digit = [&](int d) {
        e.m_IntValue = static_cast<int16_t>(d);
        DrawSprite(slot, d, x + offset, y, 38769, 0, 0, e.m_Scale, e.m_Scale, Grey(e.m_Alpha), 0);
        offset += DIGIT_STEP;
    };
    // From 1000.0 up the first "digit" is 10 or more, which the digit sheet does not have:
    // that place stays empty and the rest follow it (kept as the game shows it).
    if (n >= 1000) digit(n / 1000);
    if (n >= 100) digit((n % 1000) / 100);
    if (n >= 10) digit((n % 100) / 10);
    digit(n % 10);

    if (f >= 75) e.AddAlpha(-18);
    Life(e, 90);
}

// ---- Stage clear ----

void ClearSpinRing(cEffectObject& e) {
    Move(e);
    e.m_Spin += 200;
    e.m_CullSize[0] = 208;
    DrawImage(EffectCutRect(CUT_CLEAR_RING), Centred(e, 208), CLEAR_PRIORITY, e.m_Spin, White(255),
              SPR_STAGE_CLEAR_EFFECT);
    Life(e, 400);
}

void ClearOrb(cEffectObject& e) {
    static const int SIZES[4][2] = {{110, 130}, {70, 90}, {2, 21}, {3, 14}};
    const int v = Variant(e.m_Work[2], 4);
    int& s = e.m_CullSize[0];
    if (e.m_Frames <= 1) s = Rand(SIZES[v][0], SIZES[v][1]);
    Move(e);
    DrawImage(EffectCutRect(static_cast<eEffectCut>(CUT_CLEAR_ORB_0 + v)), Centred(e, s), CLEAR_PRIORITY, 0, White(e.m_Alpha), SPR_STAGE_CLEAR_EFFECT);
    if (e.m_Frames % 2 == 0) ++s;
    e.AddAlpha(-3);
    Life(e, 80);
}

void ClearConfetti(cEffectObject& e) {
    static const int SOURCES[4][4] = {
        {382, 548, 36, 36}, {653, 517, 34, 34}, {1045, 556, 46, 46}, {1644, 504, 54, 54}};
    const int f = e.m_Frames;
    Move(e);
    if (f <= 1) {
        e.m_Work[2] = static_cast<float>(Rand(10, 60));
        e.m_Work[3] = static_cast<float>(Rand(0, 3));
    }
    // 255 - 2f went below 0 at f = 128 and, cut to its low 8 bits, showed the piece at full
    // opacity again for its last 52 frames; it now stays faded out.
    const int alpha = std::max(0, 255 - 2 * f);
    DrawImage(Rect(SOURCES[Variant(e.m_Work[3], 4)]), CentredF(e, e.m_Work[2]), EFFECT_P0, A(e), White(alpha),
              SPR_STAGE_CLEAR);
    Life(e, 180);
}

// ---- Heroine-sheet effects and the unfilled slot ----

// Mirrored by m_Work[1]; nothing sets it at spawn, so an unset one takes the way the heroine
// faces in the first frame.
int HeroineFlip(cEffectObject& e) {
    if (e.m_Frames <= 1 && e.m_Work[1] == 0.0f) e.m_Work[1] = static_cast<float>(Heroine().m_FacingBit);
    return e.m_Work[1] != 0.0f ? 1 : 0;
}

void PlayerSwing(cEffectObject& e) {
    const int f = e.m_Frames;
    if (f <= 1) e.m_Alpha = 255;
    const int flip = HeroineFlip(e);
    const float w = f <= 3 ? 40.0f : 80.0f;
    const stDrawRect source(f <= 3 ? 560.0f : 600.0f, 1680, w, 120);
    e.AddAlpha(-10);
    DrawPart(SPR_PLAYER, source, At(e, 0, 0, w, 120), 39762, 0, White(e.m_Alpha), flip);
    Life(e, 9);
}

void PlayerPose(cEffectObject& e) {
    if (e.m_Frames <= 1) e.m_Alpha = 255;
    const int flip = HeroineFlip(e);
    DrawPart(SPR_PLAYER, stDrawRect(480, 2840, 160, 120), At(e, 0, 0, 160, 120), 39772, 0, White(255), flip);
    Life(e, 4);
}

// Frames run by game time (m_Age), so they halt in time stop.
template <bool Moves, int AgePerFrame, int SourceY, int Size, int Tall, uint16_t Priority, int LastFrame>
void PlayerAnimation(cEffectObject& e) {
    if (Moves) Move(e);
    const int i = e.m_Age / AgePerFrame;
    DrawImage(stDrawRect(static_cast<float>(720 + Size * i), SourceY, Size, Tall),
              At(e, -Size / 2, -Tall / 2, Size, Tall), Priority, e.m_Spin, Grey(255), SPR_PLAYER);
    if (i > LastFrame) e.Kill();
}

template <int Gravity10, int SourceX, int SourceY, int Tall>
void FallingChip(cEffectObject& e) {
    if (e.m_Frames <= 1) e.m_Work[0] = 0.0f;
    Move(e);
    e.m_Work[0] += static_cast<float>(Gravity10) / 10.0f;
    e.m_Y += e.m_Work[0];
    e.m_Spin += 1200;
    DrawImage(stDrawRect(SourceX, SourceY, 20, Tall), At(e, 0, 0, 20, static_cast<float>(Tall)), EFFECT_P0,
              e.m_Spin, White(255), UNFILLED_SLOT);
    Life(e, 300);
}

void PlayerGlow(cEffectObject& e) {
    e.m_Spin += 800;
    if (e.m_Frames <= 1) e.m_Alpha = 10;
    e.m_Alpha += 18;
    if (e.m_Alpha > 229) e.m_Alpha -= 200;
    const stEffectHeroine h = Heroine();
    DrawImage(stDrawRect(100, 0, 70, 70), WorldRect(h.m_PrevX - 35, h.m_PrevY - 35, 70, 70), EFFECT_P0, e.m_Spin,
              stColor(e.m_Alpha, 255, 255, 205), UNFILLED_SLOT);
    Life(e, 60);
}

const stEffectKindStep STEPS[] = {
    {EFF_FALLING_CHIP, FallingChip<5, 80, 47, 20>},
    {EFF_FALLING_CHIP_2, FallingChip<3, 123, 72, 23>},
    {EFF_SCREEN_FLASH_TINT, ScreenFlashTint},
    {EFF_PLAYER_GLOW, PlayerGlow},
    {EFF_LABEL_POP, LabelPop},
    {EFF_PLATE_SLIDE, PlateSlide},
    {EFF_MAP_CLOUD, MapCloud},
    {EFF_MAP_SPECK, MapSpeck},
    {EFF_CLEAR_CONFETTI, ClearConfetti},
    {EFF_PLAYER_SWING, PlayerSwing},
    {EFF_HURT_OVERLAY, HurtOverlay},
    {EFF_SCREEN_RAY, ScreenRay},
    {EFF_OBJECT_LABEL, ObjectLabel},
    {EFF_OBJECT_LABEL_2, ObjectLabel},
    {EFF_OBJECT_LABEL_3, ObjectLabel},
    {EFF_CLEAR_SPIN_RING, ClearSpinRing},
    {EFF_CLEAR_ORB, ClearOrb},
    {EFF_MAP_FX_2, MapAnimation<SPR_STAGESELECT_FX_2, 4>},
    {EFF_MAP_FX_1, MapAnimation<SPR_STAGESELECT_FX_1, 7>},
    {EFF_PLAYER_ANIM_SMALL, PlayerAnimation<true, 7, 80, 40, 80, EFFECT_P0, 19>},
    {EFF_PLAYER_ANIM_LARGE, PlayerAnimation<false, 8, 2400, 80, 80, 39777, 22>},
    {EFF_PLAYER_POSE, PlayerPose},
    {EFF_TIME_OVERLAY, TimeOverlay},
    {EFF_BANNER_SLIDE, BannerSlide},
    {EFF_DAMAGE_NUMBER, DamageNumber},
    {EFF_SCREEN_BAR, ScreenBar},
    {EFF_PLAYER_LABEL, PlayerLabel},
    {EFF_WARNING_AREA, WarningArea},
};

}  // namespace

std::span<const stEffectKindStep> OverlayEffectKinds() { return STEPS; }
