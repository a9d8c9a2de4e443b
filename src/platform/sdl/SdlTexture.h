// GL textures of decoded images. A decoded image becomes a texture the first time it is
// drawn; every sub-image of a sheet shares its pixels and so its texture. A texture lives
// as long as its pixels: once every handle on them is gone it is given back.
#pragma once

#include <memory>

#include "platform/KitImage.h"

namespace sdl_gl {

struct stTexture {
    unsigned id = 0;
    int width = 0, height = 0;
};

// The texture of these pixels, uploaded now if it has none (game thread, context
// current); false when GL cannot hold it.
bool TextureFor(const std::shared_ptr<const kit::stImagePixels>& pixels, stTexture& texture);
// Gives back the textures whose pixels are gone. Nothing queued may still use them.
void DropStaleTextures();
// Gives back every texture (the context is going away).
void DropAllTextures();
// The number of textures held (for tests).
int LiveTextureCount();

}  // namespace sdl_gl
