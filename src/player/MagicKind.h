// The magic kinds: what the heroine's two slots hold, what objects carry and medals give. Shot
// kinds use the same numbers, plus 100 (axe shot) and 101 (power shot).
#pragma once

enum eMagicKind : int {
    MAGIC_NONE = 0,
    MAGIC_FIRE = 1,
    MAGIC_WIND = 2,
    MAGIC_ICE = 3,
    MAGIC_SWORD = 4,
    MAGIC_MINIMUM = 5,
    MAGIC_BROOM = 6,
    MAGIC_BALL = 8,
    MAGIC_LIGHT = 9,
    MAGIC_AIR_BOUND = 10,
    MAGIC_BOMB = 11,
    MAGIC_SPARK = 12,
    MAGIC_ARROW = 13,
    MAGIC_BEACH_BALL = 14,
    MAGIC_GROUND_SPARK = 15,
    MAGIC_THUNDER = 16,
    MAGIC_CHARGE_WATER = 18,
    MAGIC_STOP = 19,
    MAGIC_SPEED_UP = 20,
    MAGIC_SLOW = 21,
    MAGIC_TEA_TIME = 22,
    MAGIC_CRASH_STAR = 23,
    MAGIC_AXE = 24,
    MAGIC_INVINCIBLE = 25,
    MAGIC_SWIM = 27,
    MAGIC_CONTROL_BUBBLE = 28,
    MAGIC_WARP = 29,
    MAGIC_AQUA_BUBBLE = 31,
    MAGIC_WATER_HOVER = 32,
    MAGIC_AQUA_BALL = 33,
    MAGIC_DECOY = 34,
    MAGIC_SPLASH = 35,
    MAGIC_ROLLING_NEEDLE = 36,
    MAGIC_AQUA_PARASOL = 37,
    MAGIC_PETIT_STAR = 38,
    MAGIC_FORCE_RING = 39,
    MAGIC_WIND_CUTTER = 40,
    MAGIC_POWER_SHOT = 41,
    MAGIC_SHOT = 42,
};

// Kinds 0..MAGIC_KIND_COUNT - 1 have a row in the kinds table.
constexpr int MAGIC_KIND_COUNT = 43;

class cPlayer;
using MagicAction = void (cPlayer::*)();

// One row of the kinds table. A null action leaves whatever was bound before (the slot shows
// the new kind, the magic button still runs the earlier magic); kinds whose effect lives in
// movement, collision or drawing bind cPlayer::MagicNothing.
struct stMagicKindRow {
    const char* m_Name;      // the enum's name; "" for the unnamed kinds
    const char* m_ShopName;  // what the shop shows; "" where it shows none
    MagicAction m_Action;
    int m_PickUpVoice;  // PlayVoice event on a pick-up; -1 none
};

// The row of a kind; null for any value outside 0..42, so no caller can index past the table.
const stMagicKindRow* MagicKindRow(int kind);
