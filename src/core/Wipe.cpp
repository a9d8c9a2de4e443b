/*
 * Start records the transition pattern and rewinds its frame count to zero.
 */
#include "core/Wipe.h"

cWipeManager g_WipeManager;

void cWipeManager::Start(int pattern) {
    m_Pattern = pattern;
    m_Frame = 0;
}

void cWipeManager::Draw() {}
