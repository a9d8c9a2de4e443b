/*
 * Storage for the four players' bindings, starting from stKeyMap's defaults.
 */
#include "framework/input/KeyMap.h"

stKeyMap g_KeyMap[kInputPlayers];
