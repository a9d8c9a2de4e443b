#include "stagecore/PlayerBullet.h"

// Stand-ins until the heroine's magic arrives; Kill already frees the slot.
cPlayerBullet::~cPlayerBullet() = default;
void cPlayerBullet::Update() {}
void cPlayerBullet::HitWalls() {}
void cPlayerBullet::Draw() {}
void cPlayerBullet::Kill() { m_Active = 0; }
void cPlayerBullet::SpawnHitSparks() {}
