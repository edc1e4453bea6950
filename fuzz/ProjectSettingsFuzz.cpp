// Any bytes as the project's settings files: as ProjectSettings.json (layers, layer
// collisions, outside services) and as the sorting layer list. Whatever they hold,
// "Default" stays layer 0, collisions stay symmetric and every sorting layer is
// found where the list has it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/Layers.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ServiceSettings.h"
#include "engine/render/SortingLayers.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::RegisterTypes();
    fuzzsupport::SilenceLog();
    const auto& folder = fuzzsupport::ScratchFolder("settings");
    const std::span<const std::uint8_t> bytes(data, size);

    const auto project = folder / "ProjectSettings.json";
    if (!fuzzsupport::WriteFile(project, bytes)) return 0;
    engine::LoadProjectSettings(project);
    const auto& layers = engine::Layers::Names();
    if (layers.empty() || layers.size() > static_cast<std::size_t>(engine::Layers::MAX_LAYERS) ||
        layers[0] != "Default" || engine::Layers::NameToLayer("Default") != 0)
        __builtin_trap();
    for (int a = 0; a < engine::Layers::MAX_LAYERS; ++a)
        for (int b = 0; b < engine::Layers::MAX_LAYERS; ++b)
            if (engine::CollisionMatrix::Global().Collides(a, b) != engine::CollisionMatrix::Global().Collides(b, a))
                __builtin_trap();
    engine::Platform::LoadServiceSettings(project);

    engine::Platform::SetAssetDir(folder);
    if (!fuzzsupport::WriteFile(folder / "RenderSettings.json", bytes)) return 0;
    engine::SortingLayers::SetNames({});  // read the file again
    const auto& sorting = engine::SortingLayers::Names();
    const int index = engine::SortingLayers::IndexOf("Default");
    if (index < 0 || static_cast<std::size_t>(index) >= sorting.size() || sorting[static_cast<std::size_t>(index)] != "Default")
        __builtin_trap();
    for (std::size_t i = 0; i < sorting.size(); ++i)
        if (engine::SortingLayers::IndexOf(sorting[i]) != static_cast<int>(i)) __builtin_trap();
    return 0;
}
