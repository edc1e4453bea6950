/*
 * Writes a run down as text and reads it back for replaying. ReplayRecorder is used in order:
 * Open, Header, then Input and Check as frames go by, then Finish. Replay::Parse reads that same
 * format: it takes the header and check lines itself and passes the other lines to InputScript, so
 * a recording is an input script with extra line types. What the recorder writes and what Parse
 * accepts must therefore change together.
 */
#include "app/Replay.h"

#include <charconv>
#include <sstream>

#include "engine/platform/AtomicFile.h"

namespace app {
namespace {

// Recorded input makes up part of the same file, so the input script's size limit is used for the
// whole of it.
constexpr std::size_t MAX_FILE_BYTES = backends::InputScript::MAX_FILE_BYTES;

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Needs the whole text to be a number no greater than max and leaves `out` alone otherwise. In
// base 16 from_chars takes no "0x" prefix.
bool ParseNumber(const std::string& text, std::uint64_t max, std::uint64_t& out, int base = 10) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > max) return false;
    out = value;
    return true;
}

// The shortest text that reads back as the same float.
std::string FloatText(float value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : "0";
}

const char* PhaseName(engine::RawTouchEvent::Type type) {
    switch (type) {
        case engine::RawTouchEvent::Type::Down: return "down";
        case engine::RawTouchEvent::Type::Move: return "move";
        case engine::RawTouchEvent::Type::Up: return "up";
        case engine::RawTouchEvent::Type::Cancel: return "cancel";
    }
    // Reached only if `type` holds a value outside the enum.
    return "cancel";
}

}  // namespace

bool IsCheckFrame(std::uint64_t frame, std::uint64_t frames) {
    // Frames count from 0, hence the +1. The second test makes the last frame a check whatever
    // CHECK_EVERY is: in a run of 100 frames, frame 99 is one.
    return (frame + 1) % CHECK_EVERY == 0 || frame + 1 == frames;
}

std::optional<Replay> Replay::Load(const std::filesystem::path& file, std::string& error) {
    const engine::FileReadResult read = engine::ReadWholeFile(file, MAX_FILE_BYTES);
    if (!read.Ok()) {
        error = "cannot read replay file " + file.string() + ": " + read.reason;
        return std::nullopt;
    }
    return Parse(std::string(read.bytes.begin(), read.bytes.end()), file.string(), error);
}

// Lines may come in any order, and a repeated header line replaces the earlier one. Only "frames"
// is required; the other header values keep their defaults in Replay when absent.
std::optional<Replay> Replay::Parse(const std::string& text, const std::string& name, std::string& error) {
    Replay replay;
    bool haveFrames = false;
    // Header lines are blanked out of the input script so its line numbers still match.
    std::string script;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // Returns nullopt so that a caller can set the message, with file name and line number,
        // and leave in one statement.
        const auto fail = [&](const std::string& reason) {
            error = name + ":" + std::to_string(lineNumber) + ": " + reason;
            return std::nullopt;
        };
        // Only the words used to recognise a line lose their comment; an input line is passed on
        // as it was read.
        std::string content = line.substr(0, line.find('#'));
        const auto words = Words(content);
        const std::string head = words.empty() ? "" : words[0];
        if (head == "seed") {
            if (words.size() != 2 || !ParseNumber(words[1], UINT64_MAX, replay.seed)) return fail("expected seed NUMBER");
        } else if (head == "frames") {
            if (words.size() != 2 || !ParseNumber(words[1], backends::InputScript::MAX_FRAME, replay.frames))
                return fail("expected frames NUMBER (up to " + std::to_string(backends::InputScript::MAX_FRAME) + ")");
            haveFrames = true;
        } else if (head == "scene") {
            if (words.size() != 2) return fail("expected scene NAME");
            replay.scene = words[1];
        } else if (head == "screen") {
            // Any word count but 2 gives npos, so words[1] is not touched in the test below. The
            // limits 16 and 8192 match MIN_SCREEN_SIDE and MAX_SCREEN_SIDE in Options.
            const auto x = words.size() == 2 ? words[1].find('x') : std::string::npos;
            std::uint64_t w = 0, h = 0;
            if (x == std::string::npos || !ParseNumber(words[1].substr(0, x), 8192, w) ||
                !ParseNumber(words[1].substr(x + 1), 8192, h) || w < 16 || h < 16)
                return fail("expected screen WIDTHxHEIGHT");
            replay.screenWidth = static_cast<int>(w);
            replay.screenHeight = static_cast<int>(h);
        } else if (head == "check") {
            std::uint64_t frame = 0, sum = 0;
            // The length must be exactly 16, so a checksum cut short is refused instead of being
            // read as a smaller number.
            if (words.size() != 3 || !ParseNumber(words[1], backends::InputScript::MAX_FRAME, frame) ||
                words[2].size() != 16 || !ParseNumber(words[2], UINT64_MAX, sum, 16))
                return fail("expected check FRAME CHECKSUM (16 hex digits)");
            replay.checks[frame] = sum;
        } else {
            script += line;
        }
        script += '\n';
    }
    if (!haveFrames) {
        error = name + ": no 'frames' line";
        return std::nullopt;
    }
    auto input = backends::InputScript::Parse(script, name, error);
    if (!input) return std::nullopt;
    replay.input = std::move(*input);
    return replay;
}

bool ReplayRecorder::Open(const std::filesystem::path& file, std::string& error) {
    m_path = file;
    m_out.open(file, std::ios::binary | std::ios::trunc);
    if (!m_out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

// `scene` must be a single word that is not empty, since Parse expects exactly two words on that
// line.
void ReplayRecorder::Header(std::uint64_t seed, std::uint64_t frames, const std::string& scene, int width, int height,
                            bool autoplay) {
    m_out << "# a recorded run: replay it with --replay FILE\n";
    if (autoplay) m_out << "# autoplay: the touches below are the autopilot's\n";
    m_out
          << "seed " << seed << "\nframes " << frames << "\nscene " << scene << "\nscreen " << width << "x" << height << "\n";
}

void ReplayRecorder::Input(std::uint64_t frame, const std::vector<engine::RawTouchEvent>& touches,
                           const std::vector<engine::RawKeyEvent>& keys, engine::RawStick stick,
                           const std::vector<bool>& backgrounds) {
    for (const auto& touch : touches)
        m_out << frame << " " << touch.finger << " " << FloatText(touch.x) << " " << FloatText(touch.y) << " "
              << PhaseName(touch.type) << "\n";
    for (const auto& key : keys)
        m_out << frame << " key " << backends::InputScript::KeyName(key.key) << (key.down ? " down\n" : " up\n");
    // Written only when it differs from the last stick written, so a stick held still for 100
    // frames takes one line.
    if (stick.x != m_stick.x || stick.y != m_stick.y) {
        m_out << frame << " stick " << FloatText(stick.x) << " " << FloatText(stick.y) << "\n";
        m_stick = stick;
    }
    for (const bool background : backgrounds) m_out << frame << (background ? " background\n" : " foreground\n");
}

void ReplayRecorder::Check(std::uint64_t frame, std::uint64_t checksum) {
    char hex[17];
    // 64 bits need at most 16 hex digits. to_chars writes no leading zeros, so they are added
    // below to give the 16 digits Parse insists on: 255 becomes 14 zeros and "ff".
    const auto [end, ec] = std::to_chars(hex, hex + 16, checksum, 16);
    const std::string digits(hex, ec == std::errc() ? end : hex);
    m_out << "check " << frame << " " << std::string(16 - digits.size(), '0') << digits << "\n";
}

bool ReplayRecorder::Finish(std::string& error) {
    m_out.flush();
    const bool good = static_cast<bool>(m_out);
    m_out.close();
    // `good` covers the writes and the flush; fail() is asked again because closing can fail too.
    if (!good || m_out.fail()) {
        error = "cannot write " + m_path.string();
        return false;
    }
    return true;
}

}  // namespace app
