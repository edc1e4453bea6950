/*
 * Turns the command line into an Options value, or into a message saying why it cannot.
 * ParseOptions works in two passes: a loop reads the arguments one by one and checks each value
 * alone, then a row of tests checks which options may stand together, which needs the whole line
 * to have been read. Both passes stop at the first error and leave it in ParseResult::error, so
 * the options count only when that is empty. HelpText is separate, handwritten text that has to be
 * kept in step with the parser.
 */
#include "app/Options.h"

#include <charconv>
#include <functional>
#include <map>

#include "backends/headless/ScriptedAdService.h"

namespace app {
namespace {

// Accepts the text only if it is digits from end to end. from_chars skips no spaces and takes no
// sign for an unsigned type, so " 5", "+5" and "-1" fail, "12a" fails because reading stops before
// the end, and a number beyond 64 bits fails through ec. `out` is left alone on failure.
bool ParseUnsigned(const std::string& text, std::uint64_t max, std::uint64_t& out) {
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > max) return false;
    out = value;
    return true;
}

// Scene names are file names inside the asset folder: no paths.
bool IsSceneName(const std::string& name) {
    // The character test below leaves out '.', '/' and '\', so "../x" cannot pass as a scene name.
    if (name.empty() || name.size() > 128) return false;
    for (const char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    return true;
}

}  // namespace

std::string HelpText() {
    // The default screen size here repeats the initial values in Options, and the ranges repeat
    // checks made in ParseOptions; change them together.
    return "Usage: mugshot [options]\n"
           "\n"
           "Runs the game in a window, or with --headless without one.\n"
           "\n"
           "  --headless             no window and no sound; needs --frames\n"
           "  --frames N             step N frames, then exit (headless frames are 1/60 s)\n"
           "  --seed S               seed of the random numbers (0 to 2^64-1); the same seed and\n"
           "                         input replay the same run\n"
           "  --data-dir DIR         keep save files, data and settings under DIR\n"
           "  --assets DIR           the asset folder (default: the one built in)\n"
           "  --dev                  development build behaviour\n"
           "  --scene NAME           start in scene NAME instead of the first scene\n"
           "  --input FILE           play the timed touches of FILE (lines of\n"
           "                         'FRAME FINGER X Y down|move|up|cancel',\n"
           "                         'FRAME FINGER X Y drag X2 Y2 FRAMES' (origin bottom left)\n"
           "                         'FRAME key left|right|up|down|w|a|s|d|escape|start down|up',\n"
           "                         'FRAME stick X Y' (a gamepad's stick, -1..1) or\n"
           "                         'FRAME background|foreground')\n"
           "  --autoplay             the autopilot plays: menus, then run after run (its\n"
           "                         touches are recorded like any other input)\n"
           "  --autoplay-report FILE with --autoplay: one JSON line a run (seed, game seconds,\n"
           "                         stages, enemy kinds, bosses, score, how it ended)\n"
           "  --report-slow-frames MS\n"
           "                         headless: name on stderr each frame whose step took the\n"
           "                         main thread more than MS milliseconds of work (soak runs)\n"
           "  --record FILE          headless: write the run's seed, input and checksums to FILE\n"
           "  --replay FILE          run a recorded run again headless (its seed, length, scene\n"
           "                         and screen); fails naming the first frame that differs\n"
           "  --screenshot F:PATH    write the picture of frame F (counted from 0) to the PNG\n"
           "                         file PATH; may be given more than once\n"
           "  --camera DEVICE|IMAGE  the camera: a video device, or a PNG image as a stand-in\n"
           "  --camera-permission allow|deny\n"
           "                         answer the camera permission so (default allow)\n"
           "  --ads PROVIDER         the ad service: house, none (nothing loads), failToShow, or\n"
           "                         script:KEYS, a scripted one (load=N|fail|never,\n"
           "                         show=close:N|fail|never, reward=yes|no; N in frames)\n"
           "  --screen WxH           headless screen size in pixels (default 720x1280)\n"
           "  --help                 show this text\n";
}

// Reads left to right. An option given twice keeps its last value, except --screenshot, which adds
// to a list. `o` and `error` refer into `result`, so whatever the handlers below set is already in
// the value returned.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    Options& o = result.options;
    std::string& error = result.error;

    using Handler = std::function<bool(const std::string&)>;
    // Options that take a value, each with the handler that checks and stores it. A handler
    // returns false after setting `error`; `return error = "...", false` does both through the
    // comma operator. The handlers capture locals by reference, so the map must not outlive this
    // call.
    const std::map<std::string, Handler> withValue{
        {"--frames",
         [&](const std::string& v) {
             std::uint64_t n = 0;
             // Zero is a valid count here; only --report-slow-frames refuses it.
             if (!ParseUnsigned(v, Options::MAX_FRAMES, n))
                 return error = "--frames needs a whole number from 0 to " + std::to_string(Options::MAX_FRAMES) + ", not '" + v + "'", false;
             o.frames = n;
             return true;
         }},
        {"--seed",
         [&](const std::string& v) {
             std::uint64_t n = 0;
             if (!ParseUnsigned(v, UINT64_MAX, n)) return error = "--seed needs a whole number from 0 to 2^64-1, not '" + v + "'", false;
             o.seed = n;
             return true;
         }},
        {"--data-dir",
         [&](const std::string& v) {
             if (v.empty()) return error = "--data-dir needs a folder", false;
             o.dataDir = v;
             return true;
         }},
        {"--assets",
         [&](const std::string& v) {
             if (v.empty()) return error = "--assets needs a folder", false;
             o.assetDir = v;
             return true;
         }},
        {"--scene",
         [&](const std::string& v) {
             if (!IsSceneName(v)) return error = "--scene needs a scene name (letters, digits, '_' and '-'), not '" + v + "'", false;
             o.scene = v;
             return true;
         }},
        {"--input",
         [&](const std::string& v) {
             if (v.empty()) return error = "--input needs a file", false;
             o.input = v;
             return true;
         }},
        {"--report-slow-frames",
         [&](const std::string& v) {
             std::uint64_t n = 0;
             // The upper limit is one hour in milliseconds.
             if (!ParseUnsigned(v, 3'600'000, n) || n == 0)
                 return error = "--report-slow-frames needs milliseconds from 1 to 3600000, not '" + v + "'", false;
             o.slowFrameMs = n;
             return true;
         }},
        {"--autoplay-report",
         [&](const std::string& v) {
             if (v.empty()) return error = "--autoplay-report needs a file", false;
             o.autoplayReport = v;
             return true;
         }},
        {"--record",
         [&](const std::string& v) {
             if (v.empty()) return error = "--record needs a file", false;
             o.record = v;
             return true;
         }},
        {"--replay",
         [&](const std::string& v) {
             if (v.empty()) return error = "--replay needs a file", false;
             o.replay = v;
             return true;
         }},
        {"--screenshot",
         [&](const std::string& v) {
             // Splits at the first colon, so the path may hold colons of its own. "59:out.png" has
             // its colon at 2, giving frame 59 and path "out.png". A missing path fails the size
             // test, and a missing frame fails as an empty number.
             const auto colon = v.find(':');
             std::uint64_t frame = 0;
             if (colon == std::string::npos || colon + 1 >= v.size() ||
                 !ParseUnsigned(v.substr(0, colon), Options::MAX_FRAMES, frame))
                 return error = "--screenshot needs FRAME:PATH (for example 59:out.png), not '" + v + "'", false;
             o.screenshots.push_back({frame, v.substr(colon + 1)});
             return true;
         }},
        {"--camera",
         [&](const std::string& v) {
             if (v.empty()) return error = "--camera needs a video device or a PNG image", false;
             o.camera = v;
             return true;
         }},
        {"--camera-permission",
         [&](const std::string& v) {
             if (v != "allow" && v != "deny") return error = "--camera-permission needs allow or deny, not '" + v + "'", false;
             // Assigned both ways, so a later "allow" undoes an earlier "deny".
             o.denyCamera = v == "deny";
             return true;
         }},
        {"--ads",
         [&](const std::string& v) {
             if (v.rfind("script:", 0) == 0) {
                 std::string scriptError;
                 // Parsed only to report mistakes at startup: the result is dropped and the whole
                 // text, prefix included, is stored in o.ads. The 7 is the length of "script:".
                 if (!backends::ScriptedAdService::Parse(v.substr(7), scriptError))
                     return error = "--ads script: " + scriptError, false;
             } else if (v != "house" && v != "none" && v != "failToShow") {
                 return error = "--ads needs house, none, failToShow or script:KEYS, not '" + v + "'", false;
             }
             o.ads = v;
             return true;
         }},
        {"--screen",
         [&](const std::string& v) {
             const auto x = v.find('x');
             std::uint64_t w = 0, h = 0;
             // For "720x1280" the 'x' is at 3, giving 720 and 1280. A second 'x' would land in the
             // height and fail as a number. The upper limit is applied while parsing and the lower
             // one after, so both sides fit an int when cast below.
             if (x == std::string::npos || !ParseUnsigned(v.substr(0, x), Options::MAX_SCREEN_SIDE, w) ||
                 !ParseUnsigned(v.substr(x + 1), Options::MAX_SCREEN_SIDE, h) || w < Options::MIN_SCREEN_SIDE ||
                 h < Options::MIN_SCREEN_SIDE)
                 return error = "--screen needs WIDTHxHEIGHT, each " + std::to_string(Options::MIN_SCREEN_SIDE) + " to " +
                                std::to_string(Options::MAX_SCREEN_SIDE) + " pixels (for example 720x1280), not '" + v + "'",
                        false;
             o.screenWidth = static_cast<int>(w);
             o.screenHeight = static_cast<int>(h);
             // Remembered apart from the size, because giving the default size explicitly must
             // still count as giving --screen in the checks at the end.
             o.screenGiven = true;
             return true;
         }},
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Accepts --name=value as well as --name value. Only the first '=' splits, so
        // "--ads=script:load=5" gives the name "--ads" and the value "script:load=5". Arguments
        // that do not begin with "--" are left whole for the error message.
        if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        if (name == "--help" || name == "-h") {
            // Reading goes on after --help, so a mistake later in the line is still reported.
            o.help = true;
            continue;
        }
        if (name == "--headless" || name == "--dev" || name == "--autoplay") {
            // The comma operator sets the message first and then copies `result`, which by then
            // holds it.
            if (value) return error = name + " takes no value", result;
            (name == "--headless" ? o.headless : name == "--dev" ? o.dev : o.autoplay) = true;
            continue;
        }
        const auto handler = withValue.find(name);
        if (handler == withValue.end()) {
            error = name.rfind("-", 0) == 0 ? "unknown option '" + name + "'" : "unexpected argument '" + name + "'";
            return result;
        }
        // An empty value, as in "--record=", counts as given and is left to the handler to refuse.
        // Without '=' the next argument is taken whatever it looks like, and ++i keeps the loop
        // from reading it again as an option.
        if (!value) {
            if (i + 1 >= args.size()) return error = name + " needs a value", result;
            value = args[++i];
        }
        // The handler has already put its message into result.error.
        if (!handler->second(*value)) return result;
    }
    // With --help the rules on combinations do not apply, so "--help --headless" is fine without
    // --frames.
    if (o.help) return result;

    // A replay must run under the recorded conditions, so options that would change them are
    // refused. This stands before the tests below because it turns headless on without --frames,
    // which the --headless test would reject: the length comes from the record.
    if (o.replay) {
        if (o.record || o.input || o.autoplay || o.autoplayReport || o.frames || o.seed || !o.scene.empty() || o.screenGiven)
            return error = "--replay takes the seed, input, length, scene and screen from the record (an autopilot's "
                           "touches too); give none of them",
                   result;
        o.headless = true;
        return result;
    }
    if (o.autoplayReport && !o.autoplay) return error = "--autoplay-report needs --autoplay", result;
    if (o.slowFrameMs && !o.headless) return error = "--report-slow-frames is for --headless runs", result;
    if (o.record && !o.headless) return error = "--record is for --headless runs (a window's frames are not even)", result;
    // Tests whether --frames was given, not its value, so --frames 0 passes.
    if (o.headless && !o.frames) return error = "--headless needs --frames N (a headless run must end)", result;
    if (o.screenGiven && !o.headless) return error = "--screen is for --headless runs (a window's screen is its own size)", result;
    // A run of 60 frames has frames 0 to 59, so a screenshot of frame 60 is refused. Without
    // --frames the length is not known and nothing can be checked.
    if (o.frames)
        for (const auto& shot : o.screenshots)
            if (shot.frame >= *o.frames)
                return error = "--screenshot frame " + std::to_string(shot.frame) + " is never reached in a run of " +
                               std::to_string(*o.frames) + " frames (frames count from 0)",
                       result;
    return result;
}

}  // namespace app
