// Engine systems made in the middle of a phase: a contact callback that brings the
// first system of a kind into being must not make the physics step run twice.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PhysicsTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Canvas.h"

namespace physics_test {
namespace {

struct FirstOfAKind {
    std::string name;
    std::function<void(Node&)> make;
};
void PrintTo(const FirstOfAKind& c, std::ostream* os) { *os << c.name; }

class SystemMadeInContactTest : public PhysicsFixture, public testing::WithParamInterface<FirstOfAKind> {};

TEST_P(SystemMadeInContactTest, EveryBodyMovesExactlyOneStep) {
    Node* mover = Make("Mover", {0, 0}, 1);
    mover->GetComponent<RigidBody>()->SetVelocity({1, 0});
    Node* other = Make("Other", {0.5f, 0}, 1);
    other->GetComponent<RigidBody>()->SetVelocity({0, -1});
    bool made = false;
    Recorder(mover)->onBegin = [&](Collider&) {
        if (made) return;
        made = true;
        GetParam().make(*Node::Create("Made"));
    };

    world.Step(World::FIXED_DELTA_TIME);

    ASSERT_TRUE(made);
    EXPECT_FLOAT_EQ(mover->Position().x, 0.02f);
    EXPECT_FLOAT_EQ(other->Position().y, -0.02f);
    // And the next frame steps once too.
    world.Step(World::FIXED_DELTA_TIME);
    EXPECT_FLOAT_EQ(mover->Position().x, 0.04f);
}

INSTANTIATE_TEST_SUITE_P(
    FirstSystems, SystemMadeInContactTest,
    testing::Values(FirstOfAKind{"ParticleSystem", [](Node& n) { n.AddComponent<ParticleSystem>(); }},
                    FirstOfAKind{"Animator", [](Node& n) { n.AddComponent<Animator>(); }},
                    FirstOfAKind{"Canvas", [](Node& n) { n.AddComponent<Canvas>(); }},
                    FirstOfAKind{"AnimatorAndCanvas",
                                 [](Node& n) {
                                     n.AddComponent<Animator>();
                                     n.AddComponent<Canvas>();
                                 }}),
    [](const testing::TestParamInfo<FirstOfAKind>& param) { return param.param.name; });

}  // namespace
}  // namespace physics_test
