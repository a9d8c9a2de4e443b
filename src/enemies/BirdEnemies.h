// The flying enemies: the small bird that flies straight, re-aims or homes, and the five big
// birds that cruise along a line and then stop to attack. None of them feels gravity; every
// movement is along an angle.
#pragma once

#include "stagecore/EnemyObjectBase.h"

class Bird : public cEnemyObjectBase {
public:
    Bird();
    void Move() override;
    void Draw() override;
};

// What the five big birds share: the cruise, the facing rules and the drawing.
class cBigBird : public cEnemyObjectBase {
public:
    void Draw() override;

protected:
    explicit cBigBird(int spriteSet) : m_SpriteSet(spriteSet) {}
    // Along m_ParamA at m_Vx, facing the way it flies (cruising pose).
    void Cruise();
    // Attack pose toward the heroine's previous x.
    void FaceHeroine();
    // The cruising pose 1 when the flight points left (or nowhere), else 0.
    int FlightFacing() const;
    // The white flash the base lets fade.
    void Flash() { SetTint(255, 255, 255); }
    // Into state 1 with the attack pose and a fresh shot count.
    void StartAttackPose(int facing);
    int& ShotCount() { return m_UserInt[0]; }
    // The placement switch m_MapFloat[0]: exactly 1 takes `kind` once and becomes 2.
    void SwitchMagicOnce(int kind);

private:
    int m_SpriteSet;
};

class BigBird_siro : public cBigBird {
public:
    BigBird_siro();
    void Move() override;
    void Draw() override;
};

class BigBird_Fire : public cBigBird {
public:
    BigBird_Fire();
    void Move() override;

private:
    // The fan's origin, in front of the beak.
    float FanX() const;
    float FanY() const;
    void FireFan();
    void ReleaseRing();
};

class BigBird_Water : public cBigBird {
public:
    BigBird_Water();
    void Move() override;
};

class BigBird_Thunder : public cBigBird {
public:
    BigBird_Thunder();
    void Move() override;
};

class BigBird_Strong : public cBigBird {
public:
    BigBird_Strong();
    void Move() override;
};
