// The stage HUD's circle gauge, drawn from the main set (SPR_MAIN_SET).
#pragma once

#include "framework/draw/DrawQueue.h"

// A circular sweep of a rectangle of SPR_MAIN_SET centred on (x, y), from startPercent to
// endPercent of a turn; offset by the letterbox, not scaled.
void DrawCircleGauge(float x, float y, const stDrawRect& source, stColor colour, double endPercent,
                     double startPercent);
