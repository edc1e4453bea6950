#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PhysicsTestSupport.h"
#include "engine/core/ContentError.h"
#include "engine/scene/SceneBuilder.h"

using namespace engine;
using physics_test::ContactRecorder;
using physics_test::PhysicsFixture;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

namespace {

struct Contacts : PhysicsFixture {};

}  // namespace

TEST_F(Contacts, BeginOnFirstOverlapStayWhileItLastsEndWhenItStops) {
    Node* bullet = Make("bullet", {0, -3}, 0.5f);
    Make("enemy", {0, 0}, 1, false);
    bullet->GetComponent<RigidBody>()->SetVelocity({0, 50});  // 1 unit a step

    Step();  // y = -2: apart (gap 0.5)
    EXPECT_THAT(Take(), IsEmpty());
    Step();  // y = -1: touching
    EXPECT_THAT(Take(), UnorderedElementsAre("bullet:begin:enemy", "enemy:begin:bullet"));
    Step();  // y = 0
    Step();  // y = 1
    EXPECT_THAT(Take(), UnorderedElementsAre("bullet:stay:enemy", "enemy:stay:bullet", "bullet:stay:enemy",
                                             "enemy:stay:bullet"));
    Step();  // y = 2: apart
    EXPECT_THAT(Take(), UnorderedElementsAre("bullet:end:enemy", "enemy:end:bullet"));
    Step();
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_NEAR(bullet->Position().y, 3, 1e-4);
}

TEST_F(Contacts, RunsInsideTheWorldsFixedStepAfterThePhysicsTicks) {
    Node* a = Make("a", {0, 0}, 1);
    Make("b", {0, 0}, 1);
    a->GetComponent<RigidBody>()->SetVelocity({10, 0});
    world.Step(0.02f);
    EXPECT_THAT(Take(), UnorderedElementsAre("a:begin:b", "b:begin:a"));
    EXPECT_NEAR(a->Position().x, 0.2f, 1e-5);
    world.SetTimeScale(0);
    world.Step(0.02f);
    EXPECT_THAT(Take(), IsEmpty());  // no fixed step at time scale 0: nothing moves or stays
    EXPECT_NEAR(a->Position().x, 0.2f, 1e-5);
}

// Which pairs touch: the rules over bodies, layers, switches and activity.
struct TouchCase {
    const char* name;
    std::function<void(Node* a, Node* b)> arrange;
    bool touches;
};
void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

struct TouchRules : PhysicsFixture, testing::WithParamInterface<TouchCase> {};

TEST_P(TouchRules, DecideWhetherAnOverlapIsAContact) {
    Node* a = Make("a", {0, 0}, 1);
    Node* b = Make("b", {0.5f, 0}, 1);
    GetParam().arrange(a, b);
    Step();
    EXPECT_EQ(Physics().ContactCount(), GetParam().touches ? 1u : 0u);
    EXPECT_EQ(Take().size(), GetParam().touches ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchRules,
    testing::Values(
        TouchCase{"BothSimulated", [](Node*, Node*) {}, true},
        TouchCase{"OneWithoutBody", [](Node*, Node* b) { Destroy(b->GetComponent<RigidBody>()); }, true},
        TouchCase{"NeitherHasABody",
                  [](Node* a, Node* b) {
                      Destroy(a->GetComponent<RigidBody>());
                      Destroy(b->GetComponent<RigidBody>());
                  },
                  false},
        TouchCase{"OneBodyNotSimulated", [](Node* a, Node*) { a->GetComponent<RigidBody>()->SetSimulated(false); },
                  false},
        TouchCase{"NotSimulatedAgainstNoBody",
                  [](Node* a, Node* b) {
                      a->GetComponent<RigidBody>()->SetSimulated(false);
                      Destroy(b->GetComponent<RigidBody>());
                  },
                  false},
        TouchCase{"LayersKeptApart",
                  [](Node* a, Node* b) {
                      a->SetLayer(3);
                      b->SetLayer(1);
                      CollisionMatrix::Global().Set(1, 3, false);
                  },
                  false},
        TouchCase{"OtherLayersStillMeet",
                  [](Node* a, Node* b) {
                      a->SetLayer(3);
                      b->SetLayer(2);
                      CollisionMatrix::Global().Set(1, 3, false);
                  },
                  true},
        TouchCase{"LayerOutOfRange", [](Node* a, Node*) { a->SetLayer(40); }, false},
        TouchCase{"ColliderDisabled", [](Node* a, Node*) { a->GetComponent<CircleCollider>()->SetEnabled(false); },
                  false},
        TouchCase{"BodyComponentDisabledStillCounts",
                  [](Node* a, Node*) { a->GetComponent<RigidBody>()->SetEnabled(false); }, true},
        TouchCase{"NodeInactive", [](Node* a, Node*) { a->SetActive(false); }, false},
        TouchCase{"ShapesApart", [](Node*, Node* b) { b->SetPosition({2.5f, 0}); }, false},
        TouchCase{"EdgesTouching", [](Node*, Node* b) { b->SetPosition({2, 0}); }, true},
        TouchCase{"PositionNotFinite", [](Node*, Node* b) { b->SetPosition({std::nanf(""), 0}); }, false},
        TouchCase{"ScaleNotFinite", [](Node*, Node* b) { b->SetLocalScale({1, std::nanf(""), 1}); }, false}),
    [](const testing::TestParamInfo<TouchCase>& c) { return c.param.name; });

TEST_F(Contacts, CollidersOnOneBodyNeverTouchEachOtherAndReportToTheBodyNode) {
    Node* enemy = Make("enemy", {0, 0}, 0);
    Node* wing = Make("wing", {0.5f, 0}, 1, false, enemy);
    Node* core = Make("core", {0, 0}, 1, false, enemy);
    Node* bullet = Make("bullet", {1.2f, 0}, 0.5f);
    EXPECT_EQ(wing->GetComponent<CircleCollider>()->AttachedBody(), enemy->GetComponent<RigidBody>());
    Step();
    // wing-core share the body; the bullet touches wing (reach 1.5 + 0.5) and core.
    EXPECT_THAT(Take(), UnorderedElementsAre("wing:begin:bullet", "enemy:begin:bullet", "bullet:begin:wing",
                                             "core:begin:bullet", "enemy:begin:bullet", "bullet:begin:core"));
    (void)core;
    (void)bullet;
}

TEST_F(Contacts, ABodyMovesItsNodeInWorldSpaceUnderATurnedScaledParent) {
    Node* parent = Node::Create("parent");
    parent->SetLocalRotation(90);
    parent->SetLocalScale({2, 2, 1});
    Node* child = Make("child", {1, 1}, 0, true, parent);
    auto* body = child->GetComponent<RigidBody>();
    body->SetVelocity({50, 0});
    Step();
    EXPECT_NEAR(child->Position().x, 2, 1e-4);
    EXPECT_NEAR(child->Position().y, 1, 1e-4);
    body->SetSimulated(false);
    Step();
    EXPECT_NEAR(child->Position().x, 2, 1e-4);
}

TEST_F(Contacts, AColliderFollowsItsNearestBodyWhenMovedToAnotherParent) {
    Node* first = Make("first", {0, 0}, 0);
    Node* second = Make("second", {10, 0}, 0);
    Node* part = Make("part", {0, 0}, 1, false, first);
    auto* collider = part->GetComponent<CircleCollider>();
    EXPECT_EQ(collider->AttachedBody(), first->GetComponent<RigidBody>());
    part->SetParent(second, false);
    EXPECT_EQ(collider->AttachedBody(), second->GetComponent<RigidBody>());
    part->SetParent(nullptr);
    EXPECT_EQ(collider->AttachedBody(), nullptr);
}

// The step keeps each collider's body between steps: every way the nearest body can
// change must be seen by the next step.
TEST_F(Contacts, TheStepFollowsEveryChangeOfACollidersNearestBody) {
    Node* holder = Make("holder", {0, 0}, 0, false);
    Node* carrier = Make("carrier", {0, 0}, 0);
    Node* part = Make("part", {0, 0}, 1, false, holder);
    Make("other", {0, 0}, 1, false);
    Step();
    EXPECT_THAT(Take(), IsEmpty());  // no body on either side

    part->SetParent(carrier);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("part:begin:other", "carrier:begin:other", "other:begin:part"));
    carrier->GetComponent<RigidBody>()->SetSimulated(false);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("part:end:other", "carrier:end:other", "other:end:part"));
    carrier->GetComponent<RigidBody>()->SetSimulated(true);
    part->SetParent(holder);
    Step();
    EXPECT_THAT(Take(), IsEmpty());

    auto* holderBody = holder->AddComponent<RigidBody>();
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("part:begin:other", "holder:begin:other", "other:begin:part"));
    world.Destroy(holderBody);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("part:end:other", "holder:end:other", "other:end:part"));
}

TEST_F(Contacts, BoxesTurnWithTheirNode) {
    Node* box = Make("box", {0, 0}, 0);
    box->AddComponent<BoxCollider>()->SetSize({4, 0.2f});
    Make("dot", {0, 1.5f}, 0.1f, false);
    Step();
    EXPECT_EQ(Physics().ContactCount(), 0u);
    box->SetRotation(90);  // the long side now points up, through the dot
    Step();
    EXPECT_EQ(Physics().ContactCount(), 1u);
}

// ---- changes between and during steps ---------------------------------------

TEST_F(Contacts, ALayerChangeEndsAndTheChangeBackBeginsAtTheNextStep) {
    Node* bullet = Make("bullet", {0, 0}, 1);
    Make("enemy", {0, 0}, 1);
    bullet->SetLayer(1);
    Step();
    Take();
    CollisionMatrix::Global().Set(0, 7, false);
    bullet->SetLayer(7);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("bullet:end:enemy", "enemy:end:bullet"));
    Step();
    EXPECT_THAT(Take(), IsEmpty());
    bullet->SetLayer(1);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("bullet:begin:enemy", "enemy:begin:bullet"));
}

TEST_F(Contacts, ABodySwitchedToNotSimulatedEndsAllItsContacts) {
    Node* chara = Make("chara", {0, 0}, 1);
    Make("a", {1, 0}, 0.5f, false);
    Make("b", {-1, 0}, 0.5f);
    Step();
    EXPECT_EQ(Physics().ContactCount(), 2u);
    Take();
    chara->GetComponent<RigidBody>()->SetSimulated(false);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("chara:end:a", "a:end:chara", "chara:end:b", "b:end:chara"));
    chara->GetComponent<RigidBody>()->SetSimulated(true);
    Step();
    EXPECT_EQ(Physics().ContactCount(), 2u);
}

TEST_F(Contacts, ADisabledColliderEndsItsContactsOnBothSides) {
    Node* a = Make("a", {0, 0}, 1);
    Make("b", {0, 0}, 1);
    Step();
    Take();
    a->GetComponent<CircleCollider>()->SetEnabled(false);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("a:end:b", "b:end:a"));
    a->GetComponent<CircleCollider>()->SetEnabled(true);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("a:begin:b", "b:begin:a"));
}

TEST_F(Contacts, ADeactivatedNodeEndsItsContactsOnTheActiveSideOnly) {
    Node* bullet = Make("bullet", {0, 0}, 1);
    Make("enemy", {0, 0}, 1);
    Step();
    Take();
    bullet->SetActive(false);
    Step();
    EXPECT_THAT(Take(), ElementsAre("enemy:end:bullet"));
    bullet->SetActive(true);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("bullet:begin:enemy", "enemy:begin:bullet"));
}

TEST_F(Contacts, ADestroyedNodeEndsItsContactsWithoutCallingIntoIt) {
    Node* bullet = Make("bullet", {0, 0}, 1);
    Node* enemy = Make("enemy", {0, 0}, 1);
    world.Step(0.02f);
    Take();
    Collider* bulletCollider = bullet->GetComponent<CircleCollider>();
    Destroy(bullet);
    world.Step(0.02f);
    EXPECT_THAT(Take(), ElementsAre("enemy:end:bullet"));
    auto* recorder = enemy->GetComponent<ContactRecorder>();
    ASSERT_EQ(recorder->endOthers.size(), 1u);
    EXPECT_EQ(recorder->endOthers[0], bulletCollider);
    world.Step(0.02f);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(Physics().ContactCount(), 0u);
}

TEST_F(Contacts, ACollidersEndsFromAFrameTickReachTheSurvivorBeforeTheMemoryGoes) {
    // Destroyed during the frame ticks (after this frame's physics): the end is told
    // at the frame's end, while the destroyed collider can still be looked at.
    struct Killer : Component {
        Node* victim = nullptr;
        void OnFrame() override {
            if (victim) Destroy(victim);
            victim = nullptr;
        }
    };
    Node* bullet = Make("bullet", {0, 0}, 1);
    Node* enemy = Make("enemy", {0, 0}, 1);
    world.Step(0.02f);
    Take();
    enemy->AddComponent<Killer>()->victim = bullet;
    world.Step(0.0f);  // no physics step this frame
    EXPECT_THAT(Take(), ElementsAre("enemy:end:bullet"));
}

TEST_F(Contacts, CallbacksThatDestroyTheOtherSideDoNotCorruptTheStep) {
    // An enemy that consumes every bullet it touches, as a hit does.
    Node* enemy = Make("enemy", {0, 0}, 2);
    Recorder(enemy)->onBegin = [](Collider& other) { Destroy(other.GetNode()); };
    for (int i = 0; i < 5; ++i) Make("bullet" + std::to_string(i), {static_cast<float>(i) * 0.1f, 0}, 0.5f);
    Step();
    const auto events = Take();
    // The enemy began with each bullet and, as each went, heard its end; the bullets
    // that were destroyed before their turn heard nothing.
    int begins = 0, ends = 0;
    for (const auto& e : events) {
        begins += e.starts_with("enemy:begin:");
        ends += e.starts_with("enemy:end:");
    }
    EXPECT_EQ(begins, 5);
    EXPECT_EQ(ends, 5);
    world.Step(0.02f);
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(Physics().ContactCount(), 0u);
}

TEST_F(Contacts, ABulletReturnedToThePoolMidStepGetsNoFurtherCalls) {
    // Two targets touch the bullet in the same step; the first to hear of it pools it.
    Node* enemy = Make("enemy", {0, 0}, 1);
    Node* block = Make("block", {0.2f, 0}, 1);
    Node* bullet = Make("bullet", {0, 0}, 0.5f);
    const auto pool = [bullet](Collider& other) {
        if (other.GetNode() == bullet) bullet->SetActive(false);
    };
    Recorder(enemy)->onBegin = pool;
    Recorder(block)->onBegin = pool;
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("enemy:begin:block", "block:begin:enemy", "enemy:begin:bullet",
                                             "enemy:end:bullet"));
    EXPECT_EQ(Physics().ContactCount(), 1u);  // enemy and block still touch each other
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("enemy:stay:block", "block:stay:enemy"));
}

TEST_F(Contacts, ALayerChangeInACallbackTakesEffectAtTheNextStep) {
    Node* bullet = Make("bullet", {0, 0}, 1);
    Make("enemy", {0, 0}, 1);
    CollisionMatrix::Global().Set(7, 0, false);
    Recorder(bullet)->onBegin = [bullet](Collider&) { bullet->SetLayer(7); };
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("bullet:begin:enemy", "enemy:begin:bullet"));
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("bullet:end:enemy", "enemy:end:bullet"));
}

TEST_F(Contacts, ADestroyedBodyLeavesItsCollidersToTheNextBodyUp) {
    Node* ship = Make("ship", {0, 0}, 0);
    Node* turret = Make("turret", {0, 0}, 1, true, ship);
    Make("rock", {0, 0}, 1, false);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("turret:begin:rock", "rock:begin:turret"));
    Destroy(turret->GetComponent<RigidBody>());
    Step();
    // Still touching, now through the ship's body, which hears of it from here on.
    EXPECT_THAT(Take(), UnorderedElementsAre("turret:stay:rock", "rock:stay:turret", "ship:stay:rock"));
}

// A body coming to or going from a node without colliders below it (here only a
// trail) changes only that node's colliders: their contacts in the table must follow
// it at the next stay.
TEST_F(Contacts, ABodyAddedToANodeWithoutCollidersBelowMidContactTakesOverItsStays) {
    Node* ship = Make("ship", {0, 0}, 0);
    Node* turret = Make("turret", {0, 0}, 1, false, ship);
    Make("trail", {0, 0}, 0, false, turret);
    Make("rock", {0, 0}, 1, false);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("turret:begin:rock", "ship:begin:rock", "rock:begin:turret"));
    auto* own = turret->AddComponent<RigidBody>();
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("turret:stay:rock", "rock:stay:turret"));
    world.Destroy(own);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("turret:stay:rock", "ship:stay:rock", "rock:stay:turret"));
}

TEST_F(Contacts, SceneFilesSetBodyAndColliderFields) {
    const auto description = nlohmann::json::parse(R"({
        "name": "Enemy",
        "components": [
            { "type": "RigidBody", "m_simulated": false, "m_velocity": [1, -2] },
            { "type": "CircleCollider", "m_radius": 2.5, "m_offset": [0.5, 0] },
            { "type": "BoxCollider", "enabled": false, "m_size": [3, 4] }
        ]
    })");
    Node* node = SceneBuilder::BuildTree(description, nullptr, &world.CreateScene("Test"), "test.json");
    ASSERT_NE(node, nullptr);
    auto* body = node->GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->IsSimulated());
    EXPECT_EQ(body->Velocity(), (Vec2{1, -2}));
    auto* circle = node->GetComponent<CircleCollider>();
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->Radius(), 2.5f);
    EXPECT_EQ(circle->Offset(), (Vec2{0.5f, 0}));
    auto* box = node->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsEnabled());
    EXPECT_EQ(box->Size(), (Vec2{3, 4}));
    EXPECT_THROW(SceneBuilder::BuildTree(nlohmann::json::parse(R"({"components": [{"type": "CircleCollider",
                     "m_radius": "big"}]})"), nullptr, &world.CreateScene("Bad"), "bad.json"),
                 ContentError);
}

TEST_F(Contacts, CollidersOnANodeFirstActivatedLaterJoinThen) {
    Node* late = Node::Create("late");
    late->SetActive(false);
    late->AddComponent<RigidBody>();
    late->AddComponent<CircleCollider>();
    Recorder(late);
    Make("here", {0, 0}, 1);
    Step();
    EXPECT_THAT(Take(), IsEmpty());
    late->SetActive(true);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("late:begin:here", "here:begin:late"));
}

TEST_F(Contacts, ComponentsAddedByACallbackWaitForTheNextStep) {
    // Adding components to the node being told grows its list under the walk.
    struct Counter : Component {
        int begins = 0;
        int stays = 0;
        void OnContactBegin(Collider&) override { ++begins; }
        void OnContactStay(Collider&) override { ++stays; }
    };
    Node* enemy = Make("enemy", {0, 0}, 1);
    Make("bullet", {0, 0}, 1);
    std::vector<Counter*> added;
    Recorder(enemy)->onBegin = [&](Collider&) {
        for (int i = 0; i < 40; ++i) added.push_back(enemy->AddComponent<Counter>());
    };
    Step();
    ASSERT_EQ(added.size(), 40u);
    for (Counter* counter : added) EXPECT_EQ(counter->begins, 0);
    Step();
    for (Counter* counter : added) EXPECT_EQ(counter->stays, 1);
}

TEST_F(Contacts, NodesThatTookNoContactsHearThemOnceAReceiverJoins) {
    // The physics step stops calling nodes whose components only have the do-nothing
    // contact steps; a receiver joining later must be heard, on a collider's own node
    // and on its body's node alike.
    Node* ship = Node::Create("ship");
    ship->AddComponent<RigidBody>();
    Node* hull = Node::Create("hull", ship);
    hull->AddComponent<CircleCollider>()->SetRadius(1);
    Node* rock = Node::Create("rock");
    rock->AddComponent<RigidBody>();
    rock->AddComponent<CircleCollider>()->SetRadius(1);
    Node* probe = Make("probe", {0, 0}, 1);
    Step();
    Step();
    Take();
    Recorder(ship);
    Recorder(rock);
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("ship:stay:rock", "ship:stay:probe", "rock:stay:hull", "rock:stay:probe",
                                             "probe:stay:hull", "probe:stay:rock"));
    probe->SetPosition({50, 0});
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("ship:end:probe", "rock:end:probe", "probe:end:hull", "probe:end:rock",
                                             "ship:stay:rock", "rock:stay:hull"));
}

// Stays of contacts whose nodes all took none are passed over without reading the
// nodes; whatever may make one of them take stays again must be heard at once.
TEST_F(Contacts, PassedOverStaysAreToldAgainOnceAnyNodeOfTheirsMayTakeThem) {
    const auto bare = [](const std::string& name, Vec2 position, Node* parent = nullptr) {
        Node* node = Node::Create(name, parent);
        node->SetPosition(position);
        node->AddComponent<CircleCollider>()->SetRadius(1);
        return node;
    };
    // The first pair is told first in a step (its colliders are the older).
    Node* teller = Make("teller", {50, 0}, 1);
    bare("far", {50, 0});
    Node* ship = Node::Create("ship");
    bare("hull", {0, 0}, ship);
    Node* rock = bare("rock", {0, 0});
    rock->AddComponent<RigidBody>();
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_THAT(Take(), ElementsAre("teller:begin:far", "teller:stay:far", "teller:stay:far"));
    // A receiver added by a callback told earlier in the same step hears this step's stay.
    Recorder(teller)->onStay = [&](Collider&) { Recorder(rock); };
    Step();
    EXPECT_THAT(Take(), ElementsAre("teller:stay:far", "rock:stay:hull"));
    Recorder(teller)->onStay = nullptr;
    world.Destroy(rock->GetComponent<ContactRecorder>());
    for (int i = 0; i < 3; ++i) Step();
    Take();
    // A body joining above a collider, on a node that has a receiver.
    ship->AddComponent<RigidBody>();
    Recorder(ship);
    Step();
    EXPECT_THAT(Take(), ElementsAre("teller:stay:far", "ship:stay:rock"));
}

TEST_F(Contacts, AReceiverOfBeginsOnlyHearsEveryBeginAndLaterReceiversTheRest) {
    struct BeginCounter : Component {
        int begins = 0;
        void OnContactBegin(Collider&) override { ++begins; }
    };
    Node* enemy = Node::Create("enemy");
    enemy->AddComponent<RigidBody>();
    enemy->AddComponent<CircleCollider>()->SetRadius(1);
    auto* counter = enemy->AddComponent<BeginCounter>();
    Node* bullet = Make("bullet", {0, 0}, 1);
    for (int pass = 0; pass < 3; ++pass) {
        bullet->SetPosition({0, 0});
        Step();
        Step();
        bullet->SetPosition({50, 0});
        Step();
    }
    EXPECT_EQ(counter->begins, 3);
    bullet->SetPosition({0, 0});
    Step();
    Take();
    Recorder(enemy);
    Step();
    bullet->SetPosition({50, 0});
    Step();
    EXPECT_THAT(Take(), UnorderedElementsAre("enemy:stay:bullet", "bullet:stay:enemy", "enemy:end:bullet", "bullet:end:enemy"));
    EXPECT_EQ(counter->begins, 4);
}

// The system's lists drop destroyed bodies and colliders and keep every other one,
// whatever went away meanwhile and in whatever order.
TEST_F(Contacts, DestroyedMembersLeaveTheStepAndTheRestStay) {
    std::vector<Node*> firsts;
    for (int i = 0; i < 12; ++i) {
        firsts.push_back(Make("a" + std::to_string(i), {10.0f * i, 0}, 1));
        Make("b" + std::to_string(i), {10.0f * i + 0.5f, 0}, 1);
    }
    // Never joined: made on an inactive node, then destroyed.
    Node* asleep = Node::Create("asleep");
    asleep->SetActive(false);
    asleep->AddComponent<RigidBody>();
    asleep->AddComponent<CircleCollider>();
    world.Step(0.02f);
    EXPECT_EQ(Physics().ContactCount(), 12u);

    Destroy(firsts[0]);
    firsts[1]->SetActive(false);
    Destroy(firsts[1]);
    firsts[2]->GetComponent<CircleCollider>()->SetEnabled(false);
    firsts[2]->GetComponent<CircleCollider>()->SetEnabled(true);
    firsts[3]->SetActive(false);
    firsts[3]->SetActive(true);
    Destroy(firsts[4]->GetComponent<RigidBody>());  // its collider stays, now on no body
    Destroy(asleep);
    world.Step(0.02f);  // reclaims the destroyed at the frame's end
    EXPECT_EQ(Physics().ContactCount(), 10u);

    // Gone in the last frame and now in this one: the places noted for the first
    // ones must not name the members that moved into them.
    Destroy(firsts[5]);
    Destroy(firsts[11]->GetComponent<CircleCollider>());
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_EQ(Physics().ContactCount(), 8u);
    for (int i = 6; i < 11; ++i) {
        firsts[i]->GetComponent<RigidBody>()->SetVelocity({0, 100});
        firsts[i]->GetComponent<CircleCollider>()->SetRadius(0.5f);
    }
    world.Step(0.02f);  // five more pairs move apart: every one of their members is still there
    EXPECT_EQ(Physics().ContactCount(), 3u);
}
