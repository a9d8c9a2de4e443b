/*
 * Runs one frame of an effect by its kind, and answers which kinds have a behaviour and what they
 * are called. UpdateAndDraw counts the frame and then looks the kind up in a table built once from
 * the step lists of the families, so a step's own "f <= 1" set-up sees m_Frames equal to 1 on the
 * first call. AddAlpha and Kill are the small helpers the steps use: one keeps opacity within
 * 0..255, the other frees the slot. EFFECT_KINDS and KIND_NAMES are separate sorted lists that are
 * searched by binary search and are not read by the dispatch.
 */
#include "sprites/EffectObject.h"

#include <algorithm>
#include <array>

#include "sprites/EffectKind.h"
#include "sprites/EffectKinds.h"

// Must stay ascending, because IsEffectKind uses binary search on it. Numbers that are missing,
// such as 83 or 95, answer false.
const int EFFECT_KINDS[EFFECT_KIND_COUNT] = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,
    23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,
    45,  46,  47,  48,  49,  50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,
    67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  84,  85,  86,  87,  88,  89,
    90,  91,  92,  93,  94,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,
    113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 134,
    135, 140, 141, 150, 151, 152, 153, 155, 156, 160, 165, 166, 200, 201, 202, 203, 204, 300};

namespace {
// Every kind listed by a family must lie in 0..MAX_KIND, because the table constructor uses it
// directly as an index. UpdateAndDraw skips any kind outside that range.
constexpr int MAX_KIND = 300;

struct stKindName {
    int m_Kind;
    const char* m_Name;
};
// Must stay ascending by m_Kind for lower_bound. A name lookup for a missing kind such as 83 lands
// on the entry for 84, the kinds differ, and nullptr is returned.
const stKindName KIND_NAMES[EFFECT_KIND_COUNT] = {
    {1, "EFF_FLASH_SQUARE"},
    {2, "EFF_SPEED_LINE"},
    {3, "EFF_BEAM_LINE"},
    {4, "EFF_SPARK"},
    {5, "EFF_SPIN_RING"},
    {6, "EFF_POP_ANIM"},
    {7, "EFF_BLOCK_DEBRIS"},
    {8, "EFF_SPARK_CURVE"},
    {9, "EFF_RING_FLASH"},
    {10, "EFF_SPARK_BURST_12"},
    {11, "EFF_STREAK_WIDE"},
    {12, "EFF_SPARK_GROW"},
    {13, "EFF_SPARK_SMALL"},
    {14, "EFF_SMOKE_SPIN"},
    {15, "EFF_SPARK_SPIN"},
    {16, "EFF_SPARK_BURST_8"},
    {17, "EFF_HOMING_SPARK"},
    {18, "EFF_RING_WIDEN"},
    {19, "EFF_WAKE_TRAIL"},
    {20, "EFF_SPARK_ANIM"},
    {21, "EFF_TRAIL_LINE"},
    {22, "EFF_SMOKE_POP"},
    {23, "EFF_TRAIL_LINE_SHORT"},
    {24, "EFF_SPARK_SHRINK"},
    {25, "EFF_SPARK_TINTED"},
    {26, "EFF_SHOCKWAVE_RING"},
    {27, "EFF_TRAIL_RIBBON"},
    {28, "EFF_FLOAT_MOTE"},
    {29, "EFF_STAR"},
    {30, "EFF_STAR_BURST_8"},
    {31, "EFF_FEET_DUST_EMITTER"},
    {32, "EFF_DUST_PUFF_HALF"},
    {33, "EFF_TINTED_ORB"},
    {34, "EFF_DEBRIS_ANIM"},
    {35, "EFF_RING_EXPAND"},
    {36, "EFF_TWINKLE"},
    {37, "EFF_FALLING_CHIP"},
    {38, "EFF_SPIN_RING_SMALL"},
    {39, "EFF_FLASH_BAR"},
    {40, "EFF_SMOKE_PUFF"},
    {41, "EFF_STRETCH_BAR"},
    {42, "EFF_RING_PULSE"},
    {43, "EFF_BURST_RING"},
    {44, "EFF_BURST_COLUMN"},
    {45, "EFF_DUST_FLAT"},
    {46, "EFF_FLOAT_UP_ICON"},
    {47, "EFF_SPIN_STAR"},
    {48, "EFF_DUST_RING"},
    {49, "EFF_SPARK_CONVERGE"},
    {50, "EFF_BIG_EXPLOSION"},
    {51, "EFF_SPARK_CONVERGE_2"},
    {52, "EFF_TRAIL_LINE_TINY"},
    {53, "EFF_FALLING_FLAKE"},
    {54, "EFF_GLOW_LARGE"},
    {55, "EFF_FALLING_CHIP_2"},
    {56, "EFF_SHOCKWAVE_RING_2"},
    {57, "EFF_SPARKLE_MULTI"},
    {58, "EFF_SPIN_SPARK_ANIM"},
    {59, "EFF_GLOW_MOTE"},
    {60, "EFF_SPIN_SPARK_TINTED"},
    {61, "EFF_SCREEN_FLASH_TINT"},
    {62, "EFF_HALO_SPIN"},
    {63, "EFF_POP_TINTED"},
    {64, "EFF_ELLIPSE_GROW"},
    {65, "EFF_SPIN_RING_LARGE"},
    {66, "EFF_DUST_PUFF"},
    {67, "EFF_PLAYER_GLOW"},
    {68, "EFF_LABEL_POP"},
    {69, "EFF_PILLAR_GROW"},
    {70, "EFF_SMOKE_GROW"},
    {71, "EFF_SMOKE_BURST"},
    {72, "EFF_SPIN_PETAL"},
    {73, "EFF_SINK_MOTE"},
    {74, "EFF_PULSE_MOTE_LEFT"},
    {75, "EFF_PULSE_MOTE_RIGHT"},
    {76, "EFF_PULSE_MOTE_UP"},
    {77, "EFF_SPIN_PETAL_2"},
    {78, "EFF_PLATE_UP"},
    {79, "EFF_PLATE_SLIDE"},
    {80, "EFF_SLOW_GLINT"},
    {81, "EFF_STAR_FLASH"},
    {82, "EFF_SPARKLE_ORB"},
    {84, "EFF_SCREEN_FLASH"},
    {85, "EFF_SHOCK_RING"},
    {86, "EFF_MAP_CLOUD"},
    {87, "EFF_MAP_SPECK"},
    {88, "EFF_DUST_EMITTER"},
    {89, "EFF_SPIN_PETAL_3"},
    {90, "EFF_SHRINK_ORB"},
    {91, "EFF_SPIN_PETAL_SHORT"},
    {92, "EFF_DROP_GROW"},
    {93, "EFF_GLINT"},
    {94, "EFF_FOLLOW_DASH"},
    {96, "EFF_CLEAR_CONFETTI"},
    {97, "EFF_TWINKLE_LOOP"},
    {98, "EFF_TWINKLE_MOTE"},
    {99, "EFF_RISING_STRIP"},
    {100, "EFF_AMBIENT_SPRITE"},
    {101, "EFF_ANIM_SPORE"},
    {102, "EFF_LIGHTNING"},
    {103, "EFF_PLAYER_SWING"},
    {104, "EFF_ORBIT_EMITTER"},
    {105, "EFF_STRETCH_TRAIL"},
    {106, "EFF_SPLASH_ANIM"},
    {107, "EFF_STRETCH_TRAIL_2"},
    {108, "EFF_SPLASH_ANIM_SLOW"},
    {109, "EFF_DUST_TALL"},
    {110, "EFF_HURT_OVERLAY"},
    {111, "EFF_SCREEN_RAY"},
    {112, "EFF_FALLING_PETAL"},
    {113, "EFF_OBJECT_LABEL"},
    {114, "EFF_OBJECT_LABEL_2"},
    {115, "EFF_OBJECT_LABEL_3"},
    {116, "EFF_RISING_BUBBLE"},
    {117, "EFF_WATER_BUBBLE"},
    {118, "EFF_WATER_BUBBLE_SMALL"},
    {119, "EFF_SPARKLE_SHOWER"},
    {120, "EFF_GLOW_BALL"},
    {121, "EFF_GLOW_BALL_2"},
    {122, "EFF_SPRITE_FADE_A"},
    {123, "EFF_SPRITE_FADE_B"},
    {124, "EFF_PLAYER_SPRITE_FADE"},
    {125, "EFF_CLEAR_SPIN_RING"},
    {126, "EFF_CLEAR_ORB"},
    {127, "EFF_SPRITE_FADE_C"},
    {128, "EFF_LOOP_ANIM"},
    {129, "EFF_SHOCKWAVE_TALL"},
    {130, "EFF_RISING_SPRITE_MOTE"},
    {131, "EFF_MAP_FX_2"},
    {132, "EFF_MAP_FX_1"},
    {133, "EFF_PLAYER_ANIM_SMALL"},
    {134, "EFF_PLAYER_ANIM_LARGE"},
    {135, "EFF_PLAYER_POSE"},
    {140, "EFF_TIME_OVERLAY"},
    {141, "EFF_BANNER_SLIDE"},
    {150, "EFF_WATER_DROP"},
    {151, "EFF_WATER_DROP_FLAT"},
    {152, "EFF_WATER_DROP_GRAVITY"},
    {153, "EFF_SPARKLE_ALT"},
    {155, "EFF_WAVE_STRIP"},
    {156, "EFF_FLASH_OVAL"},
    {160, "EFF_GRAVITY_ICON"},
    {165, "EFF_SCREEN_RAIN_SPAWNER"},
    {166, "EFF_SCREEN_STREAK"},
    {200, "EFF_SCREEN_SPRITE"},
    {201, "EFF_DAMAGE_NUMBER"},
    {202, "EFF_SCREEN_BAR"},
    {203, "EFF_SCREEN_SPRITE_2"},
    {204, "EFF_PLAYER_LABEL"},
    {300, "EFF_WARNING_AREA"}};

// Every kind not named here does nothing: a slot holding it runs until it is released.
struct stKindTable {
    // Value-initialised, so any kind that no family lists keeps a null step.
    std::array<EffectKindStep, MAX_KIND + 1> steps{};
    stKindTable() {
        // Families are written in this order. If a kind appeared in two families, the later entry
        // would replace the earlier one.
        for (auto family : {TableEffectKinds(), EmitterEffectKinds(), AdditiveEffectKinds(), DriftEffectKinds(), WeatherEffectKinds(),
                        SpriteEffectKinds(), OverlayEffectKinds()}) {
            for (const stEffectKindStep& s : family) steps[s.m_Kind] = s.m_Step;
        }
    }
};
// A function-local static, built on the first call. The family spans are therefore read when the
// first frame runs, not during static initialisation.
const stKindTable& KindTable() {
    static const stKindTable table;
    return table;
}
}  // namespace

// Only says the kind is in EFFECT_KINDS. Whether a step is actually installed is decided by the
// families' lists.
bool IsEffectKind(int kind) { return std::binary_search(std::begin(EFFECT_KINDS), std::end(EFFECT_KINDS), kind); }

const char* EffectKindName(int kind) {
    const auto it = std::lower_bound(std::begin(KIND_NAMES), std::end(KIND_NAMES), kind,
                                     [](const stKindName& n, int k) { return n.m_Kind < k; });
    // The result is either one of the table's own string literals or nullptr, so callers must
    // check for null.
    return it != std::end(KIND_NAMES) && it->m_Kind == kind ? it->m_Name : nullptr;
}

void cEffectObject::UpdateAndDraw() {
    // Counted before the step runs: a new object reaches its first step with m_Frames equal to 1,
    // and lifetimes are measured in this count.
    ++m_Frames;
    // A free slot (kind 0) or an out-of-range kind runs no step, but its frame count still rises.
    if (m_Kind >= 0 && m_Kind <= MAX_KIND) {
        // With no step nothing ends the object, so it keeps its slot until it is released from
        // outside.
        if (EffectKindStep step = KindTable().steps[m_Kind]) step(*this);
    }
}

// The sum is clamped after it is formed. For example, 250 + 10 gives 255, and 5 - 9 gives 0.
void cEffectObject::AddAlpha(int delta) {
    m_Alpha += delta;
    if (m_Alpha >= 255) m_Alpha = 255;
    if (m_Alpha <= 0) m_Alpha = 0;
}

// Setting the kind to 0 makes later UpdateAndDraw calls run nothing. Clearing m_Persistent lets
// the activation pass release the slot, for example after TimeOverlay had marked it persistent.
void cEffectObject::Kill() {
    m_Active = 0;
    m_Persistent = 0;
    m_Kind = 0;
}
