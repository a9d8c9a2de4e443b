// What the program running the framework tells it: the folder the kit runs from, whether the
// kit and the framework are up, and the transform from the game's logical screen to the window
// (letterbox scale and offsets). The program writes these as it starts, resizes and ends; the
// framework only reads them, so it never needs the program's own headers.
#pragma once

#include <cstdint>
#include <string>

struct stFrameworkHost {
    std::u16string m_RootFolder;  // without a trailing separator; empty before start-up
    uint8_t m_KitUp = 0;
    uint8_t m_FrameworkReady = 0;
    double m_ScreenScale = 1.0;
    float m_ScreenOffsetX = 0.0f;
    float m_ScreenOffsetY = 0.0f;
    double m_DrawFactor = 1.0;
};

extern stFrameworkHost g_FrameworkHost;
// The game's names for the fields.
extern std::u16string& g_RootFolder;
extern uint8_t& g_KitUp;
extern uint8_t& g_FrameworkReady;
extern double& g_ScreenScale;
extern float& g_ScreenOffsetX;
extern float& g_ScreenOffsetY;
extern double& g_DrawFactor;
