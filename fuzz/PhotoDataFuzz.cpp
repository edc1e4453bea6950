// Any bytes as the two face files: PhotoData.Load must neither crash nor read
// outside the file, and a face it takes must match its header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <unistd.h>

#include "fuzz/support/FuzzSupport.h"
#include "engine/platform/Platform.h"
#include "game/photo/PhotoData.h"

namespace {

// A slot that did not load passes unchecked, because refusing malformed bytes is a valid outcome.
void Check(const game::PhotoTextureData& slot) {
    if (!slot.m_loaded) return;
    const auto expected = static_cast<std::size_t>(slot.m_width) * static_cast<std::size_t>(slot.m_height);
    // The sign tests are not covered by the size test: -1 by -1, cast to std::size_t, multiplies
    // to 1 and would match a single pixel. The null test must come before m_texture is
    // dereferenced.
    if (slot.m_width < 0 || slot.m_height < 0 || slot.m_pixels.size() != expected || slot.m_pixels.empty() ||
        !slot.m_texture || slot.m_texture->Pixels() != slot.m_pixels)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    fuzzsupport::RegisterTypes();
    fuzzsupport::SilenceLog();
    // Must precede GetPaths(), because it points the platform's folders at the scratch folder and
    // creates them.
    fuzzsupport::ScratchDataDir("photodata");
    const std::filesystem::path cache = engine::Platform::GetPaths().cache;
    const std::span<const std::uint8_t> file(bytes, size);
    // Both files get the same bytes, so one input exercises both slots.
    if (!fuzzsupport::WriteFile(cache / game::PhotoData::NOMAL_FILE_NAME, file)) return 0;
    if (!fuzzsupport::WriteFile(cache / game::PhotoData::DAMAGE_FILE_NAME, file)) return 0;

    game::PhotoData data;
    data.m_nomalFileController.FileInit(game::PhotoData::NOMAL_FILE_NAME, true);
    data.m_damageFileController.FileInit(game::PhotoData::DAMAGE_FILE_NAME, true);
    data.Load();
    Check(data.m_nomalPhotoTextureData);
    Check(data.m_damagePhotoTextureData);
    return 0;
}
