// The walking, standing and growing enemies of the land stages, the ivy that burns away, and
// the sheep guardian.
#pragma once

#include "stagecore/EnemyObjectBase.h"

class PunchUsagi : public cEnemyObjectBase {
public:
    PunchUsagi();
    void Move() override;
    void Draw() override;
};

class TeatimeUsagi : public cEnemyObjectBase {
public:
    TeatimeUsagi();
    void Move() override;
    void Draw() override;
};

class Patainu : public cEnemyObjectBase {
public:
    Patainu();
    void Move() override;
    void Draw() override;
    // Its own Moves so far (the drops' clock).
    int Moves() const { return m_UserInt[2]; }
};

class Hamstar : public cEnemyObjectBase {
public:
    Hamstar();
    void Move() override;
    void Draw() override;
};

class PrairieDog : public cEnemyObjectBase {
public:
    PrairieDog();
    void Move() override;
    void Draw() override;
};

class ArrowGirl : public cEnemyObjectBase {
public:
    ArrowGirl();
    void Move() override;
    void Draw() override;
};

class MinimumKobito : public cEnemyObjectBase {
public:
    MinimumKobito();
    void Move() override;
    void Draw() override;
};

class Enemy_Hana : public cEnemyObjectBase {
public:
    Enemy_Hana();
    void Move() override;
    void Draw() override;
};

class Tsuta : public cEnemyObjectBase {
public:
    Tsuta();
    void Move() override;
    void Hit() override;
    void Draw() override;
};

class Enemy_Sheep : public cEnemyObjectBase {
public:
    float m_LastHp = 140.0f;  // HP at the spark storm's last frame
    int m_VolleyShots = 0;    // crawlers of the running volley

    Enemy_Sheep();
    void Move() override;
    void Hit() override;
    void Draw() override;

private:
    // -s while the heroine is to the left, else +s.
    float Toward(float s);
    void Sparkle();
    void Aim();
    void Crawler(float speed);
    // The three volleys: aim frame, first frame, interval, crawler count and speed.
    void Volley(int aimAt, int from, int every, int count, float speed, int next);
    void Walk(int fast, float speed, int stop, int end, int next);
};

// The land family's random value U(a, b): a + (b - a) x (r mod 100000001) / 10^8.
float LandUniform(float a, float b);
// A walking frame that lasts max(2, 9 - |m_Vx|) animation ticks; frames 0..last.
void LandWalkFrame(cEnemyObjectBase& o, int last);
