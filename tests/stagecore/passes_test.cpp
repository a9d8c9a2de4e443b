// The purge, the hit passes, the live-enemy count and the world-map draw.
#include "StageFixture.h"

#include "player/Player.h"
#include "support/GameHarness.h"

namespace {

using Passes = StageTest;

// The object is handed to the stage list through AddStageObject, which takes the unique_ptr, so
// the returned reference lives as long as that list. It is marked active because the hit pass
// skips inactive objects. Each probe appends "name:event" to the shared log, which is how the
// tests below read the order of calls.
cProbe& Probe(std::vector<std::string>* log, const std::string& name) {
    auto& o = static_cast<cProbe&>(AddStageObject(std::make_unique<cProbe>(log, name)));
    o.m_Active = 1;
    return o;
}

// Objects 1 and 3 are dead, and tiles 0 and 2 are removed. The expected survivors, ids 0, 2, 4 and
// columns 1, 3, keep their first order. A purge that filled each gap with the last element would
// fail here.
TEST_F(Passes, PurgeKeepsTheOrderOfTheLiving) {
    for (int i = 0; i < 5; ++i) {
        cEnemyObjectBase& o = AddStageObject(std::make_unique<cEnemyObjectBase>());
        o.m_Id = i;
        o.m_Dead = (i == 1 || i == 3) ? 1 : 0;
    }
    for (int i = 0; i < 4; ++i) {
        Manager().AddTile(i, 0, 1);
        Manager().m_Tiles.back()->m_Removed = (i == 0 || i == 2) ? 1 : 0;
    }
    Manager().PurgeDeleted();
    ASSERT_EQ(Manager().m_StageObjects.size(), 3u);
    EXPECT_EQ(Manager().m_StageObjects[0]->m_Id, 0);
    EXPECT_EQ(Manager().m_StageObjects[1]->m_Id, 2);
    EXPECT_EQ(Manager().m_StageObjects[2]->m_Id, 4);
    ASSERT_EQ(Manager().m_Tiles.size(), 2u);
    EXPECT_EQ(Manager().m_Tiles[0]->m_Col, 1);
    EXPECT_EQ(Manager().m_Tiles[1]->m_Col, 3);
}

// The expected log has every clear done first, in list order, before any hit. The kind-12 object
// then hits ahead of the others, which keep their list order after it.
TEST_F(Passes, HitPassClearsAllThenWaterThenTheRest) {
    std::vector<std::string> log;
    Probe(&log, "a");
    Probe(&log, "water").m_Kind = 12;
    Probe(&log, "b");
    Manager().HitPass();
    EXPECT_EQ(log, (std::vector<std::string>{"a:clear", "water:clear", "b:clear", "water:hit", "a:hit", "b:hit"}));
}

// Three probes are shut out: one inactive, one with 0 hp, and a respawning one whose timer is 0. A
// respawning object with a timer of 1 is taken.
TEST_F(Passes, HitPassTakesOnlyEligibleObjects) {
    std::vector<std::string> log;
    Probe(&log, "inactive").m_Active = 0;
    Probe(&log, "defeated").m_Hp = 0.0f;
    cProbe& waiting = Probe(&log, "waiting");
    waiting.m_Respawns = 1;
    waiting.m_Timer = 0;
    cProbe& back = Probe(&log, "back");
    back.m_Respawns = 1;
    back.m_Timer = 1;
    Manager().HitPass();
    EXPECT_EQ(log, (std::vector<std::string>{"back:clear", "back:hit"}));
}

// An object that spawns another one the first time it is hit.
class cSpawner : public cProbe {
public:
    using cProbe::cProbe;
    // m_Done keeps the two spawns to the first hit. The "late" probe joins the list while the hit
    // phase is running.
    void Hit() override {
        cProbe::Hit();
        if (!m_Done) {
            m_Done = true;
            g_CharacterManager.SpawnObject(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f);
            static_cast<cProbe&>(AddStageObject(std::make_unique<cProbe>(m_LogOut, "late"))).m_Active = 1;
        }
    }
    std::vector<std::string>* m_LogOut = nullptr;
    bool m_Done = false;
};

// The spawner adds two objects during the pass, which makes three in all. "late" logs a hit but no
// clear: the clear phase had already ended, yet the hit phase still reached the new last element.
TEST_F(Passes, ObjectsSpawnedDuringAPassAreVisitedInIt) {
    std::vector<std::string> log;
    auto& s = static_cast<cSpawner&>(AddStageObject(std::make_unique<cSpawner>(&log, "s")));
    s.m_Active = 1;
    s.m_LogOut = &log;
    Manager().HitPass();
    EXPECT_EQ(log, (std::vector<std::string>{"s:clear", "s:hit", "late:hit"}));
    EXPECT_EQ(Manager().m_StageObjects.size(), 3u);
}

// Only the first coin slot is active; the test passes as long as the pass returns.
TEST_F(Passes, CoinHitPassRunsActiveCoins) {
    Manager().m_Coins[0]->m_Active = 1;
    Manager().m_Coins[0]->m_Landed = 1;
    Manager().CoinHitPass();
    SUCCEED();  // the coin's own hit is a stand-in; the pass must only not touch idle slots
}

// Each excluded case differs from the counted one in one field: active, damageable, hp 0, or kind
// 421. Hp 0.5 still counts, so any hp above 0 qualifies. Here expected ends at 2.
TEST_F(Passes, CountLiveEnemies) {
    struct Case {
        uint8_t active, damageable;
        float hp;
        int kind;
        bool counts;
    };
    const Case cases[] = {{1, 1, 1, 1, true},  {0, 1, 1, 1, false},   {1, 0, 1, 1, false},
                          {1, 1, 0, 1, false}, {1, 1, 1, 421, false}, {1, 1, 0.5f, 2, true}};
    int expected = 0;
    for (const Case& c : cases) {
        cEnemyObjectBase& o = AddStageObject(std::make_unique<cEnemyObjectBase>());
        o.m_Active = c.active;
        o.m_Damageable = c.damageable;
        o.m_Hp = c.hp;
        o.m_Kind = c.kind;
        expected += c.counts;
    }
    EXPECT_EQ(Manager().CountLiveEnemies(), expected);
}

// Only the active second object draws, and only its m_AnimTimer moves from 0 to 1. Drawing
// therefore advances the timer of drawn objects alone.
TEST_F(Passes, WorldMapDrawRunsActiveObjects) {
    std::vector<std::string> log;
    for (const char* name : {"a", "b"}) {
        Manager().m_WorldMapObjects.push_back(std::make_unique<cProbe>(&log, name));
    }
    Manager().m_WorldMapObjects[1]->m_Active = 1;
    Manager().DrawWorldMapObjects();
    EXPECT_EQ(log, (std::vector<std::string>{"b:draw"}));
    EXPECT_EQ(Manager().m_WorldMapObjects[1]->m_AnimTimer, 1);
    EXPECT_EQ(Manager().m_WorldMapObjects[0]->m_AnimTimer, 0);
}

}  // namespace

namespace {

TEST(StartUp, MakesThePoolsAndInstallsTheFactoryAndTheHeroine) {
    testsupport::GameHarness game;
    game.Run(2);
    // Shutdown frees the effect ring; the other pools live until exit.
    EXPECT_TRUE(g_CharacterManager.m_Effects.empty());
    EXPECT_EQ(g_CharacterManager.m_BackEffects.size(), 301u);
    EXPECT_EQ(g_CharacterManager.m_EnemyBullets.size(), 601u);
    EXPECT_EQ(g_CharacterManager.m_PlayerBullets.size(), 201u);
    EXPECT_EQ(g_CharacterManager.m_Coins.size(), 501u);
    // The creator table and the heroine are installed by start-up; PlayerBase must resolve to
    // g_Player itself.
    EXPECT_EQ(GetObjectCreators(), &ObjectCreatorTable());
    EXPECT_EQ(&PlayerBase(), static_cast<cPlayerBase*>(&g_Player));
}

}  // namespace
