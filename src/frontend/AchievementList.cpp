#include "frontend/AchievementList.h"

void RebuildAchievementList() {}
