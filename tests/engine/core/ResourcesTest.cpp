/*
 * Checks asset loading through Resources: single assets by path, whole folders, and loads spread
 * over frames. The fixture builds a World and then an AssetDirScope for the "core" fixture folder,
 * so the tests name their assets by paths such as "Data/Levels/b". Paths that cannot be served
 * give an empty result, not an exception.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Platform.h"
#include "engine/resources/DataAssets.h"
#include "engine/resources/Resources.h"
#include "support/AssetDirScope.h"

using namespace engine;

namespace {
struct ResourcesTest : testing::Test {
    World world;
    testsupport::AssetDirScope assets{testsupport::AssetDirScope::Fixture("core")};
};
}  // namespace

TEST_F(ResourcesTest, LoadsByPathWithoutExtensionAndCaches) {
    auto level = Resources::Load<JsonAsset>("Data/Levels/b");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->document["speed"], 3) << "comments are allowed";
    EXPECT_EQ(level->Name(), "b");
    EXPECT_EQ(Resources::Load<JsonAsset>("Data/Levels/b"), level);
    auto blob = Resources::Load<RawAsset>("Data/blob");
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->bytes.size(), 9u);
}

TEST_F(ResourcesTest, MissingDamagedAndEscapingPathsGiveNothingAndALogLine) {
    LogCapture log;
    EXPECT_FALSE(Resources::Load<JsonAsset>("Data/Levels/none"));
    EXPECT_TRUE(log.Contains("Data/Levels/none"));
    EXPECT_FALSE(Resources::Load<JsonAsset>("Data/Levels/broken"));
    EXPECT_TRUE(log.Contains("broken.json"));
    // "Data/../Data/Levels/a" and "Data//Levels/a" would lead to a level that does exist, so these
    // are refused for their form and not because a file is absent.
    for (const char* path : {"../core/Data/Levels/a", "/etc/passwd", "Data/../Data/Levels/a", "", "Data//Levels/a"})
        EXPECT_FALSE(Resources::Load<JsonAsset>(path)) << path;
}

TEST_F(ResourcesTest, WholeFoldersLoadSortedByNameSkippingDamagedFiles) {
    LogCapture log;
    const auto levels = Resources::LoadAll<JsonAsset>("Data/Levels");
    // The folder also holds broken.json, which the damaged path test asks for, so two results mean
    // it was passed over.
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0]->Name(), "a");
    EXPECT_EQ(levels[1]->Name(), "b");
    EXPECT_TRUE(Resources::LoadAll<JsonAsset>("Data/Nothing").empty());
}

TEST_F(ResourcesTest, AsynchronousLoadsProgressOverFrames) {
    auto request = Resources::LoadAsync<JsonAsset>("Data/Levels/a");
    // Starts below zero so that a first progress of 0 still counts as growth.
    float last = -1;
    int frames = 0;
    while (!request->IsDone() && frames < 10) {
        EXPECT_GT(request->Progress(), last);
        last = request->Progress();
        world.Step(1.0f / 60);
        ++frames;
    }
    ASSERT_TRUE(request->IsDone());
    EXPECT_GT(frames, 1);
    EXPECT_EQ(request->Result<JsonAsset>()->document["speed"], 1);
}
