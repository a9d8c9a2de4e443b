#include "framework/input/Input.h"

stInputState g_Input[4];

void InitInput() {}
void PollInput() {}
