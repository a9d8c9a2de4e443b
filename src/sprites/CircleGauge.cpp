/*
 * Binds the circle-gauge drawer to the main sprite set, so callers give only position, source,
 * colour and sweep.
 */
#include "sprites/CircleGauge.h"

#include "framework/draw/SpriteSet.h"
#include "sprites/SpriteSetId.h"

void DrawCircleGauge(float x, float y, const stDrawRect& source, stColor colour, double endPercent,
                     double startPercent) {
    DrawCircleGauge(SpriteSetAt(SPR_MAIN_SET), x, y, source, colour, endPercent, startPercent);
}
