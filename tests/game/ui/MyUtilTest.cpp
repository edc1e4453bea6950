/*
 * Checks the static helpers of MyUtil against small real objects: an Animator with a parsed
 * controller, a node tree, and a recording device service. The animator setters pass a value on
 * when the controller declares the name and otherwise do nothing, quietly. Device calls go through
 * the services object installed in Platform and become no-ops while none is installed. RandomNums
 * is tested by properties over several rounds, because most of its results are not fixed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/LogCapture.h"
#include "game/ui/MyUtil.h"

using namespace engine;
using namespace game;

namespace {

struct AnimatorSetters : testing::Test {
    World world;
    Animator* animator = nullptr;
    // The controller declares one parameter of each kind. The default of 3 for "hp" lets a test
    // tell an untouched value from one that was reset to zero.
    void SetUp() override {
        animator = Node::Create("Chara")->AddComponent<Animator>();
        animator->SetController(AnimatorController::Parse(nlohmann::json::parse(R"({
            "parameters": [ { "name": "hp", "type": "int", "default": 3 },
                            { "name": "hit", "type": "trigger" },
                            { "name": "moveSpeedX", "type": "float" },
                            { "name": "dead", "type": "bool" } ],
            "defaultState": "Idle", "states": [ { "name": "Idle" } ] })"), "test.controller.json"));
    }
};

TEST_F(AnimatorSetters, DeclaredNamesAreSet) {
    MyUtil::SetAnimatorInteger(animator, "hp", -2);
    MyUtil::SetAnimatorFloat(animator, "moveSpeedX", 1.5f);
    MyUtil::SetAnimatorBool(animator, "dead", true);
    EXPECT_EQ(animator->GetInteger("hp"), -2);
    EXPECT_FLOAT_EQ(animator->GetFloat("moveSpeedX"), 1.5f);
    EXPECT_TRUE(animator->GetBool("dead"));
}

// Names are case sensitive, so "Hit" and "HP" count as undeclared, like "speed" and the empty
// name. "hp" keeps its default 3 and not the 7 meant for "HP", and a null animator is accepted.
TEST_F(AnimatorSetters, UndeclaredNamesAndNoAnimatorChangeNothingAndLogNothing) {
    LogCapture log;
    MyUtil::SetAnimatorTrigger(animator, "Hit");
    MyUtil::SetAnimatorInteger(animator, "HP", 7);
    MyUtil::SetAnimatorFloat(animator, "speed", 1);
    MyUtil::SetAnimatorBool(animator, "", true);
    MyUtil::SetAnimatorTrigger(nullptr, "hit");
    MyUtil::SetAnimatorInteger(nullptr, "hp", 1);
    EXPECT_EQ(animator->GetInteger("hp"), 3);
    EXPECT_TRUE(log.Lines().empty());
}

// A prefix such as "h" is no match, and an empty list matches nothing. The kind is not compared,
// so a true result does not tell a caller that the parameter has the kind it wants.
TEST(MyUtil, IsAnimatorParameterMatchesTheNameExactlyWhateverItsKind) {
    std::vector<AnimatorController::Parameter> parameters{{"hp", AnimatorController::ParameterType::Int, 0},
                                                          {"hit", AnimatorController::ParameterType::Trigger, 0}};
    EXPECT_TRUE(MyUtil::isAnimatorParameter(parameters, "hit"));
    EXPECT_TRUE(MyUtil::isAnimatorParameter(parameters, "hp"));
    EXPECT_FALSE(MyUtil::isAnimatorParameter(parameters, "h"));
    EXPECT_FALSE(MyUtil::isAnimatorParameter(parameters, "HP"));
    EXPECT_FALSE(MyUtil::isAnimatorParameter({}, "hp"));
}

struct RandomCase {
    const char* name;
    int count, min, max;
    // Left empty when the numbers themselves are random, as for three out of ten; then the size,
    // order and range checks have to do.
    std::vector<int> exact;  // when the result is fixed
    int size;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RandomCase. Failures then show the case name and not the raw bytes.
void PrintTo(const RandomCase& c, std::ostream* os) { *os << c.name; }

class RandomNums : public testing::TestWithParam<RandomCase> {};

TEST_P(RandomNums, DistinctAscendingNumbersOfTheRange) {
    const RandomCase& c = GetParam();
    // The result is random, so one draw could pass by luck; twenty make a broken rule far more
    // likely to show.
    for (int round = 0; round < 20; ++round) {
        std::vector<int> nums = MyUtil::RandomNums(c.count, c.min, c.max);
        ASSERT_EQ(static_cast<int>(nums.size()), c.size);
        // A size of 0 also fixes the result, since an empty list is then the one right answer.
        if (!c.exact.empty() || c.size == 0) {
            EXPECT_EQ(nums, c.exact);
        }
        EXPECT_TRUE(std::is_sorted(nums.begin(), nums.end()));
        // adjacent_find sees equal neighbours alone, so it proves the numbers distinct because the
        // line above checks that they are sorted.
        EXPECT_EQ(std::adjacent_find(nums.begin(), nums.end()), nums.end());
        for (int n : nums) {
            EXPECT_GE(n, c.min);
            // The upper bound is not part of the range: 0 to 10 gives 0 to 9.
            EXPECT_LT(n, c.max);
        }
    }
}

// Asking for 20 out of ten values gives those ten once each. An empty range such as 5 to 5 and a
// count of zero or less give an empty list.
INSTANTIATE_TEST_SUITE_P(Cases, RandomNums,
                         testing::Values(RandomCase{"ThreeOfTen", 3, 0, 10, {}, 3},
                                         RandomCase{"MoreThanTheRange", 20, 0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10},
                                         RandomCase{"EmptyRange", 2, 5, 5, {}, 0},
                                         RandomCase{"NegativeCount", -1, 0, 4, {}, 0},
                                         RandomCase{"NoneWanted", 0, 0, 4, {}, 0}),
                         [](const testing::TestParamInfo<RandomCase>& caseInfo) { return std::string(caseInfo.param.name); });

// "B" sits two levels below the root, so setting the direct children alone would fail. A null root
// is accepted and does nothing.
TEST(MyUtil, SetLayerRecursivelyReachesEveryDescendant) {
    World world;
    Node* root = Node::Create("Enemy");
    Node* a = Node::Create("A", root);
    Node* b = Node::Create("B", a);
    Node* c = Node::Create("C", root);
    MyUtil::SetLayerRecursively(root, 7);
    for (Node* n : {root, a, b, c}) EXPECT_EQ(n->Layer(), 7) << n->Name();
    MyUtil::SetLayerRecursively(nullptr, 3);
}

// Counts the shutter calls and keeps each vibration length, so the test can check the arguments as
// well as the calls.
struct RecordingServices : DeviceServices {
    int shutters = 0;
    std::vector<std::int64_t> vibrations;
    bool IsAndroid() const override { return true; }
    void PlayShutterSound() override { ++shutters; }
    void Vibrate(std::int64_t ms) override { vibrations.push_back(ms); }
};

TEST(MyUtil, DeviceCallsReachTheServicesAndAreHarmlessWithout) {
    // The first block runs before any services are installed: both platform questions answer false
    // and the two calls must simply return.
    EXPECT_FALSE(MyUtil::isAndroid());
    EXPECT_FALSE(MyUtil::isIOS());
    MyUtil::PlaySystemShutterSound();
    MyUtil::Vibrate(100);
    RecordingServices services;
    Platform::SetDeviceServices(&services);
    EXPECT_TRUE(MyUtil::isAndroid());
    EXPECT_FALSE(MyUtil::isIOS());
    MyUtil::PlaySystemShutterSound();
    MyUtil::Vibrate(250);
    // This call must not be mistaken for a shutter: the count below stays at 1.
    MyUtil::PlaySystemSound(1);
    // The services object is local, so Platform has to let go of it before the test ends.
    Platform::SetDeviceServices(nullptr);
    EXPECT_EQ(services.shutters, 1);
    EXPECT_EQ(services.vibrations, std::vector<std::int64_t>{250});
}

}  // namespace
