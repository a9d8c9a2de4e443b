#include "stagecore/BossBase.h"

// Stand-ins until the bosses arrive: the base behaviour.
cBossBase::~cBossBase() = default;
void cBossBase::Update() {}
void cBossBase::TakeHit(float, float) {}
void cBossBase::Step() { cEnemyObjectBase::Step(); }
void cBossBase::HitByPlayerShot() { cEnemyObjectBase::HitByPlayerShot(); }
void cBossBase::DrawBossBar() { cEnemyObjectBase::DrawBossBar(); }
