// The heroine's sandbox: a stage from a text layout (the demo stage format), a fresh heroine on
// its start cell, and whole stage frames (the scene's own update) with scripted buttons, so a
// test reads her position, speed and flags frame by frame. The heroine here records the damage
// she is dealt and the voices asked of her, and then acts as always.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "player/Player.h"
#include "support/ObjectSandbox.h"

namespace testsupport {

class cRecordingPlayer : public cPlayer {
public:
    void TakeDamage(int n) override {
        m_Damage.push_back(n);
        cPlayer::TakeDamage(n);
    }
    void PlayVoice(int event) override {
        m_Voices.push_back(event);
        cPlayer::PlayVoice(event);
    }
    std::vector<int> m_Damage;  // every call, in order
    std::vector<int> m_Voices;  // every voice event asked for, in order
};

// What a touch object does to her; the rest of its fields stay the base defaults.
struct stTouchFlags {
    bool hurts = false;      // m_HurtsPlayer
    bool platform = false;   // m_Platform: she can land on it and stomp it
    bool stompable = true;   // m_Stompable: a stomp also damages it
    bool ladder = false;     // m_Ladder
    bool solid = false;      // m_SolidBlock
    bool standOnTop = false; // m_SolidTop
    float power = 1.0f;
    float hp = 5.0f;
    float halfX = 20.0f, halfH = 20.0f;
};

class cPlayerSandbox {
public:
    // Pools, the object creators, slot 0 with 5 lives, the stage in play, a fresh heroine.
    cPlayerSandbox();
    ~cPlayerSandbox();

    // Places the layout's first map and puts her on its start cell, with the camera on her.
    bool Load(std::string_view layout, std::string* error = nullptr);

    // A live, active object whose Move only refreshes its box.
    cSandboxObject& AddTouchObject(float x, float y, const stTouchFlags& flags);

    // One stage frame with these buttons down (each button's hold count goes up by one per
    // frame it is listed, from 1, and is 0 on a frame it is not).
    void Frame(std::initializer_list<int> down = {});
    void Frame(const std::vector<int>& down);
    // n frames with the same buttons.
    void Frames(int n, std::initializer_list<int> down = {});

    cRecordingPlayer& Heroine() { return m_Heroine; }
    cObjectSandbox& Objects() { return m_Objects; }

private:
    cObjectSandbox m_Objects;
    cRecordingPlayer m_Heroine;
};

// "x=.. y=.. vx=.. vy=.." of the heroine, for per-frame traces.
std::string PlayerTrace(const cPlayer& p);

}  // namespace testsupport
