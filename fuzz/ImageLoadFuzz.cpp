// Any bytes as an image file: decoding must neither crash nor allocate past the
// size limits, and whatever it returns must be a consistent texture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "engine/platform/Log.h"
#include "engine/render/ImageLoader.h"

namespace {
class QuietSink final : public engine::LogSink {
public:
    void Write(engine::LogLevel, std::string_view) override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static QuietSink sink;
    static const bool primed = [] {
        engine::Log::SetSink(&sink);
        // The decoder library allocates its per-thread error state on the first failure of
        // each kind and keeps it; fail once up front so that is not taken for a leak of one
        // input.
        const std::uint8_t header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                       0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0};
        engine::ImageLoader::Decode(header, "prime");
        const std::string_view svg = "<svg viewBox=\"0 0 ;4 2\"><carcle/></svg>";
        engine::ImageLoader::Decode(std::span(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()), "prime");
        return true;
    }();
    (void)primed;
    auto texture = engine::ImageLoader::Decode(std::span<const std::uint8_t>(bytes, size), "fuzz");
    if (texture) {
        const std::int64_t pixels = static_cast<std::int64_t>(texture->Width()) * texture->Height();
        if (pixels > engine::ImageLoader::MAX_PIXELS ||
            texture->Pixels().size() != static_cast<std::size_t>(pixels))
            std::abort();
    }
    return 0;
}
