// The switches that change the stage while it is played, and the blocks they command.
//
// The "state" of the appear, hidden and colour objects is m_Mode. The appear and hidden
// switches share the stage scene's two timers (m_AppearBlockFrames, m_HiddenBlockFrames): the
// scene counts them down and puts the blocks back when one runs out. Colour objects (kinds
// 131, 151, 174) of one colour index (m_ParamA) share one state; the stage load and the
// checkpoint keep those states, so a toggle only writes the objects.
#pragma once

#include "framework/draw/DrawQueue.h"
#include "stagecore/EnemyObjectBase.h"

// Kind codes the switches scan for.
constexpr int KIND_APPEAR_BLOCK = 129;
constexpr int KIND_HIDDEN_BLOCK = 130;
// Shared by ColorSwitch and the floating ice block, so a colour toggle reaches those too.
constexpr int KIND_COLOUR_SWITCH = 131;
constexpr int KIND_COLOUR_BLOCK = 151;
constexpr int KIND_COLOUR_SWITCH_SHOT = 174;
constexpr int KIND_KOROKORO_BALL = 508;

// Turns the stage's gravity when she comes within 35 px: m_Mode 8 turns it up (acts only
// under normal gravity), 2 turns it down (acts only under reversed gravity). Fires once per
// approach; leaving re-arms it.
class GravityChangeSwitch : public cEnemyObjectBase {
public:
    int m_Triggered = 0;
    int m_ArrowAlpha = 255;

    GravityChangeSwitch();
    void Hit() override;
    void Draw() override;
    void Activate();
};

// The appear and hidden switches: pressed by a shot, a rolling needle ball or a blast, they
// add m_ParamA frames to their shared timer and command every block of their kind; they pop up
// again when the timer runs out.
class cBlockSwitch : public cEnemyObjectBase {
public:
    int m_Pressed = 0;
    int m_FlashRising = 0;
    int m_FlashAlpha = 100;

    void Hit() override;
    void Press();

protected:
    cBlockSwitch(int kind);
    virtual int& SharedFrames() const = 0;
    virtual int BlockKind() const = 0;
    virtual int PressedCell() const = 0;  // the occupancy value a press writes under its blocks
    // The pulsing overlay over the pressed switch, and its sparkles.
    void DrawPressedOverlay(float sourceX);
};

class AppearBlockSwitch : public cBlockSwitch {
public:
    AppearBlockSwitch();
    void Draw() override;

protected:
    int& SharedFrames() const override;
    int BlockKind() const override { return KIND_APPEAR_BLOCK; }
    int PressedCell() const override { return 1; }
};

class HiddenBlockSwitch : public cBlockSwitch {
public:
    HiddenBlockSwitch();
    void Draw() override;

protected:
    int& SharedFrames() const override;
    int BlockKind() const override { return KIND_HIDDEN_BLOCK; }
    int PressedCell() const override { return 0; }
};

// A ghost (0) that is solid (1) while the appear timer runs.
class AppearBlock : public cEnemyObjectBase {
public:
    AppearBlock();
    void Hit() override;
    void Draw() override;
    void SetPosition(float x, float y) override;
};

// Solid (0), away (1) while the hidden timer runs.
class HiddenBlock : public cEnemyObjectBase {
public:
    HiddenBlock();
    void Hit() override;
    void Draw() override;
    void SetPosition(float x, float y) override;
};

// Stepped on: flips its colour once per landing.
class ColorSwitch : public cEnemyObjectBase {
public:
    int m_Held = 0;

    ColorSwitch();
    void Hit() override;
    void Draw() override;
};

// Shot: flips its colour, at most once per 25 frames.
class ColorSwitch_Shot : public cEnemyObjectBase {
public:
    ColorSwitch_Shot();
    void Hit() override;
    void Draw() override;
};

// Solid in state 1.
class ColorBlock : public cEnemyObjectBase {
public:
    ColorBlock();
    void Hit() override;
    void Draw() override;
};

// Fades out and in on its own timer (m_Mode the phase: 0 fading out, 1 fading in); solid while
// its alpha is 100 or more.
class TimeChangeBlock : public cEnemyObjectBase {
public:
    int m_BlockAlpha = 10;

    TimeChangeBlock();
    void Move() override;
    void Hit() override {}
    void Draw() override;
};

// What the switch blocks and the breakable blocks share.
// The defaults every 40 x 40 block of the grid starts from: its kind, radius and half sizes 20,
// one hit point, and the grid flag (the factory records its cell, and marks it when solid).
void SetUpGridBlock(cEnemyObjectBase& o, int kind);
// The occupancy cell of a block: column (x - 20) / 40 and row (y - 20) / 40, truncated.
void SetBlockCell(const cEnemyObjectBase& o, int value);
// The box in screen terms whatever the gravity (top the smaller y), around the previous position.
void SetScreenBox(cEnemyObjectBase& o);
// A source rectangle of a sprite set's image drawn unscaled with its top-left at the given
// screen point.
void DrawSheetRect(int slot, float srcX, float srcY, float w, float h, float left, float top, uint16_t priority,
                   stColor colour);
inline stColor TintOf(const cEnemyObjectBase& o, int alpha = 255) { return stColor(alpha, o.m_TintR, o.m_TintG, o.m_TintB); }
inline stColor OpaqueWhite() { return stColor(255, 255, 255, 255); }

// Flips colour `index` to `state` on every colour object of that index, each with its puff.
void SpreadColour(float index, int state);
