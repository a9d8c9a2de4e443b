// Moving blocks: the rail block's start, corners, head bump and stop after she leaves; the ice
// block's rise in water, its dip under her and its break against a wall; the staff-roll
// platforms' magic; the map-chip look-alike's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "GimmickKit.h"
#include "framework/draw/DrawQueue.h"
#include "framework/input/Input.h"
#include "gimmicks/LineDir.h"
#include "gimmicks/MovingBlocks.h"
#include "gimmicks/Pickups.h"
#include "player/MagicKind.h"
#include "sprites/EffectKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/PlayerBullet.h"
#include "stagecore/StageGlobals.h"
#include "support/PlayerSandbox.h"

namespace moving_block_test {

using testsupport::cPlayerSandbox;

// A room of 40 x 14 tiles with a floor (top at y 520) and walls at both ends; `extra` rows of
// legend lines, and the grid rows 0-12 given by the caller (each 40 wide, '#' a wall tile).
std::string Room(const std::string& legend, std::vector<std::string> rows) {
    std::string text = "name=blocks\nmusic=0\nbackground=0\nchipset=0\nlegend # chip 1\n" + legend + "grid\n";
    rows.resize(13, "");
    for (std::string& row : rows) {
        row.resize(40, '.');
        text += row + "\n";
    }
    return text + std::string(40, '#') + "\n";
}

constexpr float FLOOR_TOP = 520.0f;
// Nothing but her start, far to the right.
const std::vector<std::string> EMPTY_ROOM = {"", "", "", "", "", "", "", "", "", "", "", std::string(36, '.') + "@"};

class MovingBlockTest : public ::testing::Test {
protected:
    cPlayerSandbox m_Box;

    void Load(const std::string& layout) {
        std::string error;
        ASSERT_TRUE(m_Box.Load(layout, &error)) << error;
        g_CharacterManager.ResetEffects();
        DrawBlocks();
    }
    cPlayer& Her() { return m_Box.Heroine(); }

    // The first object of the class in the stage list.
    template <class T>
    static T& Find() {
        for (auto& o : g_CharacterManager.m_StageObjects)
            if (auto* t = dynamic_cast<T*>(o.get())) return *t;
        throw std::runtime_error("no such object");
    }

    template <class T>
    static int Count() {
        int n = 0;
        for (auto& o : g_CharacterManager.m_StageObjects) n += dynamic_cast<T*>(o.get()) != nullptr;
        return n;
    }

    // A bare rail piece (kind 50) or start piece (kind 51) with its code.
    cEnemyObjectBase& AddRailPiece(float x, float y, bool start, int code) {
        cEnemyObjectBase& piece = m_Box.Objects().Add(x, y);
        piece.m_Kind = start ? OBJECT_KIND_RAIL_START : OBJECT_KIND_RAIL_PIECE;
        piece.m_Mode = code;
        piece.m_OnGrid = 1;
        piece.m_NoCollide = 1;
        return piece;
    }

    // A rail block of 2 x 1 tiles, sized, at (x, y).
    static LineBlock& AddLineBlock(float x, float y) {
        auto made = std::make_unique<LineBlock>();
        LineBlock& block = *made;
        g_CharacterManager.m_StageObjects.push_back(std::move(made));
        block.m_ParamA = 2.0f;
        block.m_ParamB = 1.0f;
        block.Draw();
        block.SetPosition(x, y);
        block.UpdateHitBox();
        return block;
    }

    // The blocks take their size in the draw pass; the stage's draw needs loaded pictures, which
    // the tests do without, so the pass is run here after each frame.
    static void DrawBlocks() {
        for (auto& o : g_CharacterManager.m_StageObjects)
            if (dynamic_cast<LineBlock*>(o.get()) || dynamic_cast<MoveIceBlock*>(o.get())) o->Draw();
    }
    void Frame(std::initializer_list<int> down = {}) {
        m_Box.Frame(down);
        DrawBlocks();
    }
    // Frames until `done` holds (at most `limit`); the number run, or -1.
    template <class Done>
    int FramesUntil(int limit, Done done) {
        for (int f = 1; f <= limit; ++f) {
            Frame();
            if (done()) return f;
        }
        return -1;
    }
};

// --- The rail block

TEST_F(MovingBlockTest, RailBlockTurnsAtACornerOnlyWhenItsSpeedLandsOnTheCentre) {
    struct Case {
        int speed;
        bool turns;
    };
    // The corner is 80 px along the rail: 4 and 5 px steps land on it, 3 px steps pass it by.
    const Case cases[] = {{3, false}, {4, true}, {5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        Load(Room("legend L object 49 p0=" + std::to_string(c.speed) + " p11=2 p12=1\n",
                  {"#", "#", "#", "#", "#.....@", "#", "#", "#", "#.....L"}));
        LineBlock& block = Find<LineBlock>();
        const float x0 = block.m_X, y0 = block.m_Y;
        AddRailPiece(x0, y0, true, LINEDIR_RIGHT);
        AddRailPiece(x0 + 80.0f, y0, false, LINEDIR_CORNER_9);
        ASSERT_EQ(block.m_HalfX, 80.0f) << "two tiles wide";

        // Waits until she lands on it, then takes the start piece's direction.
        const int landed = FramesUntil(80, [&] { return block.m_Running != 0; });
        ASSERT_GT(landed, 0) << "she never started the block";
        EXPECT_EQ(block.m_Mode, LINEDIR_RIGHT);
        EXPECT_EQ(block.m_X, x0) << "nothing moved it before she landed";

        const float offset = Her().m_X - block.m_X;
        FramesUntil(40, [&] { return block.m_X >= x0 + 96.0f || block.m_Y > y0; });
        if (c.turns) {
            EXPECT_EQ(block.m_X, x0 + 80.0f);
            EXPECT_EQ(block.m_Mode, LINEDIR_DOWN);
            EXPECT_GT(block.m_Y, y0);
        } else {
            EXPECT_GT(block.m_X, x0 + 80.0f);
            EXPECT_EQ(block.m_Mode, LINEDIR_RIGHT);
            EXPECT_EQ(block.m_Y, y0);
        }
        EXPECT_TRUE(block.m_Riding) << "she rides it all the way";
        EXPECT_NEAR(Her().m_X - block.m_X, offset, 0.01f) << "carried sideways with it";
        EXPECT_EQ(Her().m_Box.m_Bottom, block.m_BoxTop);
    }
}

TEST_F(MovingBlockTest, AJumpIntoADescendingRailBlockEndsBelowIt) {
    // A 2-tile block coming down at 2 px per frame over her head; she jumps into it.
    Load(Room("legend L object 49 p0=2 p10=2 p11=2 p12=1\n",
              {"#", "#", "#", "#", "#", "#", "#.....L", "#", "#", "#", "#", "#.....@"}));
    LineBlock& block = Find<LineBlock>();
    ASSERT_GT(FramesUntil(40, [&] { return Her().m_OnGround != 0; }), 0);
    bool rose = false;
    for (int f = 0; f < 40; ++f) {
        m_Box.Frame({BTN_JUMP});
        DrawBlocks();
        const cPlayer& p = Her();
        ASSERT_GE(p.m_Box.m_Top, block.m_BoxBottom) << "frame " << f << ": inside the block";
        if (p.m_Vy < 0.0f) rose = true;
        if (rose && p.m_Vy >= 0.0f) {
            // Her free jump would have carried her far higher: the block ended it, just below.
            EXPECT_LE(p.m_Box.m_Top - block.m_BoxBottom, 20.0f) << "frame " << f;
            EXPECT_LT(p.m_Y, FLOOR_TOP - 60.0f) << "in the air";
            return;
        }
    }
    FAIL() << "her rise never ended";
}

TEST_F(MovingBlockTest, OnlyARailBlockPlacedIcyIsSlippery) {
    struct Case {
        const char* icy;  // the placement value
        bool slips;
    };
    const Case cases[] = {{"0", false}, {"1", true}, {"2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("icy ") + c.icy);
        Load(Room(std::string("legend L object 49 p0=2 p11=3 p12=1 p4=") + c.icy + "\n",
                  {"#", "#", "#", "#.....@", "#", "#", "#", "#.....L"}));
        LineBlock& block = Find<LineBlock>();
        ASSERT_GT(FramesUntil(60, [&] { return block.m_Riding != 0; }), 0);
        Frame();
        EXPECT_EQ(Her().m_OnSlip != 0, c.slips);
        EXPECT_EQ(block.m_AnimFrame, c.slips ? 2 : 0) << "its picture";
    }
}

// Her head inside the bottom 5 px of a block, rising at 8 while it comes down at 2: she is put
// half height + 13 + its speed below its bottom, plus the ceiling's pixel; under reversed
// gravity the block's speed counts the other way.
TEST_F(MovingBlockTest, HeadBumpPutsHerBelowTheBlockUnderEitherGravity) {
    struct Case {
        int gravity;
        float expectedY;
    };
    // The block at (400, 300), 80 x 40: bottom 320 (gravity +1) or 280 (gravity -1).
    const Case cases[] = {{1, 320.0f + 27.0f + 13.0f + 2.0f + 1.0f}, {-1, 280.0f - (27.0f + 13.0f - 2.0f) - 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("gravity " + std::to_string(c.gravity));
        Load(Room("", EMPTY_ROOM));
        g_GravitySign = c.gravity;
        LineBlock& block = AddLineBlock(400.0f, 300.0f);
        block.m_Vy = 2.0f * static_cast<float>(c.gravity);
        block.UpdateHitBox();
        cPlayer& p = Her();
        const float g = static_cast<float>(c.gravity);
        p.m_X = p.m_PrevX = 400.0f;
        p.m_Y = block.m_BoxBottom + g * (27.0f - 5.0f);
        p.m_PrevY = p.m_Y + g * 8.0f;
        p.m_Vy = -8.0f * g;
        p.UpdateHitBox();
        block.Hit();
        EXPECT_EQ(p.m_Y, c.expectedY);
        EXPECT_EQ(p.m_Vy, 0.0f) << "the rise stops";
        EXPECT_GT(g * (p.m_Box.m_Top - block.m_BoxBottom), 0.0f) << "her head is clear of it";
        g_GravitySign = 1;
    }
}

TEST_F(MovingBlockTest, StopOnLeaveWaitsFortyFramesAndResumesInTheSavedDirection) {
    Load(Room("legend L object 49 p0=2 p11=2 p12=1 p15=1\n",
              {"#", "#", "#", "#", "#", "#", "#", "#", "#", "#.L", "#", "#...........@"}));
    LineBlock& block = Find<LineBlock>();
    block.m_Running = 1;
    block.m_Mode = LINEDIR_RIGHT;
    cPlayer& p = Her();  // away from the block
    p.m_X = 600.0f;
    p.UpdateHitBox();
    for (int f = 1; f < LineBlock::STOP_AFTER_FRAMES; ++f) block.Hit();
    EXPECT_TRUE(block.m_Running) << "39 frames without her";
    block.Hit();
    EXPECT_FALSE(block.m_Running);
    EXPECT_EQ(block.m_Mode, LINEDIR_STOP);
    EXPECT_EQ(block.m_SavedDir, LINEDIR_RIGHT);
    block.Move();
    EXPECT_EQ(block.m_Vx, 0.0f) << "stopped";

    // Back on it: it runs on the way it went, and the count starts over.
    p.m_X = block.m_X;
    p.m_Y = p.m_PrevY = block.m_BoxTop - static_cast<float>(p.m_HalfH);
    p.UpdateHitBox();
    block.Hit();
    EXPECT_TRUE(block.m_Running);
    EXPECT_EQ(block.m_Mode, LINEDIR_RIGHT);
    EXPECT_EQ(block.m_OffFrames, 0);
}

// Mended: rising under reversed gravity, the block set her on its far face, inside it, and
// then on its face before its move, a step off it.
TEST_F(MovingBlockTest, UnderReversedGravityARisingBlockKeepsHerOnItsFace) {
    Load(Room("", EMPTY_ROOM));
    g_GravitySign = -1;
    LineBlock& block = AddLineBlock(400.0f, 300.0f);
    block.m_MapInt[1] = 3;
    block.m_Mode = LINEDIR_UP;
    block.m_Riding = 1;
    block.UpdateHitBox();
    cPlayer& p = Her();
    p.m_X = 400.0f;
    p.m_Y = block.m_BoxTop + static_cast<float>(p.m_HalfH);
    p.m_Vy = 0.0f;
    block.Move();
    EXPECT_EQ(block.m_Y, 297.0f);
    EXPECT_EQ(p.m_Y, block.m_BoxTop + 27.0f) << "on its face where it has moved";
    EXPECT_EQ(p.m_Vy, -3.0f) << "she follows it up";
    g_GravitySign = 1;
}

// --- The ice block

TEST_F(MovingBlockTest, IceBlockRisesThroughWaterOvershootsAndSinksBack) {
    // Water 12 tiles wide and 6 deep from row 4; the block near its bottom.
    Load(Room("legend W object 12 p9=6 p10=12\nlegend I object 99 p11=3 p12=1\n",
              {"#", "#", "#", "#..W", "#", "#", "#", "#", "#.......I", "#", "#", "#.@"}));
    MoveIceBlock& ice = Find<MoveIceBlock>();
    std::vector<float> vy, y;
    std::vector<int> inWater;
    for (int f = 0; f < 160; ++f) {
        inWater.push_back(ice.m_InWater);  // what this frame's Move reads
        Frame();
        vy.push_back(ice.m_Vy);
        y.push_back(ice.m_Y);
    }
    EXPECT_EQ(*std::min_element(vy.begin(), vy.end()), -3.0f) << "rises at 3 px per frame at most";
    const auto in = std::find(inWater.begin(), inWater.end(), 1);
    const auto out = std::find(in, inWater.end(), 0);
    ASSERT_NE(out, inWater.end()) << "it never left the water";
    const size_t first = static_cast<size_t>(out - inWater.begin());
    EXPECT_NEAR(vy[first] - vy[first - 1], 0.4f, 1e-4f) << "braked by 0.4 per frame out of the water";
    const float highest = *std::min_element(y.begin(), y.end());
    EXPECT_LT(highest, 120.0f) << "its middle passes the surface";
    EXPECT_GT(y.back(), highest) << "and it drifts back down";
}

TEST_F(MovingBlockTest, IceBlockDipsUnderHerAtThreePixelsPerFrame) {
    Load(Room("legend I object 99 p11=3 p12=1\n", {"#", "#", "#", "#.....@", "#", "#", "#", "#.....I"}));
    MoveIceBlock& ice = Find<MoveIceBlock>();
    const float y0 = ice.m_Y;
    const int f = FramesUntil(60, [&] { return ice.m_Riding != 0; });
    ASSERT_GT(f, 0) << "she never stood on it";
    EXPECT_EQ(ice.m_Y, y0) << "at rest until she stood on it";
    EXPECT_EQ(ice.m_Vy, 3.0f);
    for (int k = 1; k <= 5; ++k) {
        Frame();
        EXPECT_EQ(ice.m_Y, y0 + 3.0f * k);
        EXPECT_EQ(Her().m_Box.m_Bottom, ice.m_BoxTop) << "she sinks with it";
    }
}

TEST_F(MovingBlockTest, IceBlockPushedIntoAWallShattersIntoSixShards) {
    // Moving right at 2 px per frame toward the wall column at tile 20.
    std::vector<std::string> rows(13, "#");
    for (auto& r : rows) {
        r.resize(40, '.');
        r[20] = '#';
    }
    rows[6][17] = 'I';
    rows[11][2] = '@';
    Load(Room("legend I object 99 p9=2 p11=1 p12=1\n", rows));
    // A broken block leaves the stage list at the end of its frame.
    auto ice = [] { return Count<MoveIceBlock>() ? &Find<MoveIceBlock>() : nullptr; };
    float lastRight = ice()->m_BoxRight;
    bool broke = false;
    for (int f = 0; f < 80 && !broke; ++f) {
        lastRight = ice()->m_BoxRight;
        EXPECT_EQ(gimmickkit::CountEffects(EFF_SPARKLE_SHOWER), 0);
        Frame();
        broke = ice() == nullptr;
    }
    ASSERT_TRUE(broke) << "it never broke";
    EXPECT_GE(lastRight + 2.0f, 800.0f) << "broke at the wall, not before";
    EXPECT_EQ(gimmickkit::CountEffects(EFF_SPARKLE_SHOWER), 6);
}

// --- The staff-roll platforms

TEST_F(MovingBlockTest, StaffRollPicturesGiveTheirMagic) {
    struct Case {
        int picture, magic;
    };
    const Case cases[] = {{7, MAGIC_POWER_SHOT},    {17, MAGIC_WIND_CUTTER},   {23, MAGIC_FORCE_RING},
                          {29, MAGIC_PETIT_STAR},   {30, MAGIC_AQUA_PARASOL}, {19, MAGIC_SPLASH},
                          {26, MAGIC_ROLLING_NEEDLE}, {5, 5},                  {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(StaffRollObj::MagicForPicture(c.picture), c.magic) << c.picture;
}

TEST_F(MovingBlockTest, APlainShotKnocksThePowerShotOutOfPictureSeven) {
    Load(Room("", {"#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#.@"}));
    g_CharacterManager.SpawnObject(247, 800.0f, 200.0f, 7, -1.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f,
                                   1.0f);
    StaffRollObj& platform = Find<StaffRollObj>();
    EXPECT_EQ(platform.m_Kind, 200);
    Frame();
    EXPECT_EQ(platform.m_CarriedMagic, MAGIC_POWER_SHOT);
    EXPECT_EQ(platform.m_Vy, -1.0f) << "its speed is the vertical one";
    EXPECT_EQ(platform.m_Vx, 0.0f);
    Frame();
    EXPECT_EQ(platform.m_Y, 198.0f);

    auto medals = [] {
        std::vector<int> kinds;
        for (auto& o : g_CharacterManager.m_StageObjects)
            if (dynamic_cast<MagicMedal*>(o.get())) kinds.push_back(o->m_Mode);
        return kinds;
    };
    cPlayerBullet& shot = *g_CharacterManager.m_PlayerBullets[0];
    shot.m_Active = 1;
    shot.m_Kind = 0;
    shot.m_X = platform.m_X;
    shot.m_Y = platform.m_Y;
    shot.m_Radius = 10.0f;
    platform.Hit();
    EXPECT_EQ(medals(), std::vector<int>{MAGIC_POWER_SHOT});
    EXPECT_EQ(platform.m_CarriedMagic, 0);
    platform.Hit();
    EXPECT_EQ(medals().size(), 1u) << "one medal only";
    shot.m_Active = 0;
}

// --- Drawing and size

// Each block takes its size from its tiles when drawn: the rail block's fields hold its full
// size (its box halves them), the others' hold half sizes.
TEST_F(MovingBlockTest, BlocksSizeThemselvesAndDrawFromTheirTopLeftCorner) {
    gimmickkit::MakeSpriteSets({SPR_LINE_BLOCK, SPR_ICE_GIMMICK});
    g_Camera.m_X = 100.0f;
    g_Camera.m_Y = 50.0f;
    struct Case {
        const char* what;
        std::unique_ptr<cEnemyObjectBase> block;
        float tilesW, tilesH;
        int set, frame, angle;
        float x, y, scaleX, scaleY;  // where it is drawn, and how large
        float boxHalfW, boxHalfH;
    };
    auto icy = std::make_unique<LineBlock>();
    icy->m_MapFloat[0] = 1.0f;
    auto tilted = std::make_unique<AngleBlock>();
    tilted->m_MapInt[4] = 8192;
    Case cases[] = {
        {"rail block", std::make_unique<LineBlock>(), 3, 1, SPR_LINE_BLOCK, 0, 0, 240, 230, 0.75f, 0.25f, 60, 20},
        {"icy rail block", std::move(icy), 2, 2, SPR_LINE_BLOCK, 2, 0, 260, 210, 0.5f, 0.5f, 40, 40},
        {"ice block", std::make_unique<MoveIceBlock>(), 3, 1, SPR_ICE_GIMMICK, 5, 0, 240, 230, 1.5f, 0.5f, 60, 20},
        {"tilted block", std::move(tilted), 2, 2, SPR_LINE_BLOCK, 0, 8192, 260, 210, 0.5f, 0.5f, 40, 40},
    };
    for (Case& c : cases) {
        cEnemyObjectBase& b = *c.block;
        b.SetPosition(400.0f, 300.0f);
        b.m_ParamA = c.tilesW;
        b.m_ParamB = c.tilesH;
        g_DrawQueue.clear();
        b.Draw();
        b.UpdateHitBox();
        ASSERT_EQ(g_DrawQueue.size(), 1u) << c.what;
        const stDrawRequest& r = g_DrawQueue[0];
        EXPECT_EQ(r.m_Set, g_SpriteSets[c.set].get()) << c.what;
        EXPECT_EQ(r.m_Frame, c.frame) << c.what;
        EXPECT_EQ(r.m_Angle, c.angle) << c.what;
        EXPECT_EQ(r.m_X, c.x) << c.what;
        EXPECT_EQ(r.m_Y, c.y) << c.what;
        EXPECT_EQ(r.m_ScaleX, c.scaleX) << c.what;
        EXPECT_EQ(r.m_ScaleY, c.scaleY) << c.what;
        EXPECT_EQ(r.m_Priority, 39767) << c.what;
        EXPECT_EQ(b.m_BoxRight - b.m_X, c.boxHalfW) << c.what;
        EXPECT_EQ(b.m_BoxBottom - b.m_Y, c.boxHalfH) << c.what;
    }
    gimmickkit::DropSpriteSets();
}

// --- The map-chip look-alike

TEST_F(MovingBlockTest, FakeBlockDrawsItsChipAndNothingOutsideTheSheet) {
    gimmickkit::MakeSpriteSets({SPR_MAPCHIP});
    g_Camera.m_X = g_Camera.m_Y = 0.0f;
    struct Case {
        int chip;
        bool drawn;
        float sx, sy, sh;
    };
    const Case cases[] = {
        {-21, false, 0, 0, 0}, {-1, false, 0, 0, 0},      {0, false, 0, 0, 0},       {1, true, 60, 0, 40},
        {19, true, 1140, 0, 40}, {20, true, 0, 40, 60},  {47, true, 420, 120, 40},  {399, true, 1140, 1140, 60},
        {400, false, 0, 0, 0}, {1000, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        FakeBlock_Move block;
        block.SetPosition(220.5f, 140.0f);
        block.m_Mode = c.chip;
        g_DrawQueue.clear();
        block.Draw();
        ASSERT_EQ(g_DrawQueue.size(), c.drawn ? 1u : 0u) << "chip " << c.chip;
        if (!c.drawn) continue;
        const stDrawRequest& r = g_DrawQueue[0];
        EXPECT_EQ(r.m_Source.x, c.sx) << c.chip;
        EXPECT_EQ(r.m_Source.y, c.sy) << c.chip;
        EXPECT_EQ(r.m_Source.w, 40.0f);
        EXPECT_EQ(r.m_Source.h, c.sh) << c.chip;
        EXPECT_EQ(r.m_Destination.x, 190.0f);
        EXPECT_EQ(r.m_Destination.y, 110.0f);
        EXPECT_EQ(r.m_Priority, 40767);
    }
    gimmickkit::DropSpriteSets();
}

TEST_F(MovingBlockTest, FakeBlockIsASolidWallThatStaysPut) {
    Load(Room("legend F object 90 p9=3 p10=1 p13=6\n", {"#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#", "#.@", "#....F"}));
    auto& fake = Find<FakeBlock_Move>();
    const float x = fake.m_X;
    for (int f = 0; f < 60; ++f) m_Box.Frame({BTN_RIGHT});
    EXPECT_EQ(fake.m_X, x) << "nothing starts it";
    EXPECT_EQ(fake.m_Speed, 3);
    EXPECT_LE(Her().m_Box.m_Right, fake.m_BoxLeft) << "she cannot walk through it";
}

// --- The demo stage

TEST_F(MovingBlockTest, DemoStageIceBlockRisesToThePoolSurfaceAndStaysWhole) {
    Load(testsupport::DemoStageLayout(7, 3));
    MoveIceBlock& ice = Find<MoveIceBlock>();
    const float surface = FLOOR_TOP;  // the pool's water starts level with the ground
    float highest = ice.m_Y;
    for (int f = 0; f < 400; ++f) {
        Frame();
        ASSERT_FALSE(ice.m_Dead) << "frame " << f << ": broke against the pool";
        highest = std::min(highest, ice.m_Y);
    }
    EXPECT_LT(highest, surface) << "it came up out of the water";
    EXPECT_NEAR(ice.m_Y, surface, 20.0f) << "and floats at the surface";
}

}  // namespace moving_block_test
