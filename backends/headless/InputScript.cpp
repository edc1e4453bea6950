/*
 * Turns a text of timed input into four lists, for touches, keys, stick positions and background
 * changes, and plays them back by frame number. Parse reads one event per line, stops at the first
 * bad one with its place in the error, and finally sorts each list by frame. The lookups by frame
 * are binary searches that rely on this sorting. Push feeds touches, keys and the stick to the
 * devices; background changes are fetched separately through BackgroundsAt.
 */
#include "backends/headless/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Devices.h"

namespace backends {
namespace {

using Type = engine::RawTouchEvent::Type;

// Splits at spaces, tabs and carriage returns, so files with Windows line ends parse alike. The
// words are views into the line and are valid only as long as its text.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word must be the number: "12x" fails because parsing stops before its end. On failure
// `out` keeps its old value.
bool ParseInt(std::string_view word, int min, int max, int& out) {
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < min || value > max) return false;
    out = value;
    return true;
}

// from_chars also accepts "inf" and "nan", hence the test for a finite value; the bound then
// applies to both signs.
bool ParseCoord(std::string_view word, float& out) {
    float value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value) ||
        std::abs(value) > InputScript::MAX_COORD)
        return false;
    out = value;
    return true;
}

std::optional<Type> ParsePhase(std::string_view word) {
    if (word == "down") return Type::Down;
    if (word == "move") return Type::Move;
    if (word == "up") return Type::Up;
    if (word == "cancel") return Type::Cancel;
    return std::nullopt;
}

// One table serves both directions, ParseKey and KeyName, so a name written from it can be read
// back.
constexpr std::pair<std::string_view, engine::Key> KEY_NAMES[] = {
    {"left", engine::Key::Left}, {"right", engine::Key::Right}, {"up", engine::Key::Up},
    {"down", engine::Key::Down}, {"w", engine::Key::W},         {"a", engine::Key::A},
    {"s", engine::Key::S},       {"d", engine::Key::D},         {"escape", engine::Key::Escape},
    {"start", engine::Key::Start}};

std::optional<engine::Key> ParseKey(std::string_view word) {
    for (const auto& [name, key] : KEY_NAMES)
        if (word == name) return key;
    return std::nullopt;
}

}  // namespace

std::string_view InputScript::KeyName(engine::Key key) {
    for (const auto& [name, named] : KEY_NAMES)
        if (named == key) return name;
    // A key absent from the table gets this name too, so a new key needs an entry above to keep
    // its own.
    return "escape";
}

std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& name, std::string& error) {
    InputScript script;
    int lineNumber = 0;
    std::size_t position = 0;
    // With "<=" the text after a final newline counts as one more, empty line, which is skipped;
    // an empty text therefore gives an empty script, not an error.
    while (position <= text.size()) {
        const std::size_t end = std::min(text.find('\n', position), text.size());
        std::string_view line = text.substr(position, end - position);
        position = end + 1;
        ++lineNumber;
        // Cut before splitting, so a comment may follow an event on its line and a line with only
        // a comment has no words.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto words = Words(line);
        if (words.empty()) continue;

        // Sets the error and returns the empty result in one step, so a failing line leaves Parse
        // at once and the events read so far are dropped.
        const auto fail = [&](const std::string& reason) {
            error = name + ":" + std::to_string(lineNumber) + ": " + reason;
            return std::nullopt;
        };
        int frame = 0, finger = 0;
        // The second word decides the kind of line. A touch line has its finger number there, so
        // these words cannot be mistaken for one.
        if (words.size() >= 2 && (words[1] == "background" || words[1] == "foreground" || words[1] == "stick")) {
            if (!ParseInt(words[0], 0, MAX_FRAME, frame))
                return fail("frame '" + std::string(words[0]) + "' is not a whole number from 0 to " + std::to_string(MAX_FRAME));
            // Stick and background events share one limit, while touches and keys each have their
            // own.
            if (script.m_sticks.size() + script.m_backgrounds.size() + 1 > MAX_EVENTS)
                return fail("more than " + std::to_string(MAX_EVENTS) + " stick and background events");
            if (words[1] != "stick") {
                if (words.size() != 2) return fail("expected FRAME " + std::string(words[1]) + ", got '" + std::string(line) + "'");
                script.m_backgrounds.push_back({frame, words[1] == "background"});
                continue;
            }
            float x = 0, y = 0;
            if (words.size() != 4) return fail("expected FRAME stick X Y, got '" + std::string(line) + "'");
            // ParseCoord allows values as large as screen positions, so the stick's range of -1 to
            // 1 is tested here as well.
            if (!ParseCoord(words[2], x) || !ParseCoord(words[3], y) || std::abs(x) > 1 || std::abs(y) > 1)
                return fail("stick '" + std::string(words[2]) + " " + std::string(words[3]) + "' is not two numbers from -1 to 1");
            script.m_sticks.push_back({frame, {x, y}});
            continue;
        }
        if (words.size() >= 2 && words[1] == "key") {
            if (words.size() != 4) return fail("expected FRAME key KEY down|up, got '" + std::string(line) + "'");
            if (!ParseInt(words[0], 0, MAX_FRAME, frame))
                return fail("frame '" + std::string(words[0]) + "' is not a whole number from 0 to " + std::to_string(MAX_FRAME));
            const auto key = ParseKey(words[2]);
            if (!key) return fail("unknown key '" + std::string(words[2]) + "'");
            if (words[3] != "down" && words[3] != "up") return fail("a key goes down or up, not '" + std::string(words[3]) + "'");
            if (script.m_keys.size() + 1 > MAX_EVENTS) return fail("more than " + std::to_string(MAX_EVENTS) + " key events");
            script.m_keys.push_back({frame, {*key, words[3] == "down"}});
            continue;
        }
        if (words.size() < 5) return fail("expected FRAME FINGER X Y ACTION, got '" + std::string(line) + "'");
        float x = 0, y = 0;
        if (!ParseInt(words[0], 0, MAX_FRAME, frame))
            return fail("frame '" + std::string(words[0]) + "' is not a whole number from 0 to " + std::to_string(MAX_FRAME));
        if (!ParseInt(words[1], 0, MAX_FINGER, finger))
            return fail("finger '" + std::string(words[1]) + "' is not a whole number from 0 to " + std::to_string(MAX_FINGER));
        if (!ParseCoord(words[2], x) || !ParseCoord(words[3], y))
            return fail("position '" + std::string(words[2]) + " " + std::string(words[3]) + "' is not two finite numbers");

        if (words[4] == "drag") {
            float x2 = 0, y2 = 0;
            int frames = 0;
            if (words.size() != 8) return fail("expected FRAME FINGER X Y drag X2 Y2 FRAMES");
            if (!ParseCoord(words[5], x2) || !ParseCoord(words[6], y2))
                return fail("drag end '" + std::string(words[5]) + " " + std::string(words[6]) + "' is not two finite numbers");
            if (!ParseInt(words[7], 1, MAX_DRAG_FRAMES, frames))
                return fail("drag length '" + std::string(words[7]) + "' is not a whole number from 1 to " +
                            std::to_string(MAX_DRAG_FRAMES));
            // Tested before anything is added, because the moves and the final up lie on later
            // frames than the one on the line.
            if (frame + frames > MAX_FRAME) return fail("drag ends after frame " + std::to_string(MAX_FRAME));
            // A drag adds one down, one move per frame and one up, which makes `frames` + 2
            // events.
            if (script.m_events.size() + static_cast<std::size_t>(frames) + 2 > MAX_EVENTS)
                return fail("more than " + std::to_string(MAX_EVENTS) + " touch events");
            // A drag becomes plain touch events. "10 0 100 50 drag 200 50 4" gives a down at frame
            // 10, moves to x 125, 150, 175 and 200 at frames 11 to 14, and an up at frame 14.
            script.m_events.push_back({frame, {Type::Down, finger, x, y}});
            for (int k = 1; k <= frames; ++k) {
                const float t = static_cast<float>(k) / static_cast<float>(frames);
                script.m_events.push_back({frame + k, {Type::Move, finger, x + (x2 - x) * t, y + (y2 - y) * t}});
            }
            // Shares its frame with the last move and is added after it; the position is the given
            // end itself, free of rounding.
            script.m_events.push_back({frame + frames, {Type::Up, finger, x2, y2}});
            continue;
        }
        const auto phase = ParsePhase(words[4]);
        if (!phase) return fail("unknown action '" + std::string(words[4]) + "' (down, move, up, cancel or drag)");
        if (words.size() != 5) return fail("unexpected '" + std::string(words[5]) + "' after the action");
        if (script.m_events.size() + 1 > MAX_EVENTS) return fail("more than " + std::to_string(MAX_EVENTS) + " touch events");
        script.m_events.push_back({frame, {*phase, finger, x, y}});
    }
    // Lines may come in any frame order. The sort must be stable so that events of one frame keep
    // the order of the file: a drag's last move has to stay before its up, and a down before an up
    // on the same frame.
    std::stable_sort(script.m_events.begin(), script.m_events.end(),
                     [](const TimedEvent& a, const TimedEvent& b) { return a.frame < b.frame; });
    std::stable_sort(script.m_keys.begin(), script.m_keys.end(),
                     [](const TimedKey& a, const TimedKey& b) { return a.frame < b.frame; });
    std::stable_sort(script.m_sticks.begin(), script.m_sticks.end(),
                     [](const TimedStick& a, const TimedStick& b) { return a.frame < b.frame; });
    std::stable_sort(script.m_backgrounds.begin(), script.m_backgrounds.end(),
                     [](const TimedBackground& a, const TimedBackground& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, std::string& error) {
    // The size limit goes to the reader, so a file over it is refused there and not parsed.
    const engine::FileReadResult read = engine::ReadWholeFile(file, MAX_FILE_BYTES);
    if (!read.Ok()) {
        error = "cannot read input file " + file.string() + ": " + read.reason;
        return std::nullopt;
    }
    return Parse(std::string(read.bytes.begin(), read.bytes.end()), file.string(), error);
}

std::vector<engine::RawTouchEvent> InputScript::EventsAt(int frame) const {
    // The comparison looks at the frame alone, so the probe's event part can stay empty. A frame
    // without events gives an empty range and so an empty result.
    const auto [first, last] = std::equal_range(m_events.begin(), m_events.end(), TimedEvent{frame, {}},
                                                [](const TimedEvent& a, const TimedEvent& b) { return a.frame < b.frame; });
    std::vector<engine::RawTouchEvent> out;
    for (auto it = first; it != last; ++it) out.push_back(it->event);
    return out;
}

void InputScript::Push(int frame) const {
    for (const auto& event : EventsAt(frame)) engine::Devices::PushTouchEvent(event);
    const auto [first, last] = std::equal_range(m_keys.begin(), m_keys.end(), TimedKey{frame, {}},
                                                [](const TimedKey& a, const TimedKey& b) { return a.frame < b.frame; });
    for (auto it = first; it != last; ++it) engine::Devices::PushKeyEvent(it->event);
    const auto [stickFirst, stickLast] =
        std::equal_range(m_sticks.begin(), m_sticks.end(), TimedStick{frame, {}},
                         [](const TimedStick& a, const TimedStick& b) { return a.frame < b.frame; });
    // With several stick lines for one frame, the last one in the file is set last. On frames
    // without a stick line nothing is set here.
    for (auto it = stickFirst; it != stickLast; ++it) engine::Devices::SetStick(it->stick);
}

// Gives true for going to the background and false for coming back, in file order, so one frame
// can hold both.
std::vector<bool> InputScript::BackgroundsAt(int frame) const {
    const auto [first, last] =
        std::equal_range(m_backgrounds.begin(), m_backgrounds.end(), TimedBackground{frame, true},
                         [](const TimedBackground& a, const TimedBackground& b) { return a.frame < b.frame; });
    std::vector<bool> out;
    for (auto it = first; it != last; ++it) out.push_back(it->background);
    return out;
}

}  // namespace backends
