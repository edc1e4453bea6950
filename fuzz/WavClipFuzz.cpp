// Any bytes as a WAV file: parsing must neither crash nor read outside the bytes,
// and a clip it accepts must describe data that lies inside the file.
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
    if (clip && (clip->DataOffset() + clip->DataSize() > clip->WavBytes().size() || clip->Length() < 0 ||
                 clip->Channels() < 1))
        std::abort();
    return 0;
}
