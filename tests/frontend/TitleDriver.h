// Drives the title with scripted key taps: each step waits for its condition, then holds its
// key for the given frames (one frame gives only the press, two also the hold counter's 1),
// and releases it for a frame before the next step.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "frontend/Title.h"
#include "platform/headless/HeadlessKit.h"
#include "support/GameHarness.h"
#include "support/StageBuilder.h"

namespace titletest {

// Default key codes of player 1.
constexpr int KEY_UP = 200, KEY_DOWN = 208, KEY_LEFT = 203, KEY_RIGHT = 205, KEY_DECIDE = 44, KEY_CANCEL = 45;
constexpr int TAP = 2;    // press and hit
constexpr int PRESS = 1;  // the press alone

class TitleDriver {
public:
    using Condition = std::function<bool()>;

    // Waits until the condition holds, then taps the key.
    TitleDriver& Tap(int key, Condition when = nullptr, int frames = TAP) {
        m_Steps.push_back({std::move(when), key, frames, nullptr, nullptr});
        return *this;
    }
    // Like Tap, but passed over once `skip` holds when the step comes up.
    TitleDriver& TapUnless(int key, Condition skip, Condition when = nullptr, int frames = TAP) {
        m_Steps.push_back({std::move(when), key, frames, nullptr, std::move(skip)});
        return *this;
    }
    // Waits until the condition holds, then runs the action (no key).
    TitleDriver& Then(std::function<void()> action, Condition when = nullptr) {
        m_Steps.push_back({std::move(when), -1, 0, std::move(action), nullptr});
        return *this;
    }
    // Called at the start of every frame, before its input is read.
    TitleDriver& Observe(std::function<void(int frame)> observe) {
        m_Observe = std::move(observe);
        return *this;
    }
    bool Done() const { return m_Next == m_Steps.size() && m_HoldLeft == 0; }

    void Install(testsupport::GameHarness& h) {
        h.SetInput([this](int frame, headless::stInputFrame& in) { Frame(frame, in); });
    }

private:
    struct Step {
        Condition when;
        int key;
        int frames;
        std::function<void()> action;
        Condition skip = nullptr;
    };

    void Frame(int frame, headless::stInputFrame& in) {
        std::memset(in.keys, 0, sizeof in.keys);
        if (m_Observe) m_Observe(frame);
        if (m_HoldLeft > 0) {
            in.keys[m_HoldKey] = 1;
            --m_HoldLeft;
            return;
        }
        if (m_Gap) {
            m_Gap = false;
            return;
        }
        while (m_Next < m_Steps.size()) {
            Step& s = m_Steps[m_Next];
            if (s.skip && s.skip()) {
                ++m_Next;
                continue;
            }
            if (s.when && !s.when()) return;
            ++m_Next;
            if (s.action) {
                s.action();
                continue;
            }
            in.keys[s.key] = 1;
            m_HoldKey = s.key;
            m_HoldLeft = s.frames - 1;
            m_Gap = true;
            return;
        }
    }

    std::vector<Step> m_Steps;
    size_t m_Next = 0;
    int m_HoldKey = 0;
    int m_HoldLeft = 0;
    bool m_Gap = false;
    std::function<void(int)> m_Observe;
};

// Conditions.
inline TitleDriver::Condition MenuReady() {
    return [] { return g_TitleScreen.m_Loaded && g_TitleScreen.m_State == TITLE_MENU && g_TitleScreen.m_MenuTimer > 41; };
}
inline TitleDriver::Condition InState(int state) {
    return [state] { return g_TitleScreen.m_Loaded && g_TitleScreen.m_State == state && g_TitleScreen.m_FrameCounter > 3; };
}
inline TitleDriver::Condition InSlotState(int slotState) {
    return [slotState] {
        return g_TitleScreen.m_State == TITLE_SAVE_SLOTS && g_TitleScreen.m_SlotState == slotState &&
               g_TitleScreen.m_FrameCounter > 3;
    };
}

// A harness whose save folder has a KeyMap.ini, so the title opens on its menu.
inline void SkipFirstRun(testsupport::GameHarness& h) { h.Folder().WriteFile("save/KeyMap.ini", ""); }

// A hub stage to start: without one, a game begun on the title is turned back to it.
inline void GiveHubStage(testsupport::GameHarness& h) {
    h.Folder().WriteFile("data/stage/1_0.dsm", testsupport::PlayableStageFile());
}

}  // namespace titletest
