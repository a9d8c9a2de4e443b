// The moving platforms and the rail pieces that steer the rail lift. Every lift is a
// stand-on-top object: her collision lands her on its box top, the lift's Hit notes that she
// rides it, and its next Move takes her along (before her own collision of that frame).
#pragma once

#include <cstdint>

#include "stagecore/EnemyObjectBase.h"

// What every lift shares: the rider flag its Hit sets and its Move reads, and the row of
// 40 x 40 cells it is drawn as.
class cLiftBase : public cEnemyObjectBase {
public:
    uint8_t m_Riding = 0;

protected:
    // Half width := 20 x the width in tiles, then the left end, the middle cells and the right
    // end of source row srcY of the object sheet.
    void DrawLift(int widthTiles, float srcY, uint16_t priority);
};

class Lift_sayuu : public cLiftBase {
public:
    Lift_sayuu();
    void Move() override;
    void Hit() override;
    void Draw() override;
};

class FallLift : public cLiftBase {
public:
    FallLift();
    void Move() override;
    void Hit() override;
    void Draw() override;
};

class JougeLift : public cLiftBase {
public:
    JougeLift();
    void Move() override;
    void Hit() override;
    void Draw() override;
};

class KaitenLift : public cLiftBase {
public:
    KaitenLift();
    void Move() override;
    void Hit() override;
    void Draw() override;
};

class LineLift : public cLiftBase {
public:
    int m_Speed = 0;
    uint8_t m_Running = 0;
    int m_SavedDir = 0;
    int m_OffFrames = 0;

    LineLift();
    void Move() override;
    void Hit() override;
    void Draw() override;

private:
    void MoveHeroine();
    void CarryStageObjects();
};

class TenbinLift : public cLiftBase {
public:
    TenbinLift();
    void Move() override;
    void Hit() override;
    void Draw() override;
};

class HurikoLift : public cLiftBase {
public:
    float m_PivotX = 0.0f, m_PivotY = 0.0f;
    int m_Swing = 0;

    HurikoLift();
    void Move() override;
    void Hit() override;
    void Draw() override;

private:
    float ChainLength() const { return static_cast<float>(m_MapInt[4]); }
    void UpdateSwing();
    void CarryHeroine(float sx, float sy);
    void CarryStageObjects(float sx, float sy);
};

// A rail piece: m_Mode is its code (1, 3, 7, 9 corners, 2 and 4 straight). Only drawn.
class LineLift_Line : public cEnemyObjectBase {
public:
    LineLift_Line();
    void Hit() override;
    void Draw() override;
};

// A rail start piece: m_Mode is the direction it gives (2, 4, 6, 8). Only drawn; on its first
// draw it moves one tile in its direction.
class LineLift_Line_Start : public cEnemyObjectBase {
public:
    LineLift_Line_Start();
    void Hit() override;
    void Draw() override;
};
