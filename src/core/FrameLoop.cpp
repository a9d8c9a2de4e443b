/*
 * Does the framework side of each frame and its pacing. ProcessFrame pumps messages, steps fades
 * and async loaders, times that work into g_StepTime, waits in WaitFrame, then polls input.
 * UpdateScreenScale sets the scale and offsets that PresentFrame's letterbox bars use. EndFrame is
 * the clear, draw and present tail; CountFrame keeps play time and hold counters.
 */
#include "core/FrameLoop.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/App.h"
#include "core/SaveData.h"
#include "core/Wipe.h"
#include "framework/draw/DrawQueue.h"
#include "framework/input/Input.h"
#include "framework/resource/AsyncLoad.h"
#include "framework/sound/SoundPlayer.h"
#include "platform/Kit.h"

int g_GameMode = GAME_MODE_TITLE;
int g_PlayFrameCounter = 0;
int g_ButtonHold[12] = {};
int64_t g_StepTime = 0;
int g_MeasuredFps = 0;
uint8_t g_PacingArmed = 0;
stFramePacing g_FramePacing;

bool PollPendingFuture() {
    // Nothing in the game stores a background task there, so there is never one to poll.
    return true;
}

bool ProcessFrame() {
    if (g_QuitRequested) return false;
    int64_t t0 = GetTimeUs(0);
    if (PumpMessages() != 0) return false;
    // A fade may delete nothing here, but copy the list so a player that goes away during
    // the pass cannot invalidate it.
    std::vector<SoundPlayer::CSoundPlayer*> players = g_SoundPlayers;
    for (auto* player : players) player->UpdateFade();
    StepAsyncLoaders();
    g_StepTime = GetTimeUs(0) - t0;
    WaitFrame();
    PollPendingFuture();
    PollInput();
    return true;
}

void WaitFrame() {
    auto& p = g_FramePacing;
    const int64_t now = GetTimeUs(0);
    const int r = g_ScreenSettings.m_RefreshRate;
    // Pacing is skipped only with vsync on until PresentFrame arms it; without vsync every frame
    // is paced.
    bool paced = !(g_ScreenSettings.m_VSync && !g_PacingArmed);
    if (paced) {
        if (p.m_PrevRelease == 0) {
            // The first paced call only sets the baseline, and waits for a step under 5 ms or the
            // tenth call before doing so.
            if (g_StepTime < 5000 || p.m_WaitCalls >= 10) {
                p.m_FrameStart = now;
                p.m_PrevRelease = now;
            }
        } else {
            int64_t elapsed = now - p.m_PrevRelease;
            int64_t released = 0;
            if (r != 0) {
                // Slot k of a second cut into r parts ends at k/r, slot 0 covering the last part,
                // so rounding never drifts: at 60 Hz slot 1 lasts 16666 us and slot 2 16667 us.
                p.m_FrameIndex = (p.m_FrameIndex + 1) % r;
                int64_t k = p.m_FrameIndex;
                int64_t end = k > 0 ? k * 1000000 / r : 1000000;
                int64_t start = k > 0 ? (k - 1) * 1000000 / r : static_cast<int64_t>(r - 1) * 1000000 / r;
                int64_t duration = end - start;
                // A late frame, or a clock that went back, is released at once.
                if (elapsed >= 0 && elapsed < duration) {
                    int64_t remaining = duration - elapsed;
                    // Sleeps 2 ms short of the remainder and spins the rest; 10500 us left sleeps
                    // 8 ms, under 3000 us it only spins.
                    if (remaining >= 3000) WaitMilliseconds(static_cast<int>(remaining / 1000 - 2));
                    int64_t t;
                    while ((t = GetTimeUs(0)) - p.m_PrevRelease < duration) {
                    }
                    released = t;
                }
            }
            p.m_FrameStart = now;
            p.m_PrevRelease = released ? released : GetTimeUs(0);
        }
    }
    ++p.m_WaitCalls;
    ++p.m_FramesSinceCaption;
    int64_t sinceCaption = p.m_FrameStart - p.m_LastCaption;
    if (sinceCaption >= 1000000) {
        double fps = static_cast<double>(p.m_FramesSinceCaption) * 1000000.0 / static_cast<double>(sinceCaption);
        // Rounded to nearest: 61 frames in 1016000 us shows 60.
        g_MeasuredFps = static_cast<int>(static_cast<unsigned>(static_cast<float>(fps) + 0.5f));
        std::u16string caption = g_WindowCaption;
        if (g_CaptionMode == 1 || g_CaptionMode == 2) {
            std::string suffix = " FPS[" + std::to_string(g_MeasuredFps) + "]";
            caption += std::u16string(suffix.begin(), suffix.end());
        }
        if (caption.size() > 255) caption.resize(255);
        SetWindowCaption(caption.c_str());
        p.m_FramesSinceCaption = 0;
        // Measured from this frame's start, not from the clock after the wait: timing the
        // next second from a later point than the frames are counted from showed 61 frames
        // per second for a steady 60.
        p.m_LastCaption = p.m_FrameStart;
    }
}

void UpdateScreenScale(int index) {
    g_ScreenSettings.m_ScreenSizeIndex = (index >= 0 && index <= 9) ? index : -1;
    // Every entry of the alternative-width table is zero, so the logical width is used.
    const int selectedWidth = g_LogicalWidth;
    const int W = g_ScreenSettings.m_WindowWidth, H = g_ScreenSettings.m_WindowHeight;
    const int LW = g_LogicalWidth, LH = g_LogicalHeight;
    // The smaller axis ratio is the scale and the other axis gets centred bars: 1280 x 720 over
    // 640 x 480 gives scale 1.5 and 160 px each side. Without a logical size the old values stay.
    if (W == LW && H == LH) {
        g_ScreenScale = 1.0;
        g_ScreenOffsetX = 0.0f;
        g_ScreenOffsetY = 0.0f;
    } else if (LW > 0 && LH > 0) {
        double sx = static_cast<double>(W) / LW, sy = static_cast<double>(H) / LH;
        g_ScreenScale = std::min(sy, sx);
        if (sx > sy) {
            g_ScreenOffsetX = static_cast<float>((W - g_ScreenScale * LW) * 0.5);
            g_ScreenOffsetY = 0.0f;
        } else {
            g_ScreenOffsetX = 0.0f;
            g_ScreenOffsetY = static_cast<float>((H - g_ScreenScale * LH) * 0.5);
        }
    }
    // selectedWidth equals g_LogicalWidth, so this always comes out 1.0.
    g_DrawFactor = selectedWidth > 0 ? static_cast<double>(LW) / selectedWidth : 1.0;
}

bool ClearScreen(uint32_t colour) {
    // Only a change is passed on, as red, green and blue; alpha is dropped.
    if (colour != g_ScreenSettings.m_ClearColor) {
        g_ScreenSettings.m_ClearColor = colour;
        SetClearColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    }
    return ClearDrawTarget(nullptr) == 0;
}

bool PresentFrame() {
    if (g_ScreenOffsetX != 0.0f || g_ScreenOffsetY != 0.0f) {
        SetBlendState(0, 255);
        SetDrawTint(0, 0, 0);
        const int W = g_ScreenSettings.m_WindowWidth, H = g_ScreenSettings.m_WindowHeight;
        const int R = static_cast<int>(g_LogicalWidth * g_ScreenScale + g_ScreenOffsetX);
        const int B = static_cast<int>(g_LogicalHeight * g_ScreenScale + g_ScreenOffsetY);
        // Side bars when offset horizontally, else top and bottom bars around the scaled image.
        if (g_ScreenOffsetX != 0.0f) {
            DrawRectangle(0, 0, static_cast<int>(g_ScreenOffsetX), H, g_LetterboxColor, 1);
            DrawRectangle(R, 0, static_cast<int>(R + g_ScreenOffsetX + 2), H, g_LetterboxColor, 1);
        } else {
            DrawRectangle(0, 0, W, static_cast<int>(g_ScreenOffsetY), g_LetterboxColor, 1);
            DrawRectangle(0, B, W, static_cast<int>(B + g_ScreenOffsetY + 2), g_LetterboxColor, 1);
        }
    }
    if (g_GameRunning) g_PacingArmed = 1;
    return PresentBackBuffer() == 0;
}

void EndFrame(uint32_t background, void (*drawScreen)()) {
    if (!ClearScreen(background)) return;
    g_DrawQueue.clear();
    if (drawScreen) drawScreen();
    g_WipeManager.Draw();
    FlushDrawQueue();
    PresentFrame();
}

void CountFrame() {
    const int mode = g_GameMode;
    // Each 60th call adds a second to the total and, in a stage or the world map with slot 0-2, to
    // that slot, both capped.
    if (++g_PlayFrameCounter >= 60) {
        if (g_TotalPlaySeconds < PLAY_SECONDS_CAP) ++g_TotalPlaySeconds;
        g_PlayFrameCounter = 0;
        if (mode == GAME_MODE_STAGE || mode == GAME_MODE_WORLD_MAP) {
            const int slot = g_SaveData.m_Slot;
            if (slot >= 0 && slot <= 2 && g_SaveData.m_PlaySeconds[slot] < PLAY_SECONDS_CAP) ++g_SaveData.m_PlaySeconds[slot];
        }
    }
    // Counts consecutive held frames per button of input 0, reset when released.
    for (int i = 0; i < 12; ++i) {
        if (g_Input[0].m_Held & (1u << i)) {
            ++g_ButtonHold[i];
        } else {
            g_ButtonHold[i] = 0;
        }
    }
}
