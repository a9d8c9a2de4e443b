// Screen transitions drawn over every screen.
#pragma once

class cWipeManager {
public:
    // Queues the transition's drawing on top of the screen.
    void Draw();
};

extern cWipeManager g_WipeManager;
