// WAV parsing: RIFF chunks are walked with 64-bit arithmetic and every size is checked
// against what is left of the file, so a damaged header can neither read past the end
// nor loop forever. A data chunk that claims more than the file holds (streamed
// recordings write a placeholder size) is cut to what is there, with a log line.
#include "engine/audio/AudioClip.h"

#include <atomic>

#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

constexpr int ENCODING_PCM = 1;
constexpr int ENCODING_FLOAT = 3;
constexpr int ENCODING_EXTENSIBLE = 0xFFFE;
constexpr int MAX_CHANNELS = 8;
constexpr int MAX_SAMPLE_RATE = 384000;

std::uint64_t NextId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

std::uint32_t Read32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
bool Tag(const std::uint8_t* p, const char* tag) { return std::equal(p, p + 4, tag); }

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

    const std::uint64_t size = bytes.size();
    std::uint64_t at = 12;
    bool haveFormat = false;
    Format format;
    int blockAlign = 0;
    std::uint64_t dataOffset = 0, dataSize = 0;
    bool haveData = false;
    while (at + 8 <= size && !haveData) {
        const std::uint8_t* chunk = bytes.data() + at;
        const std::uint64_t chunkSize = Read32(chunk + 4);
        const std::uint64_t body = at + 8;
        if (Tag(chunk, "fmt ")) {
            if (chunkSize < 16 || body + chunkSize > size) return fail("damaged WAV format chunk");
            const std::uint8_t* f = bytes.data() + body;
            format.encoding = Read16(f);
            format.channels = Read16(f + 2);
            format.sampleRate = static_cast<int>(std::min<std::uint32_t>(Read32(f + 4), INT32_MAX));
            blockAlign = Read16(f + 12);
            format.bitsPerSample = Read16(f + 14);
            if (format.encoding == ENCODING_EXTENSIBLE) {
                if (chunkSize < 40) return fail("damaged WAV format chunk");
                format.encoding = Read16(f + 24);  // the sub-format GUID starts with the plain code
            }
            haveFormat = true;
        } else if (Tag(chunk, "data")) {
            if (!haveFormat) return fail("WAV data before its format");
            dataOffset = body;
            dataSize = chunkSize;
            if (body + chunkSize > size) {
                Log::Warning(name + ": WAV data chunk is longer than the file; using what is there");
                dataSize = size - body;
            }
            haveData = true;
        }
        at = body + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat) return fail("WAV file without a format chunk");
    if (!haveData) return fail("WAV file without a data chunk");
    const bool pcm = format.encoding == ENCODING_PCM &&
                     (format.bitsPerSample == 8 || format.bitsPerSample == 16 || format.bitsPerSample == 24 ||
                      format.bitsPerSample == 32);
    const bool floats = format.encoding == ENCODING_FLOAT && format.bitsPerSample == 32;
    if (!pcm && !floats)
        return fail("unsupported WAV encoding " + std::to_string(format.encoding) + " with " +
                    std::to_string(format.bitsPerSample) + " bits a sample");
    if (format.channels < 1 || format.channels > MAX_CHANNELS)
        return fail("WAV with " + std::to_string(format.channels) + " channels");
    if (format.sampleRate < 1 || format.sampleRate > MAX_SAMPLE_RATE)
        return fail("WAV sample rate " + std::to_string(format.sampleRate) + " is out of range");
    if (blockAlign != format.channels * format.bitsPerSample / 8)
        return fail("WAV block size " + std::to_string(blockAlign) + " does not match its format");

    auto clip = std::make_shared<AudioClip>();
    clip->m_format = format;
    clip->m_samples = static_cast<std::int64_t>(dataSize / static_cast<std::uint64_t>(blockAlign));
    clip->m_wav.assign(bytes.begin(), bytes.end());
    clip->m_dataOffset = static_cast<std::size_t>(dataOffset);
    clip->m_dataSize = static_cast<std::size_t>(clip->m_samples) * static_cast<std::size_t>(blockAlign);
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
