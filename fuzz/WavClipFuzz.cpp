// Any bytes as a WAV file: decoding must neither crash nor read outside the bytes,
// and a clip it accepts keeps the file and describes a playable format.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/audio/AudioClip.h"
#include "fuzz/support/FuzzSupport.h"
#include "engine/platform/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    fuzzsupport::RegisterTypes();
    fuzzsupport::SilenceLog();
    auto clip = engine::AudioClip::FromWav(std::span<const std::uint8_t>(bytes, size), "fuzz");
    if (clip && (clip->WavBytes().size() != size || clip->Samples() < 0 || clip->Length() < 0 || clip->Channels() < 1 ||
                 clip->Channels() > 8 || clip->Frequency() < 1 || clip->GetFormat().bitsPerSample < 8))
        std::abort();
    return 0;
}
