#pragma once
// Decoding PNG and SVG images into textures, and the resource loaders for textures
// and sprites that use it ("Sprites/mask" loads Sprites/mask.png or .svg).
//
// A sprite file gives a sprite of the whole image, pivot in the centre, 100 texture
// pixels per world unit. A damaged or missing image is a log line naming the file and
// a magenta placeholder; images above MAX_PIXELS (or a side above Texture::MAX_SIZE)
// are refused before their pixels are allocated; an SVG is drawn at its declared
// size (width and height, or its view box), scaled down to the limits if need be.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/render/Texture.h"

namespace engine::ImageLoader {

inline constexpr std::int64_t MAX_PIXELS = 4096LL * 4096LL;

// The image in the bytes (PNG or SVG, told by their content), row 0 at the bottom:
// RGBA32 if the image has transparency, else RGB24. Null with a log line naming
// `name` when the bytes are not a usable image.
std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes, const std::string& name);

// The stand-in for an image that could not be loaded: 8 x 8 opaque magenta.
std::shared_ptr<Texture> Placeholder();

// Textures and sprites load from PNG and SVG files.
void RegisterLoaders();

}  // namespace engine::ImageLoader
