// The game-mode dispatch: each frame runs the handler of the mode in g_GameMode.
#pragma once

// One pass of the loop body after ProcessFrame: counters, then the mode's handler.
void RunFrameBody();
// The loop of GameMain: RunFrameBody while ProcessFrame answers true.
void RunFrameLoop();
