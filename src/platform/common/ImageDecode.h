// Image decoders: bytes of a PNG, BMP or TGA file to 32-bit RGBA. Each refuses malformed
// input (false) without reading outside the bytes given, and refuses sizes beyond the
// limits below before allocating anything.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/KitImage.h"

namespace kit {

constexpr int kMaxImageSide = 16384;
// 256 MiB of RGBA: no image of the game comes near it, so anything larger is taken as damage.
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;

// An image file is never read past this: the largest picture within those limits, decoded.
// An 8-bit picture's file is not much larger than its pixels, and every picture of the game is
// far smaller; a larger file is taken as damage and refused from its size, unread.
constexpr int64_t kMaxImageFileBytes = kMaxImagePixels * 4;

// True when width x height is within the limits (both at least 1).
bool ImageSizeAllowed(int64_t width, int64_t height);

bool DecodePng(const uint8_t* data, size_t size, stImagePixels& out);
// Uncompressed 24 and 32 bits (also with bit-field masks), and 1, 4 and 8 bits with a palette.
bool DecodeBmp(const uint8_t* data, size_t size, stImagePixels& out);
// True colour, 24 and 32 bits, uncompressed or run-length encoded, either origin.
bool DecodeTga(const uint8_t* data, size_t size, stImagePixels& out);
// Picks the decoder by the file's signature (TGA has none: it is the fallback).
bool DecodeImage(const uint8_t* data, size_t size, stImagePixels& out);

// The file's structure checked without decoding its pixels, and its size, so that a load can
// answer at once and decode later. What passes decodes, with one exception: a PNG whose
// compressed image data is itself damaged behind right checksums, which only inflating it
// finds. Everything the PNG decoder refuses before that is refused here: the header, the
// chunks' names, lengths and checksums, unknown critical chunks, the palette (one at most,
// before the image data, of a length the colour type allows, present where it is needed)
// and image data that is missing or empty. (The other way, image-data chunks damaged after
// the compressed stream's end are refused here though the decoder never reads them.)
bool InspectPng(const uint8_t* data, size_t size, int& width, int& height);
bool InspectBmp(const uint8_t* data, size_t size, int& width, int& height);
bool InspectTga(const uint8_t* data, size_t size, int& width, int& height);
bool InspectImage(const uint8_t* data, size_t size, int& width, int& height);

// The leading bytes of a file that hold its header, in every format.
constexpr size_t kImageHeaderBytes = 256;
// The size a file's header gives, from its leading kImageHeaderBytes (or the whole file when
// shorter) alone, so that a load can be weighed before the file is read or decoded. It makes
// the decoder's own checks of the header, no others: false only for a file the decoder refuses
// at its header, whatever follows it.
bool ReadPngHeader(const uint8_t* data, size_t size, int& width, int& height);
bool ReadBmpHeader(const uint8_t* data, size_t size, int& width, int& height);
bool ReadTgaHeader(const uint8_t* data, size_t size, int& width, int& height);
bool ReadImageHeader(const uint8_t* data, size_t size, int& width, int& height);

}  // namespace kit
