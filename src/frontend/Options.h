// The options screen (game mode 1 and the stage's options state) and the key configuration
// screen (game mode 2, reached from the options).
#pragma once

void UpdateConfigScreen();
void DrawConfigScreen();
void UpdateKeyConfigScreen();
