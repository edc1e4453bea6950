// Any bytes as an --input script: a script either parses, with every event inside
// the script's limits and in frame order, or is refused with a line naming where.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "backends/headless/InputScript.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

using backends::InputScript;

// Traps unless an accepted script keeps the limits the parser promises. Main runs it on the script
// from Parse and again on the one from Load.
void Check(const InputScript& script) {
    const auto& events = script.Events();
    if (events.size() > InputScript::MAX_EVENTS || script.Keys().size() > InputScript::MAX_EVENTS) __builtin_trap();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto& [frame, event] = events[i];
        // Equal neighbouring frames pass, since several events may share a frame; only a step
        // backwards traps. The i > 0 test keeps the first event from reading before the list.
        if (frame < 0 || frame > InputScript::MAX_FRAME || (i > 0 && events[i - 1].frame > frame)) __builtin_trap();
        if (event.finger < 0 || event.finger > InputScript::MAX_FINGER) __builtin_trap();
        // The finiteness test is needed beside the range test: a NaN compares false with MAX_COORD
        // and would slip through.
        if (!std::isfinite(event.x) || !std::isfinite(event.y) || std::abs(event.x) > InputScript::MAX_COORD ||
            std::abs(event.y) > InputScript::MAX_COORD)
            __builtin_trap();
    }
    const auto& keys = script.Keys();
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (keys[i - 1].frame > keys[i].frame || keys[i].frame < 0) __builtin_trap();
    // Cross-checks the frame lookup against a plain count: with events at frames 3, 3 and 5,
    // EventsAt(3) must return two. An empty script has no front() to read.
    if (!events.empty()) {
        const int first = events.front().frame;
        const auto count = std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.frame == first; });
        if (script.EventsAt(first).size() != static_cast<std::size_t>(count)) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::SilenceLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = InputScript::Parse(text, "fuzz.txt", error);
    // Exactly one of script and error must be present, so this traps both on a refusal without a
    // message and on a success with one.
    if (script.has_value() == !error.empty()) __builtin_trap();
    if (script) Check(*script);
    else if (!error.starts_with("fuzz.txt")) __builtin_trap();

    // Through the file, as the program reads it.
    const auto file = fuzzsupport::ScratchFolder("input") / "input.txt";
    if (!fuzzsupport::WriteFile(file, std::span<const std::uint8_t>(data, size))) return 0;
    std::string loadError;
    const auto loaded = InputScript::Load(file, loadError);
    // The same bytes must be accepted or refused alike by both routes. Only the verdict is
    // compared, not the error texts.
    if (loaded.has_value() != script.has_value()) __builtin_trap();
    if (loaded) Check(*loaded);
    return 0;
}
