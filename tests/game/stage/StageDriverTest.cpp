/*
 * Steps a StageManager through whole frames and checks what becomes of stages and their
 * placements: which pop into the enemy field, which are dropped, when scrolling halts and which
 * stage follows. Most tests run on StageDriverFixture, where 600 units a second make 10 a frame,
 * so frame counts double as distances. The usual order is a few frames out of play, then Play(),
 * then a stage from MakeStage(), or else the fixture templates loaded through Loaded(). Level
 * conditions, StageBase::Scroll and StageDisplay are also checked without the driver.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "game/combat/EnemyBlock.h"
#include "game/stage/EnemyGroup.h"
#include "game/stage/StageDisplay.h"
#include "StageDriverSupport.h"

using namespace engine;
using namespace game;
using stagetest::StageDriverFixture;

namespace {

using C = StageManager::POP_LEVEL_CONDITION;

// One row of the table: param is the right-hand side of the comparison, and pops is the answer
// expected at stage level 1.
struct LevelCase {
    const char* name;
    C condition;
    int param;
    bool pops;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LevelCase; without it a failure prints the row as raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

class PopLevelAtLevel1 : public testing::TestWithParam<LevelCase> {};

TEST_P(PopLevelAtLevel1, FollowsTheTable) {
    const LevelCase& c = GetParam();
    EXPECT_EQ(StageManager::CheckPopLevel(c.condition, c.param, 1), c.pops);
}

// The level stands on the left: BigEquality with 2 asks 1 >= 2 and drops, SmallEquality with 2
// asks 1 <= 2 and pops. The row names become test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Table, PopLevelAtLevel1,
                         testing::Values(LevelCase{"Equality1Pops", C::Equality, 1, true},
                                         LevelCase{"Equality0Drops", C::Equality, 0, false},
                                         LevelCase{"NoEquality1Drops", C::NoEquality, 1, false},
                                         LevelCase{"BigEquality2Drops", C::BigEquality, 2, false},
                                         LevelCase{"BigEquality1Pops", C::BigEquality, 1, true},
                                         LevelCase{"SmallEquality0Drops", C::SmallEquality, 0, false},
                                         LevelCase{"SmallEquality1Pops", C::SmallEquality, 1, true},
                                         LevelCase{"SmallEquality2Pops", C::SmallEquality, 2, true},
                                         LevelCase{"UnknownActsAsAll", static_cast<C>(9), 5, true}),
                         [](const testing::TestParamInfo<LevelCase>& param) { return std::string(param.param.name); });

TEST(StageBaseScroll, ASizeZeroStageAtTheTopIsFinishedAtOnceAndZeroScrollDoesNotMove) {
    World world;
    Node* node = Node::Create("S");
    node->SetPosition({0, 640, 0});
    auto* stage = node->AddComponent<StageBase>();
    // A stage is finished once its origin plus its size is no longer above the top: 640 + 0 meets
    // 640 without any movement.
    EXPECT_TRUE(stage->Scroll(640, 0));
    stage->m_stageSize = 100;
    // 541 + 100 is 641, still one unit over the top, so the single unit after it makes the
    // difference.
    EXPECT_FALSE(stage->Scroll(640, -99));
    EXPECT_FLOAT_EQ(node->Position().y, 541);
    EXPECT_TRUE(stage->Scroll(640, -1));
}

TEST_F(StageDriverFixture, TheOvershootIsTakenBackBeforeThePopLineOffset) {
    // These frames run before play, so the driver's start is behind it when MakeStage puts in its
    // own stage and clears the loading flags.
    Frames(2);
    Play();
    StageBase* stage = MakeStage(10000, TOP - 3);  // the placements cross the top this frame
    auto* top = Place(stage, "Top", "Enemy", 0);
    auto* center = Place(stage, "Center", "Enemy", 0);
    center->m_popLine = EnemyBase::CENTER;
    auto* bottom = Place(stage, "Bottom", "Enemy", 0);
    bottom->m_popLine = EnemyBase::BOTTOM;
    Frames(1);
    ASSERT_TRUE(Popped(top->GetNode()));
    // The origin began 3 under the edge, yet the popped node sits on exactly 640: the distance
    // past the line is removed first. The pop line then takes off 640 for CENTER, giving 0, or
    // 1280 for BOTTOM, giving -640.
    EXPECT_FLOAT_EQ(top->GetNode()->Position().y, TOP);
    EXPECT_FLOAT_EQ(center->GetNode()->Position().y, TOP - 640);
    EXPECT_FLOAT_EQ(bottom->GetNode()->Position().y, TOP - 1280);
}

TEST_F(StageDriverFixture, LevelConditionAndPopRateDropOrPop) {
    Frames(2);
    Play();
    StageBase* stage = MakeStage(10000, TOP - 3);
    driver->m_stageLevel = 1;
    auto* wrongLevel = Place(stage, "WrongLevel", "Enemy", 0);
    wrongLevel->m_popLevelCondition = C::Equality;
    wrongLevel->m_popLevelConditionParam = 0;
    auto* never = Place(stage, "Never", "Enemy", 0);
    never->m_popRate = 0;
    auto* block = Place<EnemyBlock>(stage, "Block", "Block", 0);
    // At 637 + 500 this one is still far above the top, so it has to stay a child of the stage.
    auto* high = Place(stage, "High", "Enemy", 500);
    // A Ref reads as null once its node is destroyed, which a raw pointer could not show.
    Ref<Node> wrongRef = wrongLevel->GetNode(), neverRef = never->GetNode();
    Frames(1);
    EXPECT_FALSE(wrongRef);
    EXPECT_FALSE(neverRef);
    EXPECT_TRUE(Popped(block->GetNode()));
    EXPECT_EQ(high->GetNode()->Parent(), stage->GetNode());
}

TEST_F(StageDriverFixture, APlacementWithoutItsComponentIsOneContentErrorAndDropped) {
    Frames(2);
    Play();
    StageBase* stage = MakeStage(10000, TOP - 3);
    Node* bare = Node::Create("Bare", stage->GetNode());
    bare->SetTag("Block");
    Ref<Node> ref = bare;
    // Clearing the log leaves only what the pop itself writes; the second frame would expose an
    // error that repeats.
    log.Clear();
    Frames(2);
    EXPECT_FALSE(ref);
    EXPECT_EQ(log.Count("Bare is tagged Block but has no EnemyBlock"), 1);
}

TEST_F(StageDriverFixture, ScrollingStandsStillWhileTheNextStageLoads) {
    Frames(2);
    Play();
    // A stage of size 0 at the top already counts as finished, so it would be due for replacement.
    // The flags must be set after MakeStage, which clears them.
    StageBase* stage = MakeStage(0, TOP);
    driver->m_isNext = true;
    driver->m_isNextLoading = true;
    Frames(5);
    EXPECT_EQ(driver->m_stageBase.Get(), stage);
    EXPECT_FLOAT_EQ(stage->GetNode()->Position().y, TOP);
}

TEST_F(StageDriverFixture, ABossPopHaltsScrollAndPopsUntilBossDestroy) {
    Frames(2);
    Play();
    StageBase* stage = MakeStage(10000, TOP - 3);
    auto* boss = Place(stage, "Boss", "Enemy", 0);
    boss->m_isBoss = true;
    // Next starts at 667, 27 above the top. The five frames of the halt would cover 50 units and
    // bring it in if scrolling went on; the three after BossDestroy() cover 30, which is enough.
    auto* next = Place(stage, "Next", "Enemy", 30);
    Frames(1);
    ASSERT_TRUE(Popped(boss->GetNode()));
    EXPECT_TRUE(driver->m_isBossStop);
    const float y = stage->GetNode()->Position().y;
    Frames(5);
    EXPECT_FLOAT_EQ(stage->GetNode()->Position().y, y);
    EXPECT_FALSE(Popped(next->GetNode()));
    driver->BossDestroy();
    Frames(3);
    EXPECT_LT(stage->GetNode()->Position().y, y);
    EXPECT_TRUE(Popped(next->GetNode()));
}

TEST_F(StageDriverFixture, AFailingGroupDropsItsMembersNestedGroupsAndItself) {
    Frames(2);
    Play();
    StageBase* stage = MakeStage(10000, TOP - 3);
    auto* group = Place<EnemyGroup>(stage, "Group", "EnemyGroup", 0);
    group->m_popLevelCondition = C::Equality;
    group->m_popLevelConditionParam = 2;
    Node* member = Node::Create("Member", group->GetNode());
    member->SetTag("Enemy");
    member->AddComponent<EnemyBase>();
    Node* inner = Node::Create("Inner", group->GetNode());
    inner->SetTag("EnemyGroup");
    auto* innerGroup = inner->AddComponent<EnemyGroup>();
    Node* innerMember = Node::Create("InnerMember", inner);
    innerGroup->m_objectList = {innerMember, group->GetNode()};  // lists its parent: opened once
    // The null entry must not keep the members after it from being dropped.
    group->m_objectList = {member, nullptr, inner};
    std::vector<Ref<Node>> nodes{group->GetNode(), member, inner, innerMember};
    Frames(1);
    for (const Ref<Node>& node : nodes) EXPECT_FALSE(node);
}

TEST_F(StageDriverFixture, AnOpenedGroupsMembersBecomePlacementsOfTheStage) {
    Frames(2);
    Play();
    StageBase* stage = MakeStage(10000, TOP - 3);
    auto* group = Place<EnemyGroup>(stage, "Group", "EnemyGroup", 0);
    Node* member = Node::Create("Member", group->GetNode());
    member->SetTag("Enemy");
    member->SetLocalPosition({0, 30, 0});
    member->AddComponent<EnemyBase>();
    group->m_objectList = {member};
    // The first frame opens the group, but the member, 30 higher, is not due yet and scrolls on
    // under the stage itself. Five frames cover 50 units, more than the 27 it lacked.
    Frames(1);
    EXPECT_EQ(member->Parent(), stage->GetNode());
    Frames(4);
    EXPECT_TRUE(Popped(member));
}

// The frame counts build on one another, so changing the scroll speed or a distance in the
// templates shifts the checks that follow.
TEST_F(StageDriverFixture, AChainOfStagesWithBannerExtraStageGroupAndFallback) {
    Node* banner = Node::Create("Banner");
    auto* text = banner->AddComponent<Text>();
    auto* display = banner->AddComponent<StageDisplay>();
    driver->m_stageDisplay = display;
    Loaded();
    EXPECT_FALSE(banner->IsActiveSelf());
    // Loading is done, but the stage is only held ready; its object appears in the first frame of
    // play.
    EXPECT_TRUE(driver->m_isNext);
    Play();
    Frames(1);
    ASSERT_TRUE(driver->m_stageBase);
    EXPECT_EQ(driver->m_stageObject->Name(), "Stage1(Clone)");
    EXPECT_EQ(driver->m_stageNo, 1);
    EXPECT_EQ(driver->m_nextStage, "2");
    // Looked up before it pops, because popping moves the node from the stage to the field.
    Node* e1 = driver->m_stageObject->Find("E1");
    Frames(8);
    EXPECT_TRUE(Popped(e1));

    // The extra stage comes in once 100 above stage 1's origin reaches the top.
    Frames(1);
    // Nine frames after the stage appeared make 90 units, so the extra stage is not due; the tenth
    // makes 100.
    EXPECT_TRUE(driver->m_addStageList.empty());
    Frames(1);
    ASSERT_EQ(driver->m_addStageList.size(), 1u);
    Node* x1 = driver->m_addStageList[0]->GetNode()->Find("X1");
    Frames(3);
    EXPECT_TRUE(Popped(x1));
    // The group of three keeps one member.
    Frames(10);
    // Counting two-character names that begin with M keeps the check independent of which member
    // the group keeps.
    int groupMembers = 0;
    for (Node* child : field->Children())
        if (child->Name().size() == 2 && child->Name()[0] == 'M') ++groupMembers;
    EXPECT_EQ(groupMembers, 1);

    // Stage 2, numbered: the banner shows 2; stage 1's trigger was set on leaving.
    Frames(10);
    ASSERT_TRUE(driver->m_stageObject);
    EXPECT_EQ(driver->m_stageObject->Name(), "Stage2(Clone)");
    EXPECT_TRUE(banner->IsActiveSelf());
    EXPECT_EQ(text->GetText(), "ステージ2");
    EXPECT_TRUE(driver->CheckStageTrigger("left1"));
    // No successors: the fallback "1" with the level from the experience (1).
    EXPECT_EQ(driver->m_nextStage, "1");
    EXPECT_EQ(driver->m_stageNextLevel, 1);
    Frames(15);
    EXPECT_EQ(driver->m_stageObject->Name(), "Stage1(Clone)");
    EXPECT_EQ(driver->m_stageLevel, 1);
    // The banner counts stages played, not template names, so the second visit to stage 1 shows 3.
    EXPECT_EQ(text->GetText(), "ステージ3");
    EXPECT_EQ(driver->m_stageTemplateList.size(), 3u);  // one entry per name met
}

TEST_F(StageDriverFixture, CandidatesThatAllFailGiveStage1AndTheLevelIsRecomputed) {
    Frames(2);
    StageBase* stage = MakeStage(100, TOP);
    // Neither name is in the trigger store, so both read 0: 0=1 fails, and a bare 0 does not hold.
    stage->m_nextStageList = {NextStageInfo{"2", "never=1"}, NextStageInfo{"Extra", "also"}};
    driver->m_stageExp = 2;
    driver->SetNextStageId();
    EXPECT_EQ(driver->m_nextStage, "1");
    EXPECT_EQ(driver->m_stageNextLevel, 2);
}

TEST_F(StageDriverFixture, AFormulaThatHoldsWinsAndItsOneShotTriggerIsUsedUp) {
    Frames(2);
    StageBase* stage = MakeStage(100, TOP);
    // Free is listed first, but its empty formula does not hold. Late asks for the same trigger as
    // Boss and stands behind it.
    stage->m_nextStageList = {NextStageInfo{"Free", ""}, NextStageInfo{"Boss", "go"}, NextStageInfo{"Late", "go"}};
    driver->SetStageTrigger(StageTriggerInfo{"go", StageManager::StageTrigger::TRIGGER_TYPE::TRIGGER, "true"});
    driver->SetNextStageId();
    EXPECT_EQ(driver->m_nextStage, "Boss");
    EXPECT_FALSE(driver->CheckStageTrigger("go"));
}

TEST_F(StageDriverFixture, AStageWithoutTemplateIsLoggedAndTheFallbackFollows) {
    // The name has to be set before the first frame, since the driver starts loading there.
    driver->m_debugStageName = "Broken";
    // The setting is static, so it is put back right after the load or it would carry over to
    // later tests.
    Platform::SetDevelopmentBuild(true);
    Loaded();
    Platform::SetDevelopmentBuild(false);
    Play();
    Frames(1);
    ASSERT_TRUE(driver->m_stageObject);
    EXPECT_EQ(driver->m_stageObject->Name(), "StageBroken(Clone)");
    Loaded();
    // Broken itself has a template; it is its successor Nowhere that has none.
    EXPECT_TRUE(log.Contains("NotFound Stage :Nowhere"));
    Frames(3);
    ASSERT_TRUE(driver->m_stageObject);
    EXPECT_EQ(driver->m_stageObject->Name(), "Stage1(Clone)");
}

TEST_F(StageDriverFixture, NothingHappensWhilePausedOrBeforePlay) {
    Loaded();
    EXPECT_FALSE(driver->m_stageObject);
    Play();
    // Play is already on here, so the pause alone accounts for the three frames without a stage.
    GlobalScript::Instance()->m_pause = true;
    Frames(3);
    EXPECT_FALSE(driver->m_stageObject);
    GlobalScript::Instance()->m_pause = false;
    Frames(1);
    EXPECT_TRUE(driver->m_stageObject);
}

}  // namespace

namespace {

TEST(StageDisplay, HiddenAtTheStartShownWithTheNumberAndHiddenByTheAnimationsEnd) {
    World world;
    Node* node = Node::Create("Banner");
    auto* text = node->AddComponent<Text>();
    auto* display = node->AddComponent<StageDisplay>();
    // The first step hides the banner, so SetStage has to come after it.
    world.Step(1.0f / 60);
    EXPECT_FALSE(node->IsActiveSelf());
    display->SetStage(2);
    EXPECT_TRUE(node->IsActiveSelf());
    EXPECT_EQ(text->GetText(), "ステージ2");
    display->SetStage(12);  // while showing: the text is replaced
    EXPECT_EQ(text->GetText(), "ステージ12");
    // Called by hand, in place of an animation reaching its end.
    display->AnimationEnd();
    EXPECT_FALSE(node->IsActiveSelf());
}

}  // namespace
