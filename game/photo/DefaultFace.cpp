#include "game/photo/DefaultFace.h"

#include "engine/platform/Log.h"

namespace game {
using namespace engine;

PhotoTextureRef LoadDefaultFace(const std::string& resourcePath) {
    // TODO(lead): load the PNG (assets/<resourcePath>.png) through the engine's image
    // loader and resource loader once they exist. Until then there is no shipped
    // face, and an empty slot hands out none.
    Log::Warning("PhotoData : no image loader yet for " + resourcePath);
    return nullptr;
}

}  // namespace game
