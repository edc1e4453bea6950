/*
 * Drives the ship through world steps and direct calls, then reads back its hit points, position,
 * animator parameters and the run's score. The fixture sets the field and the ship's tunables
 * before its first step, because that step fills the hit points from the maximum. Contact cases
 * put a tagged node on the ship and step, so physics delivers the touch; others call Move,
 * BlockHit or ItemGet directly. Score and pause flag live in the run state, the field rectangle in
 * MainScene's shared instance, which TearDown clears.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/NodeTemplate.h"
#include "engine/ui/Image.h"
#include "game/combat/CharaControl.h"
#include "game/combat/HpGage.h"
#include "game/combat/ItemBase.h"
#include "game/frame/GameDefine.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"

using namespace engine;
using namespace game;

namespace {

constexpr float FRAME = 0.02f;  // one physics tick a frame

// A ship at the centre of a 720 x 1280 play field (origin at its lower left), with
// the animator parameters it writes and a run state.
struct CharaFixture : testing::Test {
    // Declared first on purpose: members initialise in declaration order, and the nodes below are
    // created inside this world.
    World world;
    GlobalScript* global = Node::Create("GlobalObject")->AddComponent<GlobalScript>();
    Node* node = Node::Create("Chara");
    Animator* animator = node->AddComponent<Animator>();
    CharaControl* chara = nullptr;

    void SetUp() override {
        MainScene::Instance()->m_screenRect = Rect{0, 0, 720, 1280};
        animator->SetController(AnimatorController::Parse(nlohmann::json::parse(R"({
            "parameters": [ { "name": "hp", "type": "int" }, { "name": "hit", "type": "trigger" },
                            { "name": "moveSpeedX", "type": "float" } ],
            "defaultState": "Idle", "states": [ { "name": "Idle" } ] })"), "chara.controller.json"));
        node->SetTag(GameDefine::TAG_CHARA);
        // Half of 720 and half of 1280, so the ship has equal room to both sides and the expected
        // positions below are easy to derive.
        node->SetPosition({360, 640, 0});
        node->AddComponent<RigidBody>();
        node->AddComponent<CircleCollider>()->SetRadius(10);
        chara = node->AddComponent<CharaControl>();
        // Set before the first step, which copies the maximum into m_hp. A change to m_hpMax after
        // that step leaves m_hp as it is, which the zero-rate case relies on.
        chara->m_hpMax = 3;
        chara->m_movePitch = 1;
        world.Step(FRAME);
    }
    // MainScene's instance is not a member of the fixture, so the rectangle is emptied here to
    // keep it from reaching tests that expect none.
    void TearDown() override { MainScene::Instance()->m_screenRect = {}; }

    // A tagged party touching the ship, its rigid body on the tagged node.
    Node* Party(const std::string& tag, Vec3 at = {360, 640, 0}) {
        // The default position is the ship's own centre, where two circles of radius 10 fully
        // overlap, so the next step reports a contact without moving anything.
        Node* party = Node::Create(tag);
        party->SetTag(tag);
        party->SetPosition(at);
        party->AddComponent<RigidBody>();
        party->AddComponent<CircleCollider>()->SetRadius(10);
        return party;
    }
    ItemBase* Item(int point, int exp) {
        ItemBase* item = Party(GameDefine::TAG_ITEM)->AddComponent<ItemBase>();
        item->m_point = point;
        item->m_exp = exp;
        return item;
    }
    int Hp() const { return animator->GetInteger("hp"); }
};

TEST_F(CharaFixture, FirstRunFillsTheHitPointsAndTellsTheAnimator) {
    EXPECT_EQ(chara->m_hp, 3);
    EXPECT_FALSE(chara->m_isHit);
    EXPECT_TRUE(chara->IsActive());
    EXPECT_EQ(Hp(), 3);
    EXPECT_FLOAT_EQ(animator->GetFloat("moveSpeedX"), 0);
    EXPECT_FLOAT_EQ(chara->GetHpRate(), 1);
}

// With a pitch of 2 the drag (10, -5) becomes (20, -10), taking the ship from (360, 640) to (380,
// 630). The animator gets the scaled x movement per second, 20 over the frame time, and Stop sets
// it back to 0.
TEST_F(CharaFixture, MoveScalesByThePitchAndWritesTheSpeed) {
    chara->m_movePitch = 2;
    chara->Move({10, -5});
    EXPECT_EQ(node->Position(), (Vec3{380, 630, 0}));
    EXPECT_FLOAT_EQ(animator->GetFloat("moveSpeedX"), 20 / Time::DeltaTime());
    chara->Stop();
    EXPECT_FLOAT_EQ(animator->GetFloat("moveSpeedX"), 0);
}

struct EdgeCase {
    const char* name;
    Vec2 delta;
    Vec3 expected;
};
// Lets a failure show the case's name instead of the raw bytes of the struct.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
class CharaEdges : public CharaFixture, public testing::WithParamInterface<EdgeCase> {};

// Each axis is clamped by itself to 30 inside the field, giving 30 to 690 in x and 30 to 1250 in
// y. For "Left", 360 - 1000 ends at 30 while y still moves from 640 to 650.
TEST_P(CharaEdges, ADragPastAnEdgeStopsThirtyInsideAndTheOtherAxisMovesFreely) {
    chara->Move(GetParam().delta);
    EXPECT_EQ(node->Position(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Edges, CharaEdges,
                         testing::Values(EdgeCase{"Left", {-1000, 10}, {30, 650, 0}},
                                         EdgeCase{"Right", {1000, -10}, {690, 630, 0}},
                                         EdgeCase{"Bottom", {5, -2000}, {365, 30, 0}},
                                         EdgeCase{"Top", {-5, 2000}, {355, 1250, 0}},
                                         EdgeCase{"Corner", {-1000, 2000}, {30, 1250, 0}}),
                         [](const testing::TestParamInfo<EdgeCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(CharaFixture, AMoveWhilePausedChangesNothing) {
    // A value Move would not produce here, so that writing any speed during the pause, even 0,
    // would show.
    animator->SetFloat("moveSpeedX", 7);
    global->m_pause = true;
    chara->Move({50, 50});
    EXPECT_EQ(node->Position(), (Vec3{360, 640, 0}));
    EXPECT_FLOAT_EQ(animator->GetFloat("moveSpeedX"), 7);
}

TEST_F(CharaFixture, AFrameWithoutTimeWritesNoSpeed) {
    // A step of zero length leaves a frame time of 0, by which the speed cannot be divided. Move
    // then writes 0 as the speed but still shifts the ship from 360 to 370.
    world.Step(0);
    chara->Move({10, 0});
    EXPECT_FLOAT_EQ(animator->GetFloat("moveSpeedX"), 0);
    EXPECT_EQ(node->Position().x, 370);
}

// The block stays on the ship throughout, so no new contact begins after the first tick. The
// second loss, from 2 to 1, therefore has to come from the lasting contact once HitEnd has cleared
// m_isHit.
TEST_F(CharaFixture, ABlockHitCostsOneAndMakesTheShipInvulnerableUntilHitEnd) {
    Node* block = Party(GameDefine::TAG_BLOCK);
    world.Step(FRAME);
    EXPECT_EQ(chara->m_hp, 2);
    EXPECT_EQ(Hp(), 2);
    EXPECT_TRUE(chara->m_isHit);
    // The overlap lasts: nothing while invulnerable...
    world.Step(FRAME);
    world.Step(FRAME);
    EXPECT_EQ(chara->m_hp, 2);
    // ...and it hurts again in the first tick after the hit animation ends.
    chara->HitEnd();
    world.Step(FRAME);
    EXPECT_EQ(chara->m_hp, 1);
    Destroy(block);
}

// Both contacts arrive in the same tick. The first sets m_isHit and the second is refused, so the
// ship goes from 3 to 2 and not to 1.
TEST_F(CharaFixture, TwoHitsInOneTickCostOnlyTheFirst) {
    Party(GameDefine::TAG_BLOCK);
    Party(GameDefine::TAG_BLOCK);
    world.Step(FRAME);
    EXPECT_EQ(chara->m_hp, 2);
}

TEST_F(CharaFixture, TheLastHitPointLeavesTheShipDownAndIgnoringEverything) {
    chara->m_hp = 1;
    chara->BlockHit();
    EXPECT_EQ(chara->m_hp, 0);
    // Going down grants no invulnerability: m_isHit stays false, and it is the lack of hit points
    // that makes IsActive false and turns away the second BlockHit.
    EXPECT_FALSE(chara->m_isHit);
    EXPECT_FALSE(chara->IsActive());
    chara->BlockHit();
    EXPECT_EQ(chara->m_hp, 0);
    ItemBase* item = Item(100, 5);
    world.Step(FRAME);
    EXPECT_EQ(global->m_point, 0);
    EXPECT_TRUE(Ref<ItemBase>(item));  // not collected, drifts on
}

// The invulnerable state set here by hand holds off damage but not items, and the single step
// credits the item's values once.
TEST_F(CharaFixture, APickUpWorksWhileInvulnerableOnContactBeginOnly) {
    chara->m_isHit = true;
    Item(100, 5);
    world.Step(FRAME);
    EXPECT_EQ(global->m_point, 100);
    EXPECT_EQ(global->m_exp, 5);
}

TEST_F(CharaFixture, TwoItemsInOneTickAddBoth) {
    ItemBase* a = Item(100, 5);
    ItemBase* b = Item(30, 2);
    // Collecting an item destroys it, so the raw pointers must not be used after the step. The
    // Refs turn false instead.
    Ref<ItemBase> aRef = a, bRef = b;
    world.Step(FRAME);
    EXPECT_EQ(global->m_point, 130);
    EXPECT_EQ(global->m_exp, 7);
    EXPECT_FALSE(aRef);
    EXPECT_FALSE(bRef);
}

// The tag picks the kind of contact, but the ship must still cope when the matching component is
// missing. Two steps cover both the beginning and the lasting contact.
TEST_F(CharaFixture, TaggedNodesWithoutTheirComponentAreSkipped) {
    Party(GameDefine::TAG_ENEMY);
    Party(GameDefine::TAG_ENEMY_PARTS);
    Party(GameDefine::TAG_BULLET);
    Party(GameDefine::TAG_ITEM);
    world.Step(FRAME);
    world.Step(FRAME);
    EXPECT_EQ(chara->m_hp, 3);
    EXPECT_FALSE(chara->m_isHit);
}

// Built by hand because Party would add a rigid body.
TEST_F(CharaFixture, AColliderWithoutARigidBodyIsToldByItsOwnNode) {
    // A child collider of a body-less tagged node: the collider's node stands for it.
    Node* block = Node::Create("Block");
    block->SetTag(GameDefine::TAG_BLOCK);
    block->SetPosition({360, 640, 0});
    block->AddComponent<CircleCollider>()->SetRadius(10);
    world.Step(FRAME);
    EXPECT_EQ(chara->m_hp, 2);
}

// m_hp is still 3 from the first step. Without the guard a maximum of 0 would divide by zero and
// -4 would give -0.75.
TEST_F(CharaFixture, TheRateIsZeroWithoutHitPointsToStartWith) {
    chara->m_hpMax = 0;
    EXPECT_EQ(chara->GetHpRate(), 0);
    chara->m_hpMax = -4;
    EXPECT_EQ(chara->GetHpRate(), 0);
}

TEST_F(CharaFixture, TheGaugeFollowsTheRateAndShowsEmptyBelowZero) {
    Node* gaugeNode = Node::Create("HpGage");
    Image* image = gaugeNode->AddComponent<Image>();
    HpGage* gauge = gaugeNode->AddComponent<HpGage>();
    gauge->m_gage = image;
    gauge->m_charaControl = chara;
    chara->BlockHit();
    // The gauge takes over the rate during a step, so each change to the hit points needs one
    // before the image is read.
    world.Step(FRAME);
    EXPECT_NEAR(image->FillAmount(), 2.0f / 3, 1e-6f);
    // GetHpRate does not clamp, so -2 of 3 gives a negative rate; it is the gauge that limits the
    // fill to 0.
    chara->m_hp = -2;
    world.Step(FRAME);
    EXPECT_LT(chara->GetHpRate(), 0);
    EXPECT_EQ(image->FillAmount(), 0);
}

// A power-up effect: a root whose first child bursts a few short-lived particles.
std::shared_ptr<NodeTemplate> Effect(const char* childComponents) {
    // The argument is pasted between the brackets of the child's component list, so an empty
    // string gives a child without components and several components need commas between them.
    auto effect = std::make_shared<NodeTemplate>();
    effect->file = "PowerUp.json";
    effect->SetDescription(nlohmann::json::parse(std::string(R"({ "name": "PowerUp", "children": [
        { "name": "Sparks", "components": [ )") + childComponents + "] } ] }"));
    return effect;
}
// Three particles at time 0 and none after, each living 0.1 s, so the effect dies out by itself
// within a few frames.
constexpr const char* SPARKS = R"({ "type": "ParticleSystem", "m_duration": 0.1, "m_looping": false,
    "m_startLifetime": { "min": 0.1, "max": 0.1 }, "m_rateOverTime": 0, "m_bursts": [ { "time": 0, "count": 3 } ] })";

TEST_F(CharaFixture, EachPickUpStartsAnEffectThatGoesOnceItsParticlesDie) {
    chara->m_powerUpEffect = Effect(SPARKS);
    chara->ItemGet();
    chara->ItemGet();
    ASSERT_EQ(chara->m_effectList.size(), 2u);
    // Held as a Ref because the ship destroys the effect node later, and the check for that must
    // not go through a dangling pointer.
    Ref<Node> first = chara->m_effectList[0];
    EXPECT_EQ(first->Parent(), node);
    ParticleSystem* sparks = first->GetChild(0)->GetComponent<ParticleSystem>();
    while (sparks->IsAlive(true)) world.Step(FRAME);
    EXPECT_TRUE(first);  // seen dead only in the next frame tick
    world.Step(FRAME);
    EXPECT_FALSE(first);
    EXPECT_TRUE(chara->m_effectList.empty());
}

// With nothing to wait for, the effect never stays in m_effectList, and its node is gone after the
// next step. A looping system would never finish, so a time limit ends it: still there after 50
// steps (1.0 s), gone after 80 (1.6 s).
TEST_F(CharaFixture, AnEffectWithoutParticlesGoesAtOnceAndALoopingOneInTheEnd) {
    chara->m_powerUpEffect = Effect("");
    chara->ItemGet();
    EXPECT_TRUE(chara->m_effectList.empty());
    world.Step(FRAME);
    EXPECT_EQ(node->ChildCount(), 0);

    chara->m_powerUpEffect = Effect(R"({ "type": "ParticleSystem", "m_duration": 0.2, "m_looping": true,
        "m_startLifetime": { "min": 0.2, "max": 0.2 }, "m_rateOverTime": 20 })");
    chara->ItemGet();
    Ref<Node> looping = chara->m_effectList[0];
    for (int i = 0; i < 50; ++i) world.Step(FRAME);  // 1 s: not yet past 0.4 s and the grace
    EXPECT_TRUE(looping);
    for (int i = 0; i < 30; ++i) world.Step(FRAME);
    EXPECT_FALSE(looping);
}

// m_powerUpEffect is left null here, and ItemGet must neither add a list entry nor a child node.
TEST_F(CharaFixture, APickUpWithoutAnEffectOnlyPlaysTheSound) {
    chara->ItemGet();
    EXPECT_TRUE(chara->m_effectList.empty());
    world.Step(FRAME);
    EXPECT_EQ(node->ChildCount(), 0);
}

}  // namespace
