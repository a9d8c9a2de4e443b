/*
 * Owns the boss slots. While a boss call is running, a retired boss is parked rather than
 * destroyed, and it is freed when the outermost call ends.
 */
#include <vector>

#include "stagecore/BossBase.h"

std::unique_ptr<cBossBase> g_Boss;
std::unique_ptr<cBossBase> g_SubBoss;
int g_BossCallDepth = 0;

namespace {
std::vector<std::unique_ptr<cBossBase>> s_Retired;
}

void RetireBoss() {
    if (!g_Boss) return;
    if (g_BossCallDepth > 0) {
        s_Retired.push_back(std::move(g_Boss));
    }
    g_Boss.reset();
}

void ReleaseRetiredBosses() { s_Retired.clear(); }
