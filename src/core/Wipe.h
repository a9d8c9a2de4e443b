// Screen transitions drawn over every screen.
#pragma once

class cWipeManager {
public:
    int m_Pattern = -1;  // the transition running or last run; -1 none yet
    int m_Frame = 0;

    void Start(int pattern);
    // Queues the transition's drawing on top of the screen.
    void Draw();
};

extern cWipeManager g_WipeManager;
