// What a fight run in a test leaves behind in the stage-wide state, cleared before a seeded run
// so two runs start from the same state: her state, pooled shots, effects and coins, stopped
// time, sound cooldowns and a running shake.
#pragma once

#include <algorithm>
#include <iterator>

#include "framework/sound/SeCooldown.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"
#include "support/PlayerSandbox.h"

inline void ClearFightLeftovers(testsupport::cPlayerSandbox& sandbox) {
    sandbox.Heroine().ResetState();
    g_CharacterManager.ResetEnemyBullets();
    g_CharacterManager.ResetPlayerBullets();
    g_CharacterManager.ResetEffects();
    for (auto& c : g_CharacterManager.m_Coins) c->m_Active = 0;
    g_HitStopFrames = g_FreezeFrames = g_SlowFrames = 0;
    std::fill(std::begin(g_SeCooldown), std::end(g_SeCooldown), 0);
    g_Camera.m_ShakeFrames = 0;
    g_Camera.m_ShakeAngle = 0;
    g_Camera.m_ShakeStrength = 0.0f;
}
