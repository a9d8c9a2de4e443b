// The two-line talk strip at the bottom of the stage view, owned by a running message object.
#pragma once

#include <cstdint>

struct stTalkStrip {
    uint8_t m_Locked = 0;  // a message owns the strip; no new message object is made meanwhile
    int m_LineIndex = 0;
    float m_StripY = 730.0f;
    int m_StripAlpha = 0;
    float m_LineX[2] = {};
    float m_LineY[2] = {760.0f, 760.0f};
    float m_LineWidth[2] = {70.0f, 70.0f};
    int m_LineAlpha[2] = {};
    int m_TextAlpha[2] = {};
    int m_Speaker[2] = {};
    int m_Tint[3][2] = {};
};
