#pragma once
// A stage driver on a field 720 x 1280 about the origin (top edge 640), with the
// stage templates of tests/fixtures/stage, scrolling 10 units a frame at 60 frames a
// second. The main scene is the detached default, put into play by Play().
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/LogCapture.h"
#include "game/combat/EnemyBase.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"
#include "game/stage/StageBase.h"
#include "game/stage/StageManager.h"
#include "support/AssetDirScope.h"

namespace stagetest {

struct StageDriverFixture : testing::Test {
    static constexpr float TOP = 640;

    testsupport::AssetDirScope assets{testsupport::AssetDirScope::Fixture("stage")};
    engine::World world;
    engine::LogCapture log;
    game::MainScene* main = nullptr;
    engine::Node* field = nullptr;
    game::StageManager* driver = nullptr;

    void SetUp() override {
        engine::Random::Gameplay().Seed(7);
        engine::Node::Create("GlobalObject")->AddComponent<game::GlobalScript>();
        main = game::MainScene::Instance();
        main->m_state = game::MainScene::START_INIT;
        main->m_screenRect = engine::Rect{-360, -640, 720, 1280};
        field = engine::Node::Create("EnemyField");
        main->m_enemyFieldObject = field;
        driver = engine::Node::Create("StageManager")->AddComponent<game::StageManager>();
        driver->m_scrollSpeed = 600;
    }
    void TearDown() override {
        main->m_state = game::MainScene::START_INIT;
        main->m_enemyFieldObject.Reset();
        main->m_screenRect = {};
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
    }
    void Play() { main->m_state = game::MainScene::MAIN; }
    // Steps until the driver's loading task has ended (a stage loads in a few frames).
    void Loaded() {
        Frames(1);
        for (int i = 0; i < 30 && driver->m_isNextLoading; ++i) Frames(1);
        ASSERT_FALSE(driver->m_isNextLoading);
    }

    // A stage built in code, made the driver's current one, its origin at `y`.
    game::StageBase* MakeStage(int size, float y) {
        engine::Node* node = engine::Node::Create("TestStage", driver->GetNode());
        node->SetLocalPosition({0, y, 0});
        auto* stage = node->AddComponent<game::StageBase>();
        stage->m_stageSize = size;
        driver->m_stageObject = node;
        driver->m_stageBase = stage;
        driver->m_isNext = false;
        driver->m_isNextLoading = false;
        return stage;
    }
    // A placement of `stage` at local y.
    template <class T = game::EnemyBase>
    T* Place(game::StageBase* stage, const std::string& name, const std::string& tag, float y) {
        engine::Node* node = engine::Node::Create(name, stage->GetNode());
        node->SetTag(tag);
        node->SetLocalPosition({0, y, 0});
        return node->AddComponent<T>();
    }
    bool Popped(const engine::Node* node) const { return node && node->Parent() == field; }
};

}  // namespace stagetest
