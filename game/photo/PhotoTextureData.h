#pragma once
// One face slot of the photo store: the player's pixels and the texture made from
// them. m_loaded is true while the slot holds a face of the player's.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace game {

class PhotoTextureData {
public:
    std::vector<engine::Color32> m_pixels;
    int m_width = 0;
    int m_height = 0;
    std::shared_ptr<engine::Texture> m_texture;
    bool m_loaded = false;

    void Clear() { *this = PhotoTextureData{}; }
};

}  // namespace game
