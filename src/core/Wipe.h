// Screen transitions drawn over every screen: fades, slides, blinds, a tile grid, rising clouds
// and dark overlays with floating sprites. A screen sets a pattern; every frame end then queues
// the pattern's picture and counts a frame. Only the two fade-ins end by themselves (in Blank);
// every other pattern holds or keeps animating until the next is set.
#pragma once

#include <cstdint>

class cWipeManager {
public:
    // The names are the talk scripts' keys; unnamed values have none.
    enum WipePaternNum {
        None = 0,
        NoneWhite = 1,
        Normal = 2,
        LeftSide = 3,
        Check = 4,
        LeftFeed = 5,
        LeftBlind = 6,
        LeftFeed_white = 7,
        LeftBlind_White = 10,
        Blank = 18,
    };

    int m_Frame = 0;  // frames since the pattern was set
    int m_Pattern = Blank;
    float m_X = 0.0f, m_Y = 0.0f;
    float m_RowY[4] = {};  // the cloud rows of patterns 13 and 14
    int m_Alpha = 255;
    int m_BlindFrames = 0;

    void WipeSet(int pattern);
    // Queues this frame's transition and counts the frame.
    void Draw();
    void AddAlpha(int delta);

private:
    // Pattern 4's growth, kept between frames.
    float m_CheckStep = 0.0f;

    void DrawBlind(bool white);
    void DrawFeed(int picture, bool white);
    void DrawTiles();
    void DrawClouds(bool grey);
    void DrawOverlay();
};

extern cWipeManager g_WipeManager;

// The effect spawner of the overlay patterns, the object manager's, which lies above the
// transitions; the game installs it (unset, no sprites float).
struct stWipeHooks {
    void (*m_CreateEffect)(float x, float y, int kind, float value, int angle, int intValue, int alpha, int alphaStep,
                           float scale, float value2, int life) = nullptr;
};
extern stWipeHooks g_WipeHooks;
