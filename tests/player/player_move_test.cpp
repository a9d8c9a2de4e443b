// Movement traces of the heroine on small stages, frame by frame: running and walking, the
// jump and its buffer, slopes, tile rows and passages, falling out of the view, crushing and
// the auto-scroll squeeze, the ball's bounce.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/SaveGlobal.h"
#include "framework/input/Input.h"
#include "stagecore/Camera.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "support/PlayerSandbox.h"

namespace player_move_test {

using testsupport::cPlayerSandbox;
using testsupport::cRecordingPlayer;
using Damage = std::vector<int>;

std::string Layout(std::initializer_list<const char*> rows) {
    std::string s =
        "name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\nlegend / chip 4\nlegend \\ chip 5\n"
        "legend A chip 64\nlegend B chip 84\nlegend - chip 210\ngrid\n";
    for (const char* r : rows) s += std::string(r) + "\n";
    return s;
}

// A flat floor (its top at y 160) under a start cell; she lands at y 130.
const std::string kFlat = Layout({
    "#..............................................................#",
    "#..............................................................#",
    "#..@...........................................................#",
    "#..............................................................#",
    "################################################################",
});
constexpr float kFloorY = 130.0f;

// Loads the layout and lets her land and come to rest.
void Settle(cPlayerSandbox& box, const std::string& layout) {
    ASSERT_TRUE(box.Load(layout));
    box.Frames(20);
    ASSERT_TRUE(box.Heroine().m_OnGround);
}

TEST(PlayerRun, HoldRightFromRestOnFlatGround) {
    cPlayerSandbox box;
    Settle(box, kFlat);
    cRecordingPlayer& p = box.Heroine();
    ASSERT_EQ(p.m_Y, kFloorY);
    const float x0 = p.m_X;
    // vx per frame: the run acceleration of 0.8 up to the top speed of 6.5, held there.
    const float vx[] = {0.8f, 1.6f, 2.4f, 3.2f, 4.0f, 4.8f, 5.6f, 6.4f, 6.5f, 6.5f, 6.5f};
    float x = x0;
    for (float expected : vx) {
        box.Frame({BTN_RIGHT});
        x += expected;
        EXPECT_NEAR(p.m_Vx, expected, 1e-4f);
        EXPECT_NEAR(p.m_X, x, 1e-3f);
        EXPECT_EQ(p.m_Y, kFloorY);
        EXPECT_EQ(p.m_AnimState, POSE_RUN);
    }
}

TEST(PlayerRun, WalkModeOneWalksUnlessWalkIsHeld) {
    struct Case {
        bool walkHeld;
        float top;
    };
    for (const Case& c : {Case{false, 4.0f}, Case{true, 6.5f}}) {
        cPlayerSandbox box;
        g_WalkButtonMode = 1;
        Settle(box, kFlat);
        cRecordingPlayer& p = box.Heroine();
        float prev = 0.0f;
        for (int i = 0; i < 20; ++i) {
            if (c.walkHeld) box.Frame({BTN_RIGHT, BTN_WALK});
            else box.Frame({BTN_RIGHT});
            EXPECT_LE(p.m_Vx, c.top + 1e-4f);
            EXPECT_GE(p.m_Vx, prev);
            prev = p.m_Vx;
        }
        EXPECT_EQ(p.m_Vx, c.top) << c.walkHeld;
        EXPECT_EQ(p.m_AnimState, c.walkHeld ? POSE_RUN : POSE_WALK);
        g_WalkButtonMode = 0;
    }
}

TEST(PlayerRun, LettingGoBrakesByTheFrictionToStand) {
    cPlayerSandbox box;
    Settle(box, kFlat);
    cRecordingPlayer& p = box.Heroine();
    box.Frames(10, {BTN_RIGHT});
    ASSERT_EQ(p.m_Vx, 6.5f);
    const float vx[] = {5.8f, 5.1f, 4.4f, 3.7f, 3.0f, 2.3f, 1.6f, 0.9f, 0.2f, 0.0f};
    for (float expected : vx) {
        box.Frame();
        EXPECT_NEAR(p.m_Vx, expected, 1e-4f);
    }
    EXPECT_EQ(p.m_AnimState, POSE_STAND);
}

// The jump's vertical speeds after the take-off frame, from the gravity rules: low gravity 0.3
// at |vy| <= 1.5, else 0.65; while the jump is held, 0.6 back each frame of the window.
const float kTapVy[] = {-9.35f, -8.7f, -8.05f, -7.4f, -6.75f, -6.1f, -5.45f, -4.8f, -4.15f,
                        -3.5f,  -2.85f, -2.2f, -1.55f, -0.9f, -0.6f, -0.3f, 0.0f};
const float kHoldVy[] = {-9.35f, -9.3f,  -9.25f, -9.2f,  -9.15f, -9.1f,  -9.05f, -9.0f,  -8.95f, -8.9f,
                         -8.85f, -8.8f,  -8.75f, -8.7f,  -8.65f, -8.0f,  -7.35f, -6.7f,  -6.05f, -5.4f,
                         -4.75f, -4.1f,  -3.45f, -2.8f,  -2.15f, -1.5f,  -0.85f, -0.55f, -0.25f, 0.05f};

TEST(PlayerJump, TapIsShortAndHoldRisesForTheWholeWindow) {
    struct Case {
        bool hold;
        const float* vy;
        size_t frames;
        float apex;
    };
    const Case cases[] = {{false, kTapVy, std::size(kTapVy), 72.65f}, {true, kHoldVy, std::size(kHoldVy), 188.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hold ? "hold" : "tap");
        cPlayerSandbox box;
        Settle(box, kFlat);
        cRecordingPlayer& p = box.Heroine();
        float top = p.m_Y;
        for (size_t i = 0; i < c.frames; ++i) {
            if (i == 0 || c.hold) box.Frame({BTN_JUMP});
            else box.Frame();
            EXPECT_NEAR(p.m_Vy, c.vy[i], 1e-3f) << "frame " << i;
            top = std::min(top, p.m_Y);
        }
        EXPECT_NEAR(kFloorY - top, c.apex, 0.01f);
    }
    // The held rise: 14 frames after the take-off frame rise by 0.6 against the gravity of 0.65.
    int rising = 0;
    for (size_t i = 1; i < std::size(kHoldVy); ++i) rising += std::fabs(kHoldVy[i] - kHoldVy[i - 1] - 0.05f) < 1e-3f;
    EXPECT_EQ(rising, 14);
}

// Falls from a height onto the floor and finds the first frame she stands on it.
int FirstFrameOnGround(cPlayerSandbox& box) {
    for (int f = 1; f < 200; ++f) {
        box.Frame();
        if (box.Heroine().m_OnGround) return f + 1;
    }
    return -1;
}

const std::string kDrop = Layout({
    "#......................#",
    "#..@...................#",
    "#......................#",
    "#......................#",
    "#......................#",
    "#......................#",
    "#......................#",
    "########################",
});

TEST(PlayerJump, APressBufferedUpToNineFramesJumpsOnLanding) {
    int grounded = 0;
    {
        cPlayerSandbox box;
        ASSERT_TRUE(box.Load(kDrop));
        grounded = FirstFrameOnGround(box);
        ASSERT_GT(grounded, 12);
    }
    // k: frames between the key going down and her first frame on the ground (the hold count
    // reaches 1 on the frame after the key goes down).
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE(k);
        cPlayerSandbox box;
        ASSERT_TRUE(box.Load(kDrop));
        const int pressed = grounded - k + 1;  // the frame whose count is 1
        for (int f = 1; f <= grounded; ++f) {
            if (f == pressed) box.Frame({BTN_JUMP});
            else box.Frame();
        }
        EXPECT_EQ(box.Heroine().m_Vy < -9.0f, k <= 9) << box.Heroine().m_Vy;
    }
}

// Slopes: feet on the slope's surface at her leading edge every frame she stands on it.
TEST(PlayerSlope, FortyFiveDegreesBothWays) {
    // '/' rises toward the right over x 480-520 (y 200 to 160), '#' is flat at 160 up to x 560,
    // '\\' falls back to the floor (y 200) at x 600.
    const std::string layout = Layout({
        "#........................#",
        "#........................#",
        "#........................#",
        "#..@.....................#",
        "#.........../#\\..........#",
        "##########################",
    });
    cPlayerSandbox box;
    Settle(box, layout);
    cRecordingPlayer& p = box.Heroine();
    ASSERT_EQ(p.m_Y, 170.0f);
    for (int dir : {BTN_RIGHT, BTN_LEFT}) {
        SCOPED_TRACE(dir);
        bool upRight = false, upLeft = false;
        float top = p.m_Y;
        for (int i = 0; i < 90; ++i) {
            // The slope found by the last frame's collision is the one her control reads.
            const bool wasUpRight = p.m_SlopeUpRight == 45, wasUpLeft = p.m_SlopeUpLeft == 45;
            box.Frame({dir});
            if (p.m_SlopeUpRight == 45) {
                upRight = true;
                EXPECT_NEAR(p.m_Y + 30.0f, 160.0f + std::max(0.0f, 520.0f - (p.m_X + 15.0f)), 1e-3f) << i;
            }
            if (p.m_SlopeUpLeft == 45) {
                upLeft = true;
                EXPECT_NEAR(p.m_Y + 30.0f, 160.0f + std::max(0.0f, (p.m_X - 15.0f) - 560.0f), 1e-3f) << i;
            }
            // Uphill her speed is held to the run top x 20 / 45.
            if (wasUpRight && dir == BTN_RIGHT) {
                EXPECT_NEAR(p.m_Vx, 6.5f * 20.0f / 45.0f, 1e-4f) << i;
            }
            if (wasUpLeft && dir == BTN_LEFT) {
                EXPECT_NEAR(p.m_Vx, -6.5f * 20.0f / 45.0f, 1e-4f) << i;
            }
            top = std::min(top, p.m_Y);
            // (A face covered by its neighbour may count as touched, but never pushes her.)
            EXPECT_FALSE(p.m_WallLeft || p.m_WallRight) << i;
            EXPECT_TRUE(p.m_OnGround) << i;
        }
        EXPECT_TRUE(upRight);
        EXPECT_TRUE(upLeft);
        EXPECT_EQ(top, 130.0f);  // over the block
        EXPECT_EQ(p.m_Y, 170.0f);  // and down on the far side
    }
}

TEST(PlayerSlope, ThirtyDegreesUpAndDown) {
    // 'A' rises toward the right over 80 px (x 320-400, 40 px up); 'B' falls back.
    const std::string layout = Layout({
        "#..........................#",
        "#..........................#",
        "#..........................#",
        "#..@.......................#",
        "#.......A.##B..............#",
        "############################",
    });
    cPlayerSandbox box;
    Settle(box, layout);
    cRecordingPlayer& p = box.Heroine();
    bool up = false, down = false;
    float lastX = p.m_X;
    for (int i = 0; i < 120; ++i) {
        const bool wasUp = p.m_SlopeUpRight == 30;
        box.Frame({BTN_RIGHT});
        if (wasUp) {
            EXPECT_NEAR(p.m_Vx, 6.5f * 20.0f / 30.0f, 1e-4f) << i;
        }
        if (p.m_SlopeUpRight == 30) {
            up = true;
            EXPECT_NEAR(p.m_Y + 30.0f, 160.0f + std::max(0.0f, 400.0f - (p.m_X + 15.0f)) * 0.5f, 1e-3f);
        }
        if (p.m_SlopeUpLeft == 30) {
            down = true;
            EXPECT_NEAR(p.m_Y + 30.0f, 160.0f + std::max(0.0f, (p.m_X - 15.0f) - 480.0f) * 0.5f, 1e-3f);
        }
        EXPECT_GE(p.m_X, lastX);
        lastX = p.m_X;
        EXPECT_FALSE(p.m_WallContact) << i;
    }
    EXPECT_TRUE(up);
    EXPECT_TRUE(down);
    EXPECT_EQ(p.m_Y, 170.0f);  // back on the floor past the slope
}

TEST(PlayerSlope, NoSlopeFollowUnderReversedGravity) {
    // A slope in the ceiling she walks on upside down.
    const std::string layout = Layout({
        "##########/#################",
        "#..........................#",
        "#..@.......................#",
        "#..........................#",
        "############################",
    });
    cPlayerSandbox box;
    ASSERT_TRUE(box.Load(layout));
    g_StageScene.SetGravity(-1);
    box.Frames(40);
    cRecordingPlayer& p = box.Heroine();
    ASSERT_TRUE(p.m_OnGround);
    ASSERT_EQ(p.m_Y, 70.0f);
    // Over the slope tile nothing holds her for a few frames: she sags a little and the
    // flat tile beyond takes her back.
    for (int i = 0; i < 60; ++i) {
        box.Frame({BTN_RIGHT});
        EXPECT_NEAR(p.m_Y, 70.0f, 1.0f) << i;
        EXPECT_EQ(p.m_SlopeUpLeft, 0);
        EXPECT_EQ(p.m_SlopeUpRight, 0);
    }
    EXPECT_GT(p.m_X, 480.0f);  // past the slope tile
    EXPECT_EQ(p.m_Y, 70.0f);
    g_StageScene.SetGravity(1);
}

TEST(PlayerWalls, RowOfSingleTilesHasNoSeams) {
    cPlayerSandbox box;
    Settle(box, kFlat);
    cRecordingPlayer& p = box.Heroine();
    for (int i = 0; i < 120; ++i) {
        box.Frame({BTN_RIGHT});
        EXPECT_FALSE(p.m_WallContact) << i;
        EXPECT_EQ(p.m_Y, kFloorY);
    }
    for (int i = 0; i < 120; ++i) {
        box.Frame({BTN_LEFT});
        EXPECT_FALSE(p.m_WallContact) << i;
        EXPECT_EQ(p.m_Y, kFloorY);
    }
}

TEST(PlayerWalls, PassageEightyPixelsHighBumpsTheHead) {
    // Ceiling bottom at y 80, floor top at y 160; a wall closes the passage on the right.
    const std::string layout = Layout({
        "##################",
        "##################",
        "#..@.............#",
        "#................#",
        "##################",
    });
    cPlayerSandbox box;
    Settle(box, layout);
    cRecordingPlayer& p = box.Heroine();
    ASSERT_EQ(p.m_Y, kFloorY);
    for (int jump = 0; jump < 3; ++jump) {
        bool bumped = false;
        for (int i = 0; i < 12; ++i) {
            box.Frame({BTN_JUMP, BTN_RIGHT});
            // A head may enter the ceiling for one frame; then it is pushed below it.
            EXPECT_GT(p.m_Y, 80.0f + 30.0f - 20.0f) << i;
            if (p.m_Y == 80.0f + 32.0f) bumped = true;
        }
        EXPECT_TRUE(bumped);
        box.Frames(20);
        EXPECT_EQ(p.m_Y, kFloorY);
    }
    // Stopped by the closing wall at x 680.
    box.Frames(120, {BTN_RIGHT});
    EXPECT_EQ(p.m_X, 680.0f - 15.0f);
    EXPECT_TRUE(p.m_WallRight);
}

// The box test alone: a box's face by its grid cells and its height.
TEST(PlayerBox, CeilingAndCoveredTops) {
    struct Case {
        const char* name;
        float top, bottom;
        bool cellBelowSolid, cellAboveSolid;
        float y, prevY;  // her centre now and the frame before
        float expectY;
    };
    const Case cases[] = {
        // Rising into the bottom at 200 with the cell below free: the head bumps (y = 200 + 32).
        {"ceiling", 160, 200, false, false, 215, 225, 232},
        // The same face with a solid cell below it is a wall: pushed out sideways, y kept.
        {"covered ceiling", 160, 200, true, false, 215, 225, 215},
        // An 80-px box bumps the head even with a solid cell below.
        {"80 px box", 120, 200, true, false, 215, 225, 232},
        // Landing on a top whose cell above is free; covered by a solid cell above, no landing.
        {"top", 200, 240, false, false, 175, 168, 170},
        {"covered top", 200, 240, false, true, 175, 168, 175},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cPlayerSandbox box;
        ASSERT_TRUE(box.Load(kFlat));
        g_OccupancyGrid.Clear();
        const int col = 10, row = 5;
        if (c.cellBelowSolid) g_OccupancyGrid.Set(col, row + 1, 1);
        if (c.cellAboveSolid) g_OccupancyGrid.Set(col, row - 1, 1);
        cRecordingPlayer& p = box.Heroine();
        p.m_HalfH = 30;
        p.m_X = p.m_PrevX = 420.0f;
        p.m_Y = c.y;
        p.m_PrevY = c.prevY;
        p.m_Vy = c.y - c.prevY;
        p.UpdateHitBox();
        p.CollideBox(c.top, c.bottom, 400, 440, true, false, 0, 0, col, row, false, false, 0.0f);
        EXPECT_EQ(p.m_Y, c.expectY);
    }
}

// A pit at x 400-480 down through the map's bottom; the map is 19 rows high, so the view stops
// at its bottom while she falls on.
std::string PitLayout() {
    std::vector<std::string> rows;
    rows.push_back("#.........................................#");
    for (int r = 0; r < 14; ++r) rows.push_back("#.........................................#");
    rows.push_back("#..@......................................#");
    rows.push_back("#.........................................#");
    rows.push_back("##########..###############################");
    rows.push_back("##########..###############################");
    std::string s =
        "name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\ngrid\n";
    for (const auto& r : rows) s += r + "\n";
    return s;
}

TEST(PlayerFallOut, NormalEasyAndInvincible) {
    struct Case {
        const char* name;
        int enjoy;
        int invincibleMagic;
        std::vector<int> damage;
        bool returns;
    };
    const Case cases[] = {
        {"normal", 0, 0, {1000}, false},
        {"easy", 1, 0, {5}, true},
        {"invincibility magic", 0, 9000, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cPlayerSandbox box;
        g_EnjoyMode = c.enjoy;
        Settle(box, PitLayout());
        cRecordingPlayer& p = box.Heroine();
        const float safeX = p.m_X, safeY = p.m_Y;
        // Walk into the pit and fall.
        for (int i = 0; i < 60 && p.m_Damage.empty(); ++i) {
            p.m_InvincibleMagicFrames = c.invincibleMagic;
            box.Frame({BTN_RIGHT});
            if (p.m_X > 430.0f && p.m_X < 450.0f) break;
        }
        for (int i = 0; i < 120 && p.m_Damage.empty(); ++i) {
            p.m_InvincibleMagicFrames = c.invincibleMagic;
            box.Frame();
        }
        EXPECT_EQ(p.m_Damage, c.damage);
        if (c.enjoy == 0 && !c.damage.empty()) {
            EXPECT_EQ(p.m_InvincibleMagicFrames, 0);
        }
        if (c.returns) {
            EXPECT_TRUE(p.m_Returning);
            for (int i = 0; i < 300 && p.m_Returning; ++i) box.Frame();
            EXPECT_FALSE(p.m_Returning);
            // Back at the last safe ground (where she last landed from the tiles).
            EXPECT_LT(std::fabs(p.m_X - p.m_SafeX) + std::fabs(p.m_Y - p.m_SafeY), 2.0f);
            EXPECT_LT(p.m_SafeX, 400.0f + 15.0f);  // her box still over the pit's edge
            EXPECT_EQ(p.m_SafeY, safeY);
            (void)safeX;
        }
        g_EnjoyMode = 0;
    }
}

TEST(PlayerFallOut, ReversedGravityIgnoresTheInvincibilityMagic) {
    const std::string layout = Layout({
        "##########..##########",
        "#....................#",
        "#..@.................#",
        "#....................#",
        "######################",
    });
    cPlayerSandbox box;
    ASSERT_TRUE(box.Load(layout));
    g_StageScene.SetGravity(-1);
    box.Frames(30);
    cRecordingPlayer& p = box.Heroine();
    for (int i = 0; i < 200 && p.m_Damage.empty(); ++i) {
        p.m_InvincibleMagicFrames = 9000;
        box.Frame(p.m_X < 440.0f ? std::vector<int>{BTN_RIGHT} : std::vector<int>{});
    }
    EXPECT_EQ(p.m_Damage, std::vector<int>{1000});
    g_StageScene.SetGravity(1);
}

TEST(PlayerCrush, PressedIntoASolidLeftOfTheViewLosesTwice) {
    for (bool leftOfView : {false, true}) {
        SCOPED_TRACE(leftOfView);
        cPlayerSandbox box;
        Settle(box, kFlat);
        cRecordingPlayer& p = box.Heroine();
        p.m_Crushed = 1;
        g_StageScene.m_View[0] = leftOfView ? p.m_X : 0.0f;
        const float x = p.m_X;
        p.Move();
        EXPECT_EQ(p.m_Damage, leftOfView ? Damage({1000, 1000}) : Damage({1000}));
        EXPECT_EQ(p.m_X, x - 4.0f);  // facing right: pushed back left
        EXPECT_EQ(p.m_PrevX, p.m_X);
        EXPECT_EQ(p.m_Vy, 0.0f);
        EXPECT_EQ(p.m_JumpFrames, p.m_JumpFramesMax);
    }
}

TEST(PlayerCrush, SqueezedAboveADownwardAutoScroll) {
    // A ledge high in a tall map; the route drives the view down from 41 px below her.
    std::string layout = "name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\ngrid\n";
    layout += "#......................................#\n#..@...................................#\n";
    layout += "#......................................#\n########################################\n";
    for (int r = 0; r < 40; ++r) layout += "#......................................#\n";
    layout += "########################################\n";
    cPlayerSandbox box;
    Settle(box, layout);
    cRecordingPlayer& p = box.Heroine();
    g_Camera.m_ScrollMode = SCROLL_ROUTE;
    g_ScrollRoute.m_Angle = 16384;
    g_ScrollRoute.m_Speed = 0.5f;
    g_Camera.m_Y = p.m_Y + 41.0f;
    int frames = 0;
    while (p.m_Damage.empty() && frames < 200) {
        box.Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 140);
    EXPECT_EQ(p.m_Damage, Damage{1000});
    EXPECT_EQ(p.m_SqueezeFrames, 140);
}

TEST(PlayerBall, LandingAtSixBouncesFiveFourAndSettles) {
    cPlayerSandbox box;
    ASSERT_TRUE(box.Load(kFlat));
    cRecordingPlayer& p = box.Heroine();
    p.m_MagicKind[0] = MAGIC_BALL;
    p.m_Vy = 6.0f;
    p.Land();
    EXPECT_NEAR(p.m_Vy, -5.4f, 1e-5f);
    EXPECT_EQ(p.m_BallSquash, 0.5f);
    EXPECT_TRUE(p.m_OnGround);
    EXPECT_EQ(p.m_JumpFrames, 0);

    // Dropped from a height: each landing returns 0.9 of the speed until it is 1.5 or less.
    cPlayerSandbox drop;
    ASSERT_TRUE(drop.Load(kDrop));
    cPlayer& b = drop.Heroine();
    b.m_MagicKind[0] = MAGIC_BALL;
    std::vector<float> bounces;
    float before = 0.0f;
    for (int i = 0; i < 600; ++i) {
        before = b.m_Vy;
        drop.Frame();
        if (b.m_OnGround && b.m_Vy < 0.0f && before >= 0.0f) bounces.push_back(-b.m_Vy);
    }
    ASSERT_GE(bounces.size(), 3u);
    for (size_t i = 1; i < bounces.size(); ++i) EXPECT_LT(bounces[i], bounces[i - 1]);
    EXPECT_GT(bounces.back(), 0.9f * 1.5f - 1e-4f);
    EXPECT_EQ(b.m_Vy, 0.0f);
    EXPECT_FALSE(b.m_Airborne);
}

// The return flight: 20 px a frame toward a far safe point (14 when near), invincible, and the
// view nudged by 1 px a frame toward her on each axis (within 21 px of the middle line
// vertically, onto the middle column horizontally).
TEST(PlayerReturnFlight, FliesTowardTheSafePointAndNudgesTheView) {
    struct Case {
        float x, y;        // where she is, relative to the view's top-left
        float safeDx;      // the safe point's offset from her, along x
        float camDx, camDy;
        float speed;
    };
    const Case cases[] = {
        {600.0f, 400.0f, 1000.0f, -1.0f, 1.0f, 20.0f},  // left of the middle, below the line
        {700.0f, 330.0f, -300.0f, 1.0f, -1.0f, 14.0f},  // right of it, above
        {640.0f, 360.0f, 100.0f, 0.0f, 0.0f, 14.0f},    // on the middle: held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        cPlayerSandbox box;
        Settle(box, kFlat);
        cRecordingPlayer& p = box.Heroine();
        g_Camera.m_X = 100.0f;
        g_Camera.m_Y = 0.0f;
        p.m_X = p.m_PrevX = 100.0f + c.x;
        p.m_Y = p.m_PrevY = c.y;
        p.m_SafeX = p.m_X + c.safeDx;
        p.m_SafeY = p.m_Y;
        p.m_Returning = 1;
        p.m_OnGround = 0;
        p.Move();
        EXPECT_EQ(g_Camera.m_X, 100.0f + c.camDx);
        EXPECT_EQ(g_Camera.m_Y, c.camDy);
        EXPECT_EQ(p.m_InvincibleFrames, 29);  // 30, then the counters' step
        // The flight's speed, less half the friction the air takes off it.
        EXPECT_NEAR(std::fabs(p.m_X - p.m_PrevX), c.speed - 0.35f, 1e-3f);
        EXPECT_EQ(p.m_ReturnDistance, std::fabs(c.safeDx));
    }
}

// Into water: a run speed of 6.5 drops to the water's 5 at the next control; beyond 9 it stays.
TEST(PlayerWater, SpeedClampsToTheWaterTop) {
    const float cases[][2] = {{6.5f, 5.0f}, {9.5f, 9.5f}, {-7.0f, -5.0f}};
    for (const auto& c : cases) {
        cPlayerSandbox box;
        Settle(box, kFlat);
        cRecordingPlayer& p = box.Heroine();
        p.m_InWater = 1;
        p.m_Vx = c[0];
        p.Control();
        EXPECT_EQ(p.m_Vx, c[1]) << c[0];
        EXPECT_EQ(p.m_CurRunTop, 5.0f);
        EXPECT_EQ(p.m_JumpSpeed, 9.0f);
    }
}

// In ball form a held jump bounces her off again at every landing.
TEST(PlayerBall, HoldingJumpKeepsBouncing) {
    cPlayerSandbox box;
    Settle(box, kFlat);
    cRecordingPlayer& p = box.Heroine();
    p.m_MagicKind[0] = MAGIC_BALL;
    int takeOffs = 0;
    for (int i = 0; i < 300; ++i) {
        const bool wasUp = p.m_Vy < -11.0f;
        box.Frame({BTN_JUMP});
        if (p.m_Vy < -11.0f && !wasUp) ++takeOffs;
        EXPECT_EQ(p.m_AnimState, POSE_BALL);
    }
    EXPECT_GE(takeOffs, 3);
}

}  // namespace player_move_test
