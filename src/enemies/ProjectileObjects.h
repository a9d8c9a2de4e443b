// The enemies' projectiles that are stage objects rather than pooled bullets: they bounce, burn a
// fuse, split, push, freeze or stand solid. Wizards, mermaids, snowmen, bosses and the heroine's
// own ice and thunder in water make them through the factory; each removes itself by m_Dead.
#pragma once

#include "stagecore/EnemyObjectBase.h"

// The green wizards' ball: thrown up (m_ParamA is the launch speed) and bouncing for 600 frames.
class EnemyBullet_BoundBall : public cEnemyObjectBase {
public:
    EnemyBullet_BoundBall();
    void Move() override;
    void Draw() override;
};

// A gust along the angle m_ParamA; 49152 (straight up) is an updraft that lifts the heroine,
// any other angle pushes her. Mode 1 (the bosses') hurts and ends after m_ParamB frames.
class EnemyBullet_Wind : public cEnemyObjectBase {
public:
    EnemyBullet_Wind();
    void Move() override;
    void Draw() override;

    // The column's two faster frame counters, 0..4 (m_AnimFrame is the slow one).
    int m_EvenFrame = 0;
    int m_EveryFrame = 0;
};

// The ground shock wave: it runs along the floor until a wall, the map's side or 1200 frames.
// m_State: 0 while its picture grows, 1 while it shrinks.
class EnemyBullet_Shougekiha : public cEnemyObjectBase {
public:
    EnemyBullet_Shougekiha();
    void Move() override;
    void Draw() override;

    // The picture's pulse in steps of 0.05 (0.1 .. 0.6).
    int m_PulseSteps = 4;
};

// m_State 0 the 200-frame fuse, 1 the blast (18 frames, radius growing to 40).
class EnemyBullet_Bomb : public cEnemyObjectBase {
public:
    EnemyBullet_Bomb();
    void Move() override;
    void Draw() override;
};

// The bursting shell: flies along m_ParamA slowing down, bursts at 200 frames or its first solid
// contact into m_ParamB fire bullets (0: six).
class EnemyBullet_Sakuretudan : public cEnemyObjectBase {
public:
    EnemyBullet_Sakuretudan();
    void Move() override;
    void Draw() override;

    int m_FadeAlpha = 255;
};

// m_Mode 0 large, 1 medium, 2 small (each landing splits it into two of the next size; the
// small ones end there), 3 a large ball rolling along m_ParamA.
class EnemyBullet_BallWater : public cEnemyObjectBase {
public:
    EnemyBullet_BallWater();
    void Move() override;
    void Draw() override;
};

// Flies along m_ParamA and drops ever faster (m_ParamB is the drop) until it touches anything solid.
class SnowBall_Small : public cEnemyObjectBase {
public:
    SnowBall_Small();
    void Move() override;
    void Draw() override;
};

// The block that ice makes in water: it slides along m_ParamA, stands solid, cracks at frame
// 300 and is gone at 420. Fresh ice sets its life back.
class IceBullet : public cEnemyObjectBase {
public:
    IceBullet();
    void Move() override;
    void Hit() override;
    void Draw() override;

private:
    void Crack(int frame);
    void PushedBy(float left, float right, float top, float bottom, int crackFrame);
    void CheckHeroine();
};

// The frozen block of a big bubble: m_Mode 0 frozen for 180 frames, 1 melting for 40 after fire.
class IceBlock : public cEnemyObjectBase {
public:
    IceBlock();
    void Move() override;
    void Hit() override;
    void Draw() override;
};

// The homing mine-layer: it follows the heroine for 1200 frames, leaving a standing bullet
// every 30, and fades from frame 1500.
class CoelaTuibiBullet : public cEnemyObjectBase {
public:
    CoelaTuibiBullet();
    void Move() override;
    void Draw() override;
};

// The bubble shot. m_Mode 0 wobbles along m_ParamA, 1 falls and turns toward the heroine at the
// view's edges, 2 flies straight, 3 homes; any solid touch bursts it.
class BulletBubble : public cEnemyObjectBase {
public:
    BulletBubble();
    void Move() override;
    void Draw() override;
};

// Thunder in water: a spark growing to radius 100 over 40 frames that hurts everything it reaches.
class WaterSpark : public cEnemyObjectBase {
public:
    WaterSpark();
    void Hit() override;
    void Draw() override;

    int m_FadeAlpha = 255;
};
