// The frame loop: per-frame framework work and pacing, play-time and hold counters, the
// game-mode dispatch, the letterbox and the frame-begin and frame-end steps.
#pragma once

#include <cstdint>

extern int g_GameMode;
extern int g_PlayFrameCounter;
extern int g_ButtonHold[12];
extern int64_t g_StepTime;
extern int g_MeasuredFps;
extern uint8_t g_PacingArmed;
extern double g_ScreenScale;
extern float g_ScreenOffsetX;
extern float g_ScreenOffsetY;
extern double g_DrawFactor;

constexpr int PLAY_SECONDS_CAP = 3599999;

bool ProcessFrame();
void WaitFrame();
bool PollPendingFuture();
void UpdateScreenScale(int screenSizeIndex);
bool ClearScreen(uint32_t colour);
bool PresentFrame();

// One pass of the loop body after ProcessFrame: counters, then the mode's handler.
void RunFrameBody();
// The loop of GameMain: RunFrameBody while ProcessFrame answers true.
void RunFrameLoop();

// The frame-end protocol of a screen with nothing of its own to draw (and the common tail
// of every handler): clear, empty the queue, queue `drawScreen`, queue the transition, sort
// and execute, present.
void EndFrame(uint32_t background, void (*drawScreen)() = nullptr);

// Pacing state, for tests.
struct stFramePacing {
    int64_t m_PrevRelease = 0;
    int64_t m_FrameIndex = 0;
    int64_t m_WaitCalls = 0;
    int64_t m_FrameStart = 0;
    int m_FramesSinceCaption = 0;
    int64_t m_LastCaption = 0;
};
extern stFramePacing g_FramePacing;
