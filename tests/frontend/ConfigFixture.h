// What the options and key-configuration tests share: the screens driven frame by frame with
// hold counters, new keys and pad bits set directly, menu sounds and volumes caught by spies,
// and a save folder of their own for KeyMap.ini.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/App.h"
#include "core/FrameLoop.h"
#include "core/SaveGlobal.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/input/Input.h"
#include "framework/input/KeyMap.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SoundGlobals.h"
#include "frontend/KeyConfig.h"
#include "frontend/KeyMap.h"
#include "frontend/Options.h"
#include "frontend/Title.h"
#include "platform/common/Utf.h"
#include "platform/headless/HeadlessKit.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/TempDir.h"

namespace configtest {

// A player that only counts its plays and remembers its volume.
class SpyPlayer : public SoundPlayer::CSoundPlayer {
public:
    SpyPlayer() : CSoundPlayer(nullptr, -1) {}
    void Play() override { ++plays; }
    void SetVolume(float factor) override { volume = factor; }
    int plays = 0;
    float volume = -1.0f;
};

class SpyGroupe : public SoundPlayer::CPlayerGroupe {
public:
    void SetVolume(float factor) override {
        volume = factor;
        ++calls;
    }
    float volume = -1.0f;
    int calls = 0;
};

// The menu sounds the screens play, in a fixed order, for comparing whole frames.
struct stSounds {
    int focus = 0, decide = 0, open = 0, cancel = 0;
    bool operator==(const stSounds&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const stSounds& s) {
    return os << "{focus " << s.focus << ", decide " << s.decide << ", open " << s.open << ", cancel " << s.cancel
              << "}";
}

constexpr int KEY_ESCAPE = 1;

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        g_SaveFolder = kit::FromUtf8(m_Dir.Path().string()) + u"/";
        g_Se_titlefocus = &m_Focus;
        g_Se_titledecide = &m_Decide;
        g_Se_menuopen = &m_Open;
        g_Se_menucancel = &m_Cancel;
        g_SeGroupe = &m_SeGroupe;
        g_VoiceGroupe = &m_VoiceGroupe;
        g_BgmPlayer = &m_Music;
        g_PadCount = 0;
        std::memset(g_RawPadFlags, 0, sizeof g_RawPadFlags);
        // Layout button n of every pad is the pad bit n + 4, above the directions.
        for (auto& pad : g_PadLayouts)
            for (int n = 0; n < kPadLayoutSize; ++n) pad[n] = 1u << (n + 4);
        SetDefaultKeyMap();
        ResetKeyConfigScreen();
    }
    void TearDown() override {
        if (!g_SpriteSets.empty()) {
            // Before the picture cache goes at exit, which the frames give their pictures back to.
            for (auto& set : g_SpriteSets) set->m_Frames.clear();
            DestroySpriteSets();
        }
        g_Se_titlefocus = g_Se_titledecide = g_Se_menuopen = g_Se_menucancel = nullptr;
        g_SeGroupe = g_VoiceGroupe = nullptr;
        // The title's music, when a test reset the title.
        if (g_BgmPlayer && g_BgmPlayer != &m_Music) static_cast<SoundPlayer::ISound*>(g_BgmPlayer)->Release();
        g_BgmPlayer = nullptr;
    }

    // The sounds played since the last call.
    stSounds Sounds() {
        stSounds s{m_Focus.plays, m_Decide.plays, m_Open.plays, m_Cancel.plays};
        m_Focus.plays = m_Decide.plays = m_Open.plays = m_Cancel.plays = 0;
        return s;
    }

    // Sets this frame's input: buttons hit (hold counter 1), a new key, the pads' bits.
    static void Input(std::initializer_list<int> hit, int newKey = -1) {
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
        for (int b : hit) g_ButtonHold[b] = 1;
        g_NewKeyCount = 0;
        if (newKey >= 0) g_NewKeys[g_NewKeyCount++] = static_cast<uint8_t>(newKey);
    }
    // Layout buttons held on a pad this frame.
    static void PadButtons(int pad, std::initializer_list<int> buttons) {
        g_RawPadFlags[pad] = 0;
        for (int b : buttons) g_RawPadFlags[pad] |= 1u << (b + 4);
    }

    // Makes the options sheet drawable, so that its cuts reach the draw queue.
    static void EnableConfigSheet() {
        CreateSpriteSets(SPRITE_SET_COUNT);
        SpriteSetAt(SPR_CONFIG)->m_Frames.push_back(cSetImage::Cached(1));
    }
    // The first queued rectangle cut from the sheet at (sx, sy), or null; how many there are.
    static const stDrawRequest* From(float sx, float sy) {
        for (const auto& r : g_DrawQueue)
            if (r.m_Source.x == sx && r.m_Source.y == sy) return &r;
        return nullptr;
    }
    static int CountFrom(float sx, float sy) {
        return static_cast<int>(std::count_if(g_DrawQueue.begin(), g_DrawQueue.end(), [&](const stDrawRequest& r) {
            return r.m_Source.x == sx && r.m_Source.y == sy;
        }));
    }

    testsupport::TempDir m_Dir;
    SpyPlayer m_Focus, m_Decide, m_Open, m_Cancel, m_Music;
    SpyGroupe m_SeGroupe, m_VoiceGroupe;
};

}  // namespace configtest
