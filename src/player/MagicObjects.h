// The objects the heroine's magics leave in the stage: the bomb, the warp's return point, the
// decoy, the charge water's aiming cursor and the rolling needle ball. They live in the stage
// list like placed objects and are made by the factory from their ids (409, 429, 500, 507, 508).
#pragma once

#include "framework/draw/DrawQueue.h"
#include "stagecore/EnemyObjectBase.h"

// m_Mode 1: the doubled bomb. m_State 0 the fuse, 1 the blast; m_Radius is the blast radius.
class PlayerBullet_Bomb : public cEnemyObjectBase {
public:
    PlayerBullet_Bomb();
    void Move() override;
    void Draw() override;

private:
    void Explode();
};

// A lit bomb's picture by its top-left corner: the fuse frames advance every 5 frames after
// the 40th and the last two alternate. The enemies' bomb draws the same way in its own colour.
void DrawLitBomb(cEnemyObjectBase& bomb, stColor colour);

class WarpPoint : public cEnemyObjectBase {
public:
    WarpPoint();
    void Draw() override;
};

// m_ParamA: the lifetime in frames (720 doubled, 480 single); m_Vx: the throw speed.
class DecoiObj : public cEnemyObjectBase {
public:
    DecoiObj();
    void Move() override;
    void Hit() override;
    void Draw() override;
};

// Placed and removed by the charge water every frame; it only removes itself when she is hurt.
class ChargeCursorobj : public cEnemyObjectBase {
public:
    ChargeCursorobj();
    void Draw() override;
};

// m_Mode 1: the doubled ball (also its picture frame). m_ParamA counts wall contacts.
class KorokoroBall : public cEnemyObjectBase {
public:
    KorokoroBall();
    void Move() override;
    void Hit() override;
    void Draw() override;
};
