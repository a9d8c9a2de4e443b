// The kit's image handles, shared by both back-ends: a thread-safe table of decoded images
// and sub-images. The kit operations themselves are declared in platform/KitImage.h.
#pragma once

namespace kit {

// IsAsyncLoadPending for an image handle.
int ImageLoadState(int handle);
// Deletes every image handle (kit shutdown); loads still running drop their results.
void ShutdownImages();
// The number of live image handles (for tests of leaks).
int LiveImageCount();

}  // namespace kit
