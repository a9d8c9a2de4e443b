// The music controller and the sound-effect cooldowns on the headless kit.
#include <gtest/gtest.h>

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/sound_fixture.h"
#include "game/GameHooks.h"

namespace sound_bgm_test {

class BgmTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        InstallGameHooks();
        for (const char* name : {"world01", "world01_w", "stage_athletic", "stage_athletic_w", "world04_water", "world04_water_w",
                                 "title", "talk", "invinsible", "boss_world05"})
            WriteSecond(std::string("BGM/") + name + ".ogg");
    }
};

bool g_Invincible = false;
bool Invincible() { return g_Invincible; }

// A player that counts its plays (a null player underneath: the kit is not involved).
struct CountingPlayer : SoundPlayer::CSoundPlayer {
    CountingPlayer() : CSoundPlayer(nullptr, -1) {}
    void Play() override {
        ++plays;
        CSoundPlayer::Play();
    }
    void Stop() override { ++stops; }
    int plays = 0;
    int stops = 0;
};

TEST_F(BgmTest, SameIdDoesNothingWhileSomethingPlays) {
    g_BgmManager.Play(11);
    ASSERT_EQ(g_BgmManager.m_Layers.size(), 2u);
    auto layers = g_BgmManager.m_Layers;
    EXPECT_EQ(g_BgmPlayer, nullptr);
    EXPECT_EQ(layers[0]->GetPlayState(), 1);
    g_BgmManager.Play(11);
    EXPECT_EQ(g_BgmManager.m_Layers, layers);
    g_BgmManager.StopLayers();
    g_BgmManager.Play(11);  // no main player at all: still nothing
    EXPECT_EQ(g_BgmManager.m_Layers, layers);

    g_BgmManager.Play(1);
    auto first = g_BgmManager.m_Layers;
    ASSERT_NE(g_BgmPlayer, nullptr);
    EXPECT_TRUE(g_BgmPlayer->IsNull());
    g_BgmManager.StopLayers();
    g_BgmManager.Play(1);  // a null main player and no layer playing: loads again
    EXPECT_EQ(g_BgmManager.m_Layers[0]->GetPlayState(), 1);
    EXPECT_EQ(g_BgmManager.m_CurrentId, 1);
}

TEST_F(BgmTest, EmptyIdsAndIdsBeyondTheTableStopTheMusic) {
    struct Case {
        int id;
    } cases[] = {{20}, {0}, {0}, {9}, {41}};
    for (const auto& c : cases) {
        g_BgmManager.Play(c.id);
        EXPECT_EQ(g_BgmManager.m_CurrentId, c.id);
    }
    EXPECT_EQ(g_BgmPlayer, nullptr);
    EXPECT_TRUE(g_BgmManager.m_Layers.empty());
    // Only the music handles of id 20 were ever made, and they are gone.
    EXPECT_TRUE(headless::SoundHandles().empty());
}

TEST_F(BgmTest, SingleTracksLoopAtTheMusicVolumeFromTheirLoopPosition) {
    g_GlobalSave.m_BgmVolume = 65;
    g_BgmManager.Play(34);
    ASSERT_NE(g_BgmPlayer, nullptr);
    ASSERT_FALSE(g_BgmPlayer->IsNull());
    EXPECT_EQ(KitLevel(g_BgmPlayer), 165);
    EXPECT_TRUE(KitState(g_BgmPlayer).looping);
    EXPECT_EQ(KitState(g_BgmPlayer).loopStart, 44393LL * 44100 / 1000);
    g_BgmManager.Play(21);
    EXPECT_EQ(KitState(g_BgmPlayer).loopStart, 0);
}

TEST_F(BgmTest, InvincibilityDefersOtherMusicInAStage) {
    g_BgmInvincibilityActive = Invincible;
    g_Invincible = true;
    g_GameMode = GAME_MODE_STAGE;
    g_BgmManager.Play(23);
    EXPECT_EQ(g_BgmManager.m_CurrentId, 23);
    g_BgmManager.Play(20);
    EXPECT_EQ(g_BgmManager.m_CurrentId, 23);
    EXPECT_EQ(g_BgmManager.m_PendingId, 20);
    g_GameMode = 9;  // outside a stage nothing waits
    g_BgmManager.Play(20);
    EXPECT_EQ(g_BgmManager.m_CurrentId, 20);
    g_BgmInvincibilityActive = nullptr;
}

TEST_F(BgmTest, LayeredTracksStartOnTheSelectedLayer) {
    // Selected and active layer 1: layer 1 is heard at full level, layer 0 silent.
    g_BgmManager.m_SelectedLayer = 1;
    g_BgmManager.m_ActiveLayer = 1;
    g_GlobalSave.m_BgmVolume = 100;
    g_BgmManager.Play(14);
    EXPECT_EQ(KitLevel(g_BgmManager.m_Layers[1]), 255);
    EXPECT_EQ(KitLevel(g_BgmManager.m_Layers[0]), 0);
    g_BgmManager.Play(0);

    // Selected 1 but active 0: the stored levels say layer 1, the kit still hears layer 0
    // until the next SetVolume or layer fade (kept as the controller has always done).
    g_BgmManager.m_ActiveLayer = 0;
    g_BgmManager.Play(14);
    auto& layers = g_BgmManager.m_Layers;
    EXPECT_EQ(layers[1]->m_BaseVolume, 1.0f);
    EXPECT_EQ(layers[0]->m_BaseVolume, 0.0f);
    EXPECT_EQ(KitLevel(layers[0]), 255);
    EXPECT_EQ(KitLevel(layers[1]), 0);
}

TEST_F(BgmTest, SelectLayerCrossFadesAPlayingTrackAndIsRememberedOtherwise) {
    g_GlobalSave.m_BgmVolume = 100;
    g_BgmManager.Play(20);
    g_BgmManager.SelectLayer(1);  // a single track: nothing to hear, remembered
    EXPECT_EQ(g_BgmManager.m_SelectedLayer, 1);
    EXPECT_EQ(g_BgmManager.m_RequestedLayer, 1);
    g_BgmManager.m_SelectedLayer = 0;
    g_BgmManager.m_RequestedLayer = 0;
    g_BgmManager.Play(11);
    auto& layers = g_BgmManager.m_Layers;
    g_BgmManager.SelectLayer(1);
    AdvanceMs(10);
    for (auto* p : std::vector<SoundPlayer::CSoundPlayer*>(g_SoundPlayers)) p->UpdateFade();
    EXPECT_EQ(KitLevel(layers[0]), 0);
    EXPECT_EQ(KitLevel(layers[1]), 255);
    EXPECT_EQ(g_BgmManager.m_ActiveLayer, 1);
    g_BgmManager.SelectLayer(5);  // beyond the layers: no level changes
    EXPECT_EQ(g_BgmManager.m_ActiveLayer, 1);
    EXPECT_EQ(g_BgmManager.m_SelectedLayer, 5);
}

TEST_F(BgmTest, ReleaseSoundsDropsTheMusic) {
    g_BgmManager.Play(1);
    ReleaseSounds();
    EXPECT_EQ(g_BgmPlayer, nullptr);
    EXPECT_TRUE(g_BgmManager.m_Layers.empty());
    EXPECT_TRUE(headless::SoundHandles().empty());
}

TEST_F(BgmTest, CooldownsHoldAnEffectBackForItsFrames) {
    auto* dead = new CountingPlayer;
    g_Se_enemydead_s = dead;
    for (int i = 0; i < 10; ++i) PlaySeThrottled(11);
    EXPECT_EQ(dead->plays, 1);
    EXPECT_EQ(g_SeCooldown[11], 5);
    for (int frame = 1; frame <= 4; ++frame) {
        StepSeCooldowns();
        PlaySeThrottled(11);
    }
    EXPECT_EQ(dead->plays, 1);
    StepSeCooldowns();
    EXPECT_EQ(g_SeCooldown[11], 0);
    PlaySeThrottled(11);
    EXPECT_EQ(dead->plays, 2);
}

TEST_F(BgmTest, TwoIdsOfOnePlayerKeepTheirOwnCounters) {
    auto* bubble = new CountingPlayer;
    g_Se_bubble = bubble;
    PlaySeThrottled(31);
    PlaySeThrottled(62);
    EXPECT_EQ(bubble->plays, 2);
    EXPECT_EQ(g_SeCooldown[31], 7);
    EXPECT_EQ(g_SeCooldown[62], 6);
}

TEST_F(BgmTest, IdsWithoutAnEffectPlayNothingAndCountNothing) {
    for (int id : {7, 39, 43, 47, -1, 64, 1000}) PlaySeThrottled(id);
    for (int c : g_SeCooldown) EXPECT_EQ(c, 0);
    PlaySeThrottled(19);  // a player not loaded yet: silent, the counter rises all the same
    EXPECT_EQ(g_SeCooldown[19], 5);
}

TEST_F(BgmTest, VoiceDispatchers) {
    auto* hina0 = new CountingPlayer;
    auto* hina25 = new CountingPlayer;
    g_Voice_hina_hi_mes_kalisochan = hina0;
    g_Voice_hina_hi_mes_kalisochan_ = hina25;
    PlayHinaVoice(25);
    PlayHinaVoice(0);
    PlayHinaVoice(53);
    EXPECT_EQ(hina0->plays, 1);
    EXPECT_EQ(hina25->plays, 1);
    EXPECT_EQ(hina25->stops, 0);  // the other voice goes on

    std::vector<CountingPlayer*> clerk;
    for (const auto& row : VOICE_TENIN) {
        clerk.push_back(new CountingPlayer);
        *row.player = clerk.back();
    }
    PlayTeninVoice(5);
    for (size_t i = 0; i < clerk.size(); ++i) {
        EXPECT_EQ(clerk[i]->stops, 1);
        EXPECT_EQ(clerk[i]->plays, i == 5 ? 1 : 0);
    }
    EXPECT_EQ(std::u16string(VOICE_TENIN[5].path), u"voice/tenin/tenin_thankyou00.wav");
    PlayTeninVoice(19);
    EXPECT_EQ(clerk[5]->stops, 2);
    EXPECT_EQ(clerk[5]->plays, 1);
}

// One boss voice set as its play operation sees it: the slot of each id's line.
struct stVoiceSetCase {
    const char* name;
    void (*play)(uint32_t);
    std::vector<SoundPlayer::CSoundPlayer**> lines;
    bool exclusive;
};

std::vector<SoundPlayer::CSoundPlayer**> Slots(std::initializer_list<std::pair<const stNamedSound*, size_t>> parts) {
    std::vector<SoundPlayer::CSoundPlayer**> slots;
    for (const auto& [rows, count] : parts)
        for (size_t i = 0; i < count; ++i) slots.push_back(rows[i].player);
    return slots;
}

std::vector<stVoiceSetCase> VoiceSetCases() {
    return {
        {"Aqua", PlayAquaVoice, Slots({{VOICE_AQUA, std::size(VOICE_AQUA)}}), true},
        {"Marin", PlayMarinVoice, Slots({{VOICE_MARIN, std::size(VOICE_MARIN)}}), true},
        {"Lamdae", PlayLamdaeVoice, Slots({{VOICE_LAMDAE, std::size(VOICE_LAMDAE)}}), false},
        {"Coela", PlayCoelaVoice,
         Slots({{VOICE_COELA_ACT, std::size(VOICE_COELA_ACT)}, {VOICE_COELA, std::size(VOICE_COELA)}}), false},
    };
}

TEST_F(BgmTest, BossVoiceSetsSilenceTheirOtherLinesOnlyWhenExclusive) {
    const size_t sizes[] = {20, 21, 28, 72};
    const auto cases = VoiceSetCases();
    for (size_t c = 0; c < cases.size(); ++c) {
        const stVoiceSetCase& set = cases[c];
        SCOPED_TRACE(set.name);
        ASSERT_EQ(set.lines.size(), sizes[c]);
        std::vector<CountingPlayer*> line;
        for (auto* slot : set.lines) {
            line.push_back(new CountingPlayer);
            *slot = line.back();
        }
        set.play(3);
        set.play(7);  // line 3 is still sounding
        EXPECT_EQ(line[3]->plays, 1);
        EXPECT_EQ(line[7]->plays, 1);
        EXPECT_EQ(line[3]->stops, set.exclusive ? 2 : 0);
        EXPECT_EQ(line[0]->stops, set.exclusive ? 2 : 0);  // every line is stopped, sounding or not
        EXPECT_EQ(line.back()->stops, set.exclusive ? 2 : 0);

        set.play(7);  // the same id again starts its line again
        EXPECT_EQ(line[7]->plays, 2);
        EXPECT_EQ(line[7]->stops, set.exclusive ? 3 : 0);

        // An id past the end plays nothing; an exclusive set is still silenced.
        for (uint32_t id : {static_cast<uint32_t>(sizes[c]), 0xFFFFFFFFu}) set.play(id);
        int plays = 0;
        for (const CountingPlayer* p : line) plays += p->plays;
        EXPECT_EQ(plays, 3);
        EXPECT_EQ(line[12]->stops, set.exclusive ? 5 : 0);
    }
}

// A set whose world has not been played has no players: its lines are silent and the exclusive
// sets stop only what exists.
TEST_F(BgmTest, BossVoiceLinesNotLoadedAreSilent) {
    for (const stVoiceSetCase& set : VoiceSetCases()) {
        SCOPED_TRACE(set.name);
        for (auto* slot : set.lines) ASSERT_EQ(*slot, nullptr);
        CountingPlayer* only = new CountingPlayer;
        *set.lines[5] = only;
        set.play(0);
        set.play(4);
        EXPECT_EQ(only->plays, 0);
        EXPECT_EQ(only->stops, set.exclusive ? 2 : 0);
        set.play(5);
        EXPECT_EQ(only->plays, 1);
    }
}

}  // namespace sound_bgm_test
