// The talk strip's message (type 208): a short conversation of the heroine's friends shown line
// by line at the bottom of the stage while play goes on. Only one message holds the strip at a
// time; the stage scene draws the strip's boxes, faces and name bars from stTalkStrip and this
// object draws the line texts and plays the voices.
#pragma once

#include <cstdint>

#include "stagecore/EnemyObjectBase.h"

constexpr int SHORT_MESSAGE_KIND = 208;

class ShortMessageObj : public cEnemyObjectBase {
public:
    uint8_t m_Triggered = 0;  // never cleared
    int m_LineIndex = 0;      // scripted: the current line; random: 0 pick, 1 line, 2 end
    int m_LineFrames = 420;
    int m_TextX = 0;
    int m_Choice = 0;

    ShortMessageObj();
    // An object that goes while it holds the strip (a death field, a defeat pass, anything but
    // its own end) gives the strip back, so later messages are not blocked until a map load.
    ~ShortMessageObj() override;

    void Hit() override;
    // The message's script runs here, so the strip follows what is drawn.
    void Draw() override;
    void Finish();

private:
    uint8_t m_HoldsLock = 0;
    // The line whose voice has played: a line's voice frame lasts while the timers stand still
    // (hit stop, frozen time) and must not restart the voice on every drawn frame.
    int m_VoicedLine = -1;

    void TakeLock();
    void UpdateTrigger();
    void StartRunning();
    void DrawScripted();
    void DrawRandom();
    // Message 104's rules; false when it has removed itself.
    bool ChatterMayRun();
    void PickRandomLine();
};
