#pragma once
// The picture of a face as handed to the face sprites. Until the engine's textures
// exist this is the picture itself: an immutable RGBA pixel array (row 0 at the
// bottom). Each createTexture makes a new one, so a picture handed out earlier keeps
// showing the face it was made from, as an uploaded texture would.
// TODO(lead): replace with the engine texture handle once engine/render lands.
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace game {

struct PhotoTexture {
    int m_width = 0;
    int m_height = 0;
    std::vector<engine::Color32> m_pixels;
};

using PhotoTextureRef = std::shared_ptr<const PhotoTexture>;

}  // namespace game
