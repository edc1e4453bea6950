#pragma once
// A sound clip: a WAV file's bytes and what its header says (channels, sample rate,
// length). The engine hands clips to the audio device to play; it does not decode
// them further. A damaged or missing clip is a log line and a silent clip (no data,
// length 0). Loaded by the resource loader from .wav files ("Sound/SE/se_01").
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/resources/Asset.h"

namespace engine {

class AudioClip : public Asset {
public:
    struct Format {
        int channels = 0;
        int sampleRate = 0;
        int bitsPerSample = 0;
        // 1 PCM integers, 3 IEEE floats.
        int encoding = 0;
    };

    // Parses a RIFF/WAVE file; null with a log line naming `name` when it is not one
    // this engine can play (PCM 8/16/24/32-bit or float 32-bit, 1..8 channels).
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

    // The whole file as loaded, for the device to decode.
    const std::vector<std::uint8_t>& WavBytes() const { return m_wav; }
    // Where the sample data sits in WavBytes() (after the header), and its size in bytes.
    std::size_t DataOffset() const { return m_dataOffset; }
    std::size_t DataSize() const { return m_dataSize; }

    std::uint64_t Id() const { return m_id; }

    AudioClip();

private:
    Format m_format;
    std::int64_t m_samples = 0;
    std::vector<std::uint8_t> m_wav;
    std::size_t m_dataOffset = 0;
    std::size_t m_dataSize = 0;
    std::uint64_t m_id;
};

// Clips load from WAV files.
void RegisterAudioClipLoader();

}  // namespace engine
