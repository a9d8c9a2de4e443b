#include "stagecore/BossBase.h"

std::unique_ptr<cBossBase> g_Boss;
std::unique_ptr<cBossBase> g_SubBoss;
