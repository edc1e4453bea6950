/*
 * Queues key events on the static Devices, steps a World and checks what Input then reports for
 * held and newly pressed keys. Queued events are looked at after a step, so each step is one frame
 * of input; the stick is read straight after it is set.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Devices.h"

using namespace engine;

TEST(Keys, HeldUntilReleasedAndPressedOnlyInTheFrameTheyWentDown) {
    World world;
    // Drops events left queued by earlier tests, because the queue does not belong to the World
    // made above.
    Devices::TakeKeyEvents();
    Devices::PushKeyEvent({Key::Left, true});
    world.Step(0.016f);
    EXPECT_TRUE(Input::GetKey(Key::Left));
    EXPECT_TRUE(Input::GetKeyDown(Key::Left));
    EXPECT_FALSE(Input::GetKey(Key::Right));
    world.Step(0.016f);
    EXPECT_TRUE(Input::GetKey(Key::Left));
    EXPECT_FALSE(Input::GetKeyDown(Key::Left));
    // A repeat of a held key is no new press.
    Devices::PushKeyEvent({Key::Left, true});
    world.Step(0.016f);
    EXPECT_FALSE(Input::GetKeyDown(Key::Left));
    Devices::PushKeyEvent({Key::Left, false});
    world.Step(0.016f);
    EXPECT_FALSE(Input::GetKey(Key::Left));
}

TEST(Keys, ATapWithinOneFrameIsStillAPress) {
    World world;
    Devices::TakeKeyEvents();
    Devices::PushKeyEvent({Key::Escape, true});
    Devices::PushKeyEvent({Key::Escape, false});
    world.Step(0.016f);
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    world.Step(0.016f);
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
}

TEST(Keys, TheStickIsTheBackendsState) {
    World world;
    Devices::SetStick({0.5f, -1});
    EXPECT_EQ(Input::GetStick(), (Vec2{0.5f, -1}));
    // Puts the shared stick back to rest for the tests that follow.
    Devices::SetStick({});
    EXPECT_EQ(Input::GetStick(), (Vec2{0, 0}));
}
