// The overlays, banners, labels and numbers as they are drawn: each kind's first draw and the
// frame it ends, then the curves and choices of the kinds that carry information (damage
// numbers, the banner, the time and hurt overlays) and the defaults of the fields nothing sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "EffectKindFixture.h"
#include "sprites/EffectKind.h"
#include "sprites/EffectKinds.h"

namespace effect_overlay_kinds_test {

using namespace effecttest;

// Short names for the fixture's world.
float &g_CamX = g_World.camX, &g_CamY = g_World.camY;
// These are references, so each write through them lands in g_World itself; the time-overlay test
// changes g_Freeze and g_Slow between steps this way.
int &g_Freeze = g_World.freeze, &g_Slow = g_World.slow;
// SetUp re-sets only the camera and a few heroine fields. Fields a test changes elsewhere, such as
// m_ActiveMagic or the whole heroine through `g_Heroine = {}`, are not restored by this fixture.
stEffectHeroine& g_Heroine = g_World.heroine;

// Passed to LoadSets as the frame count. The damage-number cases whose leading place would need a
// digit of 10 or more depend on the sheet stopping at 9.
constexpr int DIGIT_FRAMES = 10;  // the digit sheets hold 0..9

// Each TEST_F gets a fresh SetUp. The camera at (200, 100) turns a world position of (500, 300)
// into a screen position of (300, 200), which the expected rectangles below are built from.
struct OverlayKinds : EffectKitTest {
    void SetUp() override {
        // In the kind table, every slot in the first list is drawn as sprite frames and every slot
        // in the second as image rectangles.
        LoadSets({SPR_DOT_84, SPR_DOT_91, SPR_SYSTEM_COMMON, SPR_SYS_235, SPR_STAGESELECT_FX_1, SPR_STAGESELECT_FX_2,
                  SPR_DIGITS_1, SPR_DIGITS_3},
                 {SPR_ADD_EFFECT_2, SPR_COLLECTION_BASE, SPR_STAGESELECT_SYSTEM, SPR_OBJECT, SPR_MAIN_SET,
                  SPR_STAGE_CLEAR, SPR_STAGE_CLEAR_EFFECT, SPR_PLAYER},
                 DIGIT_FRAMES);
        g_CamX = 200;
        g_CamY = 100;
        g_Heroine.m_PrevX = 700;
        g_Heroine.m_PrevY = 400;
        // Facing bit 1 gives flip 1 in the mirror cases, where the mirroring field is left unset.
        g_Heroine.m_FacingBit = 1;
        // HP 5 keeps the hurt overlay off its one-HP curve; the hurt test sets HP per case.
        g_Heroine.m_Hp = 5;
    }
};

// As the effect pass runs the effect ring outside time stop: game time advances, then the kind.
std::vector<stDrawRequest> PassStep(cEffectObject& e) {
    // Advancing m_Age before the step models a normal pass. Calling Step alone leaves m_Age
    // unchanged, which the heroine-sheet test uses to model time stop.
    ++e.m_Age;
    return Step(e);
}

// Steps until the slot is freed (kind 0) or the frame count reaches the limit. It returns the
// final frame count, or 0 for an effect still alive at the limit; kind 87's `ends` of 0 means it
// outlives 1000 frames.
int PassToEnd(cEffectObject& e, int limit = 1000) {
    while (e.m_Kind != 0 && e.m_Frames < limit) PassStep(e);
    return e.m_Kind == 0 ? e.m_Frames : 0;
}

// Returns the raw pointer, so it compares by identity against a draw request's m_Set.
CSpriteSet* Set(int slot) { return g_SpriteSets[slot].get(); }

// A NaN never compares equal to anything, so ExpectNear tests for it explicitly and skips that
// field.
constexpr float ANY = std::numeric_limits<float>::quiet_NaN();
// Used where the first draw's angle is not fixed, as for kind 111.
constexpr int ANY_ANGLE = -1;
// Kinds 37, 55 and 67 draw nothing on their first pass, yet they still end at the frame the row
// gives.
constexpr int NOTHING = -1;  // the kind draws from a slot nothing fills

// Indexes a rectangle as x, y, w, h, so one loop can compare all four parts against a table row.
float Part(const stDrawRect& r, int i) {
    const float parts[4] = {r.x, r.y, r.w, r.h};
    return parts[i];
}

// Uses a ULP-based float equality, so a derived position such as 498.6 must match to float
// precision.
void ExpectNear(float got, float want) {
    if (!std::isnan(want)) { EXPECT_FLOAT_EQ(got, want); }
}

// Every kind started at world (500, 300) with the camera at (200, 100), so a world kind sits
// at screen (300, 200) and a screen kind at (500, 300); the heroine at (700, 400) facing left
// with 5 HP, no time stop. Image draws give source and destination; sprite draws the frame
// and centring in place of the source, and position and scale in place of the destination.
TEST_F(OverlayKinds, FirstDrawAndEndOfEachKind) {
    // value, value2 and intValue are spawn inputs. For sprite rows, src holds the frame and the
    // centred flag, and dst holds position and scale. `ends` is PassToEnd's result, which counts
    // the first pass too.
    struct Case {
        int kind;
        float value, value2;
        int intValue;
        int slot;
        bool sprite;
        float src[4];
        float dst[4];
        uint32_t argb;
        int priority, angle, flip, ends;
    } cases[] = {
        {37, 0, 0, 0, NOTHING, false, {}, {}, 0, 0, 0, 0, 300},
        {55, 0, 0, 0, NOTHING, false, {}, {}, 0, 0, 0, 0, 300},
        {61, 0, 0, 0, SPR_ADD_EFFECT_2, false, {96, 735, 80, 80}, {500, 300, 80, 80}, 0xEB9191FF, 38767, 1200, 0, 20},
        {67, 0, 0, 0, NOTHING, false, {}, {}, 0, 0, 0, 0, 60},
        {68, 0, 0, 0, SPR_ADD_EFFECT, false, {528, 0, 100, 28}, {250, 186, 100, 28}, 0x14FFFFCD, 38767, 0, 0, 60},
        {78, 0, 0, 0, SPR_ADD_EFFECT, false, {293, 262, 127, 91}, {241, 155, 127, 91}, 0x0AFFFFFF, 38767, 16384, 0,
         30},
        {79, 0, 0, 0, SPR_ADD_EFFECT, false, {0, 574, 102, 54}, {255, 173, 102, 54}, 0x0AFFFFFF, 38767, 0, 0, 30},
        {84, 0, 0, 0, SPR_ADD_EFFECT, false, {928, 0, 12, 12}, {0, 0, 1930, 980}, 0x1EFFFFFF, 33267, 0, 0, 30},
        {86, 0, 0, 0, SPR_STAGESELECT_SYSTEM, false, {1742, 364, 43, 43}, {498.6f, 300, ANY, ANY}, 0x19FFFFFF, 38767,
         0, 0, 401},
        {87, 0, 0, 0, SPR_STAGESELECT_SYSTEM, false, {ANY, 364, 16, 16}, {498, 300, ANY, ANY}, 0x73FFFFFF, 38767, 0, 0,
         0},
        {96, 0, 0, 0, SPR_STAGE_CLEAR, false, {ANY, ANY, ANY, ANY}, {ANY, ANY, ANY, ANY}, 0xFDFFFFFF, 38767, 0, 0,
         180},
        {103, 0, 0, 0, SPR_PLAYER, false, {560, 1680, 40, 120}, {300, 200, 40, 120}, 0xF5FFFFFF, 39762, 0, 1, 9},
        {110, 0, 0, 0, SPR_DOT_84, true, {0, 0}, {0, 0, 4, 4}, 0x0A404040, 38767, 0, 0, 40},
        {111, 0, 0, 0, SPR_ADD_EFFECT, false, {836, 9, 10, 14}, {ANY, ANY, 1200, 42}, 0x01FF2800, 42367, ANY_ANGLE, 0,
         201},
        {113, 0, 0, 0, SPR_OBJECT, false, {1400, 120, 104, 36}, {248, 181, 104, 36}, 0xF0FFFFFF, 39767, 0, 0, 180},
        {114, 0, 0, 0, SPR_OBJECT, false, {1400, 156, 140, 36}, {230, 181, 140, 36}, 0xF0FFFFFF, 39767, 0, 0, 120},
        {115, 0, 0, 0, SPR_OBJECT, false, {1400, 192, 140, 36}, {230, 181, 140, 36}, 0xF0FFFFFF, 39767, 0, 0, 120},
        {125, 0, 0, 0, SPR_STAGE_CLEAR_EFFECT, false, {289, 203, 208, 208}, {196, 96, 208, 208}, 0xFFFFFFFF, 33217,
         200, 0, 400},
        {126, 0, 0, 0, SPR_STAGE_CLEAR_EFFECT, false, {0, 203, 123, 123}, {ANY, ANY, ANY, ANY}, 0xFFFFFFFF, 33217, 0,
         0, 80},
        {131, 0, 0, 0, SPR_STAGESELECT_FX_2, true, {0, 1}, {300, 200, 1, 1}, 0xFF404040, 38767, 16384, 0, 45},
        {132, 0, 0, 0, SPR_STAGESELECT_FX_1, true, {0, 1}, {300, 200, 1, 1}, 0xFF404040, 38767, 16384, 0, 72},
        {133, 0, 0, 0, SPR_PLAYER, false, {720, 80, 40, 80}, {280, 160, 40, 80}, 0xFF404040, 38767, 0, 0, 140},
        {134, 0, 0, 0, SPR_PLAYER, false, {720, 2400, 80, 80}, {260, 160, 80, 80}, 0xFF404040, 39777, 0, 0, 184},
        {135, 0, 0, 0, SPR_PLAYER, false, {480, 2840, 160, 120}, {300, 200, 160, 120}, 0xFFFFFFFF, 39772, 0, 1, 4},
        {140, 0, 0, 0, SPR_DOT_84, true, {0, 0}, {0, 0, 4, 4}, 0x8C404040, 38767, 0, 0, 10},
        {141, 0, 0, 2, SPR_SYS_235, true, {2, 0}, {1220, 80, 1, 1}, 0xFF404040, 33267, 0, 0, 55},
        {200, 0, 0, 3, SPR_SYSTEM_COMMON, true, {3, 1}, {500, 300, 1, 1}, 0xFFC8C8C8, 33267, 0, 0, 40},
        {201, 12.5f, 0, 0, SPR_DIGITS_1, true, {1, 0}, {ANY, 191.75f, 0.28f, 0.28f}, 0xFF404040, 38769, 0, 0, 90},
        {202, 0, 0, 0, SPR_COLLECTION_BASE, false, {0, 744, 121, 8}, {439.5f, 300, 121, 8}, 0xFFFFFFFF, 33272, 0, 0,
         50},
        {203, 0, 0, 4, SPR_DOT_91, true, {4, 1}, {500, 300, 1, 1}, 0xFF404040, 33267, 0, 0, 40},
        {204, 0, 0, 0, SPR_MAIN_SET, false, {1628, 80, 133, 43}, {438, 269.2f, 133, 43}, 0xFFFFFFFF, 33267, 0, 0, 90},
        {300, 2, 3, 0, SPR_SYSTEM_COMMON, true, {0, 0}, {300, 200, 2, 3}, 0x46502020, 40267, 0, 0, 103},
    };
    // Collects each row's kind. A kind added to the overlay registry without a row here fails the
    // comparison at the end.
    std::vector<int> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        covered.push_back(c.kind);
        // The fifth argument of Start is the angle. m_Value2 is set afterwards but before any
        // step, so kind 300 already scales by (2, 3) on its first draw.
        cEffectObject e = Start(c.kind, 500, 300, c.value, 0, c.intValue);
        e.m_Value2 = c.value2;
        const std::vector<stDrawRequest> first = PassStep(e);
        // Only these three kinds set m_Persistent on their first pass; every other row must leave
        // it at 0.
        const bool marksItself = c.kind == 140 || c.kind == 203 || c.kind == 204;
        EXPECT_EQ(e.m_Persistent, marksItself ? 1 : 0);
        if (c.slot == NOTHING) {
            EXPECT_TRUE(first.empty());
        } else {
            // ASSERT returns from the whole test, so a kind that draws nothing stops the remaining
            // rows from being checked.
            ASSERT_GE(first.size(), 1u);
            const stDrawRequest& r = first[0];
            EXPECT_EQ(r.m_Set, Set(c.slot));
            EXPECT_EQ(r.m_Kind, c.sprite ? DRAW_SPRITE_FRAME : DRAW_IMAGE_RECT);
            if (c.sprite) {
                // The float table holds the frame and centred flag here; both are whole numbers,
                // so the cast is exact.
                EXPECT_EQ(r.m_Frame, static_cast<int>(c.src[0]));
                EXPECT_EQ(r.m_Centred, static_cast<int>(c.src[1]));
                ExpectNear(r.m_X, c.dst[0]);
                ExpectNear(r.m_Y, c.dst[1]);
                ExpectNear(r.m_ScaleX, c.dst[2]);
                ExpectNear(r.m_ScaleY, c.dst[3]);
            } else {
                for (int i = 0; i < 4; ++i) {
                    ExpectNear(Part(r.m_Source, i), c.src[i]);
                    ExpectNear(Part(r.m_Destination, i), c.dst[i]);
                }
            }
            EXPECT_EQ(r.m_Color, c.argb);
            EXPECT_EQ(r.m_Priority, c.priority);
            // Only the low 16 bits are compared, so stored angles that differ by multiples of
            // 65536 still match.
            if (c.angle != ANY_ANGLE) { EXPECT_EQ(r.m_Angle & 0xFFFF, c.angle); }
            EXPECT_EQ(r.m_Flip, c.flip);
        }
        // Continues from the state after the first pass, so the result counts that pass as frame
        // 1.
        EXPECT_EQ(PassToEnd(e), c.ends);
    }
    // Both lists are sorted before comparing. A duplicated row or a kind missing from either side
    // makes the vectors differ.
    std::vector<int> family;
    for (const stEffectKindStep& s : OverlayEffectKinds()) family.push_back(s.m_Kind);
    // Rows of the row tables.
    for (int kind : {EFF_PLATE_UP, EFF_SCREEN_FLASH, EFF_SCREEN_SPRITE, EFF_SCREEN_SPRITE_2}) family.push_back(kind);
    std::sort(family.begin(), family.end());
    std::sort(covered.begin(), covered.end());
    EXPECT_EQ(covered, family);
}

// One digit drawn by a damage number: its sheet frame and its x offset from the effect's screen x.
struct stDigit {
    int frame;
    float offset;
};

// The digits of a damage number's first frame, as frame and x offset from the first place.
std::vector<stDigit> Digits(const std::vector<stDrawRequest>& draws, float firstX) {
    // Treats every draw request as a digit. The damage-number kind emits one request per drawn
    // place and nothing else.
    std::vector<stDigit> digits;
    for (const stDrawRequest& r : draws) digits.push_back({r.m_Frame, r.m_X - firstX});
    return digits;
}

// The value is multiplied by ten and cut to an integer: 12.5 gives 125 and 0.05 gives 0. Places
// are 18 px apart. The leading place holds everything above the lower places, so when it reaches
// 10 (10000 gives 10, 0, 0, 0) it is left out. Its slot at offset 0 stays empty and the rest keep
// their offsets.
TEST_F(OverlayKinds, DamageNumberShowsTenTimesItsValue) {
    struct Case {
        float value;
        int angle;
        std::vector<int> frames;
        std::vector<float> offsets;
    } cases[] = {
        {12.5f, 0, {1, 2, 5}, {0, 18, 36}},
        {0.05f, 0, {0}, {0}},
        {1.1f, 0, {1, 1}, {0, 18}},
        {2.3f, 1, {2, 3}, {0, 18}},
        // 10000: the first place would be the digit 10, which the sheet does not have.
        {1000.0f, 0, {0, 0, 0}, {18, 36, 54}},
        // Far past any int: taken as the largest, 2147483647, whose first place the sheet lacks.
        {3.0e9f, 0, {6, 4, 7}, {18, 36, 54}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The angle argument selects the sheet: 1 draws from SPR_DIGITS_3, and the other cases
        // draw from SPR_DIGITS_1.
        cEffectObject e = Start(EFF_DAMAGE_NUMBER, 500, 300, c.value, c.angle);
        const auto draws = Step(e);
        // The first place sits at the effect's own screen x, so offsets are measured from there,
        // whether or not that place is drawn.
        const float firstX = e.m_X - g_CamX;
        std::vector<int> frames;
        std::vector<float> offsets;
        for (const stDigit& d : Digits(draws, firstX)) {
            frames.push_back(d.frame);
            offsets.push_back(d.offset);
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(offsets, c.offsets);
        for (const stDrawRequest& r : draws) {
            EXPECT_EQ(r.m_Set, Set(c.angle == 1 ? SPR_DIGITS_3 : SPR_DIGITS_1));
            EXPECT_FLOAT_EQ(r.m_Y, e.m_Y - g_CamY);
        }
        // The kind leaves its last digit in m_IntValue: 5 for 125, and 7 for 2147483647.
        if (!c.frames.empty()) { EXPECT_EQ(e.m_IntValue, c.frames.back()); }
    }
}

// Unlike PassStep, this uses Step, so only the kind's own frame counter moves. A larger value
// throws the number higher and lands its bounce later.
TEST_F(OverlayKinds, DamageNumberJumpsByItsSizeBouncesAndFades) {
    struct Flight {
        float top;          // highest point above the start
        int bounceFrame;    // when the falling speed reached 6 and turned to -5
        std::vector<int> alphas;
    };
    // Runs one damage number to the end and records its peak height, the frame of its bounce and
    // the alpha of each frame's draw.
    const auto fly = [](float value) {
        Flight flight{0, 0, {}};
        cEffectObject e = Start(EFF_DAMAGE_NUMBER, 500, 300, value);
        float speed = 0;
        while (e.m_Kind) {
            const auto draws = Step(e);
            flight.top = std::max(flight.top, 300 - e.m_Y);
            // `speed` is the previous frame's m_Work[0]. Once it has reached 5.75 or more, this
            // frame must have turned it to -5, and the first such frame is the bounce.
            if (!flight.bounceFrame && speed >= 5.75f) {
                EXPECT_EQ(e.m_Work[0], -5.0f);
                flight.bounceFrame = e.m_Frames;
            }
            speed = e.m_Work[0];
            // A frame with no draw is recorded as alpha 0, which is how the final frame shows up.
            flight.alphas.push_back(draws.empty() ? 0 : stColor(draws[0].m_Color).Alpha());
            // Checked on every frame, so no point of the flight grows the number above full size.
            EXPECT_LE(e.m_Scale, 1.0f);
        }
        return flight;
    };
    const Flight small = fly(0.5f), large = fly(50.0f);
    EXPECT_GT(large.top, small.top + 100);
    EXPECT_EQ(small.bounceFrame, 49);  // -6.1 + 0.25 f first reaches 6 at f = 49
    EXPECT_EQ(large.bounceFrame, 88);
    // Index i holds the draw of frame i + 1. The fade lowers alpha by 18 a frame, but each draw
    // shows the alpha from before that frame's fade, so 237 first appears at index 75.
    ASSERT_EQ(small.alphas.size(), 90u);
    EXPECT_EQ(small.alphas[73], 255);
    EXPECT_EQ(small.alphas[74], 255);  // drawn before the fade of f = 75
    EXPECT_EQ(small.alphas[75], 237);
    // At f = 90, 255 − 18 × 15 would be negative, so nothing visible is left.
    EXPECT_EQ(small.alphas[89], 0);
}

// The spawn integer 2 is the banner's sheet frame. The x position drops by 60 a frame from 1220:
// 1220 − 60 × 14 = 380, and the next step stops at 372 instead of 320.
TEST_F(OverlayKinds, BannerSlidesInFlashesDarkensAndFades) {
    cEffectObject e = Start(EFF_BANNER_SLIDE, 0, 0, 0, 0, 2);
    std::vector<float> xs;
    std::vector<int> reds, alphas;
    // Stepped with Step only. xs[i], reds[i] and alphas[i] belong to frame i + 1.
    while (e.m_Kind) {
        const auto draws = Step(e);
        xs.push_back(e.m_X);
        reds.push_back(e.m_Color[0]);
        alphas.push_back(draws.empty() ? 0 : stColor(draws[0].m_Color).Alpha());
        if (!draws.empty()) {
            EXPECT_EQ(draws[0].m_Frame, 2);
            EXPECT_FLOAT_EQ(draws[0].m_Y, 80);
        }
    }
    ASSERT_EQ(xs.size(), 55u);
    EXPECT_FLOAT_EQ(xs[0], 1220);
    EXPECT_FLOAT_EQ(xs[14], 380);
    EXPECT_FLOAT_EQ(xs[15], 372);  // arrives at f = 16
    EXPECT_FLOAT_EQ(xs[54], 372);
    EXPECT_EQ(reds[14], 64);
    // Red jumps to 200 on arrival, then loses 10 a frame and is held at 64: 200 − 10 × 14 would be
    // 60.
    EXPECT_EQ(reds[15], 200);  // the flash
    EXPECT_EQ(reds[16], 190);
    EXPECT_EQ(reds[30], 64);   // darkened, not below grey
    EXPECT_EQ(alphas[43], 255);
    // The fade takes 25 a frame, 255 − 25 × 10 = 5 at index 53, so the run is 55 frames in all.
    EXPECT_EQ(alphas[44], 230);  // fading from f = 45
    EXPECT_EQ(alphas[53], 5);
    EXPECT_EQ(alphas[54], 0);    // f = 55: nothing left to draw, and the slot is free
    EXPECT_EQ(e.m_Alpha, 0);
}

// The test counts g_Freeze down itself after each step, as the game would.
TEST_F(OverlayKinds, TimeOverlayLastsAsLongAsTheStateItShows) {
    // Time stop of 100 frames counting down as the effect runs.
    g_Freeze = 100;
    cEffectObject stop = Start(EFF_TIME_OVERLAY, 0, 0);
    std::vector<int> alphas;
    while (stop.m_Kind) {
        const auto draws = Step(stop);
        // While it lives, the time overlay must stay persistent on every frame.
        ASSERT_FALSE(stop.m_Kind && !stop.m_Persistent);
        // Frame 5 is the time-stop picture; slow motion shows 3 and the speed-up magic shows 4.
        if (!draws.empty()) { EXPECT_EQ(draws[0].m_Frame, 5); }
        alphas.push_back(draws.empty() ? 0 : stColor(draws[0].m_Color).Alpha());
        g_Freeze = std::max(0, g_Freeze - 1);
    }
    EXPECT_EQ(alphas[0], 140);
    EXPECT_EQ(alphas[13], 255);  // brightened over the first 14 frames
    EXPECT_EQ(alphas[91], 255);  // held while 10 or more time-stop frames remain
    EXPECT_EQ(alphas[92], 240);  // after f = 92 saw 9 left
    // Held at 255 to f = 91, then falling 15 a frame, 255 / 15 = 17 frames, for 91 + 17 = 108.
    EXPECT_EQ(alphas.size(), 108u);

    // Slow motion, and a later match winning over an earlier one.
    g_Freeze = 50;
    g_Slow = 50;
    cEffectObject slow = Start(EFF_TIME_OVERLAY, 0, 0);
    // With freeze and slow both set, slow motion is the state shown.
    EXPECT_EQ(Step(slow)[0].m_Frame, 3);
    g_Slow = 5;
    Step(slow);
    // g_Freeze is still 50, yet the overlay fades, because the chosen slow state's count of 5 is
    // below 10.
    EXPECT_EQ(slow.m_Alpha, 140 + 10 + 10 - 15);

    // The speed-up magic: fades once its frames run out.
    g_Freeze = g_Slow = 0;
    // All three heroine fields are set together to make the overlay show the speed-up picture.
    g_Heroine.m_ActiveMagic = 20;
    g_Heroine.m_Attacking = 1;
    g_Heroine.m_SpeedUpFrames = 3;
    cEffectObject speed = Start(EFF_TIME_OVERLAY, 0, 0);
    EXPECT_EQ(Step(speed)[0].m_Frame, 4);
    for (int f = 2; f <= 20; ++f) Step(speed);
    // While m_SpeedUpFrames is non-zero, the alpha is still at its starting 140 after 20 steps.
    EXPECT_EQ(speed.m_Alpha, 140);
    g_Heroine.m_SpeedUpFrames = 0;
    EXPECT_EQ(RunToEnd(speed), 34);

    // Started with nothing to show it used to stay forever; it now fades out at once.
    g_Heroine = {};
    cEffectObject idle = Start(EFF_TIME_OVERLAY, 0, 0);
    EXPECT_EQ(RunToEnd(idle), 10);
}

// At 1 HP or below, the curve starts at 100 and rises 4 a frame to 180 at f = 21. At 2 HP it
// starts at 10 and rises 4 a frame to 50 at f = 11. Both then fall 9 a frame and last 40 frames.
TEST_F(OverlayKinds, HurtOverlayIsDarkerAtOneHp) {
    struct Case {
        int hp;
        int first, peakFrame, peak, ends;
    } cases[] = {{1, 100, 21, 180, 40}, {0, 100, 21, 180, 40}, {2, 10, 11, 50, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        g_Heroine.m_Hp = c.hp;
        // The spawn integer 7 is passed as the picture, checked as the sheet frame just below.
        cEffectObject e = Start(EFF_HURT_OVERLAY, 0, 0, 0, 0, 7);
        const std::vector<int> alphas = DrawnAlphas(e);
        ASSERT_EQ(alphas.size(), static_cast<size_t>(c.ends));
        EXPECT_EQ(alphas[0], c.first);
        EXPECT_EQ(alphas[c.peakFrame - 1], c.peak);
        EXPECT_EQ(alphas[c.peakFrame], c.peak - 9);
    }
    // The spawn integer is the picture, and a heal on the way changes the curve.
    g_Heroine.m_Hp = 1;
    cEffectObject e = Start(EFF_HURT_OVERLAY, 0, 0, 0, 0, 7);
    EXPECT_EQ(Step(e)[0].m_Frame, 7);
    for (int f = 2; f <= 11; ++f) Step(e);
    g_Heroine.m_Hp = 3;
    Step(e);
    // The twelfth step runs at 3 HP, past the 11-frame rise of the higher-HP curve. It ends at 135
    // instead of the 144 an unbroken rise would give.
    EXPECT_EQ(e.m_Alpha, 100 + 4 * 11 - 9);
}

TEST_F(OverlayKinds, ScreenFlashRisesTwiceThenFadesOut) {
    // The value 3 is the distance moved per frame along angle 16384.
    cEffectObject e = Start(EFF_SCREEN_FLASH, 500, 300, 3.0f, 16384);
    const std::vector<int> alphas = DrawnAlphas(e);
    // Rises by 30 twice, then falls by 8 to 4. The remaining 21 of the 30 frames draw at 0 or not
    // at all.
    const std::vector<int> expected = {30, 60, 52, 44, 36, 28, 20, 12, 4};
    ASSERT_EQ(alphas.size(), 30u);
    EXPECT_EQ(std::vector<int>(alphas.begin(), alphas.begin() + 9), expected);
    EXPECT_EQ(std::vector<int>(alphas.begin() + 9, alphas.end()), std::vector<int>(21, 0));
    // After 30 frames the effect has moved 30 × 3 = 90 down from 300.
    EXPECT_FLOAT_EQ(e.m_Y, 300 + 30 * 3.0f);  // it moves, though the draw does not show it
}

// Opacity at chosen frames (f, alpha drawn; 0 for a frame that draws nothing).
TEST_F(OverlayKinds, OpacityCurves) {
    struct Case {
        int kind;
        std::vector<std::pair<int, int>> at;
    } cases[] = {
        {EFF_LABEL_POP, {{1, 20}, {12, 240}, {13, 255}, {30, 255}, {31, 245}, {55, 5}, {56, 0}}},
        {EFF_PLATE_UP, {{1, 10}, {15, 150}, {16, 140}, {29, 10}, {30, 0}}},
        {EFF_PLATE_SLIDE, {{1, 10}, {15, 150}, {16, 140}, {29, 10}}},
        {EFF_OBJECT_LABEL, {{1, 240}, {89, 240}, {90, 232}, {118, 8}, {119, 0}, {180, 0}}},
        {EFF_SCREEN_FLASH_TINT, {{1, 235}, {20, 45}}},
        {EFF_WARNING_AREA, {{1, 70}, {89, 70}, {90, 65}, {102, 5}, {103, 0}}},
        {EFF_PLAYER_SWING, {{1, 245}, {9, 165}}},
        {EFF_CLEAR_ORB, {{1, 255}, {2, 252}, {80, 18}}},
        {EFF_SCREEN_SPRITE, {{20, 255}, {21, 250}, {40, 155}}},
        {EFF_SCREEN_BAR, {{20, 255}, {21, 250}, {50, 105}}},
        {EFF_MAP_CLOUD, {{1, 25}, {16, 250}, {17, 255}}},
        {EFF_PLAYER_LABEL, {{1, 255}, {90, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        cEffectObject e = Start(c.kind, 500, 300, 1.0f);
        const std::vector<int> alphas = DrawnAlphas(e);
        // The size assertion guards the index; a kind that ends earlier than a listed frame fails
        // here instead of reading past the end.
        for (auto [f, alpha] : c.at) {
            ASSERT_LE(static_cast<size_t>(f), alphas.size());
            EXPECT_EQ(alphas[f - 1], alpha) << "f = " << f;
        }
    }
}

// The variant goes into m_Work[1] after Start and before the first step. Only the low 24 bits of
// colour are compared, so the alpha byte does not matter here.
TEST_F(OverlayKinds, FieldsNothingSetsTakeTheirDefaults) {
    // Tint and label: an unset variant is the first; the others as given; an unknown one the first.
    struct Variant {
        int kind;
        float variant;
        uint32_t rgb;
        float sourceX, sourceY;
    } variants[] = {
        {EFF_SCREEN_FLASH_TINT, 0, 0x9191FF, 96, 735},  {EFF_SCREEN_FLASH_TINT, 1, 0xFFFF82, 96, 735},
        {EFF_SCREEN_FLASH_TINT, 2, 0xFF8282, 96, 735},  {EFF_SCREEN_FLASH_TINT, 9, 0x9191FF, 96, 735},
        {EFF_LABEL_POP, 0, 0xFFFFCD, 528, 0},           {EFF_LABEL_POP, 3, 0xFFFFCD, 628, 28},
        {EFF_LABEL_POP, 6, 0xFFFFCD, 828, 0},           {EFF_LABEL_POP, -1, 0xFFFFCD, 528, 0},
    };
    // Variant 9 of the tint and variant −1 of the label fall back to variant 0's colour and
    // source.
    for (const Variant& v : variants) {
        SCOPED_TRACE(testing::Message() << v.kind << " " << v.variant);
        cEffectObject e = Start(v.kind, 500, 300);
        e.m_Work[1] = v.variant;
        const auto draws = Step(e);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].m_Color & 0xFFFFFFu, v.rgb);
        EXPECT_FLOAT_EQ(draws[0].m_Source.x, v.sourceX);
        EXPECT_FLOAT_EQ(draws[0].m_Source.y, v.sourceY);
    }

    // Mirroring: unset, the way the heroine faces when it starts; set, as given.
    struct Mirror {
        int kind, facing;
        float work1;
        int flip;
    } mirrors[] = {
        {EFF_PLAYER_SWING, 1, 0, 1}, {EFF_PLAYER_SWING, 0, 0, 0}, {EFF_PLAYER_SWING, 0, 1, 1},
        {EFF_PLAYER_POSE, 1, 0, 1},  {EFF_PLAYER_POSE, 0, 0, 0},  {EFF_PLAYER_POSE, 0, 1, 1},
    };
    for (const Mirror& m : mirrors) {
        SCOPED_TRACE(testing::Message() << m.kind << " " << m.facing << " " << m.work1);
        g_Heroine.m_FacingBit = m.facing;
        cEffectObject e = Start(m.kind, 500, 300);
        e.m_Work[1] = m.work1;
        EXPECT_EQ(Step(e)[0].m_Flip, m.flip);
        // The facing is flipped between steps. An unchanged flip shows the choice made on the
        // first step holds.
        g_Heroine.m_FacingBit = 1 - m.facing;  // turning afterwards does not turn the effect
        EXPECT_EQ(Step(e)[0].m_Flip, m.flip);
    }

    // Vertical scale: unset, the second spawn value.
    cEffectObject area = Start(EFF_WARNING_AREA, 500, 300, 2.0f);
    area.m_Value2 = 5;
    EXPECT_FLOAT_EQ(Step(area)[0].m_ScaleY, 5);
    cEffectObject given = Start(EFF_WARNING_AREA, 500, 300, 2.0f);
    given.m_Value2 = 5;
    given.m_Work[1] = 0.5f;
    EXPECT_FLOAT_EQ(Step(given)[0].m_ScaleY, 0.5f);
}

TEST_F(OverlayKinds, ConfettiStaysFadedOut) {
    // Confetti runs its full 180 frames. The alpha falls from 253 to 1 by index 126 and must read
    // 0 on every frame after that.
    cEffectObject e = Start(EFF_CLEAR_CONFETTI, 500, 300, 1.0f, 16384);
    const std::vector<int> alphas = DrawnAlphas(e);
    ASSERT_EQ(alphas.size(), 180u);
    EXPECT_EQ(alphas[0], 253);
    EXPECT_EQ(alphas[126], 1);
    for (size_t i = 127; i < alphas.size(); ++i) EXPECT_EQ(alphas[i], 0) << i;  // was opaque again from f = 128
    // Only bounds are checked: the size in m_Work[2] within 10..60 and m_Work[3] within 0..3.
    const float s = e.m_Work[2];
    EXPECT_GE(s, 10);
    EXPECT_LE(s, 60);
    EXPECT_GE(e.m_Work[3], 0);
    EXPECT_LE(e.m_Work[3], 3);
}

// The variant selects both the source rectangle and the range the drawn square size falls in, from
// 110..130 down to 3..14.
TEST_F(OverlayKinds, ClearOrbsGrowByTheirVariantsSize) {
    struct Case {
        int variant, low, high;
        float source[4];
    } cases[] = {
        {0, 110, 130, {0, 203, 123, 123}},
        {1, 70, 90, {123, 203, 83, 83}},
        {2, 2, 21, {206, 203, 56, 56}},
        {3, 3, 14, {262, 203, 27, 27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        cEffectObject e = Start(EFF_CLEAR_ORB, 500, 300, 0, 0, c.variant);
        const auto first = Step(e);
        ExpectRect(first[0].m_Source, c.source[0], c.source[1], c.source[2], c.source[3]);
        const int s = static_cast<int>(first[0].m_Destination.w);
        EXPECT_GE(s, c.low);
        EXPECT_LE(s, c.high);
        // The size is an int, so `s / 2` truncates. An odd size of 121 centres at 300 − 60 = 240.
        EXPECT_FLOAT_EQ(first[0].m_Destination.x, 300 - s / 2);
        EXPECT_FLOAT_EQ(Step(e)[0].m_Destination.w, s);      // grows after the draw of even frames
        EXPECT_FLOAT_EQ(Step(e)[0].m_Destination.w, s + 1);
        // Three steps have taken 3 each from 255; the cull size follows the grown width.
        EXPECT_EQ(e.m_Alpha, 255 - 9);
        EXPECT_EQ(e.m_CullSize[0], s + 1);
    }
}

// The variant is given through m_AlphaStep. In these rows, variants 0 and 2 drift left and
// variants 1 and 3 drift up; clouds move 1.4 a frame and specks move 2.
TEST_F(OverlayKinds, MapCloudsAndSpecksDrift) {
    struct Case {
        int kind, variant;
        float dx, dy;  // per frame
        int low, high;
        float sourceY, sourceW;
    } cases[] = {
        {EFF_MAP_CLOUD, 0, -1.4f, 0, 30, 43, 364, 43}, {EFF_MAP_CLOUD, 1, 0, -1.4f, 30, 43, 364, 43},
        {EFF_MAP_CLOUD, 2, -1.4f, 0, 10, 27, 364, 28}, {EFF_MAP_CLOUD, 3, 0, -1.4f, 10, 27, 364, 28},
        {EFF_MAP_SPECK, 0, -2, 0, 3, 16, 364, 16},     {EFF_MAP_SPECK, 3, 0, -2, 3, 16, 364, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.variant);
        cEffectObject e = Start(c.kind, 500, 300);
        e.m_AlphaStep = c.variant;
        const auto first = Step(e);
        // A tolerance is used because 1.4 is not exact in float.
        EXPECT_NEAR(e.m_X, 500 + c.dx, 1e-4);
        EXPECT_NEAR(e.m_Y, 300 + c.dy, 1e-4);
        const float s = first[0].m_Destination.w;
        EXPECT_GE(s, c.low);
        EXPECT_LE(s, c.high);
        // Destinations are square: the height always equals the drawn width.
        EXPECT_FLOAT_EQ(first[0].m_Destination.h, s);
        EXPECT_FLOAT_EQ(first[0].m_Source.y, c.sourceY);
        EXPECT_FLOAT_EQ(first[0].m_Source.w, c.sourceW);
    }
    cEffectObject speck = Start(EFF_MAP_SPECK, 500, 300);
    // A speck still alive at 3000 frames gives 0. It has drifted left past 500 − 2 × 3000 = −5500.
    EXPECT_EQ(RunToEnd(speck, 3000), 0);  // never ends by itself
    EXPECT_LT(speck.m_X, -5000);
}

TEST_F(OverlayKinds, HeroineSheetAnimationsHaltWithGameTime) {
    // Step alone leaves m_Age at 16, so each of the 50 draws shows sheet index 2, at source x 880.
    cEffectObject e = Start(EFF_PLAYER_ANIM_LARGE, 500, 300);
    e.m_Age = 16;
    for (int f = 0; f < 50; ++f) EXPECT_FLOAT_EQ(Step(e)[0].m_Source.x, 720 + 80 * 2);  // in time stop
    EXPECT_EQ(e.m_Kind, EFF_PLAYER_ANIM_LARGE);
    // PassStep raises m_Age to 184 and draws index 23. Both traced values are the age divided by
    // 8, and this matches kind 134 ending at 184 in the kind table.
    e.m_Age = 183;
    PassStep(e);  // i = 23 is drawn, then the effect ends
    EXPECT_EQ(e.m_Kind, 0);
}

TEST_F(OverlayKinds, ScreenRayCrossesTheScreenOneOfTwoWays) {
    bool across = false, down = false;
    // The direction is not fixed per start. Up to 40 tries are made until both directions have
    // appeared.
    for (int n = 0; n < 40 && !(across && down); ++n) {
        cEffectObject e = Start(EFF_SCREEN_RAY, 500, 300);
        e.m_Persistent = 1;
        Step(e);
        // An x of 0 marks the across case: the ray starts at the left edge, at some y within
        // 0..720, with angle 0.
        if (e.m_X == 0.0f) {
            across = true;
            EXPECT_GE(e.m_Y, 0);
            EXPECT_LE(e.m_Y, 720);
            EXPECT_EQ(e.m_Angle, 0.0f);
        } else {
            down = true;
            EXPECT_FLOAT_EQ(e.m_Y, 150);
            EXPECT_LE(e.m_X, 1100);
            EXPECT_EQ(e.m_Angle, 16384.0f);
        }
        // One step has already run, so alphas[i] belongs to frame i + 2, and the 200 entries cover
        // frames 2 to 201.
        const std::vector<int> alphas = DrawnAlphas(e);
        EXPECT_EQ(alphas[47], 49);   // f = 49, the last rise
        EXPECT_EQ(alphas[97], 49);   // held to f = 99
        EXPECT_EQ(alphas[197], 0);   // f = 199: faded
        EXPECT_EQ(alphas.size(), 200u);
    }
    EXPECT_TRUE(across);
    EXPECT_TRUE(down);
}

TEST_F(OverlayKinds, PlayerLabelRisesOverTheHeroineWhereverSheIs) {
    // The start position of (5000, 5000) plays no part in where the label is drawn.
    cEffectObject e = Start(EFF_PLAYER_LABEL, 5000, 5000);
    Step(e);
    EXPECT_EQ(e.m_Persistent, 1);
    g_Heroine.m_PrevX = 900;
    const auto draws = Step(e);
    // The label sits 62 left of and 30 above the heroine's previous position, raised by 1.6 after
    // two steps, minus the camera's (200, 100).
    ExpectRect(draws[0].m_Destination, 900 - 62 - 200, 400 - 1.6f - 30 - 100, 133, 43);
}

}  // namespace effect_overlay_kinds_test
