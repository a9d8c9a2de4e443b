// What a world boss's clear records: story progress, its two achievements with their sound,
// the stage's clear count and star fragments, and the heroine held for her pose.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/sound/SoundPlayer.h"
#include "player/Player.h"
#include "stagecore/Achievements.h"
#include "stagecore/BossBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

namespace boss_clear_test {

// The clear's sound, counted.
class cCountingPlayer : public SoundPlayer::CSoundPlayer {
public:
    cCountingPlayer() : CSoundPlayer(nullptr, -1) {}
    void Play() override { ++m_Plays; }
    int m_Plays = 0;
};

class cClearBoss : public cBossBase {};

constexpr int SLOT = 1;

class BossClearTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void Reset() {
        // The global clear sound points at the counting player, so each sound RecordClear plays
        // shows up in m_Plays; TearDown sets it back to null so the pointer never outlives the
        // fixture.
        g_Se_secretmoon = &m_Sound;
        m_Sound.m_Plays = 0;
        std::fill(std::begin(g_AchievementFlags), std::end(g_AchievementFlags), 0);
        g_SaveData.m_Slot = SLOT;
        // Every save slot is cleared, not only SLOT, so the checks on slot 0 show that nothing was
        // written outside the current slot.
        for (int s = 0; s < SAVE_SLOTS; ++s) {
            g_SaveData.m_WorldReached[s] = 0;
            for (auto& row : g_SaveData.m_StageClears[s]) std::fill(std::begin(row), std::end(row), 0);
            for (auto& row : g_SaveData.m_StageClearsB[s]) std::fill(std::begin(row), std::end(row), 0);
            for (auto& row : g_SaveData.m_Fragments[s])
                for (auto& cell : row) std::fill(std::begin(cell), std::end(cell), 0);
        }
        std::fill(std::begin(g_StageScene.m_StageFragments), std::end(g_StageScene.m_StageFragments), 0);
        g_StageScene.m_Notice = stStageNotice{};
        // World 1, stage 6 selects the stage cell that the clear and fragment checks read back.
        g_WorldNo = 1;
        g_StageNo = 6;
        g_BossNoDamage = 0;
        // A nonzero counter and an unlocked player, so the tests can see RecordClear reset the
        // counter to 0 and set the lock.
        g_Player.m_AnimCounter = 17;
        g_Player.m_Locked = 0;
    }
    void TearDown() override { g_Se_secretmoon = nullptr; }

    // True only while an active notice of the achievement kind is up; a notice of any other kind
    // counts as no banner.
    static bool BannerUp() {
        return g_StageScene.m_Notice.m_Active && g_StageScene.m_Notice.m_Kind == NOTICE_ACHIEVEMENT;
    }

    // Must outlive every RecordClear call, because g_Se_secretmoon points at it until TearDown.
    cCountingPlayer m_Sound;
    cClearBoss m_Boss;
};

TEST_F(BossClearTest, AchievementsAndTheirSoundByDamageAndEarlierUnlocks) {
    // Each case sets the world, the two achievement ids passed to RecordClear, whether she was
    // hurt and which of the two were unlocked before. It then expects the sound count, both flags
    // afterwards and whether the banner shows.
    const struct stCase {
        const char* name;
        int world, first, noDamage;
        bool hurt, firstBefore, noDamageBefore;
        int plays;
        bool firstAfter, noDamageAfter, banner;
    } cases[] = {
        // The no-damage banner shows again on every such clear; the first-defeat one does not.
        {"no damage, both unlocked before", 1, 4, 6, false, true, true, 1, true, true, true},
        {"first defeat with damage", 1, 4, 6, true, false, false, 1, true, false, true},
        {"first defeat without damage: one sound", 1, 4, 6, false, false, false, 1, true, true, true},
        {"later defeat with damage", 1, 4, 6, true, true, false, 0, true, false, false},
        {"world 2, no damage, both unlocked before", 2, 8, 10, false, true, true, 1, true, true, true},
        {"world 2, first defeat with damage", 2, 8, 10, true, false, false, 1, true, false, true},
        {"world 2, first defeat without damage", 2, 8, 10, false, false, false, 1, true, true, true},
        {"world 2, later defeat with damage", 2, 8, 10, true, true, true, 0, true, true, false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so flags, notice and save data from the previous case are
        // cleared here.
        Reset();
        g_WorldNo = c.world;
        g_AchievementFlags[c.first] = c.firstBefore;
        g_AchievementFlags[c.noDamage] = c.noDamageBefore;
        // g_BossNoDamage is 1 for a clear without damage, so a hurt case stores 0.
        g_BossNoDamage = c.hurt ? 0 : 1;
        m_Boss.RecordClear(c.first, c.noDamage);
        // The case with no damage on the first defeat unlocks both achievements in one clear, yet
        // still expects exactly one sound.
        EXPECT_EQ(m_Sound.m_Plays, c.plays);
        EXPECT_EQ(g_AchievementFlags[c.first], c.firstAfter ? 1 : 0);
        EXPECT_EQ(g_AchievementFlags[c.noDamage], c.noDamageAfter ? 1 : 0);
        EXPECT_EQ(BannerUp(), c.banner);
        // Sums every flag except the two passed ids; it must stay 0, so RecordClear may set no
        // other achievement.
        int others = 0;
        for (int id = 0; id < ACH_COUNT; ++id)
            if (id != c.first && id != c.noDamage) others += g_AchievementFlags[id];
        EXPECT_EQ(others, 0);
    }
}

TEST_F(BossClearTest, StoryProgressRisesToTheWorldAndIsNeverLowered) {
    const struct {
        int world, before, after;
    } cases[] = {{1, 0, 1}, {1, 3, 3}, {2, 1, 2}, {2, 2, 2}, {2, 6, 6}};
    // No Reset between these cases: each case writes m_WorldReached itself, and RecordClear
    // changes nothing else that is checked here.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "world " << c.world << " reached " << c.before);
        g_WorldNo = c.world;
        g_SaveData.m_WorldReached[SLOT] = c.before;
        // The ids follow the same pairing as the table above, 4w and 4w + 2, which gives 4 and 6
        // for world 1 and 8 and 10 for world 2.
        m_Boss.RecordClear(4 * c.world, 4 * c.world + 2);
        // For example, in case {2, 6, 6} the save has already reached world 6, so clearing world 2
        // leaves it at 6.
        EXPECT_EQ(g_SaveData.m_WorldReached[SLOT], c.after);
    }
    EXPECT_EQ(g_SaveData.m_WorldReached[0], 0);  // only the current slot
}

TEST_F(BossClearTest, EachClearCountsOnceAndRecordsTheFragmentsFound) {
    // Fragments 0 and 2 count as found in this stay and fragment 1 does not; the 3 is saved as 1,
    // so any nonzero stage value is recorded as found.
    g_StageScene.m_StageFragments[0] = 1;
    g_StageScene.m_StageFragments[2] = 3;
    m_Boss.RecordClear(ACH_WORLD1_CLEAR, ACH_WORLD1_BOSS_NO_DAMAGE);
    EXPECT_EQ(ReadStageCell(g_SaveData.m_StageClears[SLOT], 1, 6), 1);
    // A pointer into the save data itself, kept so the later clears can be checked through it
    // without looking the cell up again.
    const int* fragments = FragmentCell(g_SaveData.m_Fragments[SLOT], 1, 6, 0);
    EXPECT_EQ(fragments[0], 1);
    EXPECT_EQ(fragments[1], 0);
    EXPECT_EQ(fragments[2], 1);
    // The counter is reset to 0 and the lock set to 1, holding her still for the clear pose.
    EXPECT_EQ(g_Player.m_AnimCounter, 0);
    EXPECT_EQ(g_Player.m_Locked, 1);

    // A second defeat: one more clear; the secret-exit count and other stages stay.
    m_Boss.RecordClear(ACH_WORLD1_CLEAR, ACH_WORLD1_BOSS_NO_DAMAGE);
    EXPECT_EQ(ReadStageCell(g_SaveData.m_StageClears[SLOT], 1, 6), 2);
    EXPECT_EQ(ReadStageCell(g_SaveData.m_StageClearsB[SLOT], 1, 6), 0);
    EXPECT_EQ(ReadStageCell(g_SaveData.m_StageClears[SLOT], 1, 5), 0);
    EXPECT_EQ(ReadStageCell(g_SaveData.m_StageClears[0], 1, 6), 0);

    // Fragments not taken in this stay are not written, and earlier ones are not taken away.
    std::fill(std::begin(g_StageScene.m_StageFragments), std::end(g_StageScene.m_StageFragments), 0);
    m_Boss.RecordClear(ACH_WORLD1_CLEAR, ACH_WORLD1_BOSS_NO_DAMAGE);
    EXPECT_EQ(fragments[0], 1);
    EXPECT_EQ(fragments[1], 0);
}

}  // namespace boss_clear_test
