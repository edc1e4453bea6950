#pragma once
// The faces shipped with the game ("Sprites/defaultNomal", "Sprites/defaultDamage"),
// shown while the player has no face of their own.
#include <string>

#include "game/photo/PhotoTexture.h"

namespace game {

// Loads a shipped face by resource path; none (and a log line) when it cannot.
PhotoTextureRef LoadDefaultFace(const std::string& resourcePath);

}  // namespace game
