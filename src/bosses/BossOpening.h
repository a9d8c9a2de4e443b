// What the world bosses' openings share: the window the appearance waits for and the heroine
// they hold and walk in.
#pragma once

class cEnemyObjectBase;
class cPlayer;

namespace bossopening {

// The boss's previous position lies where the camera reaches it: x in [camera x - 120, camera
// x + 1280), y in [camera y - half height - 120, camera y + 840 + half height).
bool InAppearanceWindow(const cEnemyObjectBase& boss);

// One frame of the held heroine: 2 px right and, while the ground below her feet is open, 2 px
// down; then her box again.
void StepHeldHeroine(cPlayer& her);

}  // namespace bossopening
