// Sound players and groups on the headless kit: play states, fades on the kit's millisecond
// clock, the levels sent to the kit, groups and the factories.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "framework/resource/AsyncLoad.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/sound_fixture.h"

using SoundPlayer::CSoundPlayer;

namespace {
bool Registered(CSoundPlayer* p) { return std::count(g_SoundPlayers.begin(), g_SoundPlayers.end(), p) == 1; }
}  // namespace

TEST_F(SoundTest, PlayRestartsAndPauseResumeKeepThePlayType) {
    CSoundPlayer* p = LoadSound(WriteSecond("a.wav").c_str(), nullptr, false);
    ASSERT_FALSE(p->IsNull());
    p->PlayLoop();
    AdvanceMs(300);
    EXPECT_EQ(GetSoundPlayMs(p->m_Handle), 300);
    p->Pause();
    EXPECT_EQ(p->GetPlayState(), 2);
    AdvanceMs(500);
    p->Resume();
    EXPECT_EQ(p->GetPlayState(), 1);
    AdvanceMs(800);  // goes on from 300 ms and loops: still looping after the resume
    EXPECT_EQ(GetSoundPlayMs(p->m_Handle), 100);
    EXPECT_TRUE(KitState(p).looping);
    p->Play();  // a playing player starts again from the beginning, once
    EXPECT_EQ(GetSoundPlayMs(p->m_Handle), 0);
    EXPECT_FALSE(KitState(p).looping);
    p->Stop();
    p->Resume();  // nothing to resume after Stop
    EXPECT_EQ(p->GetPlayState(), 0);
    EXPECT_FALSE(KitState(p).playing);
    static_cast<SoundPlayer::ISound*>(p)->Release();
}

TEST_F(SoundTest, NullPlayersAcceptEverythingAndDoNothing) {
    CSoundPlayer* p = CreateNullSoundPlayer();
    EXPECT_TRUE(p->IsNull());
    p->Play();
    p->FadeInLoop(1.0f);
    p->FadeTo(0.0f, 0.0f, 0.5f);
    p->SetVolume(0.5f);
    p->UpdateFade();
    EXPECT_EQ(p->GetPlayState(), 0);
    EXPECT_EQ(p->GetPositionSeconds(), 0.0);
    EXPECT_EQ(p->GetLengthSeconds(), 0.0);
    EXPECT_FALSE(Registered(p));
    EXPECT_TRUE(headless::SoundHandles().empty());
    static_cast<SoundPlayer::ISound*>(p)->Release();
}

TEST_F(SoundTest, FadeToWaitsForItsDelayThenRunsLinearly) {
    CSoundPlayer* p = LoadSound(WriteSecond("a.wav").c_str(), nullptr, false);
    p->FadeTo(1.0f, 2.0f, 0.0f);
    struct Step {
        int atMs;
        int level;
    } steps[] = {{500, 255}, {999, 255}, {1500, 191}, {2000, 127}, {2999, 0}, {3000, 0}};
    int now = 0;
    for (const auto& s : steps) {
        AdvanceMs(s.atMs - now);
        now = s.atMs;
        p->UpdateFade();
        EXPECT_NEAR(KitLevel(p), s.level, 1) << s.atMs << " ms";
    }
    EXPECT_EQ(p->m_FadeStartMs, -1);
    EXPECT_EQ(p->m_FadeLengthMs, -1);
    EXPECT_EQ(p->m_Volume, 0.0f);
}

TEST_F(SoundTest, FadeStartsAcrossTheClockWrap) {
    CSoundPlayer* p = LoadSound(WriteSecond("a.wav").c_str(), nullptr, false);
    // 100 ms before the millisecond clock wraps at 31 bits.
    headless::AdvanceUs((int64_t(0x7FFFFFFF) - 100) * 1000);
    p->FadeTo(0.5f, 1.0f, 0.0f);  // starts 400 ms after the wrap
    ASSERT_LT(p->m_FadeStartMs, 1000);
    AdvanceMs(300);
    p->UpdateFade();
    EXPECT_EQ(KitLevel(p), 255);  // still waiting
    AdvanceMs(700);               // 500 ms into the fade
    p->UpdateFade();
    EXPECT_NEAR(KitLevel(p), 127, 1);

    // A start up to 1342177279 ms behind the clock is running; one further behind is waiting.
    struct Case {
        unsigned behind;
        bool runs;
    } cases[] = {{1342177279u, true}, {1342177280u, false}};
    for (const auto& c : cases) {
        p->m_BaseVolume = 0.0f;
        p->m_FadeFrom = 1.0f;
        p->m_FadeLengthMs = 10;
        p->m_FadeStartMs = static_cast<int>((static_cast<unsigned>(GetTimeMs()) - c.behind) & 0x7FFFFFFFu);
        p->SetVolume(1.0f);
        p->m_Volume = 1.0f;
        p->UpdateFade();
        EXPECT_EQ(p->m_FadeStartMs == -1, c.runs) << c.behind;
    }
}

TEST_F(SoundTest, ZeroLengthFadesReachTheirTargetWithoutDividing) {
    CSoundPlayer* p = LoadSound(WriteSecond("a.wav").c_str(), nullptr, false);
    p->FadeTo(0.0f, 0.0f, 0.25f);
    EXPECT_EQ(p->m_Volume, 0.25f);
    EXPECT_EQ(KitLevel(p), 63);
    EXPECT_EQ(p->m_FadeStartMs, -1);
    // Delayed: waits, then jumps.
    p->FadeTo(0.5f, 0.0f, 1.0f);
    p->UpdateFade();
    EXPECT_EQ(KitLevel(p), 63);
    AdvanceMs(600);
    p->UpdateFade();
    EXPECT_EQ(KitLevel(p), 255);
    EXPECT_EQ(p->m_FadeStartMs, -1);
    p->FadeInPlay(0.0f);
    EXPECT_EQ(p->GetPlayState(), 1);
    EXPECT_EQ(KitLevel(p), 255);
}

TEST_F(SoundTest, LevelsReachTheKitOnlyThroughSetVolumeAndFadeSteps) {
    CSoundPlayer* p = LoadSound(WriteSecond("a.wav").c_str(), nullptr, false);
    p->SetVolume(0.65f);
    EXPECT_EQ(KitLevel(p), 165);  // 165.75, truncated
    p->SetBaseVolume(0.5f);
    EXPECT_EQ(p->m_Volume, 0.5f);
    EXPECT_EQ(KitLevel(p), 165);  // heard only from the next SetVolume
    p->SetVolume(1.0f);
    EXPECT_EQ(KitLevel(p), 127);
    p->FadeTo(0.0f, 1.0f, 1.0f);
    p->SetBaseVolume(0.0f);  // during a fade: only the target moves
    EXPECT_EQ(p->m_Volume, 0.5f);
    EXPECT_EQ(p->m_BaseVolume, 0.0f);
}

TEST_F(SoundTest, FadeOutCutsTheSoundAndLeavesTheLevelAtZero) {
    CSoundPlayer* p = LoadSound(WriteSecond("a.wav").c_str(), nullptr, false);
    p->PlayLoop();
    p->FadeOut(2.0f);
    EXPECT_EQ(p->GetPlayState(), 0);
    EXPECT_FALSE(KitState(p).playing);
    AdvanceMs(2000);
    p->UpdateFade();
    EXPECT_EQ(p->m_Volume, 0.0f);
    p->Play();
    EXPECT_EQ(KitLevel(p), 0);  // silent until a fade-in or a new level
    p->FadeInLoop(1.0f);        // from the last target, 0
    EXPECT_EQ(KitLevel(p), 0);
    AdvanceMs(1000);
    p->UpdateFade();
    EXPECT_EQ(KitLevel(p), 255);
}

TEST_F(SoundTest, FadesHoldStillWhileTheSoundLoads) {
    EnableAsyncLoading(1);
    CSoundPlayer* p = QueueSound(nullptr, WriteSecond("a.wav").c_str(), nullptr, false);
    ASSERT_FALSE(p->IsNull());
    EXPECT_EQ(p->GetLoadState(), 1);
    p->FadeTo(0.0f, 0.001f, 0.0f);
    headless::AdvanceUs(500);  // less than the load takes
    p->UpdateFade();
    EXPECT_NE(p->m_FadeStartMs, -1);
    AdvanceMs(16);
    EXPECT_EQ(p->GetLoadState(), 0);
    p->UpdateFade();
    EXPECT_EQ(p->m_FadeStartMs, -1);
    EXPECT_EQ(KitLevel(p), 0);
}

TEST_F(SoundTest, CopyingAPlayerIsRefused) {
    CSoundPlayer* p = LoadSound(WriteSecond("a.wav").c_str(), nullptr, false);
    try {
        p->Clone();
        FAIL() << "Clone returned";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "コピーに対応していません。");
    }
}

TEST_F(SoundTest, PositionAndLengthInSeconds) {
    CSoundPlayer* p = LoadSound(WriteSecond("a.wav").c_str(), nullptr, false);
    EXPECT_DOUBLE_EQ(p->GetLengthSeconds(), 1.0);
    p->Play();
    AdvanceMs(250);
    EXPECT_DOUBLE_EQ(p->GetPositionSeconds(), 0.25);
}

TEST_F(SoundTest, GroupsPassCallsToTheirMembersUntilTheyLeave) {
    g_SeGroupe = CreatePlayerGroupe();
    SoundPlayer::CPlayerGroupe* empty = CreatePlayerGroupe();
    empty->Play();
    empty->SetVolume(0.5f);
    EXPECT_EQ(empty->GetLoadState(), 1);  // kept: a group never reports itself loaded
    static_cast<SoundPlayer::ISound*>(empty)->Release();

    CSoundPlayer* a = LoadSound(WriteSecond("a.wav").c_str(), g_SeGroupe, false);
    CSoundPlayer* b = LoadSound(WriteSecond("b.wav").c_str(), g_SeGroupe, false);
    EXPECT_EQ(g_SeGroupe->m_Members.size(), 2u);
    g_SeGroupe->SetVolume(0.65f);
    EXPECT_EQ(KitLevel(a), 165);
    EXPECT_EQ(KitLevel(b), 165);
    EXPECT_EQ(g_SeGroupe->GetLoadState(), 1);
    g_SeGroupe->Add(a);  // not twice
    EXPECT_EQ(g_SeGroupe->m_Members.size(), 2u);

    static_cast<SoundPlayer::ISound*>(b)->Release();
    EXPECT_EQ(g_SeGroupe->m_Members.size(), 1u);
    EXPECT_FALSE(Registered(b));
    // A player joining later keeps the factor 1.0 until the next group call.
    CSoundPlayer* c = LoadSound(WriteSecond("c.wav").c_str(), g_SeGroupe, false);
    EXPECT_EQ(c->m_VolumeFactor, 1.0f);
    g_SeGroupe->PlayLoop();
    EXPECT_EQ(a->GetPlayState(), 1);
    EXPECT_EQ(c->GetPlayState(), 1);
    static_cast<SoundPlayer::ISound*>(a)->Release();
    static_cast<SoundPlayer::ISound*>(c)->Release();
}

TEST_F(SoundTest, NullGroupsStillTakeMembersAndPassCallsOn) {
    g_FrameworkReady = 0;
    SoundPlayer::CPlayerGroupe* g = CreatePlayerGroupe();
    EXPECT_TRUE(g->IsNull());
    g_FrameworkReady = 1;
    CSoundPlayer* p = LoadSound(WriteSecond("a.wav").c_str(), g, false);
    g->SetVolume(0.5f);
    EXPECT_EQ(KitLevel(p), 127);
    static_cast<SoundPlayer::ISound*>(p)->Release();
    static_cast<SoundPlayer::ISound*>(g)->Release();
}

TEST_F(SoundTest, FactoriesHandOutNullPlayersAndRegisterRealOnes) {
    struct Case {
        bool ready;
        const char16_t* path;
        bool real;
    } cases[] = {{true, u"a.wav", true}, {true, u"", false}, {true, u"missing.wav", false}, {false, u"a.wav", false}};
    WriteSecond("a.wav");
    for (const auto& c : cases) {
        g_FrameworkReady = c.ready ? 1 : 0;
        EnableAsyncLoading(0);
        CSoundPlayer* p = LoadSound(c.path, nullptr, false);
        EXPECT_EQ(!p->IsNull(), c.real);
        EXPECT_EQ(Registered(p), c.real);
        // Worker-thread loading is on after LoadSound, whatever it was before (or not touched at all).
        EXPECT_EQ(IsAsyncLoadingEnabled(), c.ready && *c.path ? 1 : 0);
        static_cast<SoundPlayer::ISound*>(p)->Release();
        EXPECT_FALSE(Registered(p));
    }
    EXPECT_TRUE(headless::SoundHandles().empty());  // released players deleted their handles
}

TEST_F(SoundTest, QueueSoundLoadsInTheBackgroundAndStreamsWhenAsked) {
    Dorvik::Resource::AsyncLoadResourceList list;
    EnableAsyncLoading(0);
    CSoundPlayer* p = QueueSound(&list, WriteSecond("a.wav").c_str(), nullptr, true);
    EXPECT_EQ(IsAsyncLoadingEnabled(), 1);
    EXPECT_TRUE(Registered(p));
    EXPECT_EQ(p->GetLoadState(), 1);
    EXPECT_EQ(GetSoundKeepMode(), KIT_SOUNDKEEP_MEMORY);
    AdvanceMs(16);
    EXPECT_EQ(p->GetLoadState(), 0);
    CSoundPlayer* missing = QueueSound(&list, u"missing.wav", nullptr, false);
    AdvanceMs(16);
    EXPECT_EQ(missing->GetLoadState(), -1);  // a failed background load is not a null player
    list.Finish();  // the list owns both players
    EXPECT_FALSE(Registered(p));
}

TEST_F(SoundTest, AGlobalPlayerQueuedOnAListIsDeletedOnceWhenTheListGoesFirst) {
    // As at exit: the title's list is finished before ReleaseSounds runs.
    Dorvik::Resource::AsyncLoadResourceList list;
    g_Se_jump = QueueSound(&list, WriteSecond("jump.wav").c_str(), nullptr, false);
    AdvanceMs(16);
    list.Finish();
    EXPECT_EQ(g_Se_jump, nullptr);
    ReleaseSounds();  // must not delete the player again
    EXPECT_TRUE(g_SoundPlayers.empty());
}

TEST_F(SoundTest, ReleaseSoundsDeletesEveryGlobalPlayerAndTheGroups) {
    g_SeGroupe = CreatePlayerGroupe();
    g_VoiceGroupe = CreatePlayerGroupe();
    g_Se_jump = LoadSound(WriteSecond("jump.wav").c_str(), g_SeGroupe, false);
    g_Voice_hina_hi_mes_go = LoadSound(WriteSecond("go.wav").c_str(), g_VoiceGroupe, false);
    ReleaseSounds();
    EXPECT_EQ(g_Se_jump, nullptr);
    EXPECT_EQ(g_Voice_hina_hi_mes_go, nullptr);
    EXPECT_EQ(g_SeGroupe, nullptr);
    EXPECT_EQ(g_VoiceGroupe, nullptr);
    EXPECT_TRUE(g_SoundPlayers.empty());
    EXPECT_TRUE(headless::SoundHandles().empty());
    ReleaseSounds();  // twice: nothing left to do
}
