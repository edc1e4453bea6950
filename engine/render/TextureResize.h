#pragma once
// Resizing a texture the way drawing it into a render target of the new size would:
// bilinear filtering, same format.
#include <memory>

#include "engine/render/Texture.h"

namespace engine {

// A new texture of width x height (each clamped to 0..Texture::MAX_SIZE) holding
// `source` scaled to fit it exactly.
std::shared_ptr<Texture> ResizeTexture(const Texture& source, int width, int height);

}  // namespace engine
