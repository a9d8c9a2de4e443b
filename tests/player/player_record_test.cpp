// The heroine's record: the tuning and ground-acceleration tables, the two magic tables and
// their reader, the position, the stage entry and the end of a frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/file/Mount.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "player/Player.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

// Checks each field of cPlayer::TUNING at the row's mode index, and SCOPED_TRACE names the mode on
// a failure. The brace values fill stMoveTuning in its declaration order, so they must stay in
// that order.
TEST(PlayerTables, TuningRowsReadBack) {
    struct Row {
        int mode;
        stMoveTuning values;
    };
    const Row rows[] = {
        {MOVE_LAND, {6.5f, 4.0f, 0.8f, 0.4f, 10.0f, 14, 9.0f, 0.3f, 0.65f, 0.7f}},
        {MOVE_WATER, {5.0f, 3.0f, 0.6f, 0.3f, 9.0f, 15, 8.0f, 0.2f, 0.5f, 0.5f}},
        {MOVE_BALL, {9.0f, 9.0f, 0.2f, 0.2f, 12.0f, 15, 10.0f, 0.35f, 0.7f, 0.1f}},
        {MOVE_WIND, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 8, 4.0f, 0.15f, 0.25f, 0.7f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        const stMoveTuning& t = cPlayer::TUNING[r.mode];
        EXPECT_EQ(t.m_RunTop, r.values.m_RunTop);
        EXPECT_EQ(t.m_WalkTop, r.values.m_WalkTop);
        EXPECT_EQ(t.m_RunAccel, r.values.m_RunAccel);
        EXPECT_EQ(t.m_WalkAccel, r.values.m_WalkAccel);
        EXPECT_EQ(t.m_JumpSpeed, r.values.m_JumpSpeed);
        EXPECT_EQ(t.m_JumpHold, r.values.m_JumpHold);
        EXPECT_EQ(t.m_Terminal, r.values.m_Terminal);
        EXPECT_EQ(t.m_GravityLow, r.values.m_GravityLow);
        EXPECT_EQ(t.m_GravityHigh, r.values.m_GravityHigh);
        EXPECT_EQ(t.m_Friction, r.values.m_Friction);
    }
    // Three tuning values live outside the per-mode rows and are checked alone.
    EXPECT_EQ(cPlayer::m_SlipFriction, 0.04f);
    EXPECT_EQ(cPlayer::m_WindJumpHoldDoubled, 16);
    EXPECT_EQ(cPlayer::m_WindJumpHoldDoubledInWater, 11);
}

// The ground rows applied once to a speed: what each surface gives for T 6.5 and A 0.8 (running).
TEST(PlayerTables, GroundAccelerationRowsReadBack) {
    struct Case {
        int surface, dir;
        float vx, expected;
    };
    // The expected speeds are written in terms of T and A, so the cases follow these two values.
    // On a climb the step or cap is scaled by 20 over the angle: going left up a 45-degree slope
    // from rest gives 0.8 × 20/45 ≈ 0.356.
    const float T = 6.5f, A = 0.8f;
    const Case cases[] = {
        {GROUND_SLIP, +1, 0.0f, 0.1f},
        {GROUND_SLIP, +1, 7.2f, T},  // within T + 1: held at T
        {GROUND_SLIP, -1, -7.6f, -7.6f},
        {GROUND_SLOPE_UP_LEFT_45, +1, 11.0f, 11.0f + A},  // downhill, below T + 27
        {GROUND_SLOPE_UP_LEFT_45, +1, 12.2f, T * 1.9f},   // capped at T + 0.02 s T
        {GROUND_SLOPE_UP_LEFT_45, -1, 0.0f, -A * (20.0f / 45.0f)},
        {GROUND_SLOPE_UP_LEFT_45, -1, -6.5f, -T * (20.0f / 45.0f)},  // uphill cap
        {GROUND_SLOPE_UP_LEFT_30, -1, -1.0f, -1.0f - A * (20.0f / 30.0f)},
        {GROUND_SLOPE_UP_RIGHT_30, +1, 4.0f, T * (20.0f / 30.0f)},
        {GROUND_SLOPE_UP_RIGHT_45, -1, -6.0f, -6.0f - A * 1.45f},  // downhill to the left
        {GROUND_SLOPE_UP_RIGHT_45, -1, -6.95f, -6.95f},            // beyond T + 0.45: no step
        {GROUND_SLOPE_UP_RIGHT_30, -1, -11.0f, -T * 1.6f},
        {GROUND_FLAT_RUN, +1, 6.0f, T},   // 6.8 falls in the window [T, T + A]
        {GROUND_FLAT_RUN, +1, 7.5f, 7.5f},  // well beyond the top: kept
        {GROUND_FLAT_RUN, -1, -3.0f, -3.0f - A},
    };
    // A fresh cPlayer per case keeps earlier cases from leaking in. A flat-run case is the one
    // with m_OnSlip false and both slope angles at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.surface) + " dir " + std::to_string(c.dir) + " vx " + std::to_string(c.vx));
        cPlayer p;
        p.m_Running = 1;
        p.m_CurRunTop = T;
        p.m_CurRunAccel = A;
        p.m_OnSlip = c.surface == GROUND_SLIP;
        // A slope surface sets its angle on the side it rises, and any other surface leaves both
        // sides at 0.
        p.m_SlopeUpLeft = c.surface == GROUND_SLOPE_UP_LEFT_45 ? 45 : c.surface == GROUND_SLOPE_UP_LEFT_30 ? 30 : 0;
        p.m_SlopeUpRight = c.surface == GROUND_SLOPE_UP_RIGHT_45 ? 45 : c.surface == GROUND_SLOPE_UP_RIGHT_30 ? 30 : 0;
        p.m_Vx = c.vx;
        p.AccelerateOnGround(c.dir);
        // EXPECT_FLOAT_EQ allows for a product such as T × (20/45) rounding differently here than
        // in the code under test.
        EXPECT_FLOAT_EQ(p.m_Vx, c.expected);
    }
    // Every surface has a row for each direction.
    for (int s = GROUND_SLIP; s <= GROUND_FLAT_WALK; ++s)
        for (int dir : {-1, 1}) {
            // Counts the rows matching this surface and direction: a missing row gives 0 and a
            // duplicate gives 2. Every integer from GROUND_SLIP to GROUND_FLAT_WALK is treated as
            // a surface.
            int n = 0;
            for (int i = 0; i < cPlayer::GROUND_ACCEL_ROWS; ++i)
                n += cPlayer::GROUND_ACCEL[i].m_Surface == s && cPlayer::GROUND_ACCEL[i].m_Dir == dir;
            EXPECT_EQ(n, 1) << s << " " << dir;
        }
}

// Walking: a speed up to the run top drops to the walk top; one beyond the land run top is
// braked by the friction.
TEST(PlayerTables, WalkingBrakesOnlyBeyondTheRunTop) {
    // Pairs of {starting speed, speed after one call}. Only m_Running and m_Vx are set, and the
    // rest come from construction. 8.0 minus the land friction 0.7 gives 7.3, 6.5 and 5.0 fall to
    // the walk top 4.0, and 3.8 rises to it.
    const float cases[][2] = {{3.8f, 4.0f}, {5.0f, 4.0f}, {6.5f, 4.0f}, {8.0f, 7.3f}, {-8.0f, -7.3f}};
    for (const auto& c : cases) {
        cPlayer p;
        p.m_Running = 0;
        p.m_Vx = c[0];
        p.AccelerateOnGround(c[0] < 0 ? -1 : 1);
        EXPECT_FLOAT_EQ(p.m_Vx, c[1]) << c[0];
    }
}

// Makes a fresh temporary folder the only mount, so the table files ResetState reads are whatever
// a test writes there. Clearing the mounts on both ends keeps other tests' mounts out.
class PlayerTableFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ClearMounts();
        stMount mount;
        mount.m_Folder = kit::FromUtf8(m_Dir.Path().string()) + u"/";
        g_Mounts.push_back(mount);
    }
    void TearDown() override { ClearMounts(); }

    TempDir m_Dir;
};

// The tables are pre-filled with 7 and 3 so an entry the reader leaves alone still shows. Lines
// map to kinds by position: in "10\n\n30\n" the empty line keeps kind 1 at 7 and 30 lands in kind
// 2, and "abc" is passed over the same way.
TEST_F(PlayerTableFiles, LinesBecomeEntriesByKind) {
    struct Case {
        const char* name;
        bool present;
        std::string text;
        std::vector<std::pair<int, float>> entries;  // kind, value; the rest keep 7
    };
    std::string seventyFive;
    for (int k = 0; k < 75; ++k) seventyFive += std::to_string(k + 100) + "\n";
    std::vector<std::pair<int, float>> first70;
    for (int k = 0; k < 70; ++k) first70.push_back({k, static_cast<float>(k + 100)});
    const Case cases[] = {
        {"three lines, one empty", true, "10\n\n30\n", {{0, 10.0f}, {2, 30.0f}}},
        {"no final line feed", true, "10\n\n30", {{0, 10.0f}, {2, 30.0f}}},
        {"CR LF", true, "10\r\n\r\n30\r\n", {{0, 10.0f}, {2, 30.0f}}},
        {"text lines keep their entries", true, "1.5\nabc\n-2\n", {{0, 1.5f}, {2, -2.0f}}},
        {"75 lines fill 70 entries", true, seventyFive, first70},
        {"empty", true, "", {}},
        {"missing", false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the folder each time keeps an earlier case's file out of the "missing" case.
        std::filesystem::remove_all(m_Dir / "txt");
        if (c.present) m_Dir.WriteFile("txt/playermagicdamage.txt", c.text);
        cPlayer p;
        for (float& v : p.m_DamageTable) v = 7.0f;
        for (float& v : p.m_StunTable) v = 3.0f;
        // Errors are counted from here so that earlier tests' errors do not count.
        const int errorsBefore = KitLogErrorCount();
        p.ResetState();
        std::vector<float> expected(PLAYER_TABLE_SIZE, 7.0f);
        for (const auto& [kind, value] : c.entries) expected[kind] = value;
        for (int k = 0; k < PLAYER_TABLE_SIZE; ++k) EXPECT_EQ(p.m_DamageTable[k], expected[k]) << "kind " << k;
        // The stun file is missing throughout: its table stays as it was, and each missing
        // file is one error line.
        for (float v : p.m_StunTable) EXPECT_EQ(v, 3.0f);
        EXPECT_EQ(KitLogErrorCount() - errorsBefore, c.present ? 1 : 2);
    }
}

// There is no pre-fill here, so damage entry 1 reads 0 from construction. The one-line file
// reaches only entry 0, and the test above shows ResetState keeps entries its file does not reach.
TEST_F(PlayerTableFiles, StunTableReadsItsOwnFile) {
    m_Dir.WriteFile("txt/playermagicpiyori.txt", "50\r\n20\r\n");
    m_Dir.WriteFile("txt/playermagicdamage.txt", "1\r\n");
    cPlayer p;
    p.ResetState();
    EXPECT_EQ(p.m_StunTable[0], 50.0f);
    EXPECT_EQ(p.m_StunTable[1], 20.0f);
    EXPECT_EQ(p.m_DamageTable[0], 1.0f);
    EXPECT_EQ(p.m_DamageTable[1], 0.0f);
}

// The box spans m_HalfH on either side of m_Y: 80 − 27 = 53 and 80 + 27 = 107.
TEST(PlayerRecord, ConstructionDefaults) {
    cPlayer p;
    EXPECT_EQ(p.m_X, 200.0f);
    EXPECT_EQ(p.m_Y, 80.0f);
    EXPECT_EQ(p.m_HitRadius, 14);
    EXPECT_EQ(p.m_HalfH, 27);
    EXPECT_EQ(p.m_Box.m_Top, 53.0f);
    EXPECT_EQ(p.m_Box.m_Bottom, 107.0f);
    EXPECT_EQ(p.m_MagicPower[2], 50);
    EXPECT_EQ(p.m_NextExp, 10u);
    EXPECT_EQ(p.m_InvincibleLength, 100);
    EXPECT_TRUE(p.m_MagicAction == &cPlayer::MagicShot);
}

// All four history entries take the new position, so no trail from the old one remains. The box
// keeps the half height 27, giving 233 and 287 around 260.
TEST(PlayerRecord, SetPositionMovesEveryReferencePoint) {
    cPlayer p;
    int x = 420, y = 260;
    p.SetPosition(x, y);
    for (float v : {p.m_X, p.m_PrevX, p.m_SafeX}) EXPECT_EQ(v, 420.0f);
    for (float v : {p.m_Y, p.m_PrevY, p.m_SafeY}) EXPECT_EQ(v, 260.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.m_PosHistory.m_X[i], 420.0f);
        EXPECT_EQ(p.m_PosHistory.m_Y[i], 260.0f);
    }
    EXPECT_EQ(p.m_Box.m_Left, 405.0f);
    EXPECT_EQ(p.m_Box.m_Top, 233.0f);
    EXPECT_EQ(p.m_Box.m_Bottom, 287.0f);
}

// Each field is set away from its default first, so every check sees what EnterStage put back. Hp
// is refilled to m_MaxHp, which is 40 here.
TEST(PlayerRecord, EnterStageEmptiesTheSlotsAndFillsHp) {
    cPlayer p;
    p.m_MagicKind[0] = MAGIC_FIRE;
    p.m_MagicKind[1] = MAGIC_BALL;
    p.m_ActiveSlot = 1;
    p.m_MagicCooldown[1] = 30;
    p.m_MagicAction = nullptr;
    p.m_MaxHp = 40;
    p.m_Hp = 3;
    p.EnterStage();
    EXPECT_EQ(p.m_MagicKind[0], MAGIC_NONE);
    EXPECT_EQ(p.m_MagicKind[1], MAGIC_NONE);
    EXPECT_EQ(p.m_ActiveSlot, 0);
    EXPECT_EQ(p.m_MagicCooldown[1], 0);
    EXPECT_TRUE(p.m_MagicAction == &cPlayer::MagicShot);
    EXPECT_EQ(p.m_Hp, 40);
}

// Runs once with an invincibility and once with a fire magic in slot 0. Only the first keeps
// m_Attacking at 2, and both keep the position and clear the speed and lock.
TEST(PlayerRecord, ResetStateKeepsARunningInvincibility) {
    for (int kind : {MAGIC_INVINCIBLE, MAGIC_FIRE}) {
        cPlayer p;
        p.m_MagicKind[0] = kind;
        p.m_Attacking = 2;
        p.m_X = 300.0f;
        p.m_Vx = 5.0f;
        p.m_Locked = 1;
        p.ResetState();
        EXPECT_EQ(p.m_Attacking, kind == MAGIC_INVINCIBLE ? 2 : 0);
        EXPECT_EQ(p.m_X, 300.0f);
        EXPECT_EQ(p.m_PosHistory.m_X[3], 300.0f);
        EXPECT_EQ(p.m_Vx, 0.0f);
        EXPECT_EQ(p.m_Locked, 0);
    }
}

// SetPosition fills the history with 100 first, so the shift shows: entry 0 takes the new 110 and
// entry 1 the old 100.
TEST(PlayerRecord, EndFrameShiftsTheHistoryAndCoolsTheTint) {
    cPlayer p;
    int x = 100, y = 100;
    p.SetPosition(x, y);
    p.m_X = 110.0f;
    p.m_Y = 90.0f;
    p.m_Tint[0] = 100;
    p.m_Tint[1] = 64;
    p.m_Tint[2] = 60;
    p.EndFrame();
    EXPECT_EQ(p.m_PrevX, 110.0f);
    EXPECT_EQ(p.m_PrevY, 90.0f);
    EXPECT_EQ(p.m_PosHistory.m_X[0], 110.0f);
    EXPECT_EQ(p.m_PosHistory.m_X[1], 100.0f);
    // Each tint channel moves toward 64: 100 drops 5 to 95, and 60 reaches 64 in one step.
    EXPECT_EQ(p.m_Tint[0], 95);
    EXPECT_EQ(p.m_Tint[1], 64);
    EXPECT_EQ(p.m_Tint[2], 64);
    // 67 − 5 would be 62, but the channel stops at 64.
    p.m_Tint[0] = 67;
    p.EndFrame();
    EXPECT_EQ(p.m_Tint[0], 64);
}

}  // namespace
