// Any bytes as a command line (arguments split at NUL bytes): the options either
// parse, with every value inside its range, or are refused with a message; never a
// crash or an exception.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Options.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += static_cast<char>(data[i]);
    }
    if (size == 0) args.clear();
    const app::ParseResult result = app::ParseOptions(args);
    if (!result.error.empty()) return 0;
    const app::Options& o = result.options;
    if (o.frames && *o.frames > app::Options::MAX_FRAMES) __builtin_trap();
    if (o.screenWidth < app::Options::MIN_SCREEN_SIDE || o.screenWidth > app::Options::MAX_SCREEN_SIDE ||
        o.screenHeight < app::Options::MIN_SCREEN_SIDE || o.screenHeight > app::Options::MAX_SCREEN_SIDE)
        __builtin_trap();
    for (const app::Screenshot& shot : o.screenshots)
        if (shot.path.empty()) __builtin_trap();
    for (const char c : o.scene)
        if (c == '/' || c == '.' || c == '\\') __builtin_trap();  // a name inside the asset folder, never a path
    return 0;
}
