#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/LogCapture.h"
#include "engine/platform/SettingsStore.h"
#include "support/TempDir.h"

using engine::SettingsStore;

TEST(SettingsStore, SavedValuesComeBackInANewStore) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "config" / "settings.json";
    SettingsStore store(file);
    store.SetInt("sound", 1);
    store.SetFloat("BGM_VOLUME_KEY", 0.25f);
    ASSERT_TRUE(store.Save());

    SettingsStore again(file);
    again.Load();
    EXPECT_EQ(again.GetInt("sound", 7), 1);
    EXPECT_FLOAT_EQ(again.GetFloat("BGM_VOLUME_KEY", 1.0f), 0.25f);
    EXPECT_FALSE(again.HasKey("SE_VOLUME_KEY"));
    EXPECT_EQ(again.GetInt("missing", 42), 42);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST(SettingsStore, DamagedFilesGiveTheDefaultsAndALogLine) {
    const char* damaged[] = {"", "{", "[1,2]", "{\"sound\": \"yes\"}", "\x01\x02\xff"};
    for (const char* text : damaged) {
        testsupport::TempDir dir;
        const auto file = dir.Path() / "settings.json";
        std::ofstream(file) << text;
        engine::LogCapture log;
        SettingsStore store(file);
        store.Load();
        EXPECT_EQ(store.GetInt("sound", 1), 1) << text;
        EXPECT_FALSE(log.Lines().empty()) << text;
    }
}

TEST(SettingsStore, AnUnwritableFolderFailsTheSaveAndKeepsTheValues) {
    testsupport::TempDir dir;
    const auto blocker = dir.Path() / "blocker";
    std::ofstream(blocker) << "a file where the folder should be";
    engine::LogCapture log;
    SettingsStore store(blocker / "settings.json");
    store.SetInt("sound", 0);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains("settings"));
    EXPECT_EQ(store.GetInt("sound", 1), 0);
}
