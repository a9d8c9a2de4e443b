#include "stagecore/Coin.h"

// Stand-ins until the coin pickup arrives: the base behaviour.
Coin::~Coin() = default;
void Coin::Move() { cEnemyObjectBase::Move(); }
void Coin::Hit() { cEnemyObjectBase::Hit(); }
void Coin::Draw() { cEnemyObjectBase::Draw(); }
