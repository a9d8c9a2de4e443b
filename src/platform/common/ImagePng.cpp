// PNG to 8-bit RGBA. Files of 8 bits or fewer per channel in the sRGB gamma (every picture of
// the game) are read row by row through libpng's own reading interface; the rest (16 bits,
// or a gamma that asks for correction) through libpng's simplified interface, whose result
// the first path reproduces exactly for the files it takes.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

#include "platform/common/ImageDecode.h"

namespace kit {

namespace {

// The file gamma that the sRGB chunk sets and that the simplified interface leaves alone.
constexpr png_fixed_point kSrgbGamma = 45455;  // 1 / 2.2, as a file stores it

struct stPngSource {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
    auto* source = static_cast<stPngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset) png_error(png, "truncated");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp) { std::longjmp(png_jmpbuf(png), 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Owns libpng's two structures for one read.
class PngReader {
public:
    PngReader() {
        m_Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
        if (m_Png) m_Info = png_create_info_struct(m_Png);
    }
    ~PngReader() { png_destroy_read_struct(&m_Png, m_Info ? &m_Info : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    bool Ok() const { return m_Png && m_Info; }
    png_structp Png() const { return m_Png; }
    png_infop Info() const { return m_Info; }

private:
    png_structp m_Png = nullptr;
    png_infop m_Info = nullptr;
};

enum class eHeader { Failed, Direct, Simplified };

// The functions below call libpng under setjmp: a libpng error jumps back to their start,
// so they hold no object with a destructor, and touch nothing after the jump but the result.

// Reads the header; for a file the direct path takes, sets the transforms to 8-bit RGBA.
eHeader ReadHeader(const PngReader& r, stPngSource* source, png_uint_32* width, png_uint_32* height, int* interlaced) {
    png_structp png = r.Png();
    png_infop info = r.Info();
    if (setjmp(png_jmpbuf(png))) return eHeader::Failed;
    png_set_read_fn(png, source, ReadFromMemory);
    // Every byte of a decoded picture went through a second checksum over the inflated data
    // that the chunks' own checks already cover: most of the decoding time at start-up.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int colour = png_get_color_type(png, info);
    png_fixed_point gamma = 0;
    if (depth > 8 || (png_get_gAMA_fixed(png, info, &gamma) && gamma != kSrgbGamma)) return eHeader::Simplified;
    png_set_expand(png);
    if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    *interlaced = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(*width) * 4) return eHeader::Failed;
    return eHeader::Direct;
}

bool ReadRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, row, nullptr);
    return true;
}

bool ReadAllRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

bool DecodeSimplified(const uint8_t* data, size_t size, stImagePixels& out) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    if (!ImageSizeAllowed(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    // 8-bit sRGB RGBA: libpng leaves the colour channels unpremultiplied in this format.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!ok) return false;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(pixels);
    return true;
}

}  // namespace

namespace {

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

bool DepthFits(int colour, int depth) {
    switch (colour) {
        case PNG_COLOR_TYPE_GRAY: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case PNG_COLOR_TYPE_PALETTE: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_GRAY_ALPHA:
        case PNG_COLOR_TYPE_RGB_ALPHA: return depth == 8 || depth == 16;
        default: return false;
    }
}

// Whether every chunk before the first image data lies within the file. libpng allocates a
// chunk's buffer by the length it claims before reading it, so a few damaged bytes claiming
// a 2 GB text chunk took 2 GB; such a file cannot decode (libpng reads through every chunk
// before the image data), so it is refused first.
bool ChunksBeforeImageDataFit(const uint8_t* data, size_t size) {
    for (size_t pos = 8; pos + 8 <= size;) {
        if (std::memcmp(data + pos + 4, "IDAT", 4) == 0) return true;
        const uint64_t length = Be32(data + pos);
        if (length > size - pos - 8 || size - pos - 8 - length < 4) return false;
        pos += 12 + length;
    }
    return false;
}

// Whether libpng takes a palette chunk of `length` bytes in a picture of colour type `colour`
// (the first one: a second is always refused). It reads a palette only where colour is
// stored; in a grey picture it passes over any. A palette picture needs 1 to 256 whole
// entries (more than its depth can index are dropped); a true-colour picture's suggested
// palette is passed over when its length is wrong, but an empty one is refused.
bool PaletteTaken(int colour, uint64_t length) {
    if (!(colour & PNG_COLOR_MASK_COLOR)) return true;
    if (length == 0) return false;
    const bool whole = length % 3 == 0 && length <= 3 * PNG_MAX_PALETTE_LENGTH;
    return whole || colour != PNG_COLOR_TYPE_PALETTE;
}

}  // namespace

// The chunks up to the end of the image data, as libpng reads them: the header first, chunk
// names of letters, every critical chunk whole and with its checksum right, no critical chunk
// libpng does not know, at most one palette, before the image data, of a length libpng takes
// (one where the colour type needs it), and image data that is not empty. Ancillary chunks
// whose checksum is wrong are passed over (libpng drops them), and what follows the image
// data is not read.
// The signature and the header chunk, which libpng reads first and refuses the file for: its
// length, name, checksum, size, depth for the colour type, methods and interlacing.
bool ReadPngHeader(const uint8_t* data, size_t size, int& width, int& height) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data || size < 8 + 25 || std::memcmp(data, kSignature, 8) != 0) return false;
    if (Be32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    if (crc32(0, data + 12, 4 + 13) != Be32(data + 29)) return false;
    const uint8_t* ihdr = data + 16;
    const int64_t w = Be32(ihdr), h = Be32(ihdr + 4);
    const int depth = ihdr[8], colour = ihdr[9];
    if (!ImageSizeAllowed(w, h) || !DepthFits(colour, depth) || ihdr[10] != 0 || ihdr[11] != 0 || ihdr[12] > 1)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool InspectPng(const uint8_t* data, size_t size, int& width, int& height) {
    int w = 0, h = 0;
    if (!ReadPngHeader(data, size, w, h)) return false;
    const int colour = data[16 + 9];
    bool palette = false, imageData = false;
    uint64_t imageBytes = 0;
    for (size_t pos = 8; pos + 12 <= size;) {
        const uint8_t* type = data + pos + 4;
        const bool isData = std::memcmp(type, "IDAT", 4) == 0;
        if (imageData && !isData) break;  // the image data ends here
        const uint64_t length = Be32(data + pos);
        if (length > 0x7FFFFFFFu || length > size - pos - 12) return false;
        for (int i = 0; i < 4; ++i)
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z'))) return false;
        const bool critical = !(type[0] & 0x20);
        const uLong crc = crc32(0, type, static_cast<uInt>(4 + length));
        if (critical && crc != Be32(type + 4 + length)) return false;
        const bool isPalette = std::memcmp(type, "PLTE", 4) == 0;
        if (critical && !isData && !isPalette && std::memcmp(type, "IHDR", 4) != 0) return false;
        if (std::memcmp(type, "IHDR", 4) == 0 && pos != 8) return false;
        if (isPalette && (palette || !PaletteTaken(colour, length))) return false;
        palette = palette || isPalette;
        imageData = imageData || isData;
        if (isData) imageBytes += length;
        pos += 12 + length;
    }
    if (!imageData || imageBytes == 0 || (colour == PNG_COLOR_TYPE_PALETTE && !palette)) return false;
    width = w;
    height = h;
    return true;
}

bool DecodePng(const uint8_t* data, size_t size, stImagePixels& out) {
    if (!data || size < 8 || !ChunksBeforeImageDataFit(data, size)) return false;
    PngReader reader;
    if (!reader.Ok()) return false;
    stPngSource source{data, size, 0};
    png_uint_32 width = 0, height = 0;
    int interlaced = 0;
    switch (ReadHeader(reader, &source, &width, &height, &interlaced)) {
        case eHeader::Failed: return false;
        case eHeader::Simplified: return DecodeSimplified(data, size, out);
        case eHeader::Direct: break;
    }
    if (!ImageSizeAllowed(width, height)) return false;
    const size_t rowBytes = size_t(width) * 4;
    std::vector<uint8_t> pixels;
    if (interlaced) {
        // Every pass writes into every row, so the whole picture is there from the start.
        pixels.resize(rowBytes * height);
        std::vector<png_bytep> rows(height);
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + rowBytes * y;
        if (!ReadAllRows(reader.Png(), rows.data())) return false;
    } else {
        // Row by row through one small buffer, so the picture's memory is written once rather
        // than cleared first and then filled.
        pixels.reserve(rowBytes * height);
        std::vector<uint8_t> row(rowBytes);
        for (png_uint_32 y = 0; y < height; ++y) {
            if (!ReadRow(reader.Png(), row.data())) return false;
            pixels.insert(pixels.end(), row.begin(), row.end());
        }
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba = std::move(pixels);
    return true;
}

}  // namespace kit
