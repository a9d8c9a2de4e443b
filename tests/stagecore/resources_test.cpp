// The stages' resident resources: the in-stage list, the boss and partner sets by world (each
// at most once), and the world map's list that the stage waits for as well.
#include <gtest/gtest.h>

#include <set>

#include "framework/Host.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SoundGlobals.h"
#include "frontend/WorldMap.h"
#include "platform/KitSystem.h"
#include "platform/headless/HeadlessKit.h"
#include "stagecore/StageResources.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

namespace {

constexpr int MARIN = 21, AQUA = 20, LAMDAE = 28, COELA = 19 + 1;  // Coela's voices and her gravity sound

class StageResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        // Loads run in the background, as in the game, so a list can be caught incomplete.
        EnableAsyncLoading(1);
        CreateSpriteSets(SPRITE_SET_COUNT);
        // Real players are made only while the framework is up.
        g_FrameworkReady = 1;
        g_SeGroupe = new SoundPlayer::CPlayerGroupe();
        g_VoiceGroupe = new SoundPlayer::CPlayerGroupe();
        ForgetSets();
    }
    void TearDown() override {
        headless::HoldLoads(false);
        g_StageScene.m_ImageLoadList.Finish();
        g_StageScene.m_SoundLoadList.Finish();
        g_StageSelect.m_LoadList.Finish();
        g_FrameworkReady = 0;
        DestroySpriteSets();
    }
    static void ForgetSets() {
        cStageScene& s = g_StageScene;
        s.m_MarinSetQueued = s.m_AquaSetQueued = s.m_LamdaeSetQueued = s.m_CoelaSetQueued = 0;
        s.m_ImageLoadList.Finish();
        s.m_SoundLoadList.Finish();
    }
    static size_t Sounds() { return g_StageScene.m_SoundLoadList.Entries().size(); }
    static size_t Images() { return g_StageScene.m_ImageLoadList.Entries().size(); }
};

TEST_F(StageResourcesTest, EachWorldQueuesItsSetsOnce) {
    const struct {
        int world;
        bool marin, aqua, lamdae, coela;
    } cases[] = {
        {0, false, false, false, false}, {1, true, true, true, false},  {2, false, true, false, false},
        {3, true, true, true, false},    {4, false, false, false, false}, {5, false, false, true, false},
        {6, false, false, true, true},   {7, false, false, false, false}, {8, false, false, false, false},
        {9, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.world);
        ForgetSets();
        g_StageScene.m_ResourcesReady = 1;
        LoadWorldSets(c.world);
        const cStageScene& s = g_StageScene;
        EXPECT_EQ(s.m_MarinSetQueued, c.marin);
        EXPECT_EQ(s.m_AquaSetQueued, c.aqua);
        EXPECT_EQ(s.m_LamdaeSetQueued, c.lamdae);
        EXPECT_EQ(s.m_CoelaSetQueued, c.coela);
        const size_t sounds = (c.marin ? MARIN : 0) + (c.aqua ? AQUA : 0) + (c.lamdae ? LAMDAE : 0) + (c.coela ? COELA : 0);
        EXPECT_EQ(Sounds(), sounds);
        const bool any = sounds > 0;
        EXPECT_EQ(Images() > 0, any);
        // Anything queued holds the stage back until it is in.
        EXPECT_EQ(s.m_ResourcesReady, any ? 0 : 1);

        // A second start of the same world queues nothing and leaves the stage ready.
        const size_t images = Images();
        g_StageScene.m_ResourcesReady = 1;
        LoadWorldSets(c.world);
        EXPECT_EQ(Sounds(), sounds);
        EXPECT_EQ(Images(), images);
        EXPECT_EQ(s.m_ResourcesReady, 1);
    }
}

TEST_F(StageResourcesTest, LaterWorldsAddOnlyTheSetsNotYetQueued) {
    LoadWorldSets(2);
    EXPECT_EQ(Sounds(), static_cast<size_t>(AQUA));
    LoadWorldSets(6);
    EXPECT_EQ(Sounds(), static_cast<size_t>(AQUA + LAMDAE + COELA));
    LoadWorldSets(9);
    EXPECT_EQ(Sounds(), static_cast<size_t>(AQUA + LAMDAE + COELA + MARIN));
    EXPECT_NE(g_Voice_marin_ma_act_tettai, nullptr);
    EXPECT_NE(g_Se_coela_gravity, nullptr);
}

TEST_F(StageResourcesTest, AWorldEnteredThroughADoorQueuesItsSets) {
    // The last boss's shaft is reached through a door from the hall of world 1, whose start
    // queued only Marin, Aqua and Lamdae.
    LoadWorldSets(1);
    ASSERT_EQ(g_StageScene.m_CoelaSetQueued, 0);
    const int world = g_WorldNo, stage = g_StageNo;
    const auto state = g_StageScene.m_State;
    g_WorldNo = 6;
    g_StageNo = 8;
    g_StageScene.Restart();
    EXPECT_EQ(g_StageScene.m_CoelaSetQueued, 1);
    EXPECT_EQ(Sounds(), static_cast<size_t>(MARIN + AQUA + LAMDAE + COELA));
    g_WorldNo = world;
    g_StageNo = stage;
    g_StageScene.m_State = state;
    g_StageScene.m_LeaveUnplayable = 0;
}

TEST_F(StageResourcesTest, LamdaeQueuesTheSharedSheetsAgain) {
    // Her own load of the two shared sheets exists beside the in-stage list's.
    for (int slot : {SPR_SYS_224, SPR_SYS_225}) {
        Dorvik::Resource::AsyncLoadResourceList scratch;
        EXPECT_TRUE(QueueSlotLoad(scratch, slot, SLOT_LOADER_LAMDAE_SET));
        EXPECT_TRUE(QueueSlotLoad(scratch, slot, SLOT_LOADER_STAGE_RESOURCES));
        EXPECT_FALSE(QueueSlotLoad(scratch, slot, SLOT_LOADER_MARIN_SET));
        scratch.Finish();
    }
    // Ten tables of her own and the two shared ones.
    Dorvik::Resource::AsyncLoadResourceList scratch;
    size_t expected = 0;
    for (int slot : {190, 191, 192, 193, 194, 195, 196, 197, 198, 174, 224, 225}) {
        ASSERT_TRUE(QueueSlotLoad(scratch, slot, slot >= 224 ? SLOT_LOADER_STAGE_RESOURCES : SLOT_LOADER_LAMDAE_SET));
        expected = scratch.Entries().size();
    }
    scratch.Finish();
    g_StageScene.LoadLamdaeResources();
    EXPECT_EQ(Images(), expected);
}

TEST_F(StageResourcesTest, TheInStageListQueuesEveryImageAndTheTwoHundredSixtyTwoSounds) {
    headless::HoldLoads(true);
    g_StageScene.m_ResourcesReady = 1;
    LoadStageResources();
    EXPECT_EQ(g_StageScene.m_ResourcesReady, 0);
    EXPECT_EQ(Sounds(), 262u);
    // The twice-queued file has two players, for different callers.
    ASSERT_NE(g_Se_shot_m, nullptr);
    ASSERT_NE(g_Se_shot_m_2, nullptr);
    EXPECT_NE(g_Se_shot_m, g_Se_shot_m_2);
    EXPECT_NE(g_Voice_coela_co_mes_yumenosekaide, nullptr);
    // Twelve images, then at least one entry for each of the 130 tables.
    EXPECT_GE(Images(), 142u);
    EXPECT_FALSE(g_StageScene.m_ImageLoadList.IsLoaded());
}

TEST_F(StageResourcesTest, TheWorldMapListIsQueuedBeforeTheStageList) {
    headless::HoldLoads(true);
    EXPECT_FALSE(WorldMapResourcesQueued());
    LoadWorldMapResources();
    EXPECT_TRUE(WorldMapResourcesQueued());
    EXPECT_GE(g_StageSelect.m_LoadList.Entries().size(), 14u);
    // Still loading: the stage must wait for it as well as for its own list.
    EXPECT_FALSE(g_StageSelect.m_LoadList.IsLoaded());
    EXPECT_EQ(Sounds(), 262u);
}

}  // namespace
