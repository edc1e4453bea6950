// The ship in a run of the real main scene: a scripted drag and a held arrow key steer
// it, it fires, it collects an item and a hit empties part of its gauge.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "app/App.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "engine/scene/NodeTemplate.h"
#include "engine/ui/Image.h"
#include "game/combat/BulletBase.h"
#include "game/combat/CharaControl.h"
#include "game/frame/GameDefine.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"
#include "support/TempDir.h"

namespace {

using namespace engine;
using namespace game;

constexpr int FRAMES = 330;
constexpr int DRAG_START = 200, DRAG_END = 240;  // the start animation is over by then
constexpr int ITEM_AT = 250, HIT_AT = 252;
constexpr int KEY_DOWN = 260, KEY_UP = 300;

TEST(ShipRun, ADragAndAnArrowKeySteerItAnItemAndAHitShow) {
    testsupport::TempDir dir;
    const Paths savedPaths = Platform::GetPaths();
    const auto script = dir.Path() / "input.txt";
    std::ofstream(script) << DRAG_START << " 0 360 300 drag 560 400 " << DRAG_END - DRAG_START << "\n"
                          << KEY_DOWN << " key left down\n"
                          << KEY_UP << " key left up\n";
    const auto parsed = app::ParseOptions({"--headless", "--scene", "MainScene", "--frames", std::to_string(FRAMES),
                                           "--seed", "3", "--data-dir", (dir.Path() / "data").string(), "--input",
                                           script.string()});
    ASSERT_EQ(parsed.error, "");

    Vec3 beforeDrag, afterDrag, afterKey;
    int pointsBefore = 0, pointsAfter = 0, hpAfter = 0, hpMax = 0, bulletsSeen = 0;
    float gauge = 1;
    EXPECT_EQ(app::RunHeadless(parsed.options, [&](std::uint64_t frame) {
        Node* ship = FindNode("Chara");
        CharaControl* chara = ship ? ship->GetComponent<CharaControl>() : nullptr;
        if (!chara) return;
        bulletsSeen = std::max(bulletsSeen, static_cast<int>(World::Current().FindObjectsOfType<BulletBase>().size()));
        if (frame == DRAG_START - 1) beforeDrag = ship->Position();
        if (frame == DRAG_END) afterDrag = ship->Position();
        if (frame == KEY_UP) afterKey = ship->Position();
        if (frame == ITEM_AT) {
            pointsBefore = GlobalScript::Instance()->m_point;
            const auto item = Resources::Load<NodeTemplate>("Prefab/GameMain/Item/ItemPoint");
            ASSERT_TRUE(item);
            Instantiate(*item, ship->Position(), 0, MainScene::Instance()->m_maindObject.Get());
        }
        if (frame == ITEM_AT + 5) pointsAfter = GlobalScript::Instance()->m_point;
        if (frame == HIT_AT) {
            // A block drifting onto the ship.
            Node* block = Node::Create("Block");
            block->SetTag(GameDefine::TAG_BLOCK);
            block->SetLayer(Layers::NameToLayer(GameDefine::LAYER_ENEMY));
            block->SetPosition(ship->Position());
            block->AddComponent<RigidBody>();
            block->AddComponent<CircleCollider>()->SetRadius(20);
        }
        if (frame == HIT_AT + 5) {
            hpAfter = chara->m_hp;
            hpMax = chara->m_hpMax;
            if (Node* gage = FindNode("Gage")) gauge = gage->GetComponent<Image>()->FillAmount();
        }
    }), app::EXIT_OK);
    Platform::Configure(savedPaths, false);

    // One world unit a pixel: the ship follows the finger one to one, up to the last
    // frame the finger moved in; its final step comes with the lift, which only stops.
    EXPECT_NEAR(afterDrag.x - beforeDrag.x, 200 - 5, 0.5f);
    EXPECT_NEAR(afterDrag.y - beforeDrag.y, 100 - 2.5f, 0.5f);
    // 40 frames of the arrow key at the tuned speed.
    EXPECT_NEAR(afterDrag.x - afterKey.x, 600.0f * 40 / 60, 1.0f);
    EXPECT_GT(bulletsSeen, 0) << "it fires once the run has started";
    EXPECT_GT(pointsAfter, pointsBefore);
    // One hit point of the ship's full set is gone, and the gauge shows what is left.
    ASSERT_GT(hpMax, 1);
    EXPECT_EQ(hpAfter, hpMax - 1);
    EXPECT_NEAR(gauge, static_cast<float>(hpMax - 1) / static_cast<float>(hpMax), 1e-4f);
}

// The way a player gets there: boot, the title's start button, then a drag. Scenes
// that carry their own copy of a service (the main scene has a fade service for
// runs started straight in it) must leave nothing of the copy in front of the
// touch area.
TEST(ShipRun, FromTheBootSceneADragSteersTheShip) {
    testsupport::TempDir dir;
    const Paths savedPaths = Platform::GetPaths();
    constexpr int TAP = 250, DRAG_AT = 600, DRAG_FRAMES = 30;
    const auto script = dir.Path() / "input.txt";
    std::ofstream(script) << TAP << " 0 360 515 down\n"  // the title's start button
                          << TAP + 3 << " 0 360 515 up\n"
                          << DRAG_AT << " 0 360 200 drag 160 200 " << DRAG_FRAMES << "\n";
    const auto parsed = app::ParseOptions({"--headless", "--frames", std::to_string(DRAG_AT + DRAG_FRAMES + 2), "--seed", "3",
                                           "--data-dir", (dir.Path() / "data").string(), "--input", script.string()});
    ASSERT_EQ(parsed.error, "");
    std::optional<Vec3> before, after;
    EXPECT_EQ(app::RunHeadless(parsed.options, [&](std::uint64_t frame) {
        Node* ship = FindNode("Chara");
        if (!ship) return;
        if (frame == DRAG_AT - 1) before = ship->Position();
        if (frame == DRAG_AT + DRAG_FRAMES) after = ship->Position();
    }), app::EXIT_OK);
    Platform::Configure(savedPaths, false);
    ASSERT_TRUE(before && after) << "the title's start button leads to the main scene with its ship";
    EXPECT_LT(after->x, before->x - 100) << "the ship follows the finger to the left";
}

}  // namespace
