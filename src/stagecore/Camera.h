// The stage camera's record: the top-left corner of the 1280 x 720 view in world pixels and
// the values that the follow, the auto-scroll route and the shake keep between frames.
#pragma once

#include <cstdint>

class cCamera {
public:
    float m_X = 0.0f, m_Y = 0.0f;
    float m_StepX = 0.0f, m_StepY = 0.0f;
    float m_CheckpointX = 0.0f, m_CheckpointY = 0.0f;
    float m_ShakeStepX = 0.0f, m_ShakeStepY = 0.0f;
    float m_ShakeOffsetX = 0.0f, m_ShakeOffsetY = 0.0f;
    uint8_t m_Locked = 0;
    uint8_t m_AtCorner = 0;
    float m_ShakeStrength = 0.0f;
    int m_ShakeFrames = 0;
    int m_ShakeAngle = 0;
    int m_ScrollMode = 0;
    int m_CheckpointMode = 0;
};

extern cCamera g_Camera;
