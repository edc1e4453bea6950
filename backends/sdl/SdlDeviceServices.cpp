/*
 * Synthesizes a camera click and plays it through the audio device, and passes vibration on to the
 * gamepads. ShutterClip builds the sound on first use by wrapping generated samples in an
 * in-memory WAV header, and later calls share that clip. Each click takes a fresh voice number
 * from m_nextVoice, so clicks can overlap, and the destructor stops the whole range handed out.
 */
#include "backends/sdl/SdlDeviceServices.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "backends/sdl/SdlGamepads.h"
#include "engine/audio/AudioClip.h"
#include "engine/platform/Log.h"

namespace backends {
namespace {

constexpr int RATE = 22050;

// WAV numbers are stored low byte first, whatever the processor's own order: 0x1234 goes out as 34
// 12.
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A camera's shutter: two short, bright clicks (the blades opening and closing),
// each a burst of noise over a falling tone, 60 ms apart.
std::vector<std::int16_t> ShutterSamples() {
    // 22050 * 150 / 1000 gives 3307 samples, room enough for the second click, which ends at 110
    // ms.
    const int length = RATE * 150 / 1000;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(length));
    // A fixed seed makes the same click on every run. It must not be zero, since the shifts and
    // xors below would then yield only zeros.
    std::uint32_t noise = 0x2545F491u;
    for (int i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / RATE;
        float value = 0;
        for (const float start : {0.0f, 0.06f}) {
            const float local = t - start;
            if (local < 0 || local > 0.05f) continue;
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const float white = static_cast<float>(noise) / static_cast<float>(std::numeric_limits<std::uint32_t>::max()) * 2 - 1;
            // The phase is quadratic in time, so the pitch is its slope, 2400 - 32000 * local: it
            // falls from 2400 Hz to 800 Hz over the 50 ms of a click.
            const float tone = std::sin(2 * 3.14159265f * (2400 - 16000 * local) * local);
            value += (0.7f * white + 0.5f * tone) * std::exp(-local * 90);
        }
        // Noise and tone together can reach 1.2, so the sum is clamped before it is scaled into
        // the 16-bit range.
        samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::clamp(value, -1.0f, 1.0f) * 30000);
    }
    return samples;
}

}  // namespace

SdlDeviceServices::SdlDeviceServices(engine::AudioDevice* audio, SdlGamepads* gamepads)
    : m_audio(audio), m_gamepads(gamepads) {}

SdlDeviceServices::~SdlDeviceServices() {
    if (!m_audio) return;
    // Stops every voice this object has started, so the audio device must outlive it.
    for (auto voice = FIRST_VOICE; voice < m_nextVoice; ++voice) m_audio->Stop(voice);
}

std::shared_ptr<engine::AudioClip> SdlDeviceServices::ShutterClip() {
    static const std::shared_ptr<engine::AudioClip> clip = [] {
        const std::vector<std::int16_t> samples = ShutterSamples();
        const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
        std::vector<std::uint8_t> wav;
        wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
        // The RIFF size counts what follows this field: 36 bytes of headers and the samples, here
        // 36 + 6614 = 6650.
        Put32(wav, 36 + dataBytes);
        wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        Put32(wav, 16);
        Put16(wav, 1);  // PCM
        Put16(wav, 1);  // mono
        Put32(wav, RATE);
        // Bytes per second, then bytes per sample and bits per sample, all following from one
        // channel of 16 bits.
        Put32(wav, RATE * 2);
        Put16(wav, 2);
        Put16(wav, 16);
        wav.insert(wav.end(), {'d', 'a', 't', 'a'});
        Put32(wav, dataBytes);
        for (const std::int16_t s : samples) Put16(wav, static_cast<std::uint16_t>(s));
        return engine::AudioClip::FromWav(wav, "shutter");
    }();
    return clip;
}

void SdlDeviceServices::PlayShutterSound() {
    const auto clip = ShutterClip();
    if (!m_audio || !clip) return;
    // The system's sound: full volume, not the game's effect volume.
    m_audio->Play(m_nextVoice++, *clip, 1.0f, false);
}

void SdlDeviceServices::Vibrate(std::int64_t milliseconds) {
    // Clamped before narrowing, so that a negative or huge request cannot wrap round: -5 becomes 0
    // and does nothing.
    const auto ms = static_cast<std::uint32_t>(std::clamp<std::int64_t>(milliseconds, 0, 10'000));
    if (ms == 0) return;
    if (m_gamepads && m_gamepads->Rumble(ms)) return;
    engine::Log::Info("vibrate " + std::to_string(ms) + " ms: nothing here can vibrate");
}

}  // namespace backends
