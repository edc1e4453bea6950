#pragma once
// PNG decoding through libpng, for the image loader. Every colour type and depth
// comes out as 8-bit RGBA: palettes and greys are expanded, a tRNS colour key (grey,
// RGB or palette) becomes alpha, 16-bit samples are scaled down. A file that is
// damaged anywhere (cut short, without its end chunk, a bad checksum, a pixel that
// indexes past its palette) is refused with a log line naming the file, even when
// its pixels could be read: the loader's magenta stand-in shows the artist at once.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/render/Texture.h"

namespace engine::PngDecoder {

// The picture, row 0 at the bottom: RGBA32 when it has transparency (an alpha
// channel or a tRNS key), else RGB24. Null with a log line naming `name` when the
// bytes are not a whole, sound PNG. The caller checks the size in the header first.
std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace engine::PngDecoder
