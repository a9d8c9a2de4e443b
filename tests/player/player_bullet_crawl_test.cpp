// The ground spark's crawl along every surface it meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "ShotKit.h"

namespace {

using shotkit::ShotTest;

struct stCrawlPoint {
    int age;
    float x, y;
    int direction;  // 0 falling, 2 down, 4 left, 6 right, 8 up
};

class Crawl : public ShotTest {
protected:
    // A spark of speed 8 dropped at (x, y) in the given mode, run for `frames` frames; its
    // positions by age (index 0 is the spawn).
    struct stPath {
        std::vector<stCrawlPoint> points;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    };
    stPath Run(float x, float y, int mode, int frames, cPlayerBullet** shot = nullptr) {
        cPlayerBullet& b = Spawn(x, y, MAGIC_GROUND_SPARK, 8.0f, static_cast<float>(mode), 0.0f);
        if (shot) *shot = &b;
        stPath path;
        path.points.push_back({0, x, y, 0});
        for (int i = 1; i <= frames && b.m_Active; ++i) {
            Frame(b);
            path.points.push_back({b.m_Age, b.m_X, b.m_Y, b.m_Extra});
            path.minX = std::min(path.minX, b.m_X);
            path.maxX = std::max(path.maxX, b.m_X);
            path.minY = std::min(path.minY, b.m_Y);
            path.maxY = std::max(path.maxY, b.m_Y);
        }
        return path;
    }
    static void ExpectPoints(const stPath& path, const std::vector<stCrawlPoint>& points) {
        for (const stCrawlPoint& want : points) {
            SCOPED_TRACE(want.age);
            ASSERT_LT(static_cast<size_t>(want.age), path.points.size());
            const stCrawlPoint& got = path.points[want.age];
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.direction, want.direction);
        }
    }
};

// Dropped onto a 2 x 2 block (x 400-480, y 400-480) the spark runs along its top, down its far
// side, back along its underside and up its near side, and comes round to where it started.
TEST_F(Crawl, AroundATwoByTwoBlockBackToItsStart) {
    struct Case {
        int mode;
        float x;
        std::vector<stCrawlPoint> points;
    };
    const Case cases[] = {
        {0, 420.0f,
         {{1, 420, 378, 0}, {2, 420, 386, 6}, {3, 428, 386, 8}, {5, 436, 378, 2}, {15, 476, 386, 2},
          {22, 500, 418, 4}, {36, 492, 474, 4}, {45, 452, 506, 8}, {64, 380, 458, 6}, {75, 396, 418, 8},
          {82, 420, 386, 6}}},
        {1, 460.0f,
         {{1, 460, 378, 0}, {2, 460, 386, 4}, {3, 452, 386, 8}, {5, 444, 378, 2}, {15, 404, 386, 2},
          {22, 380, 418, 6}, {36, 388, 474, 6}, {45, 428, 506, 8}, {64, 500, 458, 4}, {75, 484, 418, 8},
          {82, 460, 386, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g_CharacterManager.m_Tiles.clear();
        g_CharacterManager.ResetPlayerBullets();
        SolidTiles(10, 10, 11, 11);
        const stPath path = Run(c.x, 370.0f, c.mode, 82);
        ExpectPoints(path, c.points);
        // Round every side: beyond both sides and below the block with its radius of 19.
        EXPECT_EQ(path.minX, 380.0f);
        EXPECT_EQ(path.maxX, 500.0f);
        EXPECT_EQ(path.maxY, 506.0f);
        // The lap takes 80 frames: the state of age 2 again at age 82.
        EXPECT_EQ(path.points[82].x, path.points[2].x);
        EXPECT_EQ(path.points[82].y, path.points[2].y);
        EXPECT_EQ(path.points[82].direction, path.points[2].direction);
    }
}

TEST_F(Crawl, OnAFlatFloorItAdvancesAtHalfItsSpeedBobbingByIt) {
    SolidTiles(0, 10, 40, 10);  // y 400-440
    struct Case {
        int mode;
        float direction;
    };
    for (const Case& c : {Case{0, 1.0f}, Case{1, -1.0f}}) {
        SCOPED_TRACE(c.mode);
        g_CharacterManager.ResetPlayerBullets();
        const stPath path = Run(800.0f, 370.0f, c.mode, 42);
        ASSERT_EQ(path.points.size(), 43u);
        // From age 2 on: 16 px every 4 frames.
        EXPECT_EQ(path.points[42].x - path.points[2].x, c.direction * 160.0f);
        float top = 1e9f, bottom = -1e9f;
        for (size_t i = 2; i < path.points.size(); ++i) {
            top = std::min(top, path.points[i].y);
            bottom = std::max(bottom, path.points[i].y);
        }
        EXPECT_EQ(top, 378.0f);
        EXPECT_EQ(bottom, 386.0f);
    }
}

TEST_F(Crawl, SolidObjectsAndCrawlSurfacesCountLikeTiles) {
    struct Case {
        const char* what;
        bool solid;
        int kind;
        bool followsIt;
    };
    const Case cases[] = {
        {"a solid block", true, 0, true},
        {"a crawl surface", false, 30, true},
        {"an object that is neither", false, 31, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterManager& cm = g_CharacterManager;
        cm.m_StageObjects.clear();
        cm.ResetPlayerBullets();
        auto o = std::make_unique<testsupport::cSandboxObject>();
        o->m_HalfX = o->m_HalfH = 40.0f;
        o->SetPosition(440.0f, 440.0f);  // the 2 x 2 block's box
        o->UpdateHitBox();
        o->m_SolidBlock = c.solid ? 1 : 0;
        o->m_Kind = c.kind;
        cm.m_StageObjects.push_back(std::move(o));
        const stPath path = Run(420.0f, 370.0f, 0, 40);
        if (c.followsIt) {
            ExpectPoints(path, {{2, 420, 386, 6}, {15, 476, 386, 2}, {22, 500, 418, 4}, {36, 492, 474, 4}});
        } else {
            EXPECT_EQ(path.points[40].x, 420.0f);
            EXPECT_EQ(path.points[40].y, 370.0f + 40 * 8.0f);
            EXPECT_EQ(path.points[40].direction, 0);
        }
    }
}

TEST_F(Crawl, StandOnTopTilesAreSurfacesToo) {
    SolidTiles(0, 10, 40, 10, 200);
    const stPath path = Run(800.0f, 370.0f, 0, 6);
    ExpectPoints(path, {{2, 800, 386, 6}, {3, 808, 386, 8}, {6, 816, 386, 6}});
}

TEST_F(Crawl, FallsWithGravityAndKeepsItsBoxTheGravitysWay) {
    struct Case {
        int gravity;
        float y;
        float box[4];
    };
    const Case cases[] = {
        {1, 308.0f, {289.0f, 381.0f, 419.0f, 327.0f}},
        {-1, 292.0f, {311.0f, 381.0f, 419.0f, 273.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gravity);
        g_GravitySign = c.gravity;
        g_CharacterManager.ResetPlayerBullets();
        cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_GROUND_SPARK, 8.0f, 0.0f, 0.0f);
        b.m_Radius = 19.0f;
        b.Update();
        EXPECT_EQ(b.m_X, 400.0f);
        EXPECT_EQ(b.m_Y, c.y);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(b.m_CrawlBox[i], c.box[i]) << i;
        EXPECT_EQ(b.m_Life, 720);
        EXPECT_EQ(b.m_Element, 7);
    }
}

TEST_F(Crawl, EndsOnLeavingTheMap) {
    struct Case {
        float x, y, speed;
        int direction;
        int frames;  // until it is gone
    };
    g_MapWidthPx = 800;
    g_MapHeightPx = 600;
    const Case cases[] = {
        {400.0f, 580.0f, 8.0f, 0, 5},  // falls out at the bottom: y 612 is past it on the fifth frame
        {790.0f, 300.0f, 8.0f, 6, 3},  // x 806 is past the right edge
        {3.0f, 300.0f, 8.0f, 4, 2},    // x -5 is past the left edge
        {400.0f, 3.0f, 8.0f, 8, 2},    // y -5 above the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        g_CharacterManager.ResetPlayerBullets();
        cPlayerBullet& b = Spawn(c.x, c.y, MAGIC_GROUND_SPARK, c.speed, 0.0f, 0.0f);
        b.m_Extra = c.direction;
        // Held in one direction (in the air every step but a fall would turn it).
        int frames = 0;
        while (b.m_Active && frames < 10) {
            b.m_Extra = c.direction;
            b.Update();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(b.m_Active, 0);
    }
}

// The record's next ground spark (whose spawn sets no direction) must start falling.
TEST_F(Crawl, LeavingTheMapOnAFloorLeavesNoDirectionInTheRecord) {
    g_MapWidthPx = 800;
    SolidTiles(15, 10, 19, 10);  // a floor up to the right edge, y 400-440
    cPlayerBullet& b = Spawn(806.0f, 390.0f, MAGIC_GROUND_SPARK, 8.0f, 0.0f, 0.0f);
    b.m_Radius = 19.0f;  // its bottom at 409, in the floor
    b.m_Extra = 6;
    b.Update();
    ASSERT_EQ(b.m_Active, 0);
    EXPECT_EQ(b.m_Extra, 0);

    g_CharacterManager.m_PlayerBulletCursor = 0;
    cPlayerBullet& next = Spawn(700.0f, 300.0f, MAGIC_GROUND_SPARK, 8.0f, 0.0f, 0.0f);
    ASSERT_EQ(&next, &b);
    next.Update();
    EXPECT_EQ(next.m_X, 700.0f);
    EXPECT_EQ(next.m_Y, 308.0f);
    EXPECT_EQ(next.m_Extra, 0);
}

// The walks over the tiles near a shot go through the manager's column index; without it they
// visit every tile. Both must give the same flights on a map of every tile shape, under both
// gravities, with tiles purged mid-way (a stale index is rebuilt).
TEST_F(Crawl, TheTileIndexChangesNothing) {
    struct stState {
        float x, y;
        int extra;
        uint8_t active;
        bool operator==(const stState& o) const {
            return x == o.x && y == o.y && extra == o.extra && active == o.active;
        }
    };
    auto run = [](bool useIndex, int gravity) {
        CharacterManager& cm = g_CharacterManager;
        cm.m_Tiles.clear();
        cm.ResetPlayerBullets();
        cm.m_PlayerBulletCursor = 0;
        cm.m_UseTileColumns = useIndex ? 1 : 0;
        g_GravitySign = gravity;
        g_MapBase.m_ChipSet = 50;  // chips 1-7 are 80 x 80 with this set
        const int chips[] = {1, 4, 5, 64, 84, 104, 200, 220, 30};
        for (int r = 2; r < 40; ++r)
            for (int c = 0; c < 60; ++c)
                if ((c * 7 + r * 13) % 9 == 0 || r % 12 == 0) cm.AddTile(c, r, chips[(c + r) % 9]);
        g_MapBase.m_ChipSet = 0;
        for (int r = 0; r < 40; ++r) {
            for (int c = 0; c < 60; c += 2) {
                if (r % 12 == 0) continue;
                cm.AddTile(c, r, (c + r) % 5 == 0 ? 1 : 0);
            }
        }
        std::vector<cPlayerBullet*> shots;
        for (int i = 0; i < 150; ++i) {
            const float x = 100.0f + static_cast<float>((i * 173) % 2200);
            const float y = 100.0f + static_cast<float>((i * 97) % 1400);
            const int kind = i % 3 == 0 ? MAGIC_GROUND_SPARK : i % 3 == 1 ? MAGIC_ICE : MAGIC_AQUA_BUBBLE;
            shots.push_back(&Spawn(x, y, kind, 3.0f + static_cast<float>(i % 7), static_cast<float>(
                                       kind == MAGIC_GROUND_SPARK ? i % 2 : (i * 4000) % 65536), 0.0f));
        }
        std::vector<stState> trace;
        for (int frame = 0; frame < 120; ++frame) {
            if (frame == 60) {
                // Purge every fifth tile: the index describes another list now.
                std::vector<std::unique_ptr<cMapHitObjectBase>> kept;
                for (size_t i = 0; i < cm.m_Tiles.size(); ++i)
                    if (i % 5) kept.push_back(std::move(cm.m_Tiles[i]));
                cm.m_Tiles.swap(kept);
            }
            for (cPlayerBullet* b : shots) {
                Frame(*b);
                trace.push_back({b->m_X, b->m_Y, b->m_Extra, b->m_Active});
            }
        }
        return trace;
    };
    for (int gravity : {1, -1}) {
        SCOPED_TRACE(gravity);
        const std::vector<stState> walked = run(false, gravity);
        const std::vector<stState> indexed = run(true, gravity);
        ASSERT_EQ(walked.size(), indexed.size());
        size_t differ = 0;
        for (size_t i = 0; i < walked.size(); ++i)
            if (!(walked[i] == indexed[i])) ++differ;
        EXPECT_EQ(differ, 0u);
        // Some shots lived through it all and some met walls: the map was not empty.
        size_t live = 0;
        for (size_t i = walked.size() - 150; i < walked.size(); ++i) live += walked[i].active;
        EXPECT_GT(live, 10u);
        EXPECT_LT(live, 140u);
    }
}

}  // namespace
