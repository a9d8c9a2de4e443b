// The sea and shore creatures of the water stages: hermit crabs, swordfish, flashy fish, ball
// fish, the dolphins the heroine rides, the sunfish, the garden eel and the octopus.
// The fish and the sunfish keep a fall speed of their own in m_MapFloat[3] (it starts as the
// placement's flag there) and reset it while they swim.
#pragma once

#include "stagecore/EnemyObjectBase.h"

// m_Vx walking speed; m_ParamA walking frames (0: 180); m_ParamB hiding frames (0: 120).
class NormalYadokari : public cEnemyObjectBase {
public:
    NormalYadokari();
    void Move() override;
    void Draw() override;
};

// Leaps on the first frame of the heroine's jump when she is near; m_ParamB: the least frames
// in the air (0: 150).
class JumpYadokari : public cEnemyObjectBase {
public:
    JumpYadokari();
    void Move() override;
    void Draw() override;
};

// Charges while the heroine stands on its level; turns back at ledges.
class ChakuchiHannouYadokari : public cEnemyObjectBase {
public:
    ChakuchiHannouYadokari();
    void Move() override;
    void Hit() override;
    void Draw() override;

    int m_AirFrames = 0;  // hit passes in the air since it last landed
};

// m_ParamA the heading, m_InitialVx the top speed, reached from rest in steps of 0.1.
class NormalKajiki : public cEnemyObjectBase {
public:
    NormalKajiki();
    void Move() override;
    void Draw() override;
};

class AngleKajiki : public cEnemyObjectBase {
public:
    AngleKajiki();
    void Move() override;
    void Draw() override;
};

// Spurts along m_ParamA every 120 frames.
class HadeFish_Ao : public cEnemyObjectBase {
public:
    HadeFish_Ao();
    void Move() override;
    void Draw() override;
};

// Swims up ever faster and leaps out of the water.
class HadeFish_Aka : public cEnemyObjectBase {
public:
    HadeFish_Aka();
    void Move() override;
    void Draw() override;
};

// Swims, then hunts the heroine, 240 frames each; never leaves the water.
class HadeFish_Ki : public cEnemyObjectBase {
public:
    HadeFish_Ki();
    void Move() override;
    void Draw() override;
};

// Patrols along m_ParamA (m_MapInt[1] top speed, m_MapInt[4] frames at it).
class MaruFish_Green : public cEnemyObjectBase {
public:
    MaruFish_Green();
    void Move() override;
    void Draw() override;
};

// Mode 0 swims along m_ParamA, mode 1 circles (m_ParamB the turn step, 0: 1000).
class MaruFish_Blue : public cEnemyObjectBase {
public:
    MaruFish_Blue();
    void Move() override;
    void Draw() override;
};

// Chases the heroine once she comes within m_ParamB (0: 160) px, gives up beyond 280.
class MaruFish_Red : public cEnemyObjectBase {
public:
    MaruFish_Red();
    void Move() override;
    void Draw() override;
};

// Turns back where it leaves the water.
class MaruFish_Black : public cEnemyObjectBase {
public:
    MaruFish_Black();
    void Move() override;
    void Draw() override;
};

// A dolphin the heroine rides: mode 0 swims along m_ParamA and leaps out of the water in arcs;
// any other mode keeps it still. m_ParamB 1 keeps it inside the map.
class Iruka_Blue : public cEnemyObjectBase {
public:
    Iruka_Blue();
    void Move() override;
    void Hit() override;
    void Draw() override;

    uint8_t m_PlayerOnTop = 0;
    float m_RiseFloor = 0.0f;  // the path's vertical speed: the floor of its speed back in the water

protected:
    void DrawDolphin(float shortestFrame, int firstFrame);
};

// The pink dolphin: the blue one's motion and ride, its own frames.
class Iruka_Pink : public Iruka_Blue {
public:
    Iruka_Pink();
    void Draw() override;
};

// Drifts along m_ParamA bobbing in the water (mode 0); out of it, slows and sinks.
class Manbou : public cEnemyObjectBase {
public:
    Manbou();
    void Move() override;
    void Draw() override;
};

// Rises out of the sand while the heroine is near, for 240 frames at most.
class Tinanago : public cEnemyObjectBase {
public:
    Tinanago();
    void Move() override;
    void Draw() override;
};

// Sways along m_ParamA and attacks every m_MapInt[4] (0: 230) frames while on screen: mode 0 an
// ice shot, 1 a water ball, 2 three bubbles, 3 a homing bubble.
class Tako : public cEnemyObjectBase {
public:
    Tako();
    void Move() override;
    void Draw() override;
};
