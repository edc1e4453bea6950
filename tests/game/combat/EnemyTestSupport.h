/*
 * Builds a fresh world for each test and hands its nodes to the MainScene instance and its face
 * sprites to static fields, where the game code looks for them. A test makes an enemy, adjusts its
 * fields, runs a Tick(), pops it, and then drives it with Damage(), bullets or more steps. Results
 * are read from the enemy, the run state, the stage manager, or through FaceOf() and StateOf().
 * MainScene outlives the fixture, so SetUp() and TearDown() must stay in balance.
 */
#pragma once
// A small world for the enemy tests: the run state, the main scene's fields (enemy
// field, item parent, stage driver, play field), the shipped layers and collision
// matrix, and builders for enemies, parts, blocks and bullets.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/NodeTemplate.h"
#include "game/GameTypes.h"
#include "game/combat/BulletBase.h"
#include "game/combat/BulletGenerator.h"
#include "game/combat/EnemyBase.h"
#include "game/combat/EnemyBlock.h"
#include "game/combat/EnemyPartsBase.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"
#include "game/stage/StageManager.h"

namespace enemy_test {

using namespace engine;
using namespace game;

// A bullet that only counts the hits it is told about.
class CountingBullet : public BulletBase {
public:
    // Passes nothing on to BulletBase::Hit() and leaves the node in place, so a test can read the
    // count after the strike and then destroys the bullet itself.
    void Hit() override { ++hits; }
    int hits = 0;
};

// Makes a new texture and sprite on each call, so two sprites of the same colour are still
// different pointers. At the default of one pixel per unit, a 2 x 2 picture covers 2 x 2 units.
inline std::shared_ptr<Sprite> PlainSprite(int width, int height, Color32 colour, float pixelsPerUnit = 1) {
    auto texture = std::make_shared<Texture>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) texture->SetPixel(x, y, colour);
    return Sprite::Create(texture, {0, 0, static_cast<float>(width), static_cast<float>(height)}, {0.5f, 0.5f},
                          pixelsPerUnit);
}

// The controller every test enemy uses: "hp" and "stageLevel", and one trigger per
// name given; each trigger leads from "Idle" to a state of the same name.
inline std::shared_ptr<AnimatorController> Controller(const std::vector<std::string>& triggers) {
    nlohmann::json doc;
    doc["parameters"] = nlohmann::json::array({{{"name", "hp"}, {"type", "int"}}, {{"name", "stageLevel"}, {"type", "int"}}});
    // An explicit array, so that without any triggers the field is an empty list and not null.
    nlohmann::json idle = {{"name", "Idle"}, {"transitions", nlohmann::json::array()}};
    nlohmann::json states = nlohmann::json::array();
    for (const std::string& name : triggers) {
        doc["parameters"].push_back({{"name", name}, {"type", "trigger"}});
        // The extra braces make "conditions" a list holding one object; with one pair fewer,
        // nlohmann::json would build a bare object.
        idle["transitions"].push_back({{"to", name}, {"conditions", {{{"parameter", name}, {"mode", "if"}}}}});
        // The way back has no condition, only a tiny exit time, so the state is soon left again
        // and the trigger can be used once more.
        states.push_back({{"name", name}, {"transitions", {{{"to", "Idle"}, {"exitTime", 0.001}}}}});
    }
    // The insert copies "idle", so it has to come after the loop that fills in its transitions.
    states.insert(states.begin(), idle);
    doc["defaultState"] = "Idle";
    doc["states"] = states;
    return AnimatorController::Parse(doc, "test.controller.json");
}

struct EnemyWorld : testing::Test {
    // Must stay declared before the scene, which is created from it during member initialisation.
    World world;
    Scene& scene = world.CreateScene("Test");
    GlobalScript* run = nullptr;
    Node* field = nullptr;
    Node* maind = nullptr;
    StageManager* stages = nullptr;
    std::shared_ptr<Sprite> nomalFace = PlainSprite(4, 4, {0, 255, 0, 255});
    std::shared_ptr<Sprite> damageFace = PlainSprite(4, 4, {255, 0, 0, 255});

    // A fixture that overrides this has to call it first, as EnemySoundTest does, because its own
    // additions need the world set up.
    void SetUp() override {
        RegisterGameTypes();
        LoadProjectSettings(std::filesystem::path(MUGSHOT_FIXTURE_DIR) / ".." / ".." / "assets" / "ProjectSettings.json");
        // A fixed seed makes the gameplay random numbers repeat from run to run.
        Random::Gameplay().Seed(3);
        run = Node::CreateRoot("GlobalObject", scene)->AddComponent<GlobalScript>();
        field = Node::CreateRoot("EnemyField", scene);
        maind = Node::CreateRoot("Maind", scene);
        stages = Node::CreateRoot("StageManager", scene)->AddComponent<StageManager>();
        MainScene* main = MainScene::Instance();
        main->m_enemyFieldObject = field;
        main->m_maindObject = maind;
        main->m_stageManager = stages;
        // Centred on the origin: x runs from -3.6 to 3.6 and y from -6.4 to 6.4.
        main->m_screenRect = {-3.6f, -6.4f, 7.2f, 12.8f};
        // Enemies and blocks get the same two sprites, so FaceOf() can be compared by pointer with
        // nomalFace or damageFace for either kind.
        EnemyBase::m_photoNomalSprite = nomalFace;
        EnemyBase::m_photoDamageSprite = damageFace;
        EnemyBlock::m_photoNomalSprite = nomalFace;
        EnemyBlock::m_photoDamageSprite = damageFace;
    }
    // Runs before the world member is destroyed, so MainScene is not left pointing at nodes of a
    // finished test.
    void TearDown() override {
        MainScene* main = MainScene::Instance();
        main->m_enemyFieldObject = nullptr;
        main->m_maindObject = nullptr;
        main->m_stageManager = nullptr;
        main->m_screenRect = {};
    }

    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) world.Step(World::FIXED_DELTA_TIME);
    }

    // An enemy (or block) node with a body, a 2 x 2 face and, with triggers, an
    // animator; its first-run step has run.
    template <class E = EnemyBase>
    E* MakeEnemy(int hp, const std::vector<std::string>& triggers = {}, bool animator = true) {
        // Compares the exact type, so a class derived from EnemyBlock would be named and tagged
        // "Enemy".
        Node* node = Node::CreateRoot(std::is_same_v<E, EnemyBlock> ? "Block" : "Enemy", scene);
        node->SetTag(std::is_same_v<E, EnemyBlock> ? "Block" : "Enemy");
        node->AddComponent<RigidBody>();
        node->AddComponent<CircleCollider>()->SetRadius(0.5f);
        if (animator) {
            auto* anim = node->AddComponent<Animator>();
            // With no triggers given, the animator still has "Idle", "hp" and "stageLevel"; only
            // passing false leaves it out.
            anim->SetController(Controller(triggers));
        }
        Node* body = Node::Create("Body", node);
        Node* face = Node::Create("Face", body);
        face->AddComponent<SpriteRenderer>()->m_sprite = PlainSprite(2, 2, {255, 255, 255, 255});
        E* enemy = node->AddComponent<E>();
        enemy->m_hp = hp;
        enemy->m_point = 10;
        enemy->m_bodyObject = body;
        enemy->m_photoObject = face;
        return enemy;
    }

    // Only hangs the node under its owner; the caller must store it in m_deadParticleObject. With
    // the defaults, one burst lasts at most 0.2 s plus 0.2 s, about 20 steps.
    Node* AddDeathParticles(Node* owner, bool looping = false, float duration = 0.2f, float lifetime = 0.2f) {
        Node* node = Node::Create("Dead", owner);
        auto* system = node->AddComponent<ParticleSystem>();
        system->m_looping = looping;
        system->m_duration = duration;
        system->m_rateOverTime = 0;
        system->m_bursts = {{0, 5}};
        system->m_startLifetime = {lifetime, lifetime};
        return node;
    }

    // Built in memory, with file and path filled in by hand, so no item asset has to exist on
    // disk.
    std::shared_ptr<NodeTemplate> ItemTemplate() {
        auto item = std::make_shared<NodeTemplate>();
        item->SetDescription({{"name", "Item"}});
        item->file = "Item.json";
        item->SetPath("Prefab/Item");
        return item;
    }

    static const std::shared_ptr<Sprite>& FaceOf(EnemyBase* enemy) {
        return enemy->m_photoObject->GetComponent<SpriteRenderer>()->m_sprite;
    }
    // Needs an Animator on the owner's node, so it does not suit an enemy made with animator set
    // to false.
    static std::string StateOf(Component* owner) {
        return owner->GetNode()->GetComponent<Animator>()->GetCurrentStateInfo().name;
    }
};

}  // namespace enemy_test
