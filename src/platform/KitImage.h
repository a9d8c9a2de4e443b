// Kit operations: image handles. Image files (PNG, BMP, TGA) are read through the kit's
// file-access table and decoded to 32-bit RGBA; while background loading is on, a load
// returns its handle at once and the decoding runs on the kit's worker threads.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Loads an image file; the handle, or -1 when a synchronous load fails. A background load
// that fails later leaves a handle whose state is -1. A synchronous load is done (state 0,
// size known) once the file is read and its structure checked; its pixels are decoded by
// the time anything draws or reads them, and a file whose compressed pixels alone are
// damaged keeps its handle and shows nothing. The flags are accepted and unused.
int LoadImageFile(const char16_t* path, int flags);
// What loading an image file would take, without reading more than its header or decoding:
// its size in pixels from the header and its length in bytes. -1 when the file does not open,
// its length cannot be told, or its header is one the decoders refuse (a load fails as well).
int PeekImageFile(const char16_t* path, int* width, int* height, int64_t* fileBytes);
// A new off-screen image of width x height: every pixel transparent black with the alpha
// flag, opaque black without. It is drawn, cut and deleted like a loaded image (the kit
// has no drawing into it). -1 for a size that is not positive or too large.
int CreateRenderTarget(int width, int height, int alpha);
// A handle on a rectangle of the source image that shares its pixels (no copy). -1 when the
// source is invalid, failed or still loading, or the rectangle leaves the source.
int CreateSubImage(int x, int y, int width, int height, int source);
// Gives the handle back. An image still loading may be deleted: its result is dropped.
int DeleteImage(int handle, int flags);
// The image's size; -1 while it loads, after a failed load and for an invalid handle.
int GetImageSize(int handle, int* width, int* height);

// The state of a background load: 1 still loading, 0 done, -1 failed or invalid handle.
//
// The kit's int handles carry their kind in their top bits (see common/LoadWorkers.h), so
// one query answers for images and sounds alike. The kit's own file handles are pointer
// sized (KitFile.h) and are read synchronously, so they have their own overload: any handle
// but 0 and -1 answers 0 (done).
int IsAsyncLoadPending(int handle);
int IsAsyncLoadPending(intptr_t fileHandle);
// Waits up to timeoutMs (negative: without limit) for a background image load to end;
// answers as IsAsyncLoadPending does afterwards. Returns at once when nothing pending can
// finish on its own (the headless kit's held loads).
int WaitAsyncLoad(int handle, int timeoutMs);

namespace kit {

// Decoded pixels: rows top-down, 4 bytes per pixel in the order R, G, B, A.
struct stImagePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// What a handle shows: the decoded image it shares and its rectangle on it.
struct stImageView {
    std::shared_ptr<const stImagePixels> pixels;
    int x = 0, y = 0, width = 0, height = 0;
};

// Read-only access for back-ends and tests; false while loading, after a failed load and
// for an invalid handle. The pixels stay valid as long as the view holds them.
bool GetImagePixels(int handle, stImageView& view);
// The same for a rectangle of the handle's image, by the rules of CreateSubImage (false
// where it would answer -1), without making a handle.
bool GetImagePartPixels(int handle, int x, int y, int width, int height, stImageView& view);

// What a rectangle of an image shows, for a draw made at once: the pixels are borrowed, not
// held, and stay valid only while the handle lives (handles are deleted on the game thread).
struct stImagePartView {
    const stImagePixels* pixels = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
};
bool PeekImagePart(int handle, int x, int y, int width, int height, stImagePartView& view);

}  // namespace kit
