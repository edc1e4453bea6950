#pragma once
// A small play field for bullet and generator tests: the run state, the pause
// service, a main scene with a 720 x 1280 field centred on the origin, its enemy
// field and bullet parent, the shipped layers, and the fixture templates of
// tests/fixtures/combat.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/resources/Resources.h"
#include "engine/scene/NodeTemplate.h"
#include "game/GameTypes.h"
#include "game/combat/BulletBase.h"
#include "game/combat/BulletStackManager.h"
#include "game/combat/EffectManager.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"
#include "game/frame/PauseManager.h"
#include "support/AssetDirScope.h"

namespace bullettest {

struct PlayField {
    PlayField() {
        game::RegisterGameTypes();
        engine::LoadProjectSettings(std::filesystem::path(MUGSHOT_FIXTURE_DIR) / "../../assets/ProjectSettings.json");
        game::BulletStackManager::Instance()->Init();
        game::EffectManager::Instance()->Init();
        global = engine::Node::Create("GlobalObject")->AddComponent<game::GlobalScript>();
        pause = engine::Node::Create("Main Camera")->AddComponent<game::PauseManager>();
        main = engine::Node::Create("MainSceneObject")->AddComponent<game::MainScene>();
        // Only its fields serve here: no opening, no end of the run.
        main->SetEnabled(false);
        main->m_screenRect = FIELD;
        enemyField = engine::Node::Create("EnemyField");
        bullets = engine::Node::Create("MaindObject");
        main->m_enemyFieldObject = enemyField;
        main->m_maindObject = bullets;
        Frames(1);
    }

    static std::shared_ptr<engine::NodeTemplate> Template(const std::string& path) {
        return engine::Resources::Load<engine::NodeTemplate>(path);
    }
    // An instance under the bullet parent; its first run comes with the next frame.
    engine::Node* Spawn(const std::string& path, engine::Vec3 position = {}, float rotation = 0) const {
        return engine::Instantiate(*Template(path), position, rotation, bullets);
    }
    template <class T = game::BulletBase>
    T* Fire(const std::string& path, engine::Vec3 position = {}, float rotation = 0) {
        engine::Node* node = Spawn(path, position, rotation);
        Frames(1);
        return node->GetComponent<T>();
    }
    void Frames(int count, float dt = engine::World::FIXED_DELTA_TIME) {
        for (int i = 0; i < count; ++i) world.Step(dt);
    }
    int LiveBullets(const std::string& name) const {
        int count = 0;
        for (engine::Node* child : bullets->Children())
            if (child->Name() == name && child->IsActiveSelf()) ++count;
        return count;
    }

    static constexpr engine::Rect FIELD{-360, -640, 720, 1280};

    testsupport::AssetDirScope assets{testsupport::AssetDirScope::Fixture("combat")};
    engine::World world;
    game::GlobalScript* global = nullptr;
    game::PauseManager* pause = nullptr;
    game::MainScene* main = nullptr;
    engine::Node* enemyField = nullptr;
    engine::Node* bullets = nullptr;
};

}  // namespace bullettest
