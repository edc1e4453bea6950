/*
 * Checks how the run's shared state object is found, kept to one copy and reset, and what makes
 * the game count as paused. The GlobalScript tests each build their own World, add components to
 * nodes and step frames by hand, because effects such as the first-run reset show up only after a
 * step. The last suite begins with a pause lookup that finds nothing, then lets a PauseManager
 * appear in one of several ways and expects both the lookup and isPause to notice it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/platform/LogCapture.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/PauseManager.h"
#include "game/frame/Singleton.h"

using namespace engine;
using namespace game;

namespace {
struct Counter : Singleton<Counter> {
    int value = 0;
};
}  // namespace

TEST(Singleton, MadeOnFirstUseAndKept) {
    Counter* a = Counter::Instance();
    a->value = 5;
    EXPECT_EQ(Counter::Instance(), a);
    EXPECT_EQ(Counter::Instance()->value, 5);
}

TEST(GlobalScript, LookupWarnsUntilOneExists) {
    World world;
    LogCapture log;
    EXPECT_EQ(GlobalScript::Instance(), nullptr);
    EXPECT_EQ(GlobalScript::Instance(), nullptr);
    // Two failed lookups must give two lines: the warning is repeated per lookup and not held back
    // after the first. The text is matched exactly, including the missing space before "is".
    EXPECT_EQ(log.Count("SingletonComponent : GlobalScriptis Nothing"), 2);
    // Emptied so that the later check covers just the creation and the successful lookups.
    log.Clear();
    auto* global = Node::Create("GlobalObject")->AddComponent<GlobalScript>();
    EXPECT_EQ(GlobalScript::Instance(), global);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(GlobalScript::getObject(), global->GetNode());
}

TEST(GlobalScript, ASecondCopyRemovesItsNodeAndTheFirstKeepsItsState) {
    World world;
    auto* first = Node::Create("GlobalObject")->AddComponent<GlobalScript>();
    // The first step resets the run values, so 300 has to be set after it or it would be lost.
    world.Step(0.02f);
    first->m_point = 300;
    Node* second = Node::Create("GlobalObject");
    Node* child = Node::Create("child", second);
    second->AddComponent<GlobalScript>();
    Ref<Node> secondRef = second, childRef = child;
    // No frame has run since AddComponent, so the second copy removed its node, and the child with
    // it, while it was being added.
    EXPECT_FALSE(secondRef);
    EXPECT_FALSE(childRef);
    world.Step(0.02f);
    EXPECT_EQ(GlobalScript::Instance(), first);
    EXPECT_EQ(first->m_point, 300);
}

TEST(GlobalScript, FirstRunAndGameInitResetTheRunButNotTheFaceSlot) {
    World world;
    auto* global = Node::Create("GlobalObject")->AddComponent<GlobalScript>();
    // Both values are set before the first step: m_point must be cleared by the first run, while
    // m_selectPhotoType must come through that and GameInit unchanged.
    global->m_point = 1;
    global->m_selectPhotoType = PhotoData::DAMAGE;
    world.Step(0.02f);
    EXPECT_EQ(global->m_point, 0);
    EXPECT_TRUE(global->GetNode()->GetScene()->IsPersistent());
    global->m_point = 10;
    global->m_enemyBreak = 2;
    global->m_exp = 3;
    global->m_pause = true;
    global->GameInit();
    EXPECT_EQ(global->m_point, 0);
    EXPECT_EQ(global->m_enemyBreak, 0);
    EXPECT_EQ(global->m_exp, 0);
    EXPECT_FALSE(global->m_pause);
    EXPECT_EQ(global->m_selectPhotoType, PhotoData::DAMAGE);
}

TEST(GlobalScript, IsPauseHasThreeSources) {
    World world;
    auto* global = Node::Create("GlobalObject")->AddComponent<GlobalScript>();
    world.Step(0.02f);
    EXPECT_FALSE(GlobalScript::isPause());
    world.SetTimeScale(0);
    EXPECT_TRUE(GlobalScript::isPause()) << "time scale 0 with neither flag";
    // Very slow time still counts as running: 0.001 must not be rounded to zero, so a comparison
    // with a loose tolerance would fail here.
    world.SetTimeScale(1e-3f);
    EXPECT_FALSE(GlobalScript::isPause());
    // Time runs again from here, so the next two sources are tested without the first one hiding
    // them.
    world.SetTimeScale(1);
    global->m_pause = true;
    EXPECT_TRUE(GlobalScript::isPause()) << "frozen at game over at time scale 1";
    global->m_pause = false;
    auto* pause = Node::Create("Camera")->AddComponent<PauseManager>();
    world.Step(0.02f);
    // A pause manager that is merely present does not pause the game; its flag has to be set.
    EXPECT_FALSE(GlobalScript::isPause());
    pause->m_isPouse = true;
    EXPECT_TRUE(GlobalScript::isPause());
}

// A search that found no pause service is remembered; every way a service can come
// into view afterwards must still be seen.
struct ComesIntoView {
    // Becomes the last part of the generated test name, so it must be unique and made of
    // characters that googletest accepts there.
    const char* name;
    // Makes a service appear after an empty search; returns it.
    PauseManager* (*appear)(World& world);
};
// googletest finds this overload through the argument's type and prints the case name in failures
// instead of raw bytes.
void PrintTo(const ComesIntoView& c, std::ostream* os) { *os << c.name; }

class PauseServiceLookup : public testing::TestWithParam<ComesIntoView> {};

TEST_P(PauseServiceLookup, AServiceThatAppearsAfterAnEmptySearchIsFound) {
    World world;
    Node::Create("GlobalObject")->AddComponent<GlobalScript>();
    world.Step(0.02f);
    // This empty search has to come first: it creates the remembered "none" that the service added
    // below must replace.
    EXPECT_EQ(PauseManager::TryInstance(), nullptr);
    EXPECT_FALSE(GlobalScript::isPause());
    PauseManager* pause = GetParam().appear(world);
    ASSERT_NE(pause, nullptr);
    world.Step(0.02f);
    pause->m_isPouse = true;
    EXPECT_EQ(PauseManager::TryInstance(), pause);
    EXPECT_TRUE(GlobalScript::isPause());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PauseServiceLookup,
    testing::Values(
        ComesIntoView{"Added", [](World&) { return Node::Create("Camera")->AddComponent<PauseManager>(); }},
        ComesIntoView{"ItsNodeActivated",
                      [](World&) {
                          // The component goes onto an inactive node and the search is repeated
                          // while it is hidden. Activation alone must then bring it into view, as
                          // nothing is added afterwards.
                          Node* camera = Node::Create("Camera");
                          camera->SetActive(false);
                          auto* pause = camera->AddComponent<PauseManager>();
                          EXPECT_EQ(PauseManager::TryInstance(), nullptr) << "not in view yet";
                          camera->SetActive(true);
                          return pause;
                      }},
        ComesIntoView{"AfterTheFirstWasDestroyed",
                      [](World& world) {
                          // The first service is found and then destroyed, so the lookup goes from
                          // a hit back to a remembered miss before the second service is added.
                          auto* first = Node::Create("Camera")->AddComponent<PauseManager>();
                          EXPECT_EQ(PauseManager::TryInstance(), first);
                          Destroy(first->GetNode());
                          world.Step(0.02f);
                          EXPECT_EQ(PauseManager::TryInstance(), nullptr);
                          return Node::Create("Camera")->AddComponent<PauseManager>();
                      }},
        ComesIntoView{"InTheNextWorld",
                      [](World&) {
                          {
                              // This world ends at the closing brace. The empty search made inside
                              // it must not hide a service created afterwards.
                              World earlier;
                              EXPECT_EQ(PauseManager::TryInstance(), nullptr);
                          }
                          return Node::Create("Camera")->AddComponent<PauseManager>();
                      }}),
    [](const testing::TestParamInfo<ComesIntoView>& param) { return std::string(param.param.name); });
