/*
 * Registers Camera and SpriteRenderer as types under those string names, then has ImageLoader
 * register its own loaders.
 */
#include "engine/EngineTypes.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageLoader.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void RegisterRenderTypes() {
    RegisterType<Camera>("Camera");
    RegisterType<SpriteRenderer>("SpriteRenderer");
    ImageLoader::RegisterLoaders();
}

}  // namespace engine
