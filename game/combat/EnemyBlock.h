#pragma once
// A block: an obstacle built like an enemy, tagged "Block".
//
// Only the surface that bullets read is here so far; the block behaviour joins it.
#include "game/combat/EnemyBase.h"

namespace game {

class EnemyBlock : public EnemyBase {};

}  // namespace game
