// Any bytes as an image file: decoding must neither crash nor allocate past the
// size limits, and whatever it returns must be a consistent texture.
//
// Run long sessions with -detect_leaks=0: the SVG rasteriser inside SDL2_image keeps
// 16 bytes of its parse when it finds a picture empty, and the loader's checks on the
// <svg> element cannot rule out every input its parser reads differently.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/platform/Log.h"
#include "fuzz/support/FuzzSupport.h"
#include "engine/render/ImageLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    fuzzsupport::RegisterTypes();
    fuzzsupport::SilenceLog();
    auto texture = engine::ImageLoader::Decode(std::span<const std::uint8_t>(bytes, size), "fuzz");
    if (texture) {
        const std::int64_t pixels = static_cast<std::int64_t>(texture->Width()) * texture->Height();
        if (pixels > engine::ImageLoader::MAX_PIXELS ||
            texture->Pixels().size() != static_cast<std::size_t>(pixels))
            std::abort();
    }
    return 0;
}
