// Tiles: the chip kinds, sizes and cells, the interior-wall shape rule, the chip sets and the
// two draw sources.
#include "StageFixture.h"

#include <random>

#include "framework/draw/SpriteSet.h"
#include "platform/common/Utf.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageScene.h"

namespace {

using Tiles = StageTest;

// Adds a tile and returns the last entry of m_Tiles. This assumes AddTile appended one; for a chip
// that makes no tile, it would return an earlier tile.
const cMapHitObjectBase& Add(int col, int row, int chip) {
    Manager().AddTile(col, row, chip);
    return *Manager().m_Tiles.back();
}

TEST_F(Tiles, ChipKinds) {
    struct Case {
        int chip;
        uint8_t collides, wall, platform;
        int slopeA, slopeB, halfX, cell;
    };
    // Each row gives the expected collide, wall and platform flags, slopes, HalfX and grid cell
    // for one chip. Chips 220, 230 and 259 sit between platform chips yet neither collide nor mark
    // the grid, while 248, 265 and 499 are solid.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 20, 1},    {4, 1, 1, 0, 45, 0, 20, 1},   {5, 1, 1, 0, 0, 45, 20, 1},
        {64, 1, 1, 0, 30, 0, 40, 1},  {85, 1, 1, 0, 0, 30, 40, 1},  {104, 1, 1, 0, 0, 0, 40, 1},
        {125, 1, 1, 0, 0, 0, 40, 1},  {200, 0, 0, 1, 0, 0, 20, 2},  {210, 0, 0, 1, 0, 0, 20, 2},
        {221, 0, 0, 1, 0, 0, 20, 2},  {247, 0, 0, 1, 0, 0, 20, 2},  {264, 0, 0, 1, 0, 0, 20, 2},
        {220, 0, 0, 0, 0, 0, 20, 0},  {230, 0, 0, 0, 0, 0, 20, 0},  {259, 0, 0, 0, 0, 0, 20, 0},
        {248, 1, 1, 0, 0, 0, 20, 1},  {265, 1, 1, 0, 0, 0, 20, 1},  {499, 1, 1, 0, 0, 0, 20, 1},
    };
    int col = 0;
    for (const Case& c : cases) {
        const cMapHitObjectBase& t = Add(col, 4, c.chip);
        SCOPED_TRACE(c.chip);
        EXPECT_EQ(t.m_Collides, c.collides);
        EXPECT_EQ(t.m_Wall, c.wall);
        EXPECT_EQ(t.m_Platform, c.platform);
        EXPECT_EQ(t.m_SlopeA, c.slopeA);
        EXPECT_EQ(t.m_SlopeB, c.slopeB);
        EXPECT_EQ(t.m_HalfX, c.halfX);
        EXPECT_EQ(t.m_HalfSize, 20);
        EXPECT_EQ(t.m_ChipId, c.chip);
        EXPECT_EQ(t.m_DrawId, c.chip);
        EXPECT_EQ(t.m_CollideFlag, 0);
        EXPECT_EQ(g_OccupancyGrid.At(col, 4), c.cell);
        // Stepping three columns keeps each case's cell apart from the previous one, wide chips
        // included.
        col += 3;
    }
    // Chips 0 and below make no tile, so the count stays at the number of cases.
    for (int chip : {0, -5}) Manager().AddTile(0, 0, chip);
    EXPECT_EQ(Manager().m_Tiles.size(), std::size(cases));
}

TEST_F(Tiles, PlacementOfPlainWideAndLargeChips) {
    const cMapHitObjectBase& slope = Add(3, 2, 4);
    // At (3, 2) the centre is (3*40+20, 2*40+20) = (140, 100), and the box runs from 140-20 = 120
    // on the left to 100+20 = 120 at the bottom.
    EXPECT_EQ(slope.m_X, 140.0f);
    EXPECT_EQ(slope.m_Y, 100.0f);
    EXPECT_EQ(slope.m_Col, 3);
    EXPECT_EQ(slope.m_BoxLeft, 120.0f);
    EXPECT_EQ(slope.m_BoxBottom, 120.0f);
    EXPECT_EQ(g_OccupancyGrid.At(3, 2), 1);

    const cMapHitObjectBase& wide = Add(0, 0, 64);
    // A wide chip centres on the right edge of its cell: 0*40+40 = 40, giving a box from 0 to 80.
    // Only its own cell (0, 0) is marked in the grid.
    EXPECT_EQ(wide.m_X, 40.0f);
    EXPECT_EQ(wide.m_Y, 20.0f);
    EXPECT_EQ(wide.m_BoxLeft, 0.0f);
    EXPECT_EQ(wide.m_BoxRight, 80.0f);
    EXPECT_EQ(wide.m_BoxTop, 0.0f);
    EXPECT_EQ(wide.m_BoxBottom, 40.0f);
    EXPECT_EQ(g_OccupancyGrid.At(0, 0), 1);
    EXPECT_EQ(g_OccupancyGrid.At(1, 0), 0);

    // With chip set 50, chip 3 becomes large: half size 40, centre (2*40+40, 6*40+40) = (120,
    // 280), box 80..160 by 240..320. All four cells it covers are marked.
    g_MapBase.m_ChipSet = 50;
    const cMapHitObjectBase& large = Add(2, 6, 3);
    EXPECT_EQ(large.m_HalfSize, 40);
    EXPECT_EQ(large.m_X, 120.0f);
    EXPECT_EQ(large.m_Y, 280.0f);
    EXPECT_EQ(large.m_BoxLeft, 80.0f);
    EXPECT_EQ(large.m_BoxRight, 160.0f);
    EXPECT_EQ(large.m_BoxTop, 240.0f);
    EXPECT_EQ(large.m_BoxBottom, 320.0f);
    for (auto [c, r] : {std::pair{2, 6}, {3, 6}, {2, 7}, {3, 7}}) EXPECT_EQ(g_OccupancyGrid.At(c, r), 1);
    // Chips outside the large ranges stay small with the same chip set.
    EXPECT_EQ(Add(8, 8, 8).m_HalfSize, 20);
    // Under set 50, chip 87 is large while chip 8 is not. Set 49 leaves chip 3 small.
    EXPECT_EQ(Add(9, 9, 87).m_HalfSize, 40);
    g_MapBase.m_ChipSet = 49;
    EXPECT_EQ(Add(10, 10, 3).m_HalfSize, 20);
}

TEST_F(Tiles, SetPositionUsesTheHalfSize) {
    Manager().AddTile(0, 0, 1);
    cMapHitObjectBase& t = *Manager().m_Tiles.back();
    float x = 500.0f, y = 70.0f;
    // The box is taken from the given centre and the half size: 500-20 = 480, 70+20 = 90.
    t.SetPosition(x, y);
    EXPECT_EQ(t.m_BoxLeft, 480.0f);
    EXPECT_EQ(t.m_BoxBottom, 90.0f);
}

TEST_F(Tiles, WritesOutsideTheGridAreIgnoredAndTheTileIsStillMade) {
    g_MapBase.m_ChipSet = 50;
    // The grid is 400 by 300 cells here. Only (399, 299) of this large chip lands inside it, and
    // reads outside the grid give 0.
    Manager().AddTile(399, 299, 1);  // a large chip whose three other cells fall outside
    Manager().AddTile(400, 10, 1);
    Manager().AddTile(-1, 10, 210);
    Manager().AddTile(10, 300, 1);
    EXPECT_EQ(Manager().m_Tiles.size(), 4u);
    EXPECT_EQ(g_OccupancyGrid.At(399, 299), 1);
    EXPECT_EQ(g_OccupancyGrid.At(400, 10), 0);
    EXPECT_EQ(g_OccupancyGrid.At(-1, 10), 0);
    EXPECT_EQ(g_OccupancyGrid.At(10, 300), 0);
    // Neighbouring cells inside the grid are untouched.
    EXPECT_EQ(g_OccupancyGrid.At(0, 11), 0);
    EXPECT_EQ(g_OccupancyGrid.At(11, 0), 0);
    // Set 50 makes chip 1 large, so the tile at column 400 still gets its centre at 400*40+40.
    EXPECT_EQ(Manager().m_Tiles[1]->m_X, 400 * 40 + 40.0f);
}

TEST_F(Tiles, InteriorWallsDropOutOfCollision) {
    // A plus of five solid tiles: the centre has all four neighbours.
    for (auto [c, r] : {std::pair{5, 5}, {5, 4}, {5, 6}, {4, 5}, {6, 5}}) Manager().AddTile(c, r, 1);
    // RefreshTileShapes clears m_Collides on a wall tile with wall neighbours on all four sides.
    // Tile 0 is the centre of the plus.
    Manager().RefreshTileShapes();
    EXPECT_EQ(Manager().m_Tiles[0]->m_Collides, 0);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(Manager().m_Tiles[i]->m_Collides, 1) << i;

    // Tile 3 is the left arm at (4, 5). PurgeDeleted drops it, leaving the centre at index 0, and
    // the refresh gives the centre its collision back.
    Manager().m_Tiles[3]->m_Removed = 1;
    Manager().PurgeDeleted();
    Manager().RefreshTileShapes();
    EXPECT_EQ(Manager().m_Tiles[0]->m_Collides, 1);

    // A platform neighbour is no wall; UpdateShape on its own does the same lookup.
    Manager().AddTile(4, 5, 210);
    // The platform chip 210 has m_Wall 0, so it does not count as a neighbour.
    Manager().m_Tiles[0]->UpdateShape();
    EXPECT_EQ(Manager().m_Tiles[0]->m_Collides, 1);
    // A second tile on the same cell, this time a wall, completes the four sides without a full
    // refresh.
    Manager().AddTile(4, 5, 2);
    Manager().m_Tiles[0]->UpdateShape();
    EXPECT_EQ(Manager().m_Tiles[0]->m_Collides, 0);
}

TEST_F(Tiles, WideAndLargeNeighbours) {
    // Above and below count by the left edge, sideways by the centre: a wide chip above a
    // plain one shares its left edge, one to the side does not sit 40 px away.
    Manager().AddTile(5, 5, 1);
    // Wide chip 104 at (5, 4) has its centre at 240, but its box left is 200, the same as the
    // plain tile below. Its y is 180 = 220-40, so it counts as the neighbour above.
    Manager().AddTile(5, 4, 104);
    Manager().AddTile(5, 6, 1);
    Manager().AddTile(4, 5, 1);
    Manager().AddTile(6, 5, 1);
    Manager().RefreshTileShapes();
    EXPECT_EQ(Manager().m_Tiles[0]->m_Collides, 0);
    // The tile at (4, 5), centre 180, walled in above, below and right: a wide chip on (3, 5)
    // has its centre at 160, not 140, so it is no left neighbour; a plain one is.
    Manager().AddTile(4, 4, 1);
    Manager().AddTile(4, 6, 1);
    // This wide chip's centre is 3*40+40 = 160, not the 180-40 = 140 a left neighbour needs.
    Manager().AddTile(3, 5, 104);
    Manager().RefreshTileShapes();
    // Index 3 is the tile at (4, 5).
    EXPECT_EQ(Manager().m_Tiles[3]->m_Collides, 1);
    // A plain chip on the same cell, centre 140, is the missing left neighbour; the wide chip
    // stays.
    Manager().AddTile(3, 5, 1);
    Manager().RefreshTileShapes();
    EXPECT_EQ(Manager().m_Tiles[3]->m_Collides, 0);

    // A large tile counts only large neighbours, 80 px away.
    Manager().m_Tiles.clear();
    g_MapBase.m_ChipSet = 50;
    // Large tiles two cells apart have centres 80 px apart, so the centre tile (4, 4) has four
    // large neighbours.
    for (auto [c, r] : {std::pair{4, 4}, {4, 2}, {4, 6}, {2, 4}, {6, 4}}) Manager().AddTile(c, r, 1);
    Manager().RefreshTileShapes();
    EXPECT_EQ(Manager().m_Tiles[0]->m_Collides, 0);
    // Tile 4 (6, 4) keeps its position, but with half size 20 it no longer counts for a large
    // tile.
    Manager().m_Tiles[4]->m_HalfSize = 20;
    Manager().RefreshTileShapes();
    EXPECT_EQ(Manager().m_Tiles[0]->m_Collides, 1);
}

// The shape rule written out as a walk over every tile, to hold the lookup to it.
int WalkNeighbours(const cMapHitObjectBase& a) {
    // d is the full tile size: 40 for a plain tile, 80 for a large one.
    const float d = static_cast<float>(2 * a.m_HalfSize);
    int n = 0;
    for (const auto& t : Manager().m_Tiles) {
        // Only wall tiles count. A large tile ignores any tile that is not large, while a small
        // tile counts walls of any size.
        if (t->m_Wall != 1 || (a.m_HalfSize == 40 && t->m_HalfSize != 40)) continue;
        // Above and below match on the box's left edge and y ± d; the two sideways tests match on
        // the centre x ± d at the same y.
        if (t->m_BoxLeft == a.m_BoxLeft && t->m_Y == a.m_Y - d) ++n;
        if (t->m_BoxLeft == a.m_BoxLeft && t->m_Y == a.m_Y + d) ++n;
        if (t->m_X == a.m_X + d && t->m_Y == a.m_Y) ++n;
        if (t->m_X == a.m_X - d && t->m_Y == a.m_Y) ++n;
    }
    return n;
}

TEST_F(Tiles, LookupMatchesTheWalkOnAMixedMap) {
    // A fixed seed makes the map the same on every run.
    std::mt19937 rng(7);
    const int chips[] = {1, 1, 1, 1, 4, 5, 64, 84, 104, 124, 210, 230, 3, 21};
    for (int round = 0; round < 2; ++round) {
        Manager().m_Tiles.clear();
        // Round 1 uses set 50 so that large tiles mix with small ones.
        g_MapBase.m_ChipSet = round == 0 ? 0 : 50;
        for (int c = 0; c < 30; ++c) {
            for (int r = 0; r < 20; ++r) {
                // About three cells in four get a tile.
                if (rng() % 4 != 0) Manager().AddTile(c, r, chips[rng() % std::size(chips)]);
            }
        }
        // Duplicates on one cell count twice.
        Manager().AddTile(3, 3, 1);
        Manager().AddTile(3, 3, 1);
        Manager().RefreshTileShapes();
        int interior = 0;
        for (const auto& t : Manager().m_Tiles) {
            if (!t->m_Wall) continue;
            // A tile should collide exactly when the walk finds fewer than four matches.
            const uint8_t expected = WalkNeighbours(*t) < 4 ? 1 : 0;
            EXPECT_EQ(t->m_Collides, expected) << t->m_Col << ", " << t->m_Row;
            interior += expected == 0;
        }
        if (round == 0) {
            // Round 0 must produce at least one interior tile, so that the dropping case is
            // exercised and not only the default.
            EXPECT_GT(interior, 0);
        }
    }
}

TEST_F(Tiles, ChipSetImages) {
    struct Case {
        int number;
        const char* image;
    };
    // Some numbers share an image (3 and 10, 18 and 20), number 4 gives chipset_03, and numbers
    // without a row entry give null.
    const Case cases[] = {
        {0, "img/dot/mapchip.png"},     {1, "img/dot/chipset_01.png"},  {2, "img/dot/chipset_02.png"},
        {3, "img/dot/chipset_04.png"},  {10, "img/dot/chipset_04.png"}, {4, "img/dot/chipset_03.png"},
        {5, "img/dot/chipset_05.png"},  {6, "img/dot/chipset_06.png"},  {11, "img/dot/chipset_11.png"},
        {17, "img/dot/chipset_17.png"}, {18, "img/dot/chipset_18.png"}, {20, "img/dot/chipset_18.png"},
        {50, "img/dot/chipset_50.png"}, {7, nullptr},                  {19, nullptr},
        {49, nullptr},                  {-1, nullptr},                  {51, nullptr},
    };
    std::set<std::string> files;
    for (const Case& c : cases) {
        const char16_t* image = ChipSetImage(c.number);
        if (!c.image) {
            EXPECT_EQ(image, nullptr) << c.number;
        } else {
            ASSERT_NE(image, nullptr) << c.number;
            EXPECT_EQ(kit::ToUtf8(image), c.image);
        }
    }
    for (int n = -5; n < 100; ++n) {
        if (const char16_t* image = ChipSetImage(n)) files.insert(kit::ToUtf8(image));
    }
    // The rows cover 11 distinct files, so 5 more come from other numbers between -5 and 99.
    EXPECT_EQ(files.size(), 16u);
}

TEST_F(Tiles, SelectChipSetQueuesOnTheStageList) {
    CreateSpriteSets(SPRITE_SET_COUNT);
    // Number 7 has no image: the number is stored but nothing is queued.
    g_MapBase.SelectChipSet(7);
    EXPECT_EQ(g_MapBase.m_ChipSet, 7);
    EXPECT_TRUE(g_StageScene.m_ImageLoadList.Entries().empty());
    // Number 10 has an image, so one load is queued on the stage list and the chip set sprite set
    // gets blend kind 1 with smoothing off.
    g_MapBase.SelectChipSet(10);
    EXPECT_EQ(g_MapBase.m_ChipSet, 10);
    EXPECT_EQ(g_StageScene.m_ImageLoadList.Entries().size(), 1u);
    EXPECT_EQ(SpriteSetAt(SPR_CHIPSET)->m_BlendKind, 1);
    EXPECT_EQ(SpriteSetAt(SPR_CHIPSET)->m_Smooth, 0);
    // Finish is called on the queued load before the sprite sets are destroyed.
    g_StageScene.m_ImageLoadList.Finish();
    DestroySpriteSets();
}

class TileDraw : public Tiles {
protected:
    void SetUp() override {
        Tiles::SetUp();
        CreateSpriteSets(SPRITE_SET_COUNT);
        // A set with a frame handle is enough for the draw to be queued. The handles stand in
        // for images; the cache holds neither, so giving them back does nothing.
        SpriteSetAt(SPR_CHIPSET)->m_Frames.push_back(cSetImage::Cached(1));
        SpriteSetAt(SPR_MAPCHIP)->m_Frames.push_back(cSetImage::Cached(2));
        ClearDrawQueue();
    }
    void TearDown() override {
        ClearDrawQueue();
        SpriteSetAt(SPR_CHIPSET)->m_Frames.clear();
        SpriteSetAt(SPR_MAPCHIP)->m_Frames.clear();
        DestroySpriteSets();
    }
    // Clears the queue, adds and draws one tile, and checks that exactly one request came out.
    const stDrawRequest& DrawOne(int col, int row, int chip) {
        ClearDrawQueue();
        Manager().AddTile(col, row, chip);
        Manager().m_Tiles.back()->Draw();
        EXPECT_EQ(g_DrawQueue.size(), 1u) << chip;
        // The reference points into g_DrawQueue and is only good until the queue is cleared again.
        return g_DrawQueue.back();
    }
};

TEST_F(TileDraw, SourcesDestinationsAndSets) {
    // Fractional camera offsets check the truncation. For chip 1, x = trunc(80-10.5) = 69 and y =
    // trunc(60-20-3.25) = 36.
    g_Camera.m_X = 10.5f;
    g_Camera.m_Y = 3.25f;
    struct Case {
        int chip, set;
        stDrawRect src;
        float w, h, left;
    };
    // At cell (2, 1): centre (100, 60); wide chips centre at 120.
    const Case cases[] = {
        {1, SPR_CHIPSET, {40, 0, 40, 40}, 40, 40, 100 - 20},     {23, SPR_CHIPSET, {120, 40, 40, 40}, 40, 40, 100 - 20},
        {9, SPR_MAPCHIP, {360, 0, 40, 40}, 40, 40, 100 - 20},    {47, SPR_MAPCHIP, {280, 80, 40, 40}, 40, 40, 100 - 20},
        {97, SPR_MAPCHIP, {680, 160, 80, 80}, 40, 40, 100 - 20}, {104, SPR_CHIPSET, {160, 40, 40, 40}, 82, 41, 120 - 40},
        {125, SPR_CHIPSET, {200, 40, 40, 40}, 82, 41, 120 - 40}, {65, SPR_CHIPSET, {160, 0, 40, 40}, 82, 41, 120 - 40},
        {84, SPR_CHIPSET, {200, 0, 40, 40}, 82, 41, 120 - 40},   {399, SPR_MAPCHIP, {760, 760, 40, 40}, 40, 40, 100 - 20},
    };
    for (const Case& c : cases) {
        const stDrawRequest& r = DrawOne(2, 1, c.chip);
        SCOPED_TRACE(c.chip);
        EXPECT_EQ(r.m_Set, SpriteSetAt(c.set));
        EXPECT_EQ(r.m_Priority, 40767);
        EXPECT_EQ(r.m_Color, 0xFFFFFFFFu);
        EXPECT_EQ(r.m_Flip, 0);
        EXPECT_EQ(r.m_Source.x, c.src.x);
        EXPECT_EQ(r.m_Source.y, c.src.y);
        EXPECT_EQ(r.m_Source.w, c.src.w);
        EXPECT_EQ(r.m_Source.h, c.src.h);
        EXPECT_EQ(r.m_Destination.x, std::trunc(c.left - 10.5f));
        EXPECT_EQ(r.m_Destination.y, std::trunc(60 - 20 - 3.25f));
        EXPECT_EQ(r.m_Destination.w, c.w);
        EXPECT_EQ(r.m_Destination.h, c.h);
    }
    // Chips 400 and up have no source and draw nothing.
    ClearDrawQueue();
    // Chip 450 still makes a tile, but its Draw queues no request.
    Manager().AddTile(0, 0, 450);
    Manager().m_Tiles.back()->Draw();
    EXPECT_TRUE(g_DrawQueue.empty());
}

TEST_F(TileDraw, LargeChipsDrawFromTheChipSetAndSetTheirExtents) {
    g_MapBase.m_ChipSet = 50;
    // Under set 50, chip 23 takes an 80 px source at (240, 80), twice its small (120, 40). Its
    // destination left is 2*40+40-40 = 80.
    const stDrawRequest& r = DrawOne(2, 2, 23);
    EXPECT_EQ(r.m_Set, SpriteSetAt(SPR_CHIPSET));
    EXPECT_EQ(r.m_Source.x, 240.0f);
    EXPECT_EQ(r.m_Source.y, 80.0f);
    EXPECT_EQ(r.m_Source.w, 80.0f);
    EXPECT_EQ(r.m_Destination.x, 80.0f);
    EXPECT_EQ(r.m_Destination.w, 80.0f);
    EXPECT_EQ(Manager().m_Tiles.back()->m_ExtentX, 40);
    EXPECT_EQ(Manager().m_Tiles.back()->m_ExtentY, 40);
    // A redraw after the half size changes resets the extents.
    Manager().m_Tiles.back()->m_HalfSize = 20;
    Manager().m_Tiles.back()->Draw();
    EXPECT_EQ(Manager().m_Tiles.back()->m_ExtentX, 20);
}

TEST_F(TileDraw, ReversedGravityFlipsOnlyCommonPlatforms) {
    // With gravity reversed, only 210 and 221 get flip 2; wall, map chip and non-colliding chips
    // stay unflipped.
    g_GravitySign = -1;
    struct Case {
        int chip, flip;
    };
    for (const Case& c : {Case{210, 2}, Case{221, 2}, Case{9, 0}, Case{1, 0}, Case{230, 0}}) {
        EXPECT_EQ(DrawOne(0, 0, c.chip).m_Flip, c.flip) << c.chip;
    }
    g_GravitySign = 1;
    EXPECT_EQ(DrawOne(0, 0, 210).m_Flip, 0);
}

}  // namespace
