#include "frontend/KeyMap.h"

void ReadKeyMap() {}
