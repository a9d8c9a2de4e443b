// The hazards that hurt or kill the heroine without being enemies: fixed and deadly spikes,
// spiked balls, moving spikes, ball chains, screw bars, the grinding gear, timed spike floors,
// the death field and the slow and fast fields enemies leave behind.
//
// Facings and directions are keypad codes: 2 down, 4 left, 6 right, 8 up (the side a spike's
// points face, the way a field travels).
#pragma once

#include "stagecore/EnemyObjectBase.h"

class cPlayer;

// A fixed spike block (ids 65-68); m_Mode is its facing. Solid; hurts 2 x the level offset.
class Toge_Normal : public cEnemyObjectBase {
public:
    Toge_Normal();
    void Hit() override;
    void Draw() override;
};

// A deadly spike block (ids 69-72): kills through the after-hit invincibility, or in easy mode
// sends her back on the return flight.
class Toge_Death : public cEnemyObjectBase {
public:
    Toge_Death();
    void Hit() override;
    void Draw() override;
};

// A still spiked ball (id 36); look 2 is deadly.
class TogeBall : public cEnemyObjectBase {
public:
    TogeBall();
    void Hit() override;
    void Draw() override;
};

// A thrown or placed spiked ball that falls and bounces (id 37). Looks 3-5 are big, 2 and 5
// deadly; m_ParamB the starting vertical speed, m_ParamA a lifetime (0 none), m_MapInt[4]
// non-zero: drawn without spin.
class Toge_Move : public cEnemyObjectBase {
public:
    Toge_Move();
    void Move() override;
    void Hit() override;
    void Draw() override;
    bool Big() const { return m_Mode >= 3 && m_Mode <= 5; }
    bool Deadly() const { return m_Mode == 2 || m_Mode == 5; }
};

// A turning chain of spiked balls 40 px apart (id 144); m_ParamB is the last ball's index,
// m_ParamA the starting angle and m_Vx the turn per frame.
class Togeball_Bar : public cEnemyObjectBase {
public:
    static constexpr int BALLS = 20;
    float m_BallX[BALLS] = {};
    float m_BallY[BALLS] = {};

    Togeball_Bar();
    void Move() override;
    void Hit() override;
    void Draw() override;
    // How many balls the chain has: the placed last index plus one, at most the arrays' size.
    int BallCount() const;

private:
    void PlaceBalls();
};

// A turning spiked bar (ids 120, 121): half length m_MapInt[4], half thickness m_MapInt[1];
// it hurts through the heroine's contact test with its box turned by m_Angle.
class ScrewTogebar : public cEnemyObjectBase {
public:
    ScrewTogebar();
    void Move() override;
    void Draw() override;
};

// A spiked gear (id 142) that starts after m_ParamB frames along the angle m_ParamA at m_Vx
// and grinds away the objects and blocks it meets.
class TogeGear : public cEnemyObjectBase {
public:
    TogeGear();
    void Move() override;
    void Hit() override;
    void Draw() override;
};

// A spike floor (id 122) that rises and retracts: m_ParamA frames in, m_ParamB frames out
// (both 0: always out); m_MapInt[4] is its cycle counter.
class TogeFloor_Time : public cEnemyObjectBase {
public:
    // 0 retracted, 1 rising, 2 out, 3 retracting.
    int m_Phase = 0;
    int m_ShownFrame = 0;  // the frame the last draw showed

    TogeFloor_Time();
    void Move() override;
    void Hit() override;
    void Draw() override;
};

// A field (id 38) that waits m_MapInt[1], then travels m_Vx px a frame toward m_Mode, hurting
// her and destroying the blocks and objects it covers.
class DeathField : public cEnemyObjectBase {
public:
    DeathField();
    void Move() override;
    void Hit() override;
    void Draw() override;
};

// A slow (m_Mode 0) or fast field (id 428) of reach m_ParamB drifting along m_ParamA at m_Vx:
// it halves or adds half of the movement of what it covers, for 1200 frames.
class SpeedField : public cEnemyObjectBase {
public:
    SpeedField();
    void Move() override;
    void Hit() override;
    void Draw() override;
};
