// What the shooting magics share: the magic button, the slot they fire from, the random draws
// of a cast, its flash and the ids of their throttled sounds.
#pragma once

#include "framework/sound/SoundPlayer.h"
#include "framework/util/Random.h"
#include "player/Player.h"
#include "player/PlayerInternal.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"

namespace player_detail {

// Ids of the magics' sound cool-down counters.
constexpr int SE_ID_TUESWING = 8;
constexpr int SE_ID_SWIM_STROKE = 26;
constexpr int SE_ID_BIRIBIRI = 28;
constexpr int SE_ID_MAGIC_FIRE = 30;
constexpr int SE_ID_BUBBLE = 31;
constexpr int SE_ID_BALL = 32;
constexpr int SE_ID_ICE = 33;
constexpr int SE_ID_ARROW = 34;
constexpr int SE_ID_WIND_SLASH = 51;
constexpr int SE_ID_LIGHTNING = 55;

// Hold count of the magic button: 1 on the frame of the press, 0 while it is up.
inline int MagicHold() { return g_ButtonHold[BTN_MAGIC]; }
// A press, or a held button on every nth frame of holding (n, 2n, ...).
inline bool PressOrRepeat(int n) {
    const int hold = MagicHold();
    return hold == 1 || (n > 0 && hold > 0 && hold % n == 0);
}

// The active slot's cool-down; 0 or less is ready.
inline int& ActiveCooldown(cPlayer& p) { return p.m_MagicCooldown[p.m_ActiveSlot & 1]; }
inline bool Ready(cPlayer& p) { return ActiveCooldown(p) <= 0; }

// U[a, b].
inline int RandomIn(int a, int b) { return GetRandomRange(a, b); }
// 0 to 65536.
inline int RandomTurn() { return objmath::RandomMod(65537); }
inline float RandomFraction() { return static_cast<float>(objmath::RandomUnit()); }

inline float FacingF(const cPlayer& p) { return static_cast<float>(p.Facing()); }
inline float GravityF() { return static_cast<float>(g_GravitySign); }

// SpawnPlayerBullet(x, y, kind, speed, angle, variant).
inline void Spawn(float x, float y, int kind, float speed, float angle, float variant) {
    g_CharacterManager.SpawnPlayerBullet(x, y, kind, speed, angle, variant);
}

// A sound played at once, without a cool-down counter; a player not loaded yet is empty.
inline void PlayUnthrottled(SoundPlayer::CSoundPlayer* player) {
    if (player) static_cast<SoundPlayer::ISound*>(player)->Play();
}

// An effect with the fields the casts leave at rest.
inline void CastEffect(float x, float y, int kind, float value = 0.0f, int angle = 0, int intValue = 0,
                       int alpha = 255) {
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, 0, 1.0f, 0.0f, 0);
}

// The flash 30 px in front of her.
inline void CastFlash(const cPlayer& p) {
    CastEffect(p.m_PrevX + 30.0f - 60.0f * FacingF(p), p.m_PrevY - 15.0f, 109);
}

// How an action treats the magic power: what it stores as its cost and whether it tests it.
enum eCostRule : int {
    COST_NONE,        // neither
    COST_STORE_TEST,  // stores its cost, does nothing while the power is below it
    COST_STORE,       // stores its cost without testing it
    COST_TEST,        // tests whatever cost the last magic stored
};

// False while the power is below the cost the rule tests.
inline bool PayCost(cPlayer& p, eCostRule rule, int cost) {
    switch (rule) {
        case COST_STORE_TEST: return p.PayMagicCost(cost);
        case COST_STORE: p.StoreMagicCost(cost); return true;
        case COST_TEST: return p.MagicPowerCovers(p.m_MagicPower[MAGIC_POWER_COST]);
        case COST_NONE: break;
    }
    return true;
}

}  // namespace player_detail
