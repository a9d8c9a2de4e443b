#include "platform/sdl/SdlTexture.h"

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "platform/KitSystem.h"
#include "platform/sdl/SdlGl.h"

namespace sdl_gl {

namespace {

struct stEntry {
    // Tells whether the pixels this texture was made from still exist: another image
    // decoded later may be given the same address.
    std::weak_ptr<const kit::stImagePixels> pixels;
    stTexture texture;
};

std::unordered_map<const kit::stImagePixels*, stEntry> g_Textures;

bool Upload(const kit::stImagePixels& pixels, stTexture& texture) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (pixels.width <= 0 || pixels.height <= 0 || pixels.width > maxSize || pixels.height > maxSize ||
        pixels.rgba.size() < static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4) {
        KitLog("an image of " + std::to_string(pixels.width) + "x" + std::to_string(pixels.height) +
               " cannot become a texture");
        return false;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.rgba.data());
    // No mipmaps: the filter comes from the sampler bound with each draw.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    texture = {id, pixels.width, pixels.height};
    return true;
}

}  // namespace

bool TextureFor(const std::shared_ptr<const kit::stImagePixels>& pixels, stTexture& texture) {
    if (!pixels) return false;
    auto it = g_Textures.find(pixels.get());
    if (it != g_Textures.end()) {
        if (!it->second.pixels.expired()) {
            texture = it->second.texture;
            return true;
        }
        // The old image at this address is gone; its texture may still be queued.
        Flush();
        glDeleteTextures(1, &it->second.texture.id);
        g_Textures.erase(it);
    }
    if (!Upload(*pixels, texture)) return false;
    g_Textures.emplace(pixels.get(), stEntry{pixels, texture});
    return true;
}

void DropStaleTextures() {
    for (auto it = g_Textures.begin(); it != g_Textures.end();) {
        if (it->second.pixels.expired()) {
            glDeleteTextures(1, &it->second.texture.id);
            it = g_Textures.erase(it);
        } else {
            ++it;
        }
    }
}

void DropAllTextures() {
    for (auto& [key, entry] : g_Textures) glDeleteTextures(1, &entry.texture.id);
    g_Textures.clear();
}

int LiveTextureCount() { return static_cast<int>(g_Textures.size()); }

}  // namespace sdl_gl
