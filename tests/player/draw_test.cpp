// Her poses and drawing, read back from the draw queue of the headless kit.
#include "HeroKit.h"
#include "core/FrameLoop.h"
#include "player/PlayerPoses.h"

namespace {

using herokit::HeroTest;

// Returns her one sprite request from the last draw. The count check fails the test on zero or
// several requests, and an empty result yields a default request instead of indexing past the end.
// Tests that expect extra SPR_PLAYER draws, such as the speed-up copies or the clear star, read
// Requests directly.
stDrawRequest Sprite() {
    const auto found = HeroTest::Requests(SPR_PLAYER);
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? stDrawRequest{} : found[0];
}

// The counter defaults to 0, so the next draw starts the pose from its first ticks. Tests pass a
// counter to land just before an end or an effect tick.
void SetPose(int code, int counter = 0) {
    g_Player.m_AnimState = code;
    g_Player.m_AnimCounter = counter;
}

// Every pose, its first cells and how it ends, as the sheet and timing rules give them.
TEST(PlayerPoseTable, RowsReadBack) {
    // Only the first segment's size, cell count and ticks per cell are listed. endTick is the
    // pose's last tick: the stand has 6 cells x 8 ticks = 48 ticks, so it is 47. target is where
    // the end leads: a counter for the looping clear poses (104 back to 162), or a pose code for
    // the slide attack (36 to 18) and the shrink (107 to 80).
    struct Row {
        int code, w, h, frames, ticks, end, endTick, target;
    };
    const Row expected[] = {
        {0, 40, 80, 6, 8, POSE_END_LOOP, 47, 0},      {2, 40, 80, 6, 8, POSE_END_LOOP, 47, 0},
        {4, 80, 80, 6, 8, POSE_END_LOOP, 47, 0},      {6, 80, 80, 2, 6, POSE_END_LOOP, 11, 0},
        {8, 80, 80, 2, 6, POSE_END_LOOP, 11, 0},      {10, 40, 80, 4, 4, POSE_END_HOLD, 15, 0},
        {12, 40, 80, 3, 4, POSE_END_REQUEST, 11, 0},  {14, 80, 80, 2, 6, POSE_END_LOOP, 11, 0},
        {16, 80, 80, 1, 1, POSE_END_NONE, 0, 0},      {18, 80, 80, 4, 8, POSE_END_LOOP, 31, 0},
        {22, 80, 80, 6, 8, POSE_END_HOLD, 47, 0},     {26, 40, 75, 2, 8, POSE_END_LOOP, 15, 0},
        {28, 80, 80, 6, 8, POSE_END_REQUEST_UNLOCKED, 95, 0},
        {30, 80, 80, 6, 8, POSE_END_REQUEST_UNLOCKED, 47, 0},
        {32, 80, 80, 6, 8, POSE_END_REQUEST_UNLOCKED, 47, 0},
        {34, 80, 80, 1, 1, POSE_END_REQUEST, 19, 0},  {36, 80, 80, 4, 8, POSE_END_REQUEST, 30, 18},
        {38, 80, 80, 2, 6, POSE_END_REQUEST_UNLOCKED, 11, 0},
        {40, 80, 80, 2, 6, POSE_END_REQUEST_UNLOCKED, 11, 0},
        {42, 80, 80, 2, 10, POSE_END_REQUEST_UNLOCKED, 14, 0},
        {44, 80, 80, 2, 10, POSE_END_REQUEST, 10, 0}, {46, 80, 80, 3, 6, POSE_END_LOOP, 17, 0},
        {48, 80, 80, 2, 6, POSE_END_REQUEST, 10, 0},  {50, 120, 121, 8, 2, POSE_END_HOLD, 27, 0},
        {52, 80, 80, 6, 8, POSE_END_LOOP, 47, 0},     {54, 80, 80, 1, 1, POSE_END_NONE, 0, 0},
        {56, 80, 80, 2, 6, POSE_END_LOOP, 11, 0},     {58, 80, 80, 4, 10, POSE_END_HOLD, 289, 0},
        {60, 80, 80, 6, 6, POSE_END_HOLD, 35, 0},     {62, 80, 80, 5, 4, POSE_END_HOLD, 19, 0},
        {64, 80, 80, 1, 1, POSE_END_REQUEST_UNLOCKED, 10, 0},
        {66, 40, 80, 1, 6, POSE_END_HOLD, 23, 0},     {68, 40, 80, 1, 9, POSE_END_HOLD, 24, 0},
        {70, 120, 80, 2, 13, POSE_END_HOLD, 24, 0},   {72, 160, 120, 4, 6, POSE_END_HOLD, 23, 0},
        {74, 160, 120, 2, 8, POSE_END_LOOP, 31, 0},   {76, 160, 120, 4, 8, POSE_END_LOOP, 31, 0},
        {78, 160, 120, 6, 4, POSE_END_HOLD, 35, 0},   {80, 40, 40, 4, 8, POSE_END_LOOP, 31, 0},
        {82, 40, 40, 4, 8, POSE_END_LOOP, 31, 0},     {86, 40, 40, 4, 8, POSE_END_LOOP, 31, 0},
        {88, 40, 40, 2, 4, POSE_END_LOOP, 7, 0},      {90, 40, 40, 2, 4, POSE_END_LOOP, 7, 0},
        {92, 40, 40, 4, 6, POSE_END_HOLD, 23, 0},     {94, 40, 40, 4, 6, POSE_END_HOLD, 23, 0},
        {96, 40, 40, 2, 6, POSE_END_LOOP, 11, 0},     {98, 40, 40, 4, 6, POSE_END_HOLD, 23, 0},
        {100, 40, 40, 6, 6, POSE_END_HOLD, 35, 0},    {102, 40, 40, 2, 8, POSE_END_LOOP, 15, 0},
        {104, 120, 120, 4, 6, POSE_END_LOOP, 172, 162},
        {105, 80, 120, 9, 6, POSE_END_LOOP, 52, 42},
        {106, 80, 80, 5, 10, POSE_END_SAVED_FACING, 49, 0},
        {107, 40, 80, 3, 7, POSE_END_SAVED_FACING, 34, 80},
        {108, 80, 120, 4, 7, POSE_END_LOOP, 27, 0},   {109, 120, 120, 4, 7, POSE_END_LOOP, 27, 0},
        {110, 120, 120, 4, 7, POSE_END_LOOP, 27, 0},  {111, 80, 80, 2, 12, POSE_END_LOOP, 23, 0},
        {112, 80, 80, 2, 12, POSE_END_LOOP, 23, 0},   {113, 80, 80, 1, 1, POSE_END_NONE, 0, 0},
    };
    // Ties the table's size to this list, so a pose added or dropped fails here instead of going
    // unchecked.
    ASSERT_EQ(PLAYER_POSE_COUNT, static_cast<int>(std::size(expected)));
    for (const Row& e : expected) {
        SCOPED_TRACE(e.code);
        // Looked up by code; the ASSERT stops this row at a missing pose rather than dereferencing
        // null.
        const stPoseRow* row = FindPoseRow(e.code);
        ASSERT_NE(row, nullptr);
        // Later segments of multi-row poses are checked in TellingRowsAndTwoRowAnimations.
        const stPoseSegment& s = row->m_Segments[0];
        EXPECT_EQ(s.m_W, e.w);
        EXPECT_EQ(s.m_H, e.h);
        EXPECT_EQ(s.m_Frames, e.frames);
        EXPECT_EQ(s.m_Ticks, e.ticks);
        EXPECT_EQ(row->m_End, e.end);
        EXPECT_EQ(row->m_EndTick, e.endTick);
        EXPECT_EQ(row->m_Target, e.target);
        // A left-facing code shares the row, from the clear poses on each code has its own.
        if (e.code < POSE_STAGE_CLEAR) {
            // Below the clear poses, an even code and the odd code after it are the right and left
            // of one pose, so code + 1 must return the very same row pointer.
            EXPECT_EQ(FindPoseRow(e.code + 1), row);
        }
    }
    // Unused codes inside the range (20, 21, 24, 84), one past the last (114) and a negative code
    // all have no row.
    for (int code : {20, 21, 24, 84, 114, -1}) EXPECT_EQ(FindPoseRow(code), nullptr) << code;
}

TEST(PlayerPoseTable, TellingRowsAndTwoRowAnimations) {
    // Pose code and tick, then the source rectangle expected for that tick.
    struct Cell {
        int code, tick, x, y, w, h;
    };
    const Cell cells[] = {
        {0, 0, 0, 0, 40, 80},       {0, 40, 200, 0, 40, 80},      {2, 8, 40, 80, 40, 80},
        {4, 47, 400, 160, 80, 80},  {16, 0, 480, 240, 80, 80},    {80, 24, 120, 2160, 40, 40},
        {26, 8, 40, 2240, 40, 75},
        // The shot: eight 2-tick cells, then six on the next row.
        {50, 15, 840, 800, 120, 121}, {50, 16, 0, 921, 120, 121}, {50, 27, 600, 921, 120, 121},
        // Tea time: 0-39 cells 0-3, then loops of 4 over 40-119 and 120-199, the next row's loop, then 5 x 10.
        {58, 39, 240, 640, 80, 80}, {58, 40, 320, 640, 80, 80}, {58, 119, 560, 640, 80, 80},
        {58, 120, 640, 640, 80, 80}, {58, 200, 0, 720, 80, 80},  {58, 239, 240, 720, 80, 80},
        {58, 240, 320, 720, 80, 80}, {58, 289, 640, 720, 80, 80},
        // The sword's cell widens and narrows with the swing.
        {66, 5, 0, 1042, 40, 80},    {66, 6, 40, 1042, 120, 80},  {66, 17, 160, 1042, 120, 80},
        {66, 18, 280, 1042, 40, 80}, {68, 0, 320, 1042, 40, 80},  {68, 9, 360, 1042, 80, 80},
        {68, 12, 440, 1042, 120, 80}, {68, 18, 560, 1042, 80, 80}, {68, 21, 640, 1042, 40, 80},
        {70, 24, 800, 1042, 120, 80},
        // The axe's release: six cells, then three on the next row.
        {78, 23, 800, 1722, 160, 120}, {78, 24, 0, 1842, 160, 120}, {78, 35, 320, 1842, 160, 120},
        // The shrink: 40 x 80 to tick 20, then 40 x 40.
        {107, 20, 560, 1842, 40, 80}, {107, 21, 600, 1842, 40, 40},
        // Climbing up runs its cells backwards.
        {112, 0, 1200, 640, 80, 80}, {112, 12, 1120, 640, 80, 80}, {111, 0, 960, 640, 80, 80},
    };
    // A cell's x is its segment's x plus the cell index times the width. Pose 0 at tick 40 is cell
    // 40 / 8 = 5, at 5 x 40 = 200. The shot at tick 16 has used its eight 2-tick cells, so it
    // starts the second segment at x 0, y 800 + 121.
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << c.code << " at " << c.tick);
        // Every code listed here is a row in RowsReadBack, so the lookup is taken as found.
        const stPoseRow& row = *FindPoseRow(c.code);
        const stPoseSegment& s = PoseSegmentAt(row, c.tick);
        // Tea time at tick 119 is 79 ticks into its 40-119 loop: 79 / 10 = 7, and 7 mod 4 is the
        // loop's last cell, drawn at x 560.
        EXPECT_EQ(s.m_X + PoseCellAt(row, c.tick) * s.m_W, c.x);
        EXPECT_EQ(s.m_Y, c.y);
        EXPECT_EQ(s.m_W, c.w);
        EXPECT_EQ(s.m_H, c.h);
    }
}

// The placeholder sheet is painted from the table: every cell on the sheet, none on another.
TEST(PlayerPoseTable, CellsFitTheSheetWithoutOverlap) {
    // Each rectangle carries its pose code, so a pose reusing one of its own cells can be told
    // apart from a clash.
    struct Rect {
        int x, y, w, h, code;
    };
    std::vector<Rect> rects;
    for (int i = 0; i < PLAYER_POSE_COUNT; ++i) {
        const stPoseRow& row = PLAYER_POSES[i];
        for (const stPoseSegment& s : row.m_Segments) {
            // A segment with zero frames ends the row's list of segments.
            if (s.m_Frames == 0) break;
            for (int k = 0; k < s.m_Frames; ++k) rects.push_back({s.m_X + k * s.m_W, s.m_Y, s.m_W, s.m_H, row.m_Code});
        }
    }
    // The clear pose's star shares the sheet.
    const stPoseSegment& star = PLAYER_CLEAR_STAR;
    // The star's 24 cells are tagged -1, a code no pose has, so none of them can be excused as a
    // repeated pose cell.
    ASSERT_EQ(star.m_Frames, 24);
    for (int k = 0; k < star.m_Frames; ++k) rects.push_back({star.m_X + k * star.m_W, star.m_Y, star.m_W, star.m_H, -1});
    // Every pair is compared once (j starts at i + 1), and each cell must lie within
    // PLAYER_SHEET_W x PLAYER_SHEET_H.
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& a = rects[i];
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= PLAYER_SHEET_W && a.y + a.h <= PLAYER_SHEET_H) << a.code;
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const Rect& b = rects[j];
            // A pose may show one of its cells again (the clear pose holds its fourth).
            const bool same = a.code == b.code && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
            // The comparisons are strict, so cells that only touch along an edge, like neighbours
            // in a row, do not count as overlapping.
            const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
            if (same) continue;
            EXPECT_FALSE(overlap) << a.code << " and " << b.code << " at " << a.x << "," << a.y;
        }
    }
}

TEST_F(HeroTest, SpriteRectangleFlipAndOffsets) {
    // Pose code, gravity sign and first magic kind in; the expected source rectangle, destination
    // corner and flip out. The destination size always equals the source size.
    struct Case {
        const char* name;
        int pose, gravity, magic;
        float srcX, srcY, w, h;
        float x, y;
        int flip;
    };
    // Her previous position (400, 300), the camera at (100, 50).
    const Case cases[] = {
        {"stand right", 0, 1, MAGIC_NONE, 0, 0, 40, 80, 280, 200, 0},
        {"stand left", 1, 1, MAGIC_NONE, 0, 0, 40, 80, 280, 200, 1},
        {"reversed gravity: vertical flip, offset added", 0, -1, MAGIC_NONE, 0, 0, 40, 80, 280, 220, 2},
        {"reversed gravity facing left", 1, -1, MAGIC_NONE, 0, 0, 40, 80, 280, 220, 3},
        {"attacking: 20 toward the facing side", 28, 1, MAGIC_NONE, 0, 320, 80, 80, 280, 200, 0},
        {"attacking facing left", 29, 1, MAGIC_NONE, 0, 320, 80, 80, 240, 200, 1},
        {"small form", 80, 1, MAGIC_MINIMUM, 0, 2160, 40, 40, 280, 225, 0},
        {"axe", 72, 1, MAGIC_NONE, 0, 1482, 160, 120, 240, 160, 0},
        {"chant: no vertical offset", 109, 1, MAGIC_NONE, 0, 1362, 120, 120, 240, 190, 1},
    };
    // The camera is set once for all cases; pose, gravity and magic are set again in each case.
    g_Camera.m_X = 100.0f;
    g_Camera.m_Y = 50.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_GravitySign = c.gravity;
        g_Player.m_MagicKind[0] = c.magic;
        // SetPose zeroes the counter, so each case draws its pose's first cell.
        SetPose(c.pose);
        DrawOnce();
        const stDrawRequest r = Sprite();
        EXPECT_EQ(r.m_Kind, DRAW_IMAGE_RECT);
        EXPECT_EQ(r.m_Source.x, c.srcX);
        EXPECT_EQ(r.m_Source.y, c.srcY);
        EXPECT_EQ(r.m_Source.w, c.w);
        EXPECT_EQ(r.m_Source.h, c.h);
        EXPECT_EQ(r.m_Destination.x, c.x);
        EXPECT_EQ(r.m_Destination.y, c.y);
        EXPECT_EQ(r.m_Destination.w, c.w);
        EXPECT_EQ(r.m_Destination.h, c.h);
        EXPECT_EQ(r.m_Flip, c.flip);
        // Every case expects the same priority and colour. Lower values sit in front: the clear
        // star at 39766 is in front of her, and the speed-up copies at 39777 are behind.
        EXPECT_EQ(r.m_Priority, 39767);
        EXPECT_EQ(r.m_Color, stColor(255, 64, 64, 64).m_Argb);
    }
}

// With the fixture's camera at 0, x is 400.75 - 20 = 380.75 and y is 300.5 - 50 = 250.5. Both drop
// their fractions to 380 and 250; rounding would give 381 for x.
TEST_F(HeroTest, APositionBetweenPixelsIsTruncated) {
    g_Player.m_PrevX = 400.75f;
    g_Player.m_PrevY = 300.5f;
    DrawOnce();
    EXPECT_EQ(Sprite().m_Destination.x, 380.0f);
    EXPECT_EQ(Sprite().m_Destination.y, 250.0f);
}

// Each draw advances the counter before the cell is picked, so draw 1 shows tick 1. seen[0] is
// cell 0 at 240, seen[3] is tick 4 (cell 1, 280), and seen[11] is tick 12, the last cell at 360,
// which then holds.
TEST_F(HeroTest, CrouchHoldsItsLastCellThenStandUpTakesTwelveTicks) {
    SetPose(POSE_CROUCH);
    std::vector<float> seen;
    for (int draw = 1; draw <= 100; ++draw) {
        DrawOnce();
        seen.push_back(Sprite().m_Source.x);
    }
    EXPECT_EQ(seen[0], 240.0f);
    EXPECT_EQ(seen[3], 280.0f);
    EXPECT_EQ(seen[11], 360.0f);
    EXPECT_EQ(seen[15], 360.0f);
    EXPECT_EQ(seen[99], 360.0f);
    // The counter stops at the hold tick 15 instead of running on through the 100 draws.
    EXPECT_EQ(g_Player.m_AnimCounter, 15);

    // Down released: the stand-up runs its ticks 0-11 (the first shown at 1), then she stands.
    SetPose(POSE_STAND_UP);
    // Ticks 1-3 show cell 0, 4-7 cell 1 and 8-11 cell 2, with 4 ticks per cell and 40 px per cell
    // from x 400. The draw after tick 11 ends the pose.
    const float standUp[] = {400, 400, 400, 440, 440, 440, 440, 480, 480, 480, 480};
    for (float x : standUp) {
        DrawOnce();
        EXPECT_EQ(Sprite().m_Source.x, x);
        EXPECT_EQ(g_Player.m_AnimState, POSE_STAND_UP);
    }
    DrawOnce();
    // The end requests the stand, which restarts at counter 0 with its first cell at the sheet's
    // origin.
    EXPECT_EQ(g_Player.m_AnimState, POSE_STAND);
    EXPECT_EQ(Sprite().m_Source.x, 0.0f);
    EXPECT_EQ(Sprite().m_Source.y, 0.0f);
}

TEST_F(HeroTest, InvincibilityBlinksEveryFrameAndFreezesInThePause) {
    g_Player.m_InvincibleFrames = 50;
    std::vector<int> alphas;
    // While invincible frames remain, the alpha alternates between 255 and 50 on every draw.
    for (int draw = 0; draw < 6; ++draw) {
        DrawOnce();
        alphas.push_back(stColor(Sprite().m_Color).Alpha());
    }
    EXPECT_EQ(alphas, (std::vector<int>{255, 50, 255, 50, 255, 50}));

    // Paused: the counter stands, so the alpha keeps the frame's parity.
    g_StageScene.m_State = STAGE_PAUSE;
    // Kept so the pause can be shown to leave the counter untouched.
    const int counter = g_Player.m_AnimCounter;
    for (int draw = 0; draw < 4; ++draw) {
        DrawOnce();
        // The last unpaused draw showed 50, and with the counter frozen each paused draw repeats
        // that parity.
        EXPECT_EQ(stColor(Sprite().m_Color).Alpha(), 50);
    }
    EXPECT_EQ(g_Player.m_AnimCounter, counter);

    g_StageScene.m_State = STAGE_PLAY;
    // With invincibility over, the alpha is 255 on either parity.
    g_Player.m_InvincibleFrames = 0;
    for (int draw = 0; draw < 2; ++draw) {
        DrawOnce();
        EXPECT_EQ(stColor(Sprite().m_Color).Alpha(), 255);
    }
}

TEST_F(HeroTest, PosesThatEndThemselves) {
    struct Case {
        const char* name;
        // Pose, counter, saved pose, action lock and draw count in, with her x speed; the pose and
        // counter expected after the draws.
        int pose, counter, saved, actionLock, draws;
        float vx;
        int poseAfter, counterAfter;
    };
    // The stand at tick 47 loops to 0. The stand attack ends at 95 only when the action lock is 0,
    // going to the stand on its side (29 to 1); with a lock of 3 it counts on to 96. The slide
    // attack ends at 30 in its target 18 on the left side, 19. The medal and the shrink take their
    // facing from the saved pose: 5 gives 1 and 3 gives 81. The skid's end kind never stops it, so
    // 500 runs to 501.
    const Case cases[] = {
        {"stand loops", 0, 47, 0, 0, 1, 0, 0, 0},
        {"stand-up left ends standing left", 13, 11, 0, 0, 1, 0, 1, 0},
        {"down holds at 47", 22, 40, 0, 0, 30, 0, 22, 47},
        {"shot holds at 27", 51, 20, 0, 0, 30, 0, 51, 27},
        {"tea time holds at 289", 58, 280, 0, 0, 30, 0, 58, 289},
        {"stand attacking waits for the action lock", 28, 95, 0, 3, 1, 0, 28, 96},
        {"stand attacking ends without it", 29, 95, 0, 0, 1, 0, 1, 0},
        {"skid attacking ends even with it", 34, 19, 0, 3, 1, 0, 0, 0},
        {"slide attacking becomes the slide", 37, 30, 0, 0, 1, 0, 19, 0},
        {"medal: stand with the saved pose's facing", 106, 49, 5, 0, 1, 0, 1, 0},
        {"shrink: small stand with the saved facing", 107, 34, 3, 0, 1, 0, 81, 0},
        {"stage clear loops 162-172", 104, 172, 0, 0, 1, 0, 104, 162},
        {"boss clear loops 42-52", 105, 52, 0, 0, 1, 0, 105, 42},
        {"climbing stands while she does not move", 112, 5, 0, 0, 10, 0, 112, 5},
        {"climbing runs while she moves", 112, 5, 0, 0, 10, 3, 112, 15},
        {"climbing loops 24 ticks", 111, 23, 0, 0, 1, 3, 111, 0},
        {"skid runs on", 16, 500, 0, 0, 1, 0, 16, 501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cPlayer& p = g_Player;
        // Each case sets every field the ends read, since the fixture's player carries over from
        // the case before.
        SetPose(c.pose, c.counter);
        p.m_SavedAnimState = c.saved;
        p.m_ActionLock = c.actionLock;
        p.m_Vx = c.vx;
        p.m_Vy = 0.0f;
        // Climbing counts only while she moves: with vx 0, ten draws leave the counter at 5; with
        // vx 3 they reach 15. Pose 111 at tick 23 wraps to 0.
        for (int k = 0; k < c.draws; ++k) DrawOnce();
        EXPECT_EQ(p.m_AnimState, c.poseAfter);
        EXPECT_EQ(p.m_AnimCounter, c.counterAfter);
    }
}

TEST_F(HeroTest, TheCounterStandsInThePause) {
    g_StageScene.m_State = STAGE_PAUSE;
    SetPose(POSE_RUN, 10);
    for (int k = 0; k < 5; ++k) DrawOnce();
    // Five paused draws leave the counter at 10. One draw in each of the five other sub-states
    // then brings it to 15.
    EXPECT_EQ(g_Player.m_AnimCounter, 10);
    // Every other sub-state counts: the draw pass ends poses also outside play.
    for (int state : {STAGE_PLAY, STAGE_CLEAR, STAGE_TALK, STAGE_GAME_OVER, STAGE_SHOP}) {
        g_StageScene.m_State = state;
        DrawOnce();
    }
    EXPECT_EQ(g_Player.m_AnimCounter, 15);
}

TEST_F(HeroTest, ExperiencePopupsRiseAndGoAfterNinetyFrames) {
    cPlayer& p = g_Player;
    // Set far above the 130 gained here.
    p.m_NextExp = 100000;
    g_Camera.m_X = 100.0f;
    g_Camera.m_Y = 50.0f;
    // One popup per AddExp call, drawn in call order: 7's digit and label, then 123's three digits
    // and label, six requests a frame.
    p.AddExp(7);
    p.AddExp(123);
    struct Cut {
        float srcX, srcY, x;
        uint16_t priority;
    };
    // Her previous x 400 - 20 - camera 100: the first place at 280, 13 px per digit, the label 14 px on.
    const std::vector<Cut> seven = {{1756, 43, 280, 33265}, {1628, 61, 294, 33267}};
    const std::vector<Cut> hundredTwentyThree = {
        {1672, 43, 280, 33265}, {1686, 43, 293, 33265}, {1700, 43, 306, 33265}, {1628, 61, 320, 33267}};
    // Frames 1-90 show both popups. On the 91st draw they are gone and the loop stops.
    for (int frame = 1; frame <= 91; ++frame) {
        DrawOnce();
        const auto r = Requests(SPR_MAIN_SET);
        if (frame == 91) {
            EXPECT_TRUE(r.empty());
            break;
        }
        ASSERT_EQ(r.size(), 6u) << frame;
        std::vector<Cut> expected = seven;
        expected.insert(expected.end(), hundredTwentyThree.begin(), hundredTwentyThree.end());
        for (size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].m_Source.x, expected[i].srcX);
            EXPECT_EQ(r[i].m_Source.y, expected[i].srcY);
            EXPECT_EQ(r[i].m_Destination.x, expected[i].x);
            // Previous y 300 - 15, one px higher every frame, minus the camera.
            EXPECT_EQ(r[i].m_Destination.y, 300.0f - 15.0f - frame - 50.0f);
            EXPECT_EQ(r[i].m_Priority, expected[i].priority);
            EXPECT_EQ(r[i].m_Color, 0xFFFFFFFFu);
        }
    }
    // On expiry every slot's value, age and height returns to zero.
    for (int i = 0; i < EXP_POPUPS; ++i) {
        EXPECT_EQ(p.m_ExpPopups.m_Value[i], 0);
        EXPECT_EQ(p.m_ExpPopups.m_Age[i], 0);
        EXPECT_EQ(p.m_ExpPopups.m_Height[i], 0.0f);
    }
}

TEST_F(HeroTest, OverlaysOfPosesAndStates) {
    cPlayer& p = g_Player;
    // The ball, 10 px up, squashed and recovering by 0.05 a frame.
    SetPose(POSE_BALL);
    p.m_BallAngle = 1000;
    p.m_BallSquash = 0.5f;
    // The ball is drawn at (400, 290) with the fixture's camera at 0. The squash is drawn at 0.5
    // before it is raised to 0.55.
    DrawOnce();
    auto ball = Requests(SPR_DOT_75_B7);
    ASSERT_EQ(ball.size(), 1u);
    EXPECT_EQ(ball[0].m_Frame, 3);
    EXPECT_EQ(ball[0].m_X, 400.0f);
    EXPECT_EQ(ball[0].m_Y, 290.0f);
    EXPECT_EQ(ball[0].m_Angle, 1000);
    EXPECT_EQ(ball[0].m_ScaleY, 0.5f);
    // 1000 below her sprite's 39767, so the ball is drawn in front of her.
    EXPECT_EQ(ball[0].m_Priority, 38767);
    EXPECT_EQ(stColor(ball[0].m_Color).Alpha(), 120);
    EXPECT_FLOAT_EQ(p.m_BallSquash, 0.55f);

    // The aura of the charge turns 1200 a frame and stays a 16-bit angle.
    SetPose(POSE_CHARGE_WATER + 1);
    // 65000 + 1200 = 66200, minus 65536 = 664. Both the drawn angle and the stored angle are the
    // wrapped value.
    p.m_BallAngle = 65000;
    DrawOnce();
    auto aura = Requests(SPR_DOT_75_B7);
    ASSERT_EQ(aura.size(), 1u);
    EXPECT_EQ(aura[0].m_Angle, 664);
    EXPECT_EQ(p.m_BallAngle, 664);
    // 100000 draws add 120 million, far beyond 16 bits, yet the stored angle stays within 0-65535.
    for (int k = 0; k < 100000; ++k) DrawOnce();
    EXPECT_GE(p.m_BallAngle, 0);
    EXPECT_LT(p.m_BallAngle, 65536);

    // Speed-up: the frame twice more, behind, in its own colour.
    SetPose(POSE_STAND);
    p.m_SpeedUpFrames = 10;
    DrawOnce();
    auto frames = Requests(SPR_PLAYER);
    // Her sprite comes first, then two copies at 39777, behind it, with the same destination x.
    ASSERT_EQ(frames.size(), 3u);
    for (int k = 1; k < 3; ++k) {
        EXPECT_EQ(frames[k].m_Priority, 39777);
        EXPECT_EQ(frames[k].m_Color, stColor(150, 32, 32, 64).m_Argb);
        EXPECT_EQ(frames[k].m_Destination.x, frames[0].m_Destination.x);
    }
    p.m_SpeedUpFrames = 0;

    // Short of breath: the screen darkens.
    p.m_Breath = -40.0f;
    // Breath at -40 adds a darkening draw with alpha 100; at -1 nothing is drawn.
    DrawOnce();
    auto dark = Requests(SPR_DOT_84);
    ASSERT_EQ(dark.size(), 1u);
    EXPECT_EQ(stColor(dark[0].m_Color).Alpha(), 100);
    p.m_Breath = -1.0f;
    DrawOnce();
    EXPECT_TRUE(Requests(SPR_DOT_84).empty());

    // The return flight's bubble.
    p.m_Returning = 1;
    p.m_FlightAngle = 4096;
    // The bubble takes its angle from the flight angle and is drawn with alpha 160.
    DrawOnce();
    auto bubble = Requests(SPR_BUBBLE);
    ASSERT_EQ(bubble.size(), 1u);
    EXPECT_EQ(bubble[0].m_Angle, 4096);
    EXPECT_EQ(stColor(bubble[0].m_Color).Alpha(), 160);
}

TEST_F(HeroTest, ParasolWaterHoverAndTheClearShow) {
    cPlayer& p = g_Player;
    // The parasol turns a frame on every tenth attack frame above 2, wrapping after 3.
    p.m_MagicKind[0] = MAGIC_AQUA_PARASOL;
    const struct {
        int attackFrame, parasolFrame;
    } steps[] = {{0, 0}, {10, 1}, {10, 2}, {11, 2}, {20, 3}, {30, 0}, {2, 0}};
    for (const auto& step : steps) {
        p.m_AttackFrame = step.attackFrame;
        DrawOnce();
        EXPECT_EQ(p.m_ParasolFrame, step.parasolFrame) << step.attackFrame;
    }
    auto parasol = Requests(SPR_DOT_66);
    ASSERT_EQ(parasol.size(), 1u);
    // The parasol sits 70 above her previous y of 300 and is 1.5 wide. Under reversed gravity it
    // sits 70 below (370), flipped vertically.
    EXPECT_EQ(parasol[0].m_Y, 230.0f);
    EXPECT_EQ(parasol[0].m_ScaleX, 1.5f);
    EXPECT_EQ(parasol[0].m_Flip, 0);
    g_GravitySign = -1;
    DrawOnce();
    parasol = Requests(SPR_DOT_66);
    ASSERT_EQ(parasol.size(), 1u);
    EXPECT_EQ(parasol[0].m_Y, 370.0f);
    EXPECT_EQ(parasol[0].m_Flip, 2);
    g_GravitySign = 1;
    p.m_MagicKind[0] = MAGIC_NONE;

    // Standing on water: the flat shadow 30 px below and the splash.
    p.m_OnWaterSurface = 1;
    p.m_OnGround = 1;
    // The shadow goes 30 below her previous y of 300. The splash effect appears only while
    // m_OnGround is set.
    DrawOnce();
    const auto shadow = Requests(SPR_DOT_75_B7);
    ASSERT_EQ(shadow.size(), 1u);
    EXPECT_EQ(shadow[0].m_Y, 330.0f);
    EXPECT_EQ(shadow[0].m_ScaleX, 0.6f);
    EXPECT_EQ(shadow[0].m_ScaleY, 0.2f);
    EXPECT_EQ(Requests(SPR_ADD_EFFECT).size(), 1u);
    p.m_OnGround = 0;
    DrawOnce();
    EXPECT_TRUE(Requests(SPR_ADD_EFFECT).empty());
    p.m_OnWaterSurface = 0;

    // The clear pose: a puff ring at tick 84, bursts and twenty sparks at 132.
    SetPose(POSE_STAGE_CLEAR, 83);
    // The counter goes from 83 to 84, and the puff appears at (490, 220), 90 right of and 80 above
    // (400, 300).
    DrawOnce();
    ASSERT_EQ(Effects(45).size(), 1u);
    EXPECT_EQ(Effects(45)[0]->m_X, 490.0f);
    EXPECT_EQ(Effects(45)[0]->m_Y, 220.0f);
    SetPose(POSE_STAGE_CLEAR, 131);
    // The counter goes from 131 to 132: one effect each of kinds 48 and 65, plus twenty sparks
    // within 10 px of (430, 300), with values 2-6 and an alpha step of -1.
    DrawOnce();
    EXPECT_EQ(Effects(48).size(), 1u);
    EXPECT_EQ(Effects(65).size(), 1u);
    const auto sparks = Effects(40);
    ASSERT_EQ(sparks.size(), 20u);
    for (const cEffectObject* e : sparks) {
        EXPECT_GE(e->m_X, 420.0f);
        EXPECT_LE(e->m_X, 440.0f);
        EXPECT_GE(e->m_Y, 290.0f);
        EXPECT_LE(e->m_Y, 310.0f);
        EXPECT_GE(e->m_Value, 2.0f);
        EXPECT_LE(e->m_Value, 6.0f);
        EXPECT_EQ(e->m_AlphaStep, -1);
    }
    // Tick 133 adds no further sparks, so there are still twenty.
    DrawOnce();
    EXPECT_EQ(Effects(40).size(), 20u);
}

// The star's draw among hers: the one request just in front of her sprite.
std::vector<stDrawRequest> StarDraws() {
    // Her own sprite is at 39767, so priority 39766 picks out the star alone.
    std::vector<stDrawRequest> found;
    for (const stDrawRequest& r : HeroTest::Requests(SPR_PLAYER))
        if (r.m_Priority == 39766) found.push_back(r);
    return found;
}

void StartClearPose(int counter) {
    cStageScene& s = g_StageScene;
    // The star's fields live on the scene and persist across draws, so they are zeroed before each
    // start.
    s.m_ClearStarSize = s.m_ClearStarFrame = 0;
    s.m_ClearStarHeight = s.m_ClearStarSpeed = 0.0f;
    SetPose(POSE_STAGE_CLEAR, counter);
}

TEST_F(HeroTest, ClearStarGrowsRisesThenTurnsItsFrames) {
    const cStageScene& s = g_StageScene;
    g_Camera.m_X = 100.0f;
    g_Camera.m_Y = 50.0f;
    // 82 plus one draw is tick 83, where the star has not begun.
    StartClearPose(82);
    DrawOnce();  // tick 83
    EXPECT_TRUE(StarDraws().empty());
    EXPECT_EQ(s.m_ClearStarSize, 0);

    struct Step {
        int tick, size;
        float speed, height;
        int frame;
    };
    // The speed reaches 6 at tick 98 (48 px up); the rise stops after tick 108 at 108 px.
    const Step steps[] = {
        {84, 9, 0.4f, 0.4f, 0},    {85, 18, 0.8f, 1.2f, 0},   {90, 63, 2.8f, 11.2f, 0},
        {91, 72, 3.2f, 14.4f, 0},  {92, 72, 3.6f, 18.0f, 0},  {98, 72, 6.0f, 48.0f, 0},
        {99, 72, 6.0f, 54.0f, 0},  {108, 72, 6.0f, 108.0f, 0}, {109, 72, 6.0f, 108.0f, 0},
        {137, 72, 6.0f, 108.0f, 0}, {138, 72, 6.0f, 108.0f, 1}, {139, 72, 6.0f, 108.0f, 2},
        {160, 72, 6.0f, 108.0f, 23}, {161, 72, 6.0f, 108.0f, 23}, {172, 72, 6.0f, 108.0f, 23},
    };
    // Tracks the counter. Each step draws until the counter reaches the step's tick, and the
    // ASSERT confirms it did.
    int tick = 83;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tick);
        while (tick < step.tick) {
            DrawOnce();
            ++tick;
        }
        ASSERT_EQ(g_Player.m_AnimCounter, step.tick);
        EXPECT_EQ(s.m_ClearStarSize, step.size);
        EXPECT_NEAR(s.m_ClearStarSpeed, step.speed, 1e-4f);
        EXPECT_NEAR(s.m_ClearStarHeight, step.height, 1e-3f);
        EXPECT_EQ(s.m_ClearStarFrame, step.frame);

        const auto star = StarDraws();
        ASSERT_EQ(star.size(), 1u);
        EXPECT_EQ(star[0].m_Kind, DRAW_IMAGE_RECT);
        // Star cells are 48 wide, laid in a row from x 80 at y 2240, one per frame.
        EXPECT_EQ(star[0].m_Source.x, 80.0f + 48.0f * step.frame);
        EXPECT_EQ(star[0].m_Source.y, 2240.0f);
        EXPECT_EQ(star[0].m_Source.w, 48.0f);
        EXPECT_EQ(star[0].m_Source.h, 48.0f);
        // Square and centred on her previous x (400 - camera 100), raised by the height over y.
        const float size = static_cast<float>(step.size);
        EXPECT_EQ(star[0].m_Destination.w, size);
        EXPECT_EQ(star[0].m_Destination.h, size);
        // At tick 84, size 9: x = int(300 - 4.5) = 295 and y = int(250 - 0.4 - 4.5) = 245.
        EXPECT_EQ(star[0].m_Destination.x, static_cast<float>(static_cast<int>(300.0f - size / 2.0f)));
        EXPECT_EQ(star[0].m_Destination.y, static_cast<float>(static_cast<int>(250.0f - step.height - size / 2.0f)));
        EXPECT_EQ(star[0].m_Flip, 0);
        // Her own sprite is still drawn, behind the star.
        EXPECT_EQ(Requests(SPR_PLAYER).size(), 2u);
    }

    // Across the pose's loop (172 back to 162) the star stays as it is.
    DrawOnce();
    EXPECT_EQ(g_Player.m_AnimCounter, 162);
    EXPECT_NEAR(s.m_ClearStarHeight, 108.0f, 1e-3f);
    EXPECT_EQ(s.m_ClearStarFrame, 23);

    // Paused, nothing moves.
    StartClearPose(90);
    g_StageScene.m_State = STAGE_PAUSE;
    for (int k = 0; k < 5; ++k) DrawOnce();
    EXPECT_EQ(s.m_ClearStarSize, 0);
    EXPECT_EQ(s.m_ClearStarHeight, 0.0f);
}

TEST_F(HeroTest, ClearStarSinksAndTurnsOverUnderReversedGravity) {
    const cStageScene& s = g_StageScene;
    g_GravitySign = -1;
    StartClearPose(83);
    // With the camera at 0, draws cover ticks 84-120. Height goes negative while speed stays
    // positive, so the star sinks by the same 108.
    for (int tick = 84; tick <= 120; ++tick) DrawOnce();
    EXPECT_NEAR(s.m_ClearStarHeight, -108.0f, 1e-3f);
    EXPECT_NEAR(s.m_ClearStarSpeed, 6.0f, 1e-4f);
    const auto star = StarDraws();
    ASSERT_EQ(star.size(), 1u);
    // Below her previous y 300: 300 + 108 - 72 / 2.
    EXPECT_EQ(star[0].m_Destination.y, 372.0f);
    // Centred on her x: 400 - 72 / 2 = 364, flipped vertically.
    EXPECT_EQ(star[0].m_Destination.x, 364.0f);
    EXPECT_EQ(star[0].m_Flip, 2);
}

TEST_F(HeroTest, SetAnimStateRequests) {
    struct Case {
        const char* name;
        int pose, request, magic;
        bool onGround;
        float vy;
        int gravity, holdLeft, holdRight;
        int expected;
    };
    // Request 8 from pose 3 gives 9, because an odd current code keeps her facing left. In small
    // form, fall 6 becomes 89, hurt 14 becomes 96, down 22 becomes 99 and throw 60 becomes 101,
    // each on the current side.
    const Case cases[] = {
        {"plain facing right", 0, 8, MAGIC_NONE, true, 0, 1, 0, 0, 8},
        {"plain keeps facing left", 3, 8, MAGIC_NONE, true, 0, 1, 0, 0, 9},
        {"fall", 1, 6, MAGIC_NONE, true, 0, 1, 0, 0, 7},
        {"small fall", 1, 6, MAGIC_MINIMUM, true, 0, 1, 0, 0, 89},
        {"small hurt", 0, 14, MAGIC_MINIMUM, true, 0, 1, 0, 0, 96},
        {"small down", 1, 22, MAGIC_MINIMUM, true, 0, 1, 0, 0, 99},
        {"small throw", 1, 60, MAGIC_MINIMUM, true, 0, 1, 0, 0, 101},
        {"shot", 1, 50, MAGIC_NONE, true, 0, 1, 1, 0, 51},
        {"power shot, right held", 1, 50, MAGIC_POWER_SHOT, true, 0, 1, 0, 1, 50},
        {"power shot, left held", 0, 50, MAGIC_POWER_SHOT, true, 0, 1, 1, 0, 51},
        {"power shot, nothing held", 1, 50, MAGIC_POWER_SHOT, true, 0, 1, 0, 0, 51},
        {"attack in the air, rising", 1, 28, MAGIC_NONE, false, -3, 1, 0, 0, 39},
        {"attack in the air, falling", 0, 28, MAGIC_NONE, false, 3, 1, 0, 0, 40},
        {"attack falling under reversed gravity", 0, 28, MAGIC_NONE, false, -3, -1, 0, 0, 40},
        {"attack walking", 3, 28, MAGIC_NONE, true, 0, 1, 0, 0, 31},
        {"attack running", 4, 28, MAGIC_NONE, true, 0, 1, 0, 0, 32},
        {"attack already running", 33, 28, MAGIC_NONE, true, 0, 1, 0, 0, 33},
        {"attack skidding", 17, 28, MAGIC_NONE, true, 0, 1, 0, 0, 35},
        {"attack sliding", 18, 28, MAGIC_NONE, true, 0, 1, 0, 0, 36},
        {"attack from anything else", 11, 28, MAGIC_NONE, true, 0, 1, 0, 0, 29},
        {"medal has no facing", 1, 106, MAGIC_NONE, true, 0, 1, 0, 0, 106},
        {"spark has no facing", 1, 108, MAGIC_NONE, true, 0, 1, 0, 0, 108},
        {"climb down", 1, 111, MAGIC_NONE, true, 0, 1, 0, 0, 111},
        {"small climb down", 1, 111, MAGIC_MINIMUM, true, 0, 1, 0, 0, 103},
        {"small climb up", 0, 112, MAGIC_MINIMUM, true, 0, 1, 0, 0, 102},
    };
    // Every field the request reads is set per case, since the fixture's player carries over
    // between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cPlayer& p = g_Player;
        p.m_AnimState = c.pose;
        p.m_MagicKind[0] = c.magic;
        p.m_OnGround = c.onGround;
        p.m_Vy = c.vy;
        g_GravitySign = c.gravity;
        g_ButtonHold[2] = c.holdLeft;
        g_ButtonHold[3] = c.holdRight;
        // An attack (28) in the air gives 39 rising from 1 and 40 falling from 0; reversed gravity
        // makes vy -3 count as falling. On the ground it follows the current motion: walking 3 to
        // 31, running 4 to 32, skid 17 to 35, slide 18 to 36, anything else (11) to 29. The power
        // shot faces the held direction (g_ButtonHold[2] left, [3] right) and keeps the current
        // side when neither is held.
        p.SetAnimState(c.request);
        EXPECT_EQ(p.m_AnimState, c.expected);
    }
}

TEST_F(HeroTest, MedalRequestSavesThePose) {
    g_Player.m_AnimState = 5;
    g_Player.SetAnimState(POSE_MEDAL);
    // The pose in place before the medal is kept. At the medal's end, PosesThatEndThemselves shows
    // saved 5 leading to stand-left 1.
    EXPECT_EQ(g_Player.m_SavedAnimState, 5);
    EXPECT_EQ(g_Player.m_AnimState, POSE_MEDAL);
}

}  // namespace
