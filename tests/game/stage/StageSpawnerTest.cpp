/*
 * Checks the pieces that supply enemies to the field: an EnemyGroup's choice of members, an
 * EnemyGenerator's timed clones and a Fish's movement, the last two also across a pause. The group
 * is tested alone in its own World, the others on StageDriverFixture with time driven by Frames().
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "engine/physics/RigidBody.h"
#include "game/frame/PauseManager.h"
#include "game/stage/EnemyGenerator.h"
#include "game/stage/EnemyGroup.h"
#include "game/stage/Fish.h"
#include "StageDriverSupport.h"

using namespace engine;
using namespace game;
using stagetest::StageDriverFixture;

namespace {

// kept is the size expected out of a group of five; a popNum of 0 or less leaves all five in.
struct PopNumCase {
    const char* name;
    int popNum;
    std::size_t kept;
};
void PrintTo(const PopNumCase& c, std::ostream* os) { *os << c.name; }

class EnemyGroupPopNum : public testing::TestWithParam<PopNumCase> {};

TEST_P(EnemyGroupPopNum, KeepsThatManyInTheirOrderAndHandsTheRestToBeDropped) {
    World world;
    // A fixed seed makes the choice of members, and so a failure, repeatable.
    Random::Gameplay().Seed(3);
    auto* group = Node::Create("Group")->AddComponent<EnemyGroup>();
    std::vector<Node*> members;
    for (int i = 0; i < 5; ++i) members.push_back(Node::Create("M" + std::to_string(i), group->GetNode()));
    for (Node* m : members) group->m_objectList.emplace_back(m);
    group->m_popNum = GetParam().popNum;
    std::vector<Ref<Node>>* pop = nullptr;
    std::vector<Ref<Node>> remove;
    group->GetPopNodes(pop, remove);
    // The kept members come back as the group's own list, trimmed in place, and the others go to
    // remove: 2 and 3 for TwoOfFive.
    ASSERT_EQ(pop, &group->m_objectList);
    EXPECT_EQ(pop->size(), GetParam().kept);
    EXPECT_EQ(pop->size() + remove.size(), 5u);
    // The members were created in list order, so rising sibling indices show that the choice did
    // not shuffle them.
    for (std::size_t i = 1; i < pop->size(); ++i)
        EXPECT_LT((*pop)[i - 1]->SiblingIndex(), (*pop)[i]->SiblingIndex());
}

INSTANTIATE_TEST_SUITE_P(Counts, EnemyGroupPopNum,
                         testing::Values(PopNumCase{"TwoOfFive", 2, 2}, PopNumCase{"Five", 5, 5},
                                         PopNumCase{"Zero", 0, 5}, PopNumCase{"NegativeKeepsAll", -1, 5}),
                         [](const testing::TestParamInfo<PopNumCase>& param) { return std::string(param.param.name); });

TEST_F(StageDriverFixture, EnemyGeneratorEvery60CountedFramesPausedFramesNotCounted) {
    auto* generator = Node::Create("Generator")->AddComponent<EnemyGenerator>();
    generator->m_enemyPopupTime = 60;
    auto clones = [&] {
        int n = 0;
        // Made at the top level, then popped into the enemy field.
        for (Node* root : world.ActiveScene()->RootNodes())
            if (root->Name() == "FishPrefab(Clone)") ++n;
        for (Node* child : field->Children())
            if (child->Name() == "FishPrefab(Clone)") ++n;
        return n;
    };
    Frames(1);  // first run and the first counted frame
    Frames(30);
    GlobalScript::Instance()->m_pause = true;
    Frames(100);
    GlobalScript::Instance()->m_pause = false;
    Frames(29);
    // 1 + 30 + 29 make 60 counted frames, the 100 paused ones adding nothing. The second clone is
    // due 60 after the first, at the 121st.
    EXPECT_EQ(clones(), 0);
    Frames(1);  // the 61st counted frame
    EXPECT_EQ(clones(), 1);
    Frames(60);
    EXPECT_EQ(clones(), 2);
}

TEST_F(StageDriverFixture, EnemyGeneratorWithoutItsTemplateStopsWithOneLogLine) {
    // This scope takes over from the fixture's stage assets, so the generator finds no template.
    testsupport::AssetDirScope empty{testsupport::AssetDirScope::Fixture("frame")};
    auto* generator = Node::Create("Generator")->AddComponent<EnemyGenerator>();
    Frames(5);
    EXPECT_TRUE(generator->m_stop);
    EXPECT_EQ(log.Count("EnemyGenerator on Generator: no template"), 1);
}

TEST_F(StageDriverFixture, AFishMovingAtThePauseStaysStillAfterIt) {
    Node* node = Node::Create("Fish");
    auto* body = node->AddComponent<RigidBody>();
    node->AddComponent<Fish>();
    Frames(1);
    EXPECT_FLOAT_EQ(node->Position().y, 350);
    EXPECT_EQ(body->Velocity(), (Vec2{0, -300}));
    auto* pause = Node::Create("Camera")->AddComponent<PauseManager>();
    Frames(1);
    pause->m_isPouse = true;
    Frames(1);
    pause->m_isPouse = false;
    const float y = node->Position().y;
    // At -300 a second ten frames would move the fish by 50, so an unchanged y shows that its
    // velocity is not restored.
    Frames(10);
    EXPECT_EQ(body->Velocity(), (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(node->Position().y, y);
}

}  // namespace
