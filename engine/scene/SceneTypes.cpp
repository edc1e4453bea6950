/*
 * Registers the loaders for data assets and node templates in one call.
 */
#include "engine/EngineTypes.h"
#include "engine/resources/DataAssets.h"
#include "engine/scene/NodeTemplate.h"

namespace engine {

void RegisterSceneTypes() {
    RegisterDataAssetLoaders();
    RegisterNodeTemplateLoader();
}

}  // namespace engine
