// The blocks of the stage map that change while the stage is played: the block that crumbles
// after she touches it, the block only a ball or an axe breaks and its burning and iced
// variants, the ice block that fire melts, the hidden block she reveals from below, and the
// glowing wall of the fifth world.
//
// Element classes are those of the heroine's shots: 4 fire, 5 ice, 6 water, 8 ball, 9 axe. The
// class of whatever touched a block last stays in m_TouchedElement until another touch.
#pragma once

#include "gimmicks/Switches.h"

constexpr int ELEMENT_FIRE = 4;
constexpr int ELEMENT_ICE = 5;
constexpr int ELEMENT_WATER = 6;
constexpr int ELEMENT_BALL = 8;
constexpr int ELEMENT_AXE = 9;

// m_Mode 0 intact, 1 shaking (touched), 2 crumbling; gone after crumbling.
class TouchBrakeBlock : public cEnemyObjectBase {
public:
    TouchBrakeBlock();
    void Hit() override;
    void Draw() override;

    bool Touched() const;
    // Frames from the touch to the crumbling: m_ParamA when above 5, else 90.
    bool ShakenLongEnough() const;
};

// Broken by a ball or an axe (a shot, a bullet carrying the element, or a bomb's blast).
class BrakeBlock : public cEnemyObjectBase {
public:
    BrakeBlock();
    void Hit() override;
    void Draw() override;

protected:
    BrakeBlock(int kind);
    // Breaks when the last element was a ball or an axe; `look` is the debris' int value.
    bool BreakByElement(int look);
    void DrawFrame(int frame);
};

// m_State 0 burning (hurts unless she is in a ball form), 1 put out by ice, water or water
// around it.
class BrakeBlock_Fire : public BrakeBlock {
public:
    BrakeBlock_Fire();
    void Hit() override;
    void Draw() override;
    void Extinguish();
};

// m_State 0 iced (slippery), 1 melted by fire.
class BrakeBlock_Ice : public BrakeBlock {
public:
    BrakeBlock_Ice();
    void Hit() override;
    void Draw() override;
};

// m_State 0 frozen (slippery), 1 melted; fire melts it and ice freezes it again. Always solid.
class IceBlock_melt : public cEnemyObjectBase {
public:
    IceBlock_melt();
    void Hit() override;
    void Draw() override;
};

// m_Mode 0 hidden and passable, 1 shown and solid once her head reaches its underside.
class KakusiBlock : public cEnemyObjectBase {
public:
    KakusiBlock();
    void Hit() override;
    void Draw() override;
    void SetPosition(float x, float y) override;
};

// Sized by its placement on its first frame (m_ParamA, m_ParamB half sizes, m_Mode hit points).
class World5_Kabe : public cEnemyObjectBase {
public:
    World5_Kabe();
    void Hit() override;
    void Draw() override;
};
