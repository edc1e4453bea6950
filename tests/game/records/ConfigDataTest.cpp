/*
 * Checks how the sound flag travels between a ConfigData object and the integer "sound" entry in
 * the settings: Init reads the entry into m_sound, Save writes m_sound back as 0 or 1, and a
 * missing entry counts as on.
 */
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "game/records/ConfigData.h"
#include "tests/game/records/RecordsTestSupport.h"

namespace game {
namespace {

class ConfigDataTest : public recordstest::RecordsTest {};

TEST_F(ConfigDataTest, SoundIsOnWithoutAnEntry) {
    ConfigData config;
    // Starts from the opposite value, so the check passes only if Init itself sets the flag.
    config.m_sound = false;
    config.Init();
    EXPECT_TRUE(config.m_sound);
}

TEST_F(ConfigDataTest, SwitchingOffIsStoredAndSurvivesARestart) {
    ConfigData config;
    config.Init();
    config.m_sound = false;
    ASSERT_TRUE(config.Save());
    // The fallback of -1 tells a stored 0 from a missing entry.
    EXPECT_EQ(engine::Platform::Settings().GetInt("sound", -1), 0);

    // A new start reads the settings file from disk.
    engine::Platform::Configure(engine::Paths::UnderDataDir(m_dir.Path()), false);
    ConfigData restarted;
    restarted.Init();
    EXPECT_FALSE(restarted.m_sound);

    restarted.m_sound = true;
    ASSERT_TRUE(restarted.Save());
    EXPECT_EQ(engine::Platform::Settings().GetInt("sound", -1), 1);
}

TEST_F(ConfigDataTest, AnyNonZeroEntryMeansOn) {
    engine::Platform::Settings().SetInt("sound", 5);
    ConfigData config;
    config.Init();
    EXPECT_TRUE(config.m_sound);
}

}  // namespace
}  // namespace game
