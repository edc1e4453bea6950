// WAV decoding goes through SDL's loader (SDL_LoadWAV_RW, no SDL_Init needed): integer
// PCM of 8 to 32 bits, 32-bit floats, WAVE_FORMAT_EXTENSIBLE, MS and IMA
// ADPCM, A-law and mu-law. It walks the file's chunks with every size checked; claims
// past the end of the file are cut here first (see CutClaimsToTheFile). The clip keeps
// the bytes it decoded, and the device decodes them the same way.
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <climits>

#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

constexpr int MAX_CHANNELS = 8;
constexpr int MAX_SAMPLE_RATE = 384000;

std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

std::uint32_t Read32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
bool Tag(const std::uint8_t* p, const char* tag) { return std::equal(p, p + 4, tag); }

void Write32(std::uint8_t* p, std::uint64_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// SDL's loader allocates what a chunk claims before it reads it, so a chunk (or the
// RIFF list) that claims more than the file holds, as a streamed recording's
// placeholder size does, is cut to what is there in a copy: a small file never asks
// for gigabytes. Empty when nothing needs cutting; `dataCut` tells whether the data
// chunk was one.
std::vector<std::uint8_t> CutClaimsToTheFile(std::span<const std::uint8_t> bytes, bool& dataCut) {
    dataCut = false;
    std::vector<std::uint8_t> copy;
    auto edit = [&]() -> std::uint8_t* {
        if (copy.empty()) copy.assign(bytes.begin(), bytes.end());
        return copy.data();
    };
    if (Read32(bytes.data() + 4) != bytes.size() - 8) Write32(edit() + 4, bytes.size() - 8);
    for (std::uint64_t at = 12; at + 8 <= bytes.size();) {
        const std::uint64_t size = Read32(bytes.data() + at + 4);
        const std::uint64_t left = bytes.size() - (at + 8);
        if (size > left) {
            Write32(edit() + at + 4, left);
            dataCut = Tag(bytes.data() + at, "data");
            break;
        }
        at += 8 + size + (size & 1);
    }
    return copy;
}

}  // namespace

AudioClip::AudioClip() : m_id(NextId()) {}

float AudioClip::Length() const {
    return m_format.sampleRate > 0 ? static_cast<float>(static_cast<double>(m_samples) / m_format.sampleRate) : 0.0f;
}

std::shared_ptr<AudioClip> AudioClip::Silent() { return std::make_shared<AudioClip>(); }

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const std::uint8_t> bytes, const std::string& name) {
    auto fail = [&](const std::string& why) {
        Log::Error(name + ": " + why);
        return std::shared_ptr<AudioClip>();
    };
    if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE"))
        return fail("not a WAV file (no RIFF/WAVE header)");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail("WAV file too large");
    bool dataCut = false;
    const std::vector<std::uint8_t> cut = CutClaimsToTheFile(bytes, dataCut);
    const std::span<const std::uint8_t> decoded = cut.empty() ? bytes : std::span<const std::uint8_t>(cut);
    SDL_RWops* stream = SDL_RWFromConstMem(decoded.data(), static_cast<int>(decoded.size()));
    if (!stream) return fail(std::string("cannot read the WAV file: ") + SDL_GetError());
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &samples, &length)) return fail(std::string("damaged or unsupported WAV file: ") + SDL_GetError());
    SDL_FreeWAV(samples);

    Format format;
    format.channels = spec.channels;
    format.sampleRate = spec.freq;
    format.bitsPerSample = SDL_AUDIO_BITSIZE(spec.format);
    format.encoding = SDL_AUDIO_ISFLOAT(spec.format) ? ENCODING_FLOAT : ENCODING_PCM;
    if (format.channels < 1 || format.channels > MAX_CHANNELS)
        return fail("WAV with " + std::to_string(format.channels) + " channels");
    if (format.sampleRate < 1 || format.sampleRate > MAX_SAMPLE_RATE)
        return fail("WAV sample rate " + std::to_string(format.sampleRate) + " is out of range");
    if (dataCut) Log::Warning(name + ": WAV data chunk is longer than the file; using what is there");

    auto clip = std::make_shared<AudioClip>();
    clip->m_format = format;
    const auto frameBytes = static_cast<std::uint32_t>(format.channels * format.bitsPerSample / 8);
    clip->m_samples = static_cast<std::int64_t>(length / frameBytes);
    clip->m_wav.assign(decoded.begin(), decoded.end());
    return clip;
}

void RegisterAudioClipLoader() {
    Resources::RegisterLoader<AudioClip>(
        {{".wav"},
         [](const std::filesystem::path& file, std::span<const std::uint8_t> bytes) -> std::shared_ptr<Asset> {
             return AudioClip::FromWav(bytes, file.string());
         },
         [] { return std::shared_ptr<Asset>(AudioClip::Silent()); }});
}

}  // namespace engine
