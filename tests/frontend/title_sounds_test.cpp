// The title's sound load list: what it queues, where the players land, and that shutdown
// lets go of each player once.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/sound/SoundGlobals.h"
#include "frontend/Title.h"
#include "platform/common/Utf.h"
#include "sdlaudio/SoundFixture.h"
#include "support/GameHarness.h"

namespace {

// What the list and the globals held at one frame of the run.
struct stSeen {
    size_t entries = 0;
    size_t entriesAfterSecondLoad = 0;
    size_t imagesBefore = 0, imagesAfter = 0;
    std::vector<std::string> mismatches;  // rows whose global is not the list's player
    int notInGroup = 0;
    int loaded = 0, failed = 0;
    bool stageOnlyEmpty = false;
    bool secondPlayersDistinct = false;
    bool pointersKept = false;
};

class TitleSounds : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* path : {"SE/playerdamage.wav", "SE/menuopen.wav", "SE/enemybullethit_s.wav",
                                 "voice/kaliso/t_checkpoint.wav", "voice/tenin/tenin_welcome00.wav"})
            m_Harness.Folder().WriteFile(std::string("data/") + path, soundfixture::MakeConstantWav(8000, 800, 0.25f));
    }
    testsupport::GameHarness m_Harness;
};

std::vector<SoundPlayer::CSoundPlayer*> Globals() {
    std::vector<SoundPlayer::CSoundPlayer*> all;
    for (int i = 0; i < SE_PLAYER_COUNT; ++i) all.push_back(*SE_PLAYER_FILES[i].player);
    for (int i = 0; i < VOICE_PLAYER_COUNT; ++i) all.push_back(*VOICE_PLAYER_FILES[i].player);
    return all;
}

TEST_F(TitleSounds, QueuedOnceInOrderIntoTheirGlobalsAndGroupsAndReleasedAtExit) {
    stSeen seen;
    m_Harness.SetInput([&](int frame, headless::stInputFrame&) {
        if (frame != 3) return;
        auto& t = g_TitleScreen;
        const auto& entries = t.m_SoundList.Entries();
        seen.entries = entries.size();
        size_t k = 0;
        for (const stSoundLoadRun& run : TITLE_SOUND_LOADS) {
            auto* groupe = run.voice ? g_VoiceGroupe : g_SeGroupe;
            for (int i = 0; i < run.count; ++i, ++k) {
                SoundPlayer::CSoundPlayer* p = *run.rows[i].player;
                if (k >= entries.size() || entries[k].m_Sound.get() != p)
                    seen.mismatches.push_back(kit::ToUtf8(run.rows[i].path));
                if (!p || !groupe->m_Members.count(static_cast<SoundPlayer::ISound*>(p))) ++seen.notInGroup;
                if (p && p->GetLoadState() == 0) ++seen.loaded;
                if (p && p->GetLoadState() == -1) ++seen.failed;
            }
        }
        seen.stageOnlyEmpty = !g_Se_shot_m && !g_Se_enemybullethit_s && !g_Voice_asuka_asuka_hello01;
        seen.secondPlayersDistinct = g_Se_menuopen && g_Se_menuopen_2 && g_Se_menuopen != g_Se_menuopen_2 &&
                                     g_Se_water01 != g_Se_water01_2 &&
                                     g_Se_Magic_Lightning_Bolt_2 != g_Se_Magic_Lightning_Bolt_2_2;
        // Coming back from the world map queues the pictures again, never the sounds.
        const auto before = Globals();
        seen.imagesBefore = t.m_LoadList.Entries().size();
        LoadTitleResources();
        seen.imagesAfter = t.m_LoadList.Entries().size();
        seen.entriesAfterSecondLoad = t.m_SoundList.Entries().size();
        seen.pointersKept = Globals() == before;
    });
    ASSERT_EQ(m_Harness.Run(5), 0);

    EXPECT_EQ(seen.entries, 200u);
    EXPECT_TRUE(seen.mismatches.empty()) << seen.mismatches.front();
    EXPECT_EQ(seen.notInGroup, 0);
    // Five files exist: six players (menuopen has two); every other file failed to load,
    // which leaves a player that does nothing rather than an empty pointer.
    EXPECT_EQ(seen.loaded, 6);
    EXPECT_EQ(seen.failed, 194);
    EXPECT_TRUE(seen.stageOnlyEmpty);
    EXPECT_TRUE(seen.secondPlayersDistinct);
    EXPECT_EQ(seen.entriesAfterSecondLoad, 200u);
    EXPECT_TRUE(seen.pointersKept);
    EXPECT_GT(seen.imagesBefore, 0u);
    EXPECT_EQ(seen.imagesAfter, 2 * seen.imagesBefore);

    // Shutdown: the list let go of its players once (a second delete would trip the
    // sanitizer build), and no pointer was left behind to a deleted player.
    EXPECT_TRUE(g_TitleScreen.m_SoundList.Entries().empty());
    EXPECT_TRUE(g_SoundPlayers.empty());
    for (SoundPlayer::CSoundPlayer* p : Globals()) EXPECT_EQ(p, nullptr);
    EXPECT_EQ(g_SeGroupe, nullptr);
    EXPECT_EQ(g_VoiceGroupe, nullptr);
}

TEST_F(TitleSounds, AFileThatCannotBeQueuedLeavesANullPlayerThatShutdownDeletes) {
    // Before the framework is ready the factory hands out null players, which no list owns:
    // they belong to their pointers and go with ReleaseSounds.
    g_TitleScreen.m_SoundsQueued = 0;
    LoadTitleResources();
    EXPECT_TRUE(g_TitleScreen.m_SoundList.Entries().empty());
    EXPECT_EQ(g_TitleScreen.m_SoundsQueued, 1);
    ASSERT_NE(g_Se_playerdamage, nullptr);
    EXPECT_TRUE(g_Se_playerdamage->IsNull());
    EXPECT_TRUE(g_Voice_tenin_tenin_mayoi00->IsNull());
    ReleaseSounds();
    for (SoundPlayer::CSoundPlayer* p : Globals()) EXPECT_EQ(p, nullptr);
    ReleaseSounds();  // nothing left the second time
}

}  // namespace
