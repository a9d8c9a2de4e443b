// The heroine. Only the fields that other subsystems already read and write are here so far.
#pragma once

class cPlayer {
public:
    float m_X = 0.0f;
    float m_Y = 0.0f;
    // Position at the end of the previous frame; what everything aims at, and what a save stores.
    float m_PrevX = 0.0f;
    float m_PrevY = 0.0f;
    int m_Hp = 1;
    int m_MaxHp = 1;
    int m_Level = 1;
    float m_Attack = 10.0f;
    unsigned m_Exp = 0;
    unsigned m_NextExp = 10;

    // The per-stage reset: full HP (the rest of the heroine's state comes with her controls).
    void EnterStage();
};

extern cPlayer g_Player;
