// The kinds table: per magic kind its name, the shop's name for it, the action SetMagic binds
// and the voice of its pick-up.
#include "player/Player.h"

namespace {

// A null action marks a row with no action of its own: kinds 7, 17, 23 (the crash star) and 26.
// Kind 30 is also blank but binds MagicNothing instead.
constexpr MagicAction kUnchanged = nullptr;

// Row k belongs to magic kind k, so a row can't be moved or inserted without renumbering the
// kinds. For most rows the voice is the kind plus 8; fire is kind 1 and takes voice 9. There are
// three exceptions: the aqua ball (33) reuses the ball's voice 16, the rolling needle uses 112,
// and the empty rows have -1. The power shot and the shot have no shop name.
const stMagicKindRow MAGIC_KINDS[MAGIC_KIND_COUNT] = {
    {"MAGIC_NONE", "", &cPlayer::MagicShot, -1},
    {"MAGIC_FIRE", "ファイア", &cPlayer::MagicFire, 9},
    {"MAGIC_WIND", "ウインド", &cPlayer::MagicWind, 10},
    {"MAGIC_ICE", "アイス", &cPlayer::MagicIce, 11},
    {"MAGIC_SWORD", "マジカルソード", &cPlayer::MagicSword, 12},
    {"MAGIC_MINIMUM", "ミニマム", &cPlayer::MagicNothing, 13},
    {"MAGIC_BROOM", "とつげきほうき", &cPlayer::MagicBroom, 14},
    {"", "", kUnchanged, -1},
    {"MAGIC_BALL", "ボール", &cPlayer::MagicBall, 16},
    {"MAGIC_LIGHT", "ライト", &cPlayer::MagicNothing, 17},
    {"MAGIC_AIR_BOUND", "エアバウンド", &cPlayer::MagicAirBound, 18},
    {"MAGIC_BOMB", "マジカルボム", &cPlayer::MagicBomb, 19},
    {"MAGIC_SPARK", "スパーク", &cPlayer::MagicSpark, 20},
    {"MAGIC_ARROW", "マジカルアロー", &cPlayer::MagicArrow, 21},
    {"MAGIC_BEACH_BALL", "マジカルビーチボール", &cPlayer::MagicBeachBall, 22},
    {"MAGIC_GROUND_SPARK", "グラウンドスパーク", &cPlayer::MagicGroundSpark, 23},
    {"MAGIC_THUNDER", "サンダー", &cPlayer::MagicThunder, 24},
    {"", "", kUnchanged, -1},
    {"MAGIC_CHARGE_WATER", "チャージウォーター", &cPlayer::MagicChargeWater, 26},
    {"MAGIC_STOP", "ストップ", &cPlayer::MagicStop, 27},
    {"MAGIC_SPEED_UP", "スピードアップ", &cPlayer::MagicSpeedUp, 28},
    {"MAGIC_SLOW", "スロー", &cPlayer::MagicSlow, 29},
    {"MAGIC_TEA_TIME", "ティータイム", &cPlayer::MagicTeaTime, 30},
    {"MAGIC_CRASH_STAR", "クラッシュスター", kUnchanged, -1},
    {"MAGIC_AXE", "マジカルアクス", &cPlayer::MagicAxe, 32},
    {"MAGIC_INVINCIBLE", "むてき☆", &cPlayer::MagicInvincible, 33},
    {"", "", kUnchanged, -1},
    {"MAGIC_SWIM", "スイム", &cPlayer::MagicSwim, 35},
    {"MAGIC_CONTROL_BUBBLE", "コントロールバブル", &cPlayer::MagicControlBubble, 36},
    {"MAGIC_WARP", "ワープ", &cPlayer::MagicWarp, 37},
    {"", "", &cPlayer::MagicNothing, -1},
    {"MAGIC_AQUA_BUBBLE", "アクアバブル", &cPlayer::MagicAquaBubble, 39},
    {"MAGIC_WATER_HOVER", "ウォーターホバー", &cPlayer::MagicNothing, 40},
    {"MAGIC_AQUA_BALL", "アクアボール", &cPlayer::MagicBall, 16},
    {"MAGIC_DECOY", "デコイ", &cPlayer::MagicDecoy, 42},
    {"MAGIC_SPLASH", "スプラッシュ", &cPlayer::MagicSplash, 43},
    {"MAGIC_ROLLING_NEEDLE", "ころころニードル", &cPlayer::MagicRollingNeedle, 112},
    {"MAGIC_AQUA_PARASOL", "アクアパラソル", &cPlayer::MagicAquaParasol, 45},
    {"MAGIC_PETIT_STAR", "ぷちスター", &cPlayer::MagicPetitStar, 46},
    {"MAGIC_FORCE_RING", "フォースリング", &cPlayer::MagicForceRing, 47},
    {"MAGIC_WIND_CUTTER", "ウィンドカッター", &cPlayer::MagicWindCutter, 48},
    {"MAGIC_POWER_SHOT", "", &cPlayer::MagicPowerShot, 49},
    {"MAGIC_SHOT", "", &cPlayer::MagicShot, 50},
};

}  // namespace

// Returns the kinds-table row for kind, indexed directly by its number: kind 42 gives the shot
// row.
const stMagicKindRow* MagicKindRow(int kind) {
    // A negative kind, or one at or past MAGIC_KIND_COUNT, gives null rather than reading outside
    // the table, so callers must check for null before use.
    if (kind < 0 || kind >= MAGIC_KIND_COUNT) return nullptr;
    return &MAGIC_KINDS[kind];
}
