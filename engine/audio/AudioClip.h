#pragma once
// A sound clip: a WAV file's bytes and what they decode to (channels, sample rate,
// sample format, length). The engine hands clips to the audio device to play; the
// device decodes the bytes as the clip did. A damaged or missing clip is a log line
// and a silent clip (no data, length 0). Loaded by the resource loader from .wav
// files ("Sound/SE/se_01").
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/resources/Asset.h"

namespace engine {

class AudioClip : public Asset {
public:
    static constexpr int ENCODING_PCM = 1;
    static constexpr int ENCODING_FLOAT = 3;

    // What the samples decode to (compressed files decode to 16-bit integers).
    struct Format {
        int channels = 0;
        int sampleRate = 0;
        int bitsPerSample = 0;
        int encoding = 0;  // ENCODING_PCM (integers) or ENCODING_FLOAT
    };

    // Decodes a RIFF/WAVE file to check it; null with a log line naming `name` when it
    // is damaged or not one this engine can play (integer PCM of any common width,
    // floats, WAVE_FORMAT_EXTENSIBLE, ADPCM; 1..8 channels up to 384 kHz).
    static std::shared_ptr<AudioClip> FromWav(std::span<const std::uint8_t> bytes, const std::string& name);
    // A clip with nothing in it, the stand-in for a missing one.
    static std::shared_ptr<AudioClip> Silent();

    const Format& GetFormat() const { return m_format; }
    int Channels() const { return m_format.channels; }
    int Frequency() const { return m_format.sampleRate; }
    // Sample frames (one sample per channel each).
    std::int64_t Samples() const { return m_samples; }
    // Seconds.
    float Length() const;
    bool IsSilent() const { return m_samples == 0; }

    // The whole file as decoded (sizes past its end cut), for the device to decode.
    const std::vector<std::uint8_t>& WavBytes() const { return m_wav; }

    std::uint64_t Id() const { return m_id; }

    AudioClip();

private:
    Format m_format;
    std::int64_t m_samples = 0;
    std::vector<std::uint8_t> m_wav;
    std::uint64_t m_id;
};

// Clips load from WAV files.
void RegisterAudioClipLoader();

}  // namespace engine
