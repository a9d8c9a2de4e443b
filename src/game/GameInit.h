// Game initialisation, once the kit runs and before the first frame.
#pragma once

// False when the program was asked to end part way (window closed, SIGTERM, SIGINT): that is
// looked at between the load steps, and nothing more is loaded.
bool GameInit();
// Deletes every effect record of the effect rings (at shutdown).
void ReleaseEffects();
