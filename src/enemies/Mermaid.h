// The mermaids of the water stages. Each waits (the red one walks), flashes and casts the
// spell its placement mode picks; with m_MapFloat[0] 1 it carries a magic chosen by the mode.
// Placement: m_Mode the spell, m_ParamB the frames before each cast (0: the class default),
// m_Vx the facing (the red one's walking speed), m_MapInt[1] the red one's ring directions.
// The casts are rows of MermaidCast.cpp, run by one cycle shared by the five classes.
#pragma once

#include "stagecore/EnemyObjectBase.h"

class Mermaid_Aka : public cEnemyObjectBase {
public:
    Mermaid_Aka();
    void Move() override;
    void Draw() override;
};

class Mermaid_Ao : public cEnemyObjectBase {
public:
    Mermaid_Ao();
    void Move() override;
    void Draw() override;
};

class Mermaid_Ki : public cEnemyObjectBase {
public:
    Mermaid_Ki();
    void Move() override;
    void Draw() override;

    float m_BoltX = 0.0f;  // where the marching thunder strikes next
};

class Mermaid_Normal : public cEnemyObjectBase {
public:
    Mermaid_Normal();
    void Move() override;
    void Draw() override;
};

class Mermaid_Strong : public cEnemyObjectBase {
public:
    Mermaid_Strong();
    void Move() override;
    void Draw() override;
};
