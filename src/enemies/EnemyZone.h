// The enemy zones: map objects that put enemies into a stage while it is played. Three are
// configured by their placement (what to make, how often, how many, and how they look):
// a portal that makes its objects where it stands, one that makes them around the view's
// edge, and one that releases a ring of eight beyond the view's right edge. The fourth is an
// arena director that holds the view and runs one of six built-in wave scripts.
//
// Placement of the three configurable zones: m_MapFloat[0] the id to make, [1] the interval I
// (frames between creations), [2] the first-delay adjustment D (added to the timer once),
// [3] the limit L (0 = none), [4] the variant V (look and behaviour). Mode, speed, parameters
// A and B and the ints 0, 1, 13 and 15 are handed on to what they make.
#pragma once

#include "stagecore/EnemyObjectBase.h"

// Id 93: makes its objects at its own position; V 0 invisible and riding the scroll, 1 a portal
// that shots destroy, 2 or more a portal that stops shots unharmed.
class CreateEnemyZone : public cEnemyObjectBase {
public:
    int m_Created = 0;

    CreateEnemyZone();
    void Move() override;
    void Draw() override;
};

// Id 94: makes its objects at a place relative to the view (or its own), with a random spread.
class CreateEnemyZone_OutScreen : public cEnemyObjectBase {
public:
    int m_Created = 0;

    CreateEnemyZone_OutScreen();
    void Move() override;
    void Draw() override;
};

// Id 95: releases a ring of eight objects just beyond the view's right edge.
class CreateEnemyZone_Random : public cEnemyObjectBase {
public:
    int m_Created = 0;
    float m_RingY = 0.0f;  // the ring's centre y at the last release

    CreateEnemyZone_Random();
    void Move() override;
    void Draw() override;
};

// Id 96: the arena director; m_Mode picks the script (0-5), m_State is its state: 0 bringing
// the view onto the arena, 1-3 the waves, 10 waiting for the last enemy, 11 won.
class CreateEnemyZone_Special : public cEnemyObjectBase {
public:
    CreateEnemyZone_Special();
    void Move() override;

private:
    void Approach();
    void RunScript();
    void EndScript2();
    void RaiseWater();
};
