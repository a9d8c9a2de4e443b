// The game kit: every operation the game calls on the machine, by the names the game uses.
// Handles are ints; operations answer 0 for success and -1 for failure unless they return
// a handle or a value. Two back-ends implement them (sdl/ for the game, headless/ for the
// tests); a program links exactly one.
#pragma once

#include "platform/KitSystem.h"
#include "platform/KitDraw.h"
#include "platform/KitInput.h"
#include "platform/KitText.h"
#include "platform/KitFile.h"
#include "platform/KitImage.h"
#include "platform/KitSound.h"
