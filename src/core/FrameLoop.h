// The frame loop: per-frame framework work and pacing, play-time and hold counters, the
// letterbox and the frame-begin and frame-end steps. The game-mode dispatch is the game's
// (game/FrameDispatch.h).
#pragma once

#include <cstdint>

#include "framework/Host.h"

// The current game mode: one of the modes below, which the game-mode dispatch runs
// (game/FrameDispatch.h); any other value runs nothing. The game sets only the title, the stage
// and the update prompt; the options and the key configuration run inside the title and the
// stage, and nothing enters the world map.
extern int g_GameMode;
constexpr int GAME_MODE_TITLE = 0;
constexpr int GAME_MODE_OPTIONS = 1;
constexpr int GAME_MODE_KEY_CONFIG = 2;
constexpr int GAME_MODE_WORLD_MAP = 3;
constexpr int GAME_MODE_STAGE = 5;
constexpr int GAME_MODE_UPDATE_PROMPT = 8;
extern int g_PlayFrameCounter;
extern int g_ButtonHold[12];
extern int64_t g_StepTime;
extern int g_MeasuredFps;
extern uint8_t g_PacingArmed;

constexpr int PLAY_SECONDS_CAP = 3599999;

bool ProcessFrame();
void WaitFrame();
bool PollPendingFuture();
void UpdateScreenScale(int screenSizeIndex);
bool ClearScreen(uint32_t colour);
bool PresentFrame();

// The counters of a frame, before the mode's handler runs (game/FrameDispatch.h): play time
// (a second every 60 frames, also the slot's in the world map and in stages) and the button
// hold counters.
void CountFrame();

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
