// Blocks that move through a stage and take the heroine along: the rail block that follows the
// rail pieces once she stands on it, the ice block that floats in water and shatters against
// walls, the tilted decorative block, the block that looks like a map chip, and the platforms of
// the closing staff roll, which carry her and hold a magic she can shoot out of them.
#pragma once

#include <cstdint>

#include "stagecore/EnemyObjectBase.h"

class cPlayer;

namespace movingblock {

// She overlaps the block sideways (strictly).
bool OverlapsX(const cEnemyObjectBase& b, const cPlayer& p);
// Her feet lie between the block's two stored edges, in gravity terms.
bool FeetWithin(const cEnemyObjectBase& b, const cPlayer& p);
// Her feet are exactly on the face she stands on.
bool StandsOn(const cEnemyObjectBase& b, const cPlayer& p);
// When she came onto the block from above (her feet within it, the face she stands on no more
// than 5 px above where her feet were), she is set on that face; answers whether she was.
bool LandFromAbove(const cEnemyObjectBase& b, cPlayer& p);
// What the rail, ice and tilted blocks have in common at creation: their size until the first
// draw, always active, no object collision, no edge bounce, no springs.
void ApplyBlockDefaults(cEnemyObjectBase& b, int kind);

}  // namespace movingblock

// A solid block that waits until she lands on it, then runs along the rail pieces: a start piece
// gives its direction, a corner piece met exactly at its centre turns it. Its Draw sets the size
// fields to the full width and height (40 px per tile); its box halves them.
//
// Placement: m_ParamA, m_ParamB size in tiles; m_MapInt[1] speed (px per frame); m_Mode the
// direction it starts with (0 waits); m_MapInt[6] non-zero stops it 40 frames after she leaves;
// m_MapFloat[0] exactly 1 makes it icy.
class LineBlock : public cEnemyObjectBase {
public:
    int m_Speed = 1;
    uint8_t m_Running = 0;
    int m_SavedDir = 0;
    int m_OffFrames = 0;
    uint8_t m_Riding = 0;

    LineBlock();
    void Move() override;
    void Hit() override;
    void UpdateHitBox() override;
    void Draw() override;

    bool Icy() const { return m_MapFloat[0] == 1.0f; }

    // How long the stop-on-leave option waits after she has gone.
    static constexpr int STOP_AFTER_FRAMES = 40;

private:
    void Travel(cPlayer& p);
    // The start on her first landing; answers whether it played the start sound.
    bool StartOnLanding();
    void HeadBump(cPlayer& p);
    void StopOnLeave(const cPlayer& p, bool soundPlayed);
    void FollowRail();
};

// A slippery block that rises in water, overshoots the surface, stops and sinks back; it dips
// when she steps onto it and breaks when it is pushed into a wall.
//
// Placement: m_ParamA, m_ParamB size in tiles; m_Vx horizontal speed.
class MoveIceBlock : public cEnemyObjectBase {
public:
    uint8_t m_Riding = 0;

    MoveIceBlock();
    void Move() override;
    void Hit() override;
    void Draw() override;

private:
    void Carry(cPlayer& p);
    void Shatter();
};

// A tilted block drawn at an angle; it moves at its speed and is never solid.
//
// Placement: m_ParamA, m_ParamB size in tiles; m_Vx horizontal speed; m_MapInt[4] the angle.
class AngleBlock : public cEnemyObjectBase {
public:
    AngleBlock();
    void Move() override;
    void Hit() override;
    void Draw() override;
};

// A solid block drawn as map chip m_Mode, to hide things behind a wall that is not one. It never
// moves: nothing in the game starts the movement its placement could describe.
class FakeBlock_Move : public cEnemyObjectBase {
public:
    int m_Speed = 0;  // the placed speed, kept as a whole number

    FakeBlock_Move();
    void Move() override;
    void Hit() override {}
    void Draw() override;
};

// A platform of the staff roll: moves at its placed vertical speed, carries her while she is
// on it inside the view, and holds the magic of its picture until a plain shot knocks it out.
//
// Placement: m_Mode the picture (and so the magic); m_Vx the vertical speed.
class StaffRollObj : public cEnemyObjectBase {
public:
    uint8_t m_Riding = 0;

    StaffRollObj();
    void Move() override;
    void Hit() override;
    void Draw() override;

    // The magic a platform with this picture holds.
    static int MagicForPicture(int picture);
};
