/*
 * Checks coroutine tasks and timed calls run by a component, one hand-made frame at a time. The
 * host's tasks write a word to its log at each stage, so the log shows how far a task got and in
 * which frame. StartTask runs the body up to its first wait, and each later world.Step may resume
 * it. The tests also cover what ends a task: its handle, deactivation or destruction of the node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/LogCapture.h"

using namespace engine;

namespace {

class Host : public Component {
public:
    static void Describe(TypeBuilder<Host>& t);
    std::vector<std::string> log;
    int calls = 0;
    void Ping() { ++calls; }

    // Goes through three kinds of wait in a row, with a log entry after each, so the last entry
    // names the wait that was passed last.
    Task Steps() {
        log.push_back("start");
        co_await NextFrame();
        log.push_back("frame");
        co_await WaitSeconds(0.1f);
        log.push_back("seconds");
        co_await EndOfFrame();
        log.push_back("end");
    }
    Task Inner(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("inner" + std::to_string(i));
            co_await NextFrame();
        }
    }
    Task Outer() {
        log.push_back("outer");
        co_await Inner(2);
        log.push_back("after");
    }
    Task Forever() {
        while (true) {
            log.push_back("tick");
            co_await NextFrame();
        }
    }
};

struct TaskTest : testing::Test {
    World world;
    // Declared after world, because members are initialised in order and the node needs a world to
    // be created in.
    Host* host = Node::Create("host")->AddComponent<Host>();
    void Frame(float dt = 1.0f / 60) { world.Step(dt); }
};

void Host::Describe(TypeBuilder<Host>& t) {
    // Makes Ping callable by its name, which InvokeRepeating depends on below.
    t.Method("Ping", &Host::Ping);
}

// This program's own types, registered as it starts.
[[maybe_unused]] const bool typesRegistered = (RegisterType<Host>("TaskTestHost"), true);

}  // namespace

TEST_F(TaskTest, RunsEagerlyThenWaitsForFramesSecondsAndTheFrameEnd) {
    host->StartTask(host->Steps());
    EXPECT_EQ(host->log, std::vector<std::string>({"start"}));
    Frame();
    EXPECT_EQ(host->log.back(), "frame");
    for (int i = 0; i < 5; ++i) Frame();  // 0.083 s
    EXPECT_EQ(host->log.back(), "frame");
    // The wait began in the first frame; this sixth frame after it brings the total to 0.1 s.
    Frame();
    EXPECT_EQ(host->log.back(), "end") << "seconds pass, then the same frame's end";
    EXPECT_EQ(world.Tasks().TaskCount(), 0u);
}

TEST_F(TaskTest, TimedWaitsStandStillAtTimeScaleZero) {
    host->StartTask(host->Steps());
    Frame();
    world.SetTimeScale(0);
    // At normal speed these frames would amount to about 1.7 s, far beyond the 0.1 s wait.
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(host->log.back(), "frame");
    world.SetTimeScale(1);
    for (int i = 0; i < 7; ++i) Frame();
    EXPECT_EQ(host->log.back(), "end");
}

TEST_F(TaskTest, AnAwaitedTaskRunsAsPartOfTheAwaitingOne) {
    host->StartTask(host->Outer());
    // Inner starts within the same call, with no frame lost on the way in. Two frames later its
    // loop ends and "after" follows in that same frame.
    EXPECT_EQ(host->log, std::vector<std::string>({"outer", "inner0"}));
    Frame();
    Frame();
    EXPECT_EQ(host->log, std::vector<std::string>({"outer", "inner0", "inner1", "after"}));
}

TEST_F(TaskTest, StopByHandleDeactivationAndDestruction) {
    const TaskHandle handle = host->StartTask(host->Forever());
    Frame();
    host->StopTask(handle);
    const auto ticks = host->log.size();
    Frame();
    EXPECT_EQ(host->log.size(), ticks);

    host->StartTask(host->Forever());
    host->GetNode()->SetActive(false);
    host->GetNode()->SetActive(true);
    Frame();
    // The one extra tick comes from StartTask running the body at once; the Frame after
    // reactivation must add none.
    EXPECT_EQ(host->log.size(), ticks + 1) << "deactivation stops the task for good";

    host->StartTask(host->Forever());
    Destroy(host->GetNode());
    Frame();
    EXPECT_EQ(world.Tasks().TaskCount(), 0u);
}

TEST_F(TaskTest, DisabledComponentsKeepTheirTasks) {
    host->StartTask(host->Forever());
    host->SetEnabled(false);
    Frame();
    Frame();
    // One tick from the start and one from each of the two frames.
    EXPECT_EQ(host->log.size(), 3u);
}

TEST_F(TaskTest, ConditionsAndTimedCallsByName) {
    bool open = false;
    struct Waiter : Component {
        bool done = false;
        Task Wait(bool* flag) {
            co_await WaitUntil([flag] { return *flag; });
            done = true;
        }
    };
    auto* waiter = host->GetNode()->AddComponent<Waiter>();
    // The task keeps a pointer to the local flag, so the flag has to outlive the wait.
    waiter->StartTask(waiter->Wait(&open));
    Frame();
    EXPECT_FALSE(waiter->done);
    open = true;
    Frame();
    EXPECT_TRUE(waiter->done);

    host->InvokeRepeating("Ping", 0.05f, 0.1f);
    EXPECT_TRUE(host->IsInvoking("Ping"));
    // The fourth call would be due at 0.35 s, just past this loop, so only cancelling keeps the
    // count at 3 in the next one.
    for (int i = 0; i < 16; ++i) Frame(0.02f);  // 0.32 s: at 0.05, 0.15, 0.25
    EXPECT_EQ(host->calls, 3);
    host->CancelInvoke("Ping");
    for (int i = 0; i < 16; ++i) Frame(0.02f);
    EXPECT_EQ(host->calls, 3);

    LogCapture log;
    host->Invoke("NoSuchMethod", 0);
    Frame();
    EXPECT_TRUE(log.Contains("NoSuchMethod"));
}
