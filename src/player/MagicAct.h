// What the melee, body, time, support and object magics share: the active slot's cool-down,
// the random draws of a cast, unthrottled sounds, effects with their fields at rest.
#pragma once

#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundPlayer.h"
#include "framework/util/Random.h"
#include "player/Player.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"

namespace player_detail {

// The active slot's cool-down; 0 or less is ready.
inline int& ActiveCooldown(cPlayer& p) { return p.m_MagicCooldown[p.m_ActiveSlot & 1]; }
inline int& OtherCooldown(cPlayer& p) { return p.m_MagicCooldown[(p.m_ActiveSlot & 1) ^ 1]; }

// U[a, b].
inline int RandomIn(int a, int b) { return GetRandomRange(a, b); }
// 0 to 65536.
inline int RandomTurn() { return objmath::RandomMod(65537); }
inline float RandomFraction() { return static_cast<float>(objmath::RandomUnit()); }

inline float FacingF(const cPlayer& p) { return static_cast<float>(p.Facing()); }
inline float GravityF() { return static_cast<float>(g_GravitySign); }

// A sound played at once, without a cool-down counter; a player not loaded yet is empty.
inline void PlayNow(SoundPlayer::CSoundPlayer* player) {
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

}  // namespace player_detail
