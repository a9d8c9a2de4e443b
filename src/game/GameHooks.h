// Installs every hook the lower layers call up through (src/LAYERS.md): applying a save to the
// heroine and the screens, the music controller's view of the game. Start-up does it first;
// tests that drive a lower layer directly call it themselves.
#pragma once

void InstallGameHooks();
