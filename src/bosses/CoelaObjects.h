// The objects the last boss's patterns spawn: the thunderbolt that splits into shock waves, the
// breakable water orb, the turning laser, the shot that reflects at the view's edges and the
// thorny chain. None is placed by a stage file; the boss makes each through the factory.
#pragma once

#include "stagecore/EnemyObjectBase.h"

class EnemyBullet_ThunderBrake : public cEnemyObjectBase {
public:
    int32_t m_SpriteAlpha = 255;

    EnemyBullet_ThunderBrake();
    void Move() override;
    void Draw() override;
};

class CoelaBrakeObject : public cEnemyObjectBase {
public:
    CoelaBrakeObject();
    void Move() override;
    void Draw() override;

private:
    // The last frames' warning and the ring of 28 shots it ends in.
    void Warn();
    void Burst(float speed);
};

// A line of points from the object's previous position along parameter A, 40 px apart: the
// laser's and the chain's shared body. It hurts the heroine at any point while fully opaque.
class cCoelaPointLine : public cEnemyObjectBase {
public:
    static constexpr int kMaxPoints = 41;
    float m_PointX[kMaxPoints] = {};
    float m_PointY[kMaxPoints] = {};

    // Points 0 to `count` (parameter B, clamped into the storage); answers the last index.
    int ComputePoints(float count);
    // The last index for a count as ComputePoints takes it.
    static int LastIndex(float count);

protected:
    void HurtAtPoints(int last, int damage);
    // Effect 26 at a random one of points 0 to `last` (the angle drawn first).
    void SparkAtPoint(int last);
    void DrawPoints(int last, int frame, int angle, int alpha);
};

class ScrewLaser : public cCoelaPointLine {
public:
    ScrewLaser();
    void Move() override;
    void Hit() override;
    void Draw() override;
};

class CoelaHanshaBullet : public cEnemyObjectBase {
public:
    CoelaHanshaBullet();
    void Move() override;
    void Draw() override;
};

class CoelaDamageChain : public cCoelaPointLine {
public:
    static constexpr float kMaxLength = 40.0f;

    CoelaDamageChain();
    void Move() override;
    void Hit() override;
    void Draw() override;
};
