// IsAsyncLoadPending answers for sound handles only until the image loader shares it; the
// shared answer dispatches sound handles (kit_sound::IsSoundHandle) to IsSoundLoadPending.
#include "platform/KitSound.h"

int IsAsyncLoadPending(int handle) { return IsSoundLoadPending(handle); }
