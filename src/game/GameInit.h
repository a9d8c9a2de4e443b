// Game initialisation, once the kit runs and before the first frame.
#pragma once

void GameInit();
// Deletes every effect record of the effect rings (at shutdown).
void ReleaseEffects();
