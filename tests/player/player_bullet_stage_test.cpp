// Shots in whole stage frames: cast by her magic, run by the scene's passes on a small stage.
#include <gtest/gtest.h>

#include <string>

#include "framework/input/Input.h"
#include "stagecore/CharacterManager.h"
#include "support/PlayerSandbox.h"

namespace player_bullet_stage_test {

using testsupport::cPlayerSandbox;

// A room with a floor (its top at y 160) and a wall at its right end (x 640).
std::string Room(const char* startRow) {
    return std::string("name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\ngrid\n") +
           "#...............#\n#...............#\n" + startRow + "\n#...............#\n#################\n";
}
const std::string kRoom = Room("#..@............#");
const std::string kNearTheWall = Room("#..........@....#");

std::vector<cPlayerBullet*> LiveShots() {
    std::vector<cPlayerBullet*> live;
    for (auto& b : g_CharacterManager.m_PlayerBullets)
        if (b->m_Active) live.push_back(b.get());
    return live;
}

void Settle(cPlayerSandbox& box, const std::string& layout = kRoom) {
    ASSERT_TRUE(box.Load(layout));
    box.Frames(20);
    ASSERT_TRUE(box.Heroine().m_OnGround);
    g_CharacterManager.ResetPlayerBullets();
}

TEST(ShotsOnStage, ThePlainSwingsTwoShotsEndWithTheSwing) {
    cPlayerSandbox box;
    Settle(box);
    box.Frame({BTN_MAGIC});
    ASSERT_EQ(LiveShots().size(), 2u);
    EXPECT_EQ(LiveShots()[0]->m_Age, 1);
    box.Frame();
    for (int frame = 2; frame <= 24; ++frame) {
        EXPECT_EQ(LiveShots().size(), 2u) << frame;
        box.Frame();
    }
    EXPECT_TRUE(LiveShots().empty());
}

TEST(ShotsOnStage, AGroundSparkCrawlsAlongTheFloorAndRoundTheWall) {
    cPlayerSandbox box;
    Settle(box);
    cPlayer& p = box.Heroine();
    p.SetMagic(MAGIC_GROUND_SPARK);
    box.Frame({BTN_MAGIC});
    const auto live = LiveShots();
    ASSERT_EQ(live.size(), 1u);
    cPlayerBullet& spark = *live[0];
    const float x0 = spark.m_X;
    // It drops onto the floor and crawls right at half its speed of 8.
    box.Frames(6);
    const float settled = spark.m_X;
    box.Frames(20);
    EXPECT_EQ(spark.m_X - settled, 80.0f);
    EXPECT_GT(settled, x0 - 1.0f);
    // The wall at x 640 turns it upward: it climbs.
    box.Frames(120);
    ASSERT_EQ(spark.m_Active, 1);
    EXPECT_LE(spark.m_X, 640.0f);
    EXPECT_LT(spark.m_Y, 100.0f);
}

TEST(ShotsOnStage, FireBurnsOutAgainstTheWall) {
    cPlayerSandbox box;
    Settle(box, kNearTheWall);
    box.Heroine().SetMagic(MAGIC_FIRE);
    box.Frame({BTN_MAGIC});
    ASSERT_EQ(LiveShots().size(), 1u);
    cPlayerBullet& fire = *LiveShots()[0];
    int frames = 1;
    while (fire.m_Active && frames < 60) {
        box.Frame();
        ++frames;
    }
    EXPECT_EQ(fire.m_Active, 0);
    EXPECT_LT(frames, 20);  // the wall, not its life of 40
    int flames = 0;
    for (auto& e : g_CharacterManager.m_Effects) flames += e->m_Active && e->m_Kind == 34;
    EXPECT_EQ(flames, 1);
}

}  // namespace player_bullet_stage_test
