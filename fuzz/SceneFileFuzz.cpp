// Arbitrary bytes as a scene file: parsed, built, stepped. Content errors are fine;
// crashes, hangs and leaks are not.
#include <cstddef>
#include <cstdint>

#include "engine/core/ContentError.h"
#include "fuzz/support/FuzzSupport.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/resources/DataAssets.h"
#include "engine/scene/SceneBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::RegisterTypes();
    fuzzsupport::SilenceLog();
    nlohmann::json document;
    std::string error;
    if (!engine::ParseJsonWithComments(data, size, document, error)) return 0;
    engine::World world;
    engine::Scene& scene = world.CreateScene("Fuzz");
    try {
        if (document.is_object() && document.contains("nodes")) engine::SceneBuilder::BuildScene(document, scene, "fuzz.json");
        else engine::SceneBuilder::BuildTree(document, nullptr, &scene, "fuzz.json");
    } catch (const engine::ContentError&) {
    }
    world.Step(0.02f);
    world.Step(0.02f);
    return 0;
}
