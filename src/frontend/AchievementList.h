// The achievement list screen (title state 3).
#pragma once

// Rebuilds the list's rows from the unlocked achievements. The screen is not built yet: this
// stands in for it and builds nothing.
void RebuildAchievementList();
