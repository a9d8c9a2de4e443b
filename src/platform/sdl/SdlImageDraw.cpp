// Image drawing on the SDL back-end.
#include "platform/KitDraw.h"

int SetTextureFilter(int) { return 0; }
int SetDrawDepth(float) { return 0; }
int DrawImageQuad(float, float, float, float, float, float, float, float, int, int) { return 0; }
int DrawImageSweep(int, int, double, int, double) { return 0; }
