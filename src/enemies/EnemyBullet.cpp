#include "stagecore/EnemyBullet.h"

// Stand-ins until the enemy shots' movement kinds and looks arrive: the base behaviour.
EnemyBullet::~EnemyBullet() = default;
void EnemyBullet::Move() { cEnemyObjectBase::Move(); }
void EnemyBullet::CrawlMove() { cEnemyObjectBase::CrawlMove(); }
void EnemyBullet::Hit() { cEnemyObjectBase::Hit(); }
void EnemyBullet::CollideObjects() { cEnemyObjectBase::CollideObjects(); }
void EnemyBullet::Draw() { cEnemyObjectBase::Draw(); }
