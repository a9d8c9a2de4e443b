// The stage objects that change how the heroine stands, jumps and climbs: conveyor belts,
// slippery floors, springs, the floating ring bumper and the ladders (plain, riding the rails
// once climbed, and accelerating along a straight track once climbed). They only write her
// contact fields and speeds; walking, sliding and climbing themselves are the heroine's.
#pragma once

#include <cstdint>

#include "framework/draw/SpriteSet.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/EnemyObjectBase.h"
#include "stagecore/ObjectMath.h"

// Every ladder reports this kind, the moving ones too: the heroine and any scan by kind treat
// them alike.
constexpr int OBJECT_KIND_LADDER = 150;

namespace floorkit {

// Her feet exactly on the object's top (the stored fields, so either gravity), her box beside
// it strictly (`strictSides`) or touching.
inline bool FeetOnTop(const cPlayer& p, const cEnemyObjectBase& o, bool strictSides) {
    const bool sides = strictSides ? o.m_BoxRight > p.m_Box.m_Left && p.m_Box.m_Right > o.m_BoxLeft
                                   : o.m_BoxRight >= p.m_Box.m_Left && p.m_Box.m_Right >= o.m_BoxLeft;
    return sides && p.m_Box.m_Bottom == o.m_BoxTop;
}

// Off the ladder, in `pose` turned her way.
inline void LeaveLadder(cPlayer& p, int pose) {
    if (!p.m_OnLadder) return;
    p.m_OnLadder = 0;
    p.m_AnimState = pose + p.Facing();
}

// One 40 x 40 cell of the object sheet, opaque white, at the object's whole-pixel previous
// position (its centre) moved down by `dy`.
inline void DrawObjectCell(const cEnemyObjectBase& o, float srcX, float srcY, uint16_t priority, int angle = 0,
                           int flip = 0, float dy = 0.0f) {
    const float x = static_cast<float>(objmath::TruncToInt(o.m_PrevX)) - 20.0f - g_Camera.m_X;
    const float y = static_cast<float>(objmath::TruncToInt(o.m_PrevY)) - 20.0f + dy - g_Camera.m_Y;
    DrawImage(SpriteSetAt(SPR_OBJECT), stDrawRect(srcX, srcY, 40.0f, 40.0f), stDrawRect(x, y, 40.0f, 40.0f), priority,
              angle, 0.5f, 0.5f, stColor(255, 255, 255, 255), flip);
}

}  // namespace floorkit

// A solid block that pushes whoever stands on it along at its speed (m_Vx, the sign the way).
class BeltConvear : public cEnemyObjectBase {
public:
    uint8_t m_Riding = 0;  // she stood on it at the last hit pass

    BeltConvear();
    void Move() override;
    void Hit() override;
    void Draw() override;
};

// A solid block of ice: standing on it makes her slide. m_Mode is its picture.
class SlipBlock : public cEnemyObjectBase {
public:
    SlipBlock();
    void Hit() override;
    void Draw() override;
};

// A spring: m_ParamA is the way it faces (8 or 0 up, 2 down, 6 right, 4 left), m_Vx its launch
// speed, m_Mode its colour (0-2; any other is not drawn but still launches). m_Facing is the
// squash flag: 10 while the squash plays, 0 at rest.
class Bane : public cEnemyObjectBase {
public:
    Bane();
    void Hit() override;
    void Draw() override;
    // Every launch: the squash restarts, with its sound.
    void Bounce();

private:
    void LaunchUp();
    void LaunchDown();
    // dir +1 the right-facing spring, -1 the left-facing one.
    void LaunchSideways(int dir);
};

// The floating ring: whoever touches it is thrown away from its centre. m_ParamA is its
// diameter, m_ParamB the throw speed, m_Vx its spin, m_Mode 0 falls and 1 stays in place.
class UkiwaBound : public cEnemyObjectBase {
public:
    UkiwaBound();
    void Move() override;
    void Hit() override;
    void Draw() override;
};

// One tile of ladder; longer ladders are columns of them.
class Hasigo : public cEnemyObjectBase {
public:
    Hasigo();
    void Draw() override;
};

// A ladder that starts along the rail pieces once she climbs it. m_ParamA is its length in
// tiles below the top one (0 reads as 4), m_MapInt[1] its speed.
class Hasigo_Move : public Hasigo {
public:
    uint8_t m_Running = 0;
    uint8_t m_Grabbed = 0;  // she climbs it while it runs
    int m_Speed = 1;

    Hasigo_Move();
    void Move() override;
    void Hit() override;
    void Draw() override;

private:
    void FollowRail();
};

// A ladder that, once climbed, speeds up along a straight track (angle m_ParamA) for its travel
// time (m_ParamB frames, 0 reads as 180) and stops at its end. m_MapInt[4] is its length in
// tiles below the top one (0 reads as 4); its speed is kept in m_Vx.
class Hasigo_Kasoku : public Hasigo {
public:
    uint8_t m_Running = 0;
    uint8_t m_Grabbed = 0;

    Hasigo_Kasoku();
    void Move() override;
    void Hit() override;
    void Draw() override;

    // The track drawn for a travel time: what 0.2 px per frame per frame, capped at 10 px per
    // frame, covers.
    static float TrackLength(float travelFrames);
};
