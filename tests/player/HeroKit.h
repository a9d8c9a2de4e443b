// What the tests of her damage, voices and drawing share: every sound global replaced by a
// player that logs its name when played, the stage in play on a fresh slot, her sheet and the
// other sets she draws from holding a stand-in image. The globals start fresh for every test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "platform/common/Utf.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

namespace herokit {

// A sheet table of 20 frames for the sets she draws sprite frames from.
inline std::array<stSpriteFrame, 20> g_StandInFrames{};
inline const char16_t* const g_StandInImages[] = {u"sheet.png"};
inline const stSpriteSheetDef g_StandInSheet{"test", g_StandInFrames, g_StandInImages};

// A null player that writes its file's stem into the log when played.
class cLoggingPlayer : public SoundPlayer::CSoundPlayer {
public:
    cLoggingPlayer(std::vector<std::string>* log, std::string name)
        : CSoundPlayer(nullptr, -1), m_Log(log), m_Name(std::move(name)) {}
    void Play() override { m_Log->push_back(m_Name); }

private:
    std::vector<std::string>* m_Log;
    std::string m_Name;
};

inline std::string Stem(const char16_t* path) {
    std::string s = kit::ToUtf8(path);
    s = s.substr(s.rfind('/') + 1);
    return s.substr(0, s.rfind('.'));
}

// Every g_Se_ and g_Voice_ global logs into Played(); the globals are emptied again at the end.
class cSoundLog {
public:
    cSoundLog() {
        for (int i = 0; i < SE_PLAYER_COUNT; ++i) Install(SE_PLAYER_FILES[i]);
        for (int i = 0; i < VOICE_PLAYER_COUNT; ++i) Install(VOICE_PLAYER_FILES[i]);
    }
    ~cSoundLog() {
        for (SoundPlayer::CSoundPlayer** global : m_Globals) *global = nullptr;
    }
    std::vector<std::string>& Played() { return m_Played; }

private:
    void Install(const stNamedSound& row) {
        m_Players.push_back(std::make_unique<cLoggingPlayer>(&m_Played, Stem(row.path)));
        *row.player = m_Players.back().get();
        m_Globals.push_back(row.player);
    }
    std::vector<std::string> m_Played;
    std::vector<std::unique_ptr<cLoggingPlayer>> m_Players;
    std::vector<SoundPlayer::CSoundPlayer**> m_Globals;
};

class HeroTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_CharacterManager.CreatePools();
        g_StageScene.m_State = STAGE_PLAY;
        g_StageScene.m_MissPending = 0;
        g_SaveData.m_Slot = 0;
        g_SaveData.m_Lives[0] = 3;
        g_GravitySign = 1;
        g_Camera.m_X = 0.0f;
        g_Camera.m_Y = 0.0f;
        g_WorldNo = 1;
        g_StageNo = 1;
        g_MapPhase = 0;
        cPlayer& p = g_Player;
        p.m_MaxHp = 100;
        p.m_Hp = 100;
        p.m_X = p.m_PrevX = 400.0f;
        p.m_Y = p.m_PrevY = 300.0f;
        p.m_AnimState = POSE_STAND;
        p.m_AnimCounter = 0;
        p.m_OnGround = 1;
        for (int& c : g_SeCooldown) c = 0;
        CreateSpriteSets(SPRITE_SET_COUNT);
        // Stand-in handles the cache does not hold, so giving them back does nothing.
        for (int slot : {int(SPR_PLAYER), int(SPR_MAIN_SET), int(SPR_ADD_EFFECT)})
            g_SpriteSets[slot]->m_Frames.push_back(cSetImage::Cached(1));
        for (int slot : {int(SPR_DOT_75_B7), int(SPR_DOT_66), int(SPR_DOT_84), int(SPR_BUBBLE)}) {
            CSpriteSet& set = *g_SpriteSets[slot];
            for (size_t f = 0; f < g_StandInFrames.size(); ++f) set.m_Frames.push_back(cSetImage::Cached(1));
            set.m_SheetDef = &g_StandInSheet;
        }
        g_DrawQueue.clear();
    }
    void TearDown() override {
        for (auto& s : g_SpriteSets) s->m_Frames.clear();
        DestroySpriteSets();
    }

public:
    // Active effects of a kind.
    static std::vector<const cEffectObject*> Effects(int kind) {
        std::vector<const cEffectObject*> found;
        for (const auto& e : g_CharacterManager.m_Effects)
            if (e->m_Active && e->m_Kind == kind) found.push_back(e.get());
        return found;
    }
    // The requests of this frame from one set.
    static std::vector<stDrawRequest> Requests(int slot) {
        std::vector<stDrawRequest> found;
        for (const stDrawRequest& r : g_DrawQueue)
            if (r.m_Set == g_SpriteSets[slot].get()) found.push_back(r);
        return found;
    }
    // One draw pass of hers alone: the queue then holds exactly what it queued.
    static void DrawOnce() {
        g_DrawQueue.clear();
        g_Player.Draw();
    }

protected:
    cSoundLog m_Sounds;
};

}  // namespace herokit
