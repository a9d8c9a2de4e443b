#include "core/Wipe.h"

cWipeManager g_WipeManager;

void cWipeManager::Draw() {}
