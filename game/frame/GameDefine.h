#pragma once
// Tag and layer names by which scene nodes are told apart in contacts and lookups.
// Compared as exact, case-sensitive strings.
#include <string>

namespace game {

class GameDefine {
public:
    inline static const std::string TAG_BULLET = "Bullet";
    inline static const std::string TAG_ENEMY = "Enemy";
    inline static const std::string TAG_CHARA = "Chara";
    inline static const std::string TAG_ITEM = "Item";
    inline static const std::string TAG_BLOCK = "Block";
    inline static const std::string TAG_ENEMY_PARTS = "EnemyParts";
    inline static const std::string TAG_ENEMY_GROUP = "EnemyGroup";

    inline static const std::string LAYER_DEFAULT = "Default";
    inline static const std::string LAYER_BULLET = "Bullet";
    inline static const std::string LAYER_ENEMY = "Enemy";
    inline static const std::string LAYER_CHARA = "Chara";
    inline static const std::string LAYER_OTHER = "Other";
    inline static const std::string LAYER_ITEM = "Item";
    inline static const std::string LAYER_ENEMY_PLACE = "EnemyPlace";
    inline static const std::string LAYER_HIDE = "Hide";
    inline static const std::string LAYER_BULLET_ENEMY = "BulletEnemy";
};

}  // namespace game
