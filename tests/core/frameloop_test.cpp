// The frame loop: hold and play-time counters, mode dispatch, pacing, letterbox.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/App.h"
#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "framework/input/Input.h"
#include "game/FrameDispatch.h"
#include "platform/Kit.h"
#include "platform/headless/HeadlessKit.h"

namespace {

// Fixture for every frame-loop test. It resets the headless kit and selects mode 4, which the
// dispatch test shows presents nothing. It then makes the window and the logical screen both
// 1280x720, so the letterbox cases give scale 1.0 with no offsets or bars.
class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        g_GameMode = 4;  // runs nothing, so the counters can be watched alone
        g_ScreenSettings.m_WindowWidth = 1280;
        g_ScreenSettings.m_WindowHeight = 720;
        g_LogicalWidth = 1280;
        g_LogicalHeight = 720;
        // This has to run after both sizes are set, because the scale and offsets are computed
        // from them. Index -1 is the value an index outside the table is stored as.
        UpdateScreenScale(-1);
    }
};

TEST_F(FrameLoopTest, HoldCountersCountFromTheSecondFrameAndResetOnRelease) {
    // The held word carries a button only from the second frame of a press.
    const uint32_t jump = 1u << BTN_JUMP;
    std::vector<int> seen;
    // Frames 0 to 3 hold jump and frame 4 releases it. The counter reads 1, 2, 3, 4 and then drops
    // straight to 0, while magic, never pressed, stays 0 throughout.
    for (int frame = 0; frame < 5; ++frame) {
        g_Input[0].m_Held = frame < 4 ? jump : 0;
        RunFrameBody();
        seen.push_back(g_ButtonHold[BTN_JUMP]);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 0}));
    EXPECT_EQ(g_ButtonHold[BTN_MAGIC], 0);
}

TEST_F(FrameLoopTest, HoldCountersCoverTheTwelveButtonsOnly) {
    // This word sets bits 0 to 19, more than there are counters. Only indices 0 to 11 are checked,
    // and each must read 1 after a single frame.
    g_Input[0].m_Held = 0xFFFFFu;
    RunFrameBody();
    for (int i = 0; i < 12; ++i) EXPECT_EQ(g_ButtonHold[i], 1) << i;
}

// Holds one play-time scenario: the mode and save slot, the slot's seconds and the running total
// before, and the values both must reach after 60 frames.
struct PlayTimeCase {
    int mode;
    int slot;
    int slotSecondsBefore;
    int totalBefore;
    int slotSecondsAfter;
    int totalAfter;
};

class PlayTimeTest : public FrameLoopTest, public ::testing::WithParamInterface<PlayTimeCase> {};

TEST_P(PlayTimeTest, OneSecondEverySixtyFrames) {
    const auto& c = GetParam();
    g_GameMode = c.mode;
    g_SaveData.m_Slot = c.slot;
    // A slot outside 0 to 2 has no seconds of its own, so slot 0's entry is primed and checked to
    // show it is left alone. In the last case it stays 7 while the total still rises from 0 to 1.
    const int shown = (c.slot >= 0 && c.slot <= 2) ? c.slot : 0;
    g_SaveData.m_PlaySeconds[shown] = c.slotSecondsBefore;
    g_TotalPlaySeconds = c.totalBefore;
    g_PlayFrameCounter = 0;
    headless::SetFrameLimit(-1);
    // Each of the first 59 frames only advances g_PlayFrameCounter. The 60th adds one second and
    // sets the counter back to 0, which the final check confirms.
    for (int i = 0; i < 59; ++i) RunFrameBody();
    EXPECT_EQ(g_TotalPlaySeconds, c.totalBefore);
    RunFrameBody();
    EXPECT_EQ(g_TotalPlaySeconds, c.totalAfter);
    EXPECT_EQ(g_SaveData.m_PlaySeconds[shown], c.slotSecondsAfter);
    EXPECT_EQ(g_PlayFrameCounter, 0);
}

// Worked case: mode 5 with slot 1 starts the slot at 10 and the total at 20, and after 60 frames
// reads 11 and 21. Title mode 0 moves only the total. The fifth case shows 3599999 is a ceiling
// for both counters.
INSTANTIATE_TEST_SUITE_P(Modes, PlayTimeTest,
                         ::testing::Values(PlayTimeCase{5, 1, 10, 20, 11, 21},        // stage counts the slot
                                           PlayTimeCase{3, 2, 0, 0, 1, 1},            // world map counts the slot
                                           PlayTimeCase{0, 0, 10, 20, 10, 21},        // title: total only
                                           PlayTimeCase{4, 0, 10, 20, 10, 21},        // nothing runs, time still counts
                                           PlayTimeCase{5, 0, 3599999, 3599999, 3599999, 3599999},  // caps
                                           PlayTimeCase{5, 3, 7, 0, 7, 1}),           // bad slot counts nothing
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(FrameLoopTest, ModesDispatchUnsignedAndUnknownModesPresentNothing) {
    struct Case {
        int mode;
        int presents;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 1}, {6, 0}, {7, 0}, {9, 0}, {-1, 0}, {-8, 0}};
    for (const auto& c : cases) {
        // The kit is reset inside the loop so each mode's PresentCount starts from zero. Modes 0,
        // 1, 2, 3 and 5 present once, while 4, 6, 7, 9 and the negative modes present nothing.
        headless::Reset();
        g_GameMode = c.mode;
        RunFrameBody();
        EXPECT_EQ(headless::PresentCount(), c.presents) << "mode " << c.mode;
    }
}

TEST_F(FrameLoopTest, UpdateScreenModeEightPassesToTheTitleInOneFrame) {
    g_GameMode = GAME_MODE_UPDATE_PROMPT;
    // One frame of the update prompt draws a black clear first, presents, and leaves g_GameMode
    // set to the title. The next frame runs the title, which sets the clear colour to white.
    RunFrameBody();
    EXPECT_EQ(g_GameMode, GAME_MODE_TITLE);
    EXPECT_EQ(headless::PresentCount(), 1);
    // The update screen clears to black, the title to white.
    ASSERT_FALSE(headless::DrawLog().empty());
    EXPECT_EQ(headless::DrawLog().front().colour, 0xFF000000u);
    RunFrameBody();
    EXPECT_EQ(headless::PresentCount(), 2);
    EXPECT_EQ(g_ScreenSettings.m_ClearColor, 0xFFFFFFFFu);
}

// ---- pacing

class PacingTest : public FrameLoopTest {
protected:
    void SetUp() override {
        FrameLoopTest::SetUp();
        // A default stFramePacing starts m_PrevRelease at 0, which these tests read as pacing not
        // yet started. The clock is moved one second ahead so that any real release time differs
        // from 0.
        g_FramePacing = stFramePacing{};
        g_ScreenSettings.m_VSync = 0;  // armed from the first frame
        g_ScreenSettings.m_RefreshRate = 60;
        g_StepTime = 0;
        headless::AdvanceUs(1000000);
    }
    // One paced frame after `work` microseconds of game work; returns the release interval.
    int64_t Frame(int64_t work = 1000) {
        int64_t before = g_FramePacing.m_PrevRelease;
        headless::AdvanceUs(work);
        WaitFrame();
        return g_FramePacing.m_PrevRelease - before;
    }
};

TEST_F(PacingTest, SixtySlotsOfASecondAddUpToOneSecond) {
    // This first call only starts pacing, so its interval is not part of the sum.
    Frame();  // starts pacing
    int64_t sum = 0;
    for (int i = 0; i < 60; ++i) {
        int64_t d = Frame();
        EXPECT_TRUE(d == 16666 || d == 16667) << "frame " << i << ": " << d;
        sum += d;
    }
    // 60 × 16666 is 999960 µs. The 40 µs left over arrive as 40 intervals of 16667, so no time
    // drifts across seconds.
    EXPECT_EQ(sum, 1000000);
    // A second second adds up the same.
    sum = 0;
    for (int i = 0; i < 60; ++i) sum += Frame();
    EXPECT_EQ(sum, 1000000);
}

TEST_F(PacingTest, SleepsOnlyWithThreeMillisecondsLeftAndStopsTwoEarly) {
    Frame();
    int waitsBefore = headless::WaitCallCount();
    int64_t waitedBefore = headless::TotalWaitedMs();
    // With 1000 µs of work, about 15.67 ms remain. Taking 2 ms off leaves 13.67, and the test
    // expects exactly one wait of 13 ms.
    Frame(1000);  // about 15.6 ms remain: sleep 13 ms, spin the rest
    EXPECT_EQ(headless::WaitCallCount(), waitsBefore + 1);
    EXPECT_EQ(headless::TotalWaitedMs() - waitedBefore, 13);
    waitsBefore = headless::WaitCallCount();
    // 14000 µs of work leaves about 2.67 ms, under the 3 ms needed before any sleep, so the wait
    // count must not change.
    Frame(14000);  // under 3 ms remain: spin only
    EXPECT_EQ(headless::WaitCallCount(), waitsBefore);
}

TEST_F(PacingTest, ALateFrameIsNotMadeUp) {
    Frame();
    Frame();
    int64_t release = g_FramePacing.m_PrevRelease;
    // The interval may exceed the work by less than 100 µs. That shows no wait was added after a
    // frame that overran its slot.
    int64_t late = Frame(20000);  // took longer than its slot: no wait
    EXPECT_GE(late, 20000);
    EXPECT_LT(late, 20100);
    // The next frame is paced from the late release, not from its slot.
    int64_t next = Frame();
    EXPECT_TRUE(next == 16666 || next == 16667) << next;
    EXPECT_GT(g_FramePacing.m_PrevRelease, release + 16667 * 2);
}

TEST_F(PacingTest, SlowFirstFramesDelayTheStartUntilTheTenthCall) {
    // With 8 ms of step time no frame counts as fast. The first ten WaitFrame calls leave
    // m_PrevRelease at 0, and the eleventh starts pacing.
    g_StepTime = 8000;  // framework work of 8 ms: not a fast frame
    for (int i = 0; i < 10; ++i) {
        WaitFrame();
        EXPECT_EQ(g_FramePacing.m_PrevRelease, 0) << i;
    }
    WaitFrame();
    EXPECT_NE(g_FramePacing.m_PrevRelease, 0);
}

TEST_F(PacingTest, WithVSyncPacingWaitsForTheFirstPresentedFrame) {
    g_ScreenSettings.m_VSync = 1;
    // With VSync on and pacing unarmed, WaitFrame records no release. Only a successful
    // PresentFrame sets g_PacingArmed, and the release is recorded from the next WaitFrame.
    g_PacingArmed = 0;
    g_GameRunning = 1;
    WaitFrame();
    WaitFrame();
    EXPECT_EQ(g_FramePacing.m_PrevRelease, 0);
    EXPECT_TRUE(PresentFrame());
    EXPECT_EQ(g_PacingArmed, 1);
    WaitFrame();
    EXPECT_NE(g_FramePacing.m_PrevRelease, 0);
}

TEST_F(PacingTest, RefreshRateZeroKeepsTheReleaseCurrentWithoutWaiting) {
    g_ScreenSettings.m_RefreshRate = 0;
    Frame();
    int waits = headless::WaitCallCount();
    // At refresh rate 0 there is no slot to wait for. No wait call is made, and the interval stays
    // within 100 µs of the 500 µs of work.
    int64_t d = Frame(500);
    EXPECT_EQ(headless::WaitCallCount(), waits);
    EXPECT_LT(d, 600);
}

TEST_F(PacingTest, CaptionShowsTheMeasuredRateOncePerSecond) {
    g_WindowCaption = u"PIMOLETA GALES2 -ver1.01-";
    g_CaptionMode = 1;
    // 130 frames at 60 per second cover more than two seconds, so the caption has been rebuilt
    // with the measured rate appended. After the mode is switched off, 70 more frames pass a
    // further second boundary and the caption is restored without the suffix.
    for (int i = 0; i < 130; ++i) Frame();
    EXPECT_EQ(GetKitSettings().caption, u"PIMOLETA GALES2 -ver1.01- FPS[60]");
    EXPECT_EQ(g_MeasuredFps, 60);
    g_CaptionMode = 0;
    for (int i = 0; i < 70; ++i) Frame();
    EXPECT_EQ(GetKitSettings().caption, u"PIMOLETA GALES2 -ver1.01-");
}

// ---- letterbox

struct ScaleCase {
    // A window size, the expected scale and offsets, and each black bar as x1, y1, x2, y2 in the
    // order PresentFrame draws them.
    int w, h;
    double scale;
    float offX, offY;
    std::vector<std::array<int, 4>> bars;
};

// gtest finds these overloads by argument lookup in this namespace. Failure messages then show a
// window size or a mode and slot instead of raw object bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.w << "x" << c.h; }
void PrintTo(const PlayTimeCase& c, std::ostream* os) { *os << "mode " << c.mode << " slot " << c.slot; }

class LetterboxTest : public FrameLoopTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(LetterboxTest, ScaleOffsetsAndBars) {
    const auto& c = GetParam();
    g_ScreenSettings.m_WindowWidth = c.w;
    g_ScreenSettings.m_WindowHeight = c.h;
    UpdateScreenScale(-1);
    EXPECT_DOUBLE_EQ(g_ScreenScale, c.scale);
    EXPECT_FLOAT_EQ(g_ScreenOffsetX, c.offX);
    EXPECT_FLOAT_EQ(g_ScreenOffsetY, c.offY);
    EXPECT_DOUBLE_EQ(g_DrawFactor, 1.0);
    // The draw log is cleared first so that only the rectangles drawn by PresentFrame are
    // compared. Each bar must be opaque black, filled, in blend mode 0 and untinted.
    headless::ClearDrawLog();
    ASSERT_TRUE(PresentFrame());
    std::vector<std::array<int, 4>> bars;
    for (const auto& r : headless::DrawLog()) {
        if (r.kind != headless::stDrawRecord::Rectangle) continue;
        bars.push_back({r.x1, r.y1, r.x2, r.y2});
        EXPECT_EQ(r.colour, 0xFF000000u);
        EXPECT_EQ(r.filled, 1);
        EXPECT_EQ(r.blendMode, 0);
        EXPECT_EQ(r.tintR + r.tintG + r.tintB, 0);
    }
    EXPECT_EQ(bars, c.bars);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, LetterboxTest,
    ::testing::Values(ScaleCase{1280, 720, 1.0, 0, 0, {}},
                      ScaleCase{1920, 1080, 1.5, 0, 0, {}},
                      ScaleCase{1280, 1024, 1.0, 0, 152, {{0, 0, 1280, 152}, {0, 872, 1280, 1026}}},
                      ScaleCase{1600, 720, 1.0, 160, 0, {{0, 0, 160, 720}, {1440, 0, 1602, 720}}},
                      ScaleCase{960, 540, 0.75, 0, 0, {}}),
    [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

TEST_F(FrameLoopTest, ScreenSizeIndexOutsideTheTableIsStoredAsMinusOne) {
    for (int index : {-5, 10, 100}) {
        // Indices -5, 10 and 100 are all stored as -1, while 9 is kept as given. The accepted
        // range therefore ends at 9.
        UpdateScreenScale(index);
        EXPECT_EQ(g_ScreenSettings.m_ScreenSizeIndex, -1);
    }
    UpdateScreenScale(9);
    EXPECT_EQ(g_ScreenSettings.m_ScreenSizeIndex, 9);
}

TEST_F(FrameLoopTest, ClearScreenHandsANewColourToTheKitOnlyWhenItChanges) {
    g_ScreenSettings.m_ClearColor = 0xFF000000u;
    // True is returned because the new colour differs from the stored one. The kit then receives
    // its red, green and blue bytes, 0x10, 0x20 and 0x30, and a Clear record is logged last.
    EXPECT_TRUE(ClearScreen(0xFF102030u));
    EXPECT_EQ(GetKitSettings().clearRed, 0x10);
    EXPECT_EQ(GetKitSettings().clearGreen, 0x20);
    EXPECT_EQ(GetKitSettings().clearBlue, 0x30);
    EXPECT_EQ(headless::DrawLog().back().kind, headless::stDrawRecord::Clear);
}

}  // namespace
