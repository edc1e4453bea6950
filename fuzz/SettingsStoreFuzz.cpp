// Any bytes as the settings store's file: loading gives values or defaults, and what
// was loaded survives a save and a second load unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/SettingsStore.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::SilenceLog();
    const auto& folder = fuzzsupport::ScratchFolder("settingsstore");
    const auto file = folder / "settings.json";
    if (!fuzzsupport::WriteFile(file, std::span<const std::uint8_t>(data, size))) return 0;

    engine::SettingsStore store(file);
    store.Load();
    engine::SettingsStore copy(folder / "copy.json");
    const auto document = nlohmann::json::parse(data, data + size, nullptr, false);
    if (!document.is_object()) return 0;
    // Every key the file holds, carried over through the store's own save.
    for (const auto& [key, value] : document.items()) {
        if (!store.HasKey(key)) continue;
        if (value.is_number_integer()) copy.SetInt(key, store.GetInt(key));
        else copy.SetFloat(key, store.GetFloat(key));
    }
    if (!copy.Save()) return 0;
    engine::SettingsStore again(folder / "copy.json");
    again.Load();
    for (const auto& [key, value] : document.items()) {
        if (store.HasKey(key) != again.HasKey(key)) __builtin_trap();
        if (store.GetInt(key, -7) != again.GetInt(key, -7) || !Same(store.GetFloat(key, -7), again.GetFloat(key, -7)))
            __builtin_trap();
    }
    return 0;
}
