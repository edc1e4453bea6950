/*
 * Checks when changed settings reach the disk by themselves: after a second without changes, or at
 * once when the app goes to the background. The fixture points the platform at a temporary folder
 * and steps the world by hand, so time is exact.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SettingsAutoSave.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

struct SettingsAutoSaveTest : testing::Test {
    testsupport::TempDir dir;
    // Initialised before the constructor body reconfigures the platform, so it holds the earlier
    // paths for the destructor to put back.
    Paths saved = Platform::GetPaths();
    World world;
    SettingsAutoSaveTest() {
        Platform::Configure(Paths::UnderDataDir(dir.Path()), false);
        world.System<SettingsAutoSave>();
    }
    ~SettingsAutoSaveTest() override { Platform::Configure(saved, false); }
    // What a fresh start of the app would read.
    float Stored() const {
        // A separate store reads the file itself, so unsaved values in memory cannot show. The
        // result is -1 while nothing is saved.
        SettingsStore store(Platform::Settings().File());
        store.Load();
        return store.GetFloat("BGM_VOLUME_KEY", -1);
    }
};

}  // namespace

TEST_F(SettingsAutoSaveTest, AChangeIsSavedOnceItHasRestedASecond) {
    Platform::Settings().SetFloat("BGM_VOLUME_KEY", 0);
    for (int i = 0; i < 50; ++i) world.Step(0.016f);  // 0.8 s
    EXPECT_EQ(Stored(), -1) << "not yet";
    Platform::Settings().SetFloat("BGM_VOLUME_KEY", 0.5f);  // another change starts the wait again
    for (int i = 0; i < 50; ++i) world.Step(0.016f);
    EXPECT_EQ(Stored(), -1);
    // The second change is now 0.8 s old, and 20 more steps make it 1.12 s.
    for (int i = 0; i < 20; ++i) world.Step(0.016f);
    EXPECT_FLOAT_EQ(Stored(), 0.5f);
    EXPECT_FALSE(Platform::Settings().HasUnsavedChanges());
}

TEST_F(SettingsAutoSaveTest, RealTimeCountsNotGameTime) {
    world.SetTimeScale(0);  // a paused game still saves
    Platform::Settings().SetFloat("BGM_VOLUME_KEY", 0);
    for (int i = 0; i < 70; ++i) world.Step(0.016f);
    EXPECT_FLOAT_EQ(Stored(), 0);
}

TEST_F(SettingsAutoSaveTest, GoingToTheBackgroundSavesAtOnce) {
    Platform::Settings().SetFloat("BGM_VOLUME_KEY", 0.25f);
    world.Step(0.016f);
    world.SendBackground(true);
    EXPECT_FLOAT_EQ(Stored(), 0.25f);
}
