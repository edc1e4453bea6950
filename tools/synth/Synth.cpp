// The sound synthesiser: turns the text scores and sound descriptions in
// tools/sounds/ into the game's clips (16-bit mono WAV), at build time.
//
//   mugshot_synth music SCORE.txt OUT.wav     a looping background track
//   mugshot_synth effect SOUND.txt OUT.wav    a one-shot sound effect
//
// Music is rendered into a buffer exactly one loop long; every note's tail, every
// echo and every filter state wraps around its end, so the track loops without a
// seam. The output is written to a temporary file and renamed into place, so two
// builds writing the same clip never leave half a file.
//
// Score lines (one a line, '#' starts a comment):
//   tempo BPM
//   instrument NAME key=value...   wave=square|saw|triangle|sine|noise, duty, attack,
//                                  decay, sustain, release (seconds), volume, lowpass
//                                  (Hz), vibrato=RATE:SEMITONES, echo=FEEDBACK:SIXTEENTHS;
//                                  or drum=kick|snare|hat|openhat|tom|crash, volume
//   chords CHORD...                one chord a bar (C, Am, F#m7, Bb, Gsus4, Edim, A5);
//                                  the bars of all chords lines make the loop
//   part INSTRUMENT STYLE [OCTAVE] an accompaniment drawn from the chords: bass4, bass8,
//                                  bass16, arp8, arp16, pad, stab
//   notes INSTRUMENT TOKEN...      a melody: C5.4 (note, length in sixteenths), r.2 (rest);
//                                  '|' is ignored; a melody shorter than the loop repeats
//   drums INSTRUMENT PATTERN       one character a sixteenth (X accent, x hit, . rest);
//                                  repeats through the loop
//
// Sound lines:
//   length SECONDS
//   tone key=value...    wave, from, to (Hz or note names), start, dur, vol, curve=exp|lin|flat,
//                        lfo=RATE:DEPTH_HZ
//   noise key=value...   from, to (low-pass cut-off Hz), start, dur, vol, curve
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Sample counts, phase steps and the WAV header all follow from this rate. It is an int, so
// divisions by it need a double on the other side, as in static_cast<double>(i) / RATE.
constexpr int RATE = 22050;
constexpr double PI = 3.14159265358979323846;

// Errors travel as exceptions up to main, which prints them. [[noreturn]] is what lets Number end
// in its catch block without a return value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw std::runtime_error(where + ": " + what); }

// Splits on any run of whitespace, so no word is ever empty and a blank line gives an empty list.
// RenderScore relies on the first point when it takes an index modulo a drum pattern's size.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Reads the words from index `from` on, splitting each at its first '='. A repeated key keeps its
// last value. The map hands keys back in alphabetical order, not in the order written, so callers
// must not let one key's meaning depend on another having been read.
std::map<std::string, std::string> KeyValues(const std::vector<std::string>& words, std::size_t from, const std::string& where) {
    std::map<std::string, std::string> out;
    for (std::size_t i = from; i < words.size(); ++i) {
        const auto eq = words[i].find('=');
        if (eq == std::string::npos) Fail(where, "expected key=value, not '" + words[i] + "'");
        out[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
    return out;
}

double Number(const std::string& text, const std::string& where) {
    try {
        std::size_t used = 0;
        const double v = std::stod(text, &used);
        // stod stops quietly at the first character it cannot use and also accepts "inf" and
        // "nan". Comparing `used` with the length rejects "12abc", and isfinite rejects the other
        // two. This throw lands in the catch below, so every failure gives the same message.
        if (used != text.size() || !std::isfinite(v)) throw std::invalid_argument(text);
        return v;
    } catch (const std::exception&) {
        Fail(where, "not a number: '" + text + "'");
    }
}

// "C4" = 60. Sharps '#', flats 'b'.
int Midi(const std::string& name, const std::string& where) {
    static const std::map<char, int> steps{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (name.empty() || !steps.contains(name[0])) Fail(where, "not a note: '" + name + "'");
    // Worked example: "F#3" starts at 5, the sharp makes it 6, and octave 3 gives 12 * 4 + 6 = 54.
    // Several accidentals add up, and a negative octave is accepted, so "C-1" is 0.
    int semitone = steps.at(name[0]);
    std::size_t i = 1;
    while (i < name.size() && (name[i] == '#' || name[i] == 'b')) semitone += name[i++] == '#' ? 1 : -1;
    if (i >= name.size()) Fail(where, "a note needs an octave: '" + name + "'");
    const int octave = static_cast<int>(Number(name.substr(i), where));
    return 12 * (octave + 1) + semitone;
}

// Equal temperament around A4, which is note 69 at 440 Hz. Twelve semitones double the frequency,
// so 81 gives 880.
double Frequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A capital A to G at the front selects a note name, and anything else must be a plain number.
// "A4" and "440" therefore give the same result.
double HzOrNote(const std::string& text, const std::string& where) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'G') return Frequency(Midi(text, where));
    return Number(text, where);
}

// Band-limited steps for the square and saw waves (poly-BLEP), so high notes do not
// fold back into noise at this sample rate.
double Blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// Returns one sample, roughly in -1 to 1. The caller advances `phase` and passes the same step as
// `dt`, since the edge smoothing is as wide as that step. Noise ignores the phase and draws from
// the shared generator. A wave name that matches none of the tests is played as a square.
double Oscillator(const std::string& wave, double phase, double dt, double duty, std::mt19937& noise) {
    if (wave == "sine") return std::sin(2 * PI * phase);
    if (wave == "triangle") return 1 - 4 * std::abs(phase - 0.5);
    // The saw falls from 1 to -1 at the wrap, so the correction is subtracted. At phase 0 this
    // gives -1 + 1 = 0, the middle of the jump.
    if (wave == "saw") return 2 * phase - 1 - Blep(phase, dt);
    if (wave == "noise") return std::uniform_real_distribution<double>(-1, 1)(noise);
    double v = phase < duty ? 1 : -1;
    // The square has two edges: it rises at phase 0, where the correction is added, and falls at
    // `duty`, where it is subtracted. Shifting the phase by 1 - duty moves the falling edge to 0,
    // where Blep expects it, and the added 1 keeps fmod's argument from going negative.
    v += Blep(phase, dt);
    v -= Blep(std::fmod(phase + 1 - duty, 1.0), dt);
    return v;
}

// --- music -----------------------------------------------------------------------

struct Instrument {
    std::string wave = "square", drum;
    double duty = 0.5, attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.05, volume = 0.2;
    // Zero switches off the low-pass, the vibrato and the echo, as RenderScore tests each for
    // being above zero. The vibrato's depth is in semitones and its rate in Hz.
    double lowpass = 0, vibratoRate = 0, vibratoDepth = 0, echoFeedback = 0, echoSixteenths = 3;
};

struct Note {
    int start = 0;   // sixteenths from the loop's start
    int length = 1;  // sixteenths
    int midi = 60;
    // Multiplies the instrument's volume, so 0.7 is a softer hit of the same sound.
    double velocity = 1;
};

struct Chord {
    int root = 0;  // pitch class
    // Semitones above the root in rising order. They may go past an octave, as the 14 in add9
    // does.
    std::vector<int> intervals;
};

Chord ParseChord(const std::string& text, const std::string& where) {
    if (text.empty()) Fail(where, "empty chord");
    Chord chord;
    // Only the letter goes to Midi, which also rejects anything outside A to G. Octave 0 starts at
    // 12, so taking 12 off leaves the pitch class: "A" gives 21 - 12 = 9.
    chord.root = Midi(std::string(1, text[0]) + "0", where) - 12;
    std::size_t i = 1;
    while (i < text.size() && (text[i] == '#' || text[i] == 'b')) chord.root += text[i++] == '#' ? 1 : -1;
    // The remainder of a negative number is negative in C++, so 12 is added before the second one.
    // Cb goes from -1 to 11, and B# from 12 to 0.
    chord.root = (chord.root % 12 + 12) % 12;
    const std::string quality = text.substr(i);
    static const std::map<std::string, std::vector<int>> qualities{
        {"", {0, 4, 7}},        {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}},
        {"maj7", {0, 4, 7, 11}}, {"sus4", {0, 5, 7}},     {"dim", {0, 3, 6}},   {"5", {0, 7, 12}},
        {"add9", {0, 4, 7, 14}}, {"madd9", {0, 3, 7, 14}}};
    // What remains after the root and its accidentals must match a table entry exactly. "Bb"
    // leaves an empty string and so is a major chord, while "F#m7" leaves "m7".
    const auto found = qualities.find(quality);
    if (found == qualities.end()) Fail(where, "unknown chord quality in '" + text + "'");
    chord.intervals = found->second;
    return chord;
}

struct Score {
    double tempo = 120;
    std::map<std::string, Instrument> instruments;
    std::vector<Chord> chords;
    // AddPart and the melody layout both append here, so several lines can feed one instrument and
    // the order of the notes has no meaning.
    std::map<std::string, std::vector<Note>> notes;  // by instrument
    // Instrument name and pattern. Patterns stay as text and are expanded while rendering, unlike
    // parts and melodies.
    std::vector<std::pair<std::string, std::string>> drums;
    struct Part {
        std::string instrument, style;
        int octave;
        // File and line of the part, kept because an unknown style is noticed only after the whole
        // score has been read.
        std::string where;
    };
    std::vector<Part> parts;
    std::vector<std::pair<std::string, std::vector<std::string>>> melodies;  // laid out once the loop's length is known
    // Runs parallel to `melodies`: entry m is the place that melody came from. The two must always
    // be appended together.
    std::vector<std::string> melodyWhere;
};

// Writes out one pattern per bar from that bar's chord. Call it only once all chords are known,
// since bars added later would get no notes.
void AddPart(Score& score, const Score::Part& part) {
    auto& out = score.notes[part.instrument];
    // Octave 2 gives 36, so a chord on A (root 9) has its root at note 45.
    const int base = 12 * (part.octave + 1);
    for (std::size_t bar = 0; bar < score.chords.size(); ++bar) {
        const Chord& c = score.chords[bar];
        const int at = static_cast<int>(bar) * 16;
        const int root = base + c.root;
        // Numbers the chord's tones upward without end, moving up an octave each time the list
        // runs out. For C major, k = 3 is the root 12 semitones up and k = 4 is 12 + 4 = 16
        // semitones up.
        auto tone = [&](std::size_t k) {
            const std::size_t n = c.intervals.size();
            return root + c.intervals[k % n] + 12 * static_cast<int>(k / n);
        };
        if (part.style == "bass4") {
            // Each note lasts three of the beat's four sixteenths, which leaves a gap before the
            // next.
            for (int b = 0; b < 4; ++b) out.push_back({at + 4 * b, 3, root, b == 0 ? 1.0 : 0.8});
        } else if (part.style == "bass8") {
            // Semitones above the root, one entry for each eighth of the bar: root, octave and
            // fifth.
            const int pattern[8] = {0, 0, 12, 0, 7, 0, 12, 7};
            for (int e = 0; e < 8; ++e) out.push_back({at + 2 * e, 2, root + pattern[e], e % 2 ? 0.75 : 1.0});
        } else if (part.style == "bass16") {
            for (int s = 0; s < 16; ++s) out.push_back({at + s, 1, root + (s % 4 == 2 ? 12 : 0), s % 4 == 0 ? 1.0 : 0.7});
        } else if (part.style == "arp16" || part.style == "arp8") {
            const int step = part.style == "arp16" ? 1 : 2;
            // Up and back down over five tones. The last entry is 1, not 0, so the root is not
            // struck twice when the order starts again.
            const int order[8] = {0, 1, 2, 3, 4, 3, 2, 1};
            // `k` counts notes while `s` counts sixteenths. arp16 therefore runs through the order
            // twice a bar and arp8 once, with the accent on every fourth note in both.
            for (int s = 0, k = 0; s < 16; s += step, ++k) out.push_back({at + s, step, tone(static_cast<std::size_t>(order[k % 8])), k % 4 == 0 ? 1.0 : 0.7});
        } else if (part.style == "pad") {
            // At most three tones sound, so the fourth one of a C7 or an add9 chord is left out.
            for (std::size_t k = 0; k < std::min<std::size_t>(3, c.intervals.size()); ++k) out.push_back({at, 16, tone(k), 0.8});
        } else if (part.style == "stab") {
            // The added 2 puts the stabs halfway between beats, at sixteenths 2, 6, 10 and 14 of
            // the bar.
            for (int b = 0; b < 4; ++b)
                for (std::size_t k = 0; k < std::min<std::size_t>(3, c.intervals.size()); ++k) out.push_back({at + 4 * b + 2, 1, tone(k), 0.8});
        } else {
            Fail(part.where, "unknown part style '" + part.style + "'");
        }
    }
}

// Works in two stages. The lines are first only collected, because parts and melodies may stand
// above the chords that set the loop's length; then both are laid out as notes and the instrument
// names are checked. Instruments may thus be defined after the lines that use them.
Score ReadScore(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) Fail(file.string(), "cannot be read");
    Score score;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        const std::string where = file.string() + ":" + std::to_string(lineNo);
        // The test for a space keeps the sharp in a name such as F#m7 from cutting the line off.
        if (const auto hash = line.find('#'); hash != std::string::npos && (hash == 0 || line[hash - 1] == ' ')) line.erase(hash);
        const auto w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "tempo" && w.size() == 2) {
            score.tempo = Number(w[1], where);
            // Also keeps zero and negative tempos away from RenderScore, which divides by this
            // value. At the limits a sixteenth lasts 0.5 and 0.0375 seconds.
            if (score.tempo < 30 || score.tempo > 400) Fail(where, "tempo out of range");
        } else if (w[0] == "instrument" && w.size() >= 2) {
            Instrument inst;
            for (const auto& [k, v] : KeyValues(w, 2, where)) {
                if (k == "wave") inst.wave = v;
                else if (k == "drum") inst.drum = v;
                else if (k == "duty") inst.duty = Number(v, where);
                else if (k == "attack") inst.attack = Number(v, where);
                else if (k == "decay") inst.decay = Number(v, where);
                else if (k == "sustain") inst.sustain = Number(v, where);
                else if (k == "release") inst.release = Number(v, where);
                else if (k == "volume") inst.volume = Number(v, where);
                else if (k == "lowpass") inst.lowpass = Number(v, where);
                else if (k == "vibrato" || k == "echo") {
                    const auto colon = v.find(':');
                    if (colon == std::string::npos) Fail(where, k + " needs A:B");
                    const double a = Number(v.substr(0, colon), where), b = Number(v.substr(colon + 1), where);
                    if (k == "vibrato") inst.vibratoRate = a, inst.vibratoDepth = b;
                    else inst.echoFeedback = std::clamp(a, 0.0, 0.9), inst.echoSixteenths = std::max(1.0, b);
                } else Fail(where, "unknown instrument key '" + k + "'");
            }
            // A second line with the same name replaces the first one completely: keys it leaves
            // out go back to their defaults.
            score.instruments[w[1]] = inst;
        } else if (w[0] == "chords") {
            for (std::size_t i = 1; i < w.size(); ++i) score.chords.push_back(ParseChord(w[i], where));
        } else if (w[0] == "part" && (w.size() == 3 || w.size() == 4)) {
            score.parts.push_back({w[1], w[2], w.size() == 4 ? static_cast<int>(Number(w[3], where)) : 2, where});
        } else if (w[0] == "notes" && w.size() >= 3) {
            score.melodies.push_back({w[1], std::vector<std::string>(w.begin() + 2, w.end())});
            score.melodyWhere.push_back(where);
        } else if (w[0] == "drums" && w.size() == 3) {
            score.drums.push_back({w[1], w[2]});
        } else {
            Fail(where, "cannot read '" + line + "'");
        }
    }
    // Later steps depend on this check: LoopBuffer takes positions modulo the loop's length, which
    // must not be zero.
    if (score.chords.empty()) Fail(file.string(), "no chords: the loop has no length");
    const int loop = static_cast<int>(score.chords.size()) * 16;
    for (const auto& part : score.parts) AddPart(score, part);
    for (std::size_t m = 0; m < score.melodies.size(); ++m) {
        const auto& [instrument, tokens] = score.melodies[m];
        std::vector<Note> phrase;
        int at = 0;
        for (const auto& token : tokens) {
            if (token == "|") continue;
            const auto dot = token.rfind('.');
            if (dot == std::string::npos) Fail(score.melodyWhere[m], "a note needs a length: '" + token + "'");
            const int length = static_cast<int>(Number(token.substr(dot + 1), score.melodyWhere[m]));
            if (length < 1) Fail(score.melodyWhere[m], "a length of at least one sixteenth: '" + token + "'");
            const std::string pitch = token.substr(0, dot);
            // A rest adds no note, but its length still counts below. "C5.4 r.4" is thus a phrase
            // of 8 sixteenths and repeats every 8, not every 4.
            if (pitch != "r") phrase.push_back({at, length, Midi(pitch, score.melodyWhere[m]), 1});
            at += length;
        }
        // A line holding nothing but '|' has no length, and the loop below would then never move
        // forward.
        if (at <= 0) continue;
        auto& out = score.notes[instrument];
        // Lays copies of the phrase end to end. With a loop of 64 and a phrase of 24 they begin at
        // 0, 24 and 48, and the last keeps only the notes starting before its sixteenth 16. A note
        // that starts in time but runs past the end is kept whole, as its tail wraps when
        // rendered.
        for (int offset = 0; offset < loop; offset += at)
            for (Note n : phrase)
                if (offset + n.start < loop) {
                    n.start += offset;
                    out.push_back(n);
                }
    }
    for (const auto& [name, notes] : score.notes)
        if (!score.instruments.contains(name)) Fail(file.string(), "no instrument named '" + name + "'");
    for (const auto& [name, pattern] : score.drums)
        if (!score.instruments.contains(name)) Fail(file.string(), "no instrument named '" + name + "'");
    return score;
}

// Adds a sample at a position of the loop, wrapping around its end.
struct LoopBuffer {
    std::vector<double> samples;
    void Add(long long at, double value) {
        const long long n = static_cast<long long>(samples.size());
        // The double remainder gives a valid index for negative positions too. The buffer must
        // have its full size before the first call, since n = 0 would divide by zero. Values are
        // summed, so overlapping notes mix.
        samples[static_cast<std::size_t>(((at % n) + n) % n)] += value;
    }
};

// Adds one hit to the voice, starting at sample `at`. The sound comes entirely from `drum` and the
// two level factors; the instrument's envelope and wave are not used. A name not listed here is
// played like the crash, for 1.2 seconds.
void RenderDrum(LoopBuffer& out, const Instrument& inst, long long at, double velocity, std::mt19937& rng) {
    const std::string& d = inst.drum;
    const double length = d == "kick" ? 0.35 : d == "snare" ? 0.22 : d == "hat" ? 0.05 : d == "openhat" ? 0.25 : d == "tom" ? 0.3 : 1.2;
    const int count = static_cast<int>(length * RATE);
    std::uniform_real_distribution<double> white(-1, 1);
    double phase = 0, low = 0, previous = 0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / RATE;
        double v = 0;
        if (d == "kick") {
            // The pitch drops quickly from 155 Hz towards 45 Hz. The phase is summed step by step
            // because sin(2 * PI * f * t) with a changing f would bend the pitch wrongly.
            const double f = 45 + 110 * std::exp(-t * 35);
            phase += f / RATE;
            // The noise in the first 40 samples, just under 2 ms, gives the beat its click.
            v = std::sin(2 * PI * phase) * std::exp(-t * 9) + (i < 40 ? white(rng) * 0.3 : 0);
        } else if (d == "tom") {
            const double f = 90 + 60 * std::exp(-t * 20);
            phase += f / RATE;
            v = std::sin(2 * PI * phase) * std::exp(-t * 10);
        } else if (d == "snare") {
            phase += 185.0 / RATE;
            const double n = white(rng);
            // A one-pole low-pass takes the edge off the noise. In the next line the 185 Hz body
            // fades faster (30) than the noise (16), so the noise is what rings on.
            low += 0.5 * (n - low);
            v = (0.5 * std::sin(2 * PI * phase) * std::exp(-t * 30) + 0.8 * low * std::exp(-t * 16));
        } else {
            // Hats and cymbals: high-passed noise.
            const double n = white(rng);
            // The difference between neighbouring samples cancels slow movement and keeps fast
            // movement. It can reach 2 in size, which the factor 0.6 brings down.
            const double high = n - previous;
            previous = n;
            // These rates fit the lengths chosen above: a hat ends at exp(-0.05 * 70), about 3
            // percent, an open hat at the same level and a crash at about 1.5 percent, so cutting
            // the sound there is hardly heard.
            const double rate = d == "hat" ? 70 : d == "openhat" ? 14 : 3.5;
            v = 0.6 * high * std::exp(-t * rate);
        }
        out.Add(at + i, v * inst.volume * velocity);
    }
}

// Renders each instrument into a loop buffer of its own, runs that through its low-pass and then
// its echo, and adds it to the mix. The echo therefore repeats the filtered sound. Levels are not
// limited here, since WriteWav scales the result.
std::vector<double> RenderScore(const Score& score) {
    const double sixteenth = 60.0 / score.tempo / 4;
    // Four bars at tempo 120 are 64 * 0.125 s * 22050 = 176400 samples. Note starts are each
    // rounded from their own time, not summed from rounded lengths, so rounding errors do not
    // build up along the loop.
    const long long loopSamples = std::llround(static_cast<double>(score.chords.size()) * 16 * sixteenth * RATE);
    std::vector<double> mix(static_cast<std::size_t>(loopSamples), 0.0);
    // The fixed seed makes the noise repeatable from one run to the next. All instruments draw
    // from this one generator in name order, so adding a noisy one changes the noise of those
    // after it.
    std::mt19937 rng(1234);
    for (const auto& [name, inst] : score.instruments) {
        LoopBuffer voice{std::vector<double>(mix.size(), 0.0)};
        if (const auto notes = score.notes.find(name); notes != score.notes.end()) {
            for (const Note& note : notes->second) {
                const long long start = std::llround(note.start * sixteenth * RATE);
                // The key is let go at 92 percent of the written length, so repeated notes stay
                // distinct. The release then follows and may overlap the next note.
                const double held = note.length * sixteenth * 0.92;
                const int count = static_cast<int>((held + inst.release) * RATE);
                const double f = Frequency(note.midi);
                double phase = 0;
                for (int i = 0; i < count; ++i) {
                    const double t = static_cast<double>(i) / RATE;
                    double env;
                    // With the default 0.005, 0.1 and 0.7, the level at t = 0.055 is halfway
                    // through the decay: 1 - 0.3 * 0.5 = 0.85. An attack or decay of zero makes
                    // its test fail, so neither is ever used as a zero divisor.
                    if (t < inst.attack) env = t / inst.attack;
                    else if (t < inst.attack + inst.decay) env = 1 - (1 - inst.sustain) * (t - inst.attack) / inst.decay;
                    else env = inst.sustain;
                    // The release scales the level the envelope has at that moment, so a short
                    // note let go during its decay does not jump. With a release of zero the loop
                    // ends before t passes `held`, and the division is never reached.
                    if (t > held) env *= std::max(0.0, 1 - (t - held) / inst.release);
                    // Vibrato sets in after 0.15 seconds, so short notes stay steady. Dividing by
                    // 12 turns semitones into octaves for the power of two.
                    const double vib = inst.vibratoRate > 0 && t > 0.15
                                           ? std::pow(2.0, inst.vibratoDepth * std::sin(2 * PI * inst.vibratoRate * t) / 12)
                                           : 1.0;
                    const double dt = f * vib / RATE;
                    // Adding up the steps keeps the wave continuous while the vibrato changes its
                    // pitch, and fmod keeps the phase in the range Blep expects.
                    phase = std::fmod(phase + dt, 1.0);
                    voice.Add(start + i, Oscillator(inst.wave, phase, dt, inst.duty, rng) * env * inst.volume * note.velocity);
                }
            }
        }
        for (const auto& [drum, pattern] : score.drums) {
            if (drum != name) continue;
            const long long bars16 = static_cast<long long>(score.chords.size()) * 16;
            for (long long s = 0; s < bars16; ++s) {
                // The pattern repeats from the loop's start, not from each bar. One of 12
                // characters shifts against the bars and is cut off wherever the loop ends.
                // Characters other than X and x are rests.
                const char c = pattern[static_cast<std::size_t>(s) % pattern.size()];
                if (c == 'X' || c == 'x') RenderDrum(voice, inst, std::llround(s * sixteenth * RATE), c == 'X' ? 1.0 : 0.65, rng);
            }
        }
        auto& v = voice.samples;
        const std::size_t n = v.size();
        // Filters and echoes run round the loop twice, so their state at the loop's
        // start is what its end leaves.
        if (inst.lowpass > 0) {
            // The coefficient of a one-pole low-pass: the share of the distance to the input
            // covered in each sample. A cut-off of 1000 Hz gives about 0.25.
            const double a = 1 - std::exp(-2 * PI * inst.lowpass / RATE);
            // The second pass must read the unfiltered input again, but `v` is overwritten as the
            // first one goes, hence the copy.
            std::vector<double> dry = v;
            double y = 0;
            for (int pass = 0; pass < 2; ++pass)
                for (std::size_t i = 0; i < n; ++i) v[i] = y += a * (dry[i] - y);
        }
        if (inst.echoFeedback > 0) {
            // The remainder keeps the delay below n, so the unsigned i + n - delay below cannot
            // wrap under zero. Three sixteenths at tempo 120 are 8268 samples.
            const std::size_t delay = static_cast<std::size_t>(inst.echoSixteenths * sixteenth * RATE) % n;
            std::vector<double> dry = v;
            // Each v[i] reads a value that already holds earlier echoes, which is how one delay
            // yields a whole row of repeats. At the loop's start it reads the end as the previous
            // round left it, so every further round brings in older repeats, each weaker by the
            // feedback.
            for (int pass = 0; pass < 3; ++pass)
                for (std::size_t i = 0; i < n; ++i) v[i] = dry[i] + inst.echoFeedback * v[(i + n - delay) % n];
        }
        for (std::size_t i = 0; i < n; ++i) mix[i] += v[i];
    }
    return mix;
}

// --- effects ---------------------------------------------------------------------

std::vector<double> RenderEffect(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) Fail(file.string(), "cannot be read");
    double length = 0;
    struct Layer {
        bool noise = false;
        std::string wave = "square", curve = "exp";
        // A `to` of -1 marks a layer without a sweep. `start` and `dur` are in seconds.
        double from = 440, to = -1, start = 0, dur = 0.1, vol = 0.5, lfoRate = 0, lfoDepth = 0;
    };
    std::vector<Layer> layers;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        const std::string where = file.string() + ":" + std::to_string(lineNo);
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const auto w = Words(line);
        if (w.empty()) continue;
        if (w[0] == "length" && w.size() == 2) {
            length = Number(w[1], where);
            if (length <= 0 || length > 10) Fail(where, "a length from 0 to 10 seconds");
        } else if (w[0] == "tone" || w[0] == "noise") {
            Layer layer;
            layer.noise = w[0] == "noise";
            for (const auto& [k, v] : KeyValues(w, 1, where)) {
                if (k == "wave") layer.wave = v;
                else if (k == "curve") layer.curve = v;
                else if (k == "from") layer.from = HzOrNote(v, where);
                else if (k == "to") layer.to = HzOrNote(v, where);
                else if (k == "start") layer.start = Number(v, where);
                else if (k == "dur") layer.dur = Number(v, where);
                else if (k == "vol") layer.vol = Number(v, where);
                else if (k == "lfo") {
                    const auto colon = v.find(':');
                    if (colon == std::string::npos) Fail(where, "lfo needs RATE:DEPTH");
                    layer.lfoRate = Number(v.substr(0, colon), where);
                    layer.lfoDepth = Number(v.substr(colon + 1), where);
                } else Fail(where, "unknown key '" + k + "'");
            }
            // Done before rendering, where the sweep uses the ratio to / from: an unset `to` then
            // gives 1 and a steady pitch. For a sweep from 880 to 220 the ratio is 0.25, so the
            // halfway point is 880 * 0.5 = 440 Hz.
            if (layer.to < 0) layer.to = layer.from;
            if (layer.dur <= 0) Fail(where, "dur must be above 0");
            layers.push_back(layer);
        } else {
            Fail(where, "cannot read '" + line + "'");
        }
    }
    if (length <= 0) Fail(file.string(), "no length");
    std::vector<double> out(static_cast<std::size_t>(length * RATE), 0.0);
    // Seeded the same on each run and shared by all layers, so the order of the layers decides
    // which noise each one gets.
    std::mt19937 rng(99);
    for (const Layer& layer : layers) {
        const long long start = std::llround(layer.start * RATE);
        const int count = static_cast<int>(layer.dur * RATE);
        double phase = 0, low = 0;
        for (int i = 0; i < count; ++i) {
            const long long at = start + i;
            // The envelope and the sweep are computed from i, so a layer that starts before the
            // clip comes in partway through both. The oscillator's phase, however, first moves at
            // the first sample kept.
            if (at < 0 || at >= static_cast<long long>(out.size())) continue;
            // `x` is the share of the layer already played, from 0 to just under 1, and drives the
            // curve and the sweep. `t` is in seconds and drives the opening ramp and the LFO.
            const double x = static_cast<double>(i) / count, t = static_cast<double>(i) / RATE;
            // A 3 ms ramp, without which a layer starting at full level would click.
            double env = std::min(1.0, t / 0.003);
            // exp(-5) alone would stop at about 0.7 percent of the level; the factor 1 - x brings
            // it down to zero. A curve that is neither exp nor lin holds its level and fades over
            // the last 10 ms, as (1 - x) * dur is the time left.
            if (layer.curve == "exp") env *= std::exp(-5 * x) * (1 - x);
            else if (layer.curve == "lin") env *= 1 - x;
            else env *= std::min(1.0, (1 - x) * layer.dur / 0.01);
            // Sweeps run on a log scale: they sound even.
            double f = layer.from * std::pow(layer.to / layer.from, x);
            // The depth is in Hz and is added after the sweep, so it can push f below zero. The
            // lower bounds of 20 Hz for noise and 1 Hz for tones below cover that.
            if (layer.lfoRate > 0) f += layer.lfoDepth * std::sin(2 * PI * layer.lfoRate * t);
            double v;
            if (layer.noise) {
                const double a = 1 - std::exp(-2 * PI * std::max(20.0, f) / RATE);
                // Here f is the low-pass cut-off, not a pitch. `low` carries over between samples,
                // so a sweep changes the tone of the noise smoothly.
                low += a * (std::uniform_real_distribution<double>(-1, 1)(rng) - low);
                v = low * 1.6;
            } else {
                const double dt = std::max(1.0, f) / RATE;
                phase = std::fmod(phase + dt, 1.0);
                v = Oscillator(layer.wave, phase, dt, 0.5, rng);
            }
            out[static_cast<std::size_t>(at)] += v * env * layer.vol;
        }
    }
    return out;
}

// --- output ----------------------------------------------------------------------

void WriteWav(const std::filesystem::path& file, std::vector<double> samples, double peakTarget) {
    // Starting just above zero keeps the division below valid for a clip of pure silence, which
    // stays silent.
    double peak = 1e-9;
    for (double s : samples) peak = std::max(peak, std::abs(s));
    const double gain = peakTarget / peak;
    std::vector<std::uint8_t> bytes;
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the machine.
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(t[i]));
    };
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    // The size field counts everything after itself: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36, plus the samples. The comma operator runs the calls from left
    // to right, so the bytes land in order.
    tag("RIFF"), put(36 + dataSize, 4), tag("WAVE");
    // In order: chunk size, format 1 (PCM), one channel, sample rate, bytes per second, bytes per
    // frame and bits per sample. A change to stereo or another bit depth must alter these together
    // with `dataSize`.
    tag("fmt "), put(16, 4), put(1, 2), put(1, 2), put(RATE, 4), put(RATE * 2, 4), put(2, 2), put(16, 2);
    tag("data"), put(dataSize, 4);
    for (double s : samples) {
        // Scaling by 32767 keeps both ends within 16 bits: -1.0 becomes -32767. With a target of
        // 0.85 the loudest sample is 27852.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s * gain, -1.0, 1.0) * 32767));
        put(static_cast<std::uint16_t>(v), 2);
    }
    std::filesystem::create_directories(file.parent_path());
    // The temporary file sits beside the target, so the rename stays within one file system. The
    // random suffix keeps builds running at the same time from sharing it.
    const std::filesystem::path temporary = file.string() + ".tmp" + std::to_string(std::random_device{}());
    {
        // The enclosing block closes the stream, and so writes out its buffer, before the file is
        // renamed.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) Fail(temporary.string(), "cannot be written");
    }
    std::filesystem::rename(temporary, file);
}

}  // namespace

// Exits with 0 on success, 1 when reading, rendering or writing throws, and 2 for wrong arguments,
// so a build step can tell them apart.
int main(int argc, char** argv) {
    if (argc != 4 || (std::string(argv[1]) != "music" && std::string(argv[1]) != "effect")) {
        std::cerr << "usage: mugshot_synth music|effect INPUT.txt OUTPUT.wav\n";
        return 2;
    }
    try {
        // The input is fully read and rendered before WriteWav starts, so a mistake in the text
        // leaves an existing clip untouched.
        if (std::string(argv[1]) == "music") WriteWav(argv[3], RenderScore(ReadScore(argv[2])), 0.85);
        else WriteWav(argv[3], RenderEffect(argv[2]), 0.9);
    } catch (const std::exception& error) {
        std::cerr << "mugshot_synth: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
