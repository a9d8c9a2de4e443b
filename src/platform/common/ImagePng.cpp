// PNG through libpng's simplified reading interface, from memory.
#include <png.h>

#include <cstring>

#include "platform/common/ImageDecode.h"

namespace kit {

bool DecodePng(const uint8_t* data, size_t size, stImagePixels& out) {
    if (!data || size == 0) return false;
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
    bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!ok) return false;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(pixels);
    return true;
}

}  // namespace kit
