/*
 * Checks the settings store against its file: values survive a save and a load, and unreadable
 * content gives way to defaults with a log line instead of an exception. Each test works in a
 * temporary folder and usually builds the store on a path inside it. Setting a value changes
 * memory only, Save writes it out, and Load replaces what is in memory with what the file holds.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/LogCapture.h"
#include "engine/platform/SettingsStore.h"
#include "support/DamagedFiles.h"
#include "support/TempDir.h"

using engine::SettingsStore;

TEST(SettingsStore, SavedValuesComeBackInANewStore) {
    testsupport::TempDir dir;
    // The "config" folder does not exist yet, so Save has to create it.
    const auto file = dir.Path() / "config" / "settings.json";
    SettingsStore store(file);
    store.SetInt("sound", 1);
    store.SetFloat("BGM_VOLUME_KEY", 0.25f);
    ASSERT_TRUE(store.Save());

    SettingsStore again(file);
    again.Load();
    // The fallback of 7 differs from the stored 1, so a lost value could not pass unnoticed.
    EXPECT_EQ(again.GetInt("sound", 7), 1);
    EXPECT_FLOAT_EQ(again.GetFloat("BGM_VOLUME_KEY", 1.0f), 0.25f);
    EXPECT_FALSE(again.HasKey("SE_VOLUME_KEY"));
    EXPECT_EQ(again.GetInt("missing", 42), 42);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST(SettingsStore, DamagedFilesGiveTheDefaultsAndALogLine) {
    // The fourth text is valid JSON with a value of the wrong type; the others fail as a document
    // or have no object at the top.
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

TEST(SettingsStore, NumbersOutsideTheirTypesRangeAreIgnoredAndTheRestKept) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "settings.json";
    // 1e300 is too large for a float and 4294967296, which is 2 to the 32nd, for a 32-bit int, so
    // these two are dropped with a log line each. -1e-50 is merely too small and becomes zero, and
    // "edge" is about the largest finite float.
    std::ofstream(file) << R"({"huge": 1e300, "tiny": -1e-50, "edge": 3.4028234e38, "wide": 4294967296, "sound": 0})";
    engine::LogCapture log;
    SettingsStore store(file);
    store.Load();
    EXPECT_FALSE(store.HasKey("huge"));
    EXPECT_FALSE(store.HasKey("wide"));
    EXPECT_FLOAT_EQ(store.GetFloat("tiny", 1), 0);
    EXPECT_FLOAT_EQ(store.GetFloat("edge", 1), 3.4028234e38f);
    EXPECT_EQ(store.GetInt("sound", 1), 0);
    EXPECT_EQ(log.Count("ignoring key"), 2);
}

TEST(SettingsStore, AnUnwritableFolderFailsTheSaveAndKeepsTheValues) {
    testsupport::TempDir dir;
    const auto blocker = dir.Path() / "blocker";
    // A regular file in the folder's place makes the save fail whatever rights the test runs with,
    // which removing write permission would not do for an administrator.
    std::ofstream(blocker) << "a file where the folder should be";
    engine::LogCapture log;
    SettingsStore store(blocker / "settings.json");
    store.SetInt("sound", 0);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains("settings"));
    EXPECT_EQ(store.GetInt("sound", 1), 0);
}

class SettingsStoreDamagedPlace : public testing::TestWithParam<testsupport::DamagedFile> {};

// Whatever is found where the file should be, the store starts from the defaults,
// says so once and never throws or reads more than a settings file can be.
TEST_P(SettingsStoreDamagedPlace, GivesTheDefaultsWithOneLogLine) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "config" / "settings.json";
    std::filesystem::create_directories(file.parent_path());
    // Only the parent folder is made beforehand; the parameter's own function decides what stands
    // at the file's path.
    GetParam().make(file);
    engine::LogCapture log;
    SettingsStore store(file);
    EXPECT_NO_THROW(store.Load());
    EXPECT_EQ(store.GetInt("sound", 1), 1);
    EXPECT_EQ(log.Count("settings: cannot read"), 1);
}

INSTANTIATE_TEST_SUITE_P(Places, SettingsStoreDamagedPlace, testing::ValuesIn(testsupport::DAMAGED_FILES),
                         [](const testing::TestParamInfo<testsupport::DamagedFile>& p) { return std::string(p.param.name); });

TEST(SettingsStore, APathTheSystemRefusesIsADamagedStoreNotAnException) {
    testsupport::TempDir dir;
    // A name longer than any the file system allows: the throwing lookups would throw.
    SettingsStore store(dir.Path() / std::string(300, 'x') / "settings.json");
    engine::LogCapture log;
    EXPECT_NO_THROW(store.Load());
    EXPECT_EQ(store.GetInt("sound", 1), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(SettingsStore, ChangesAreCountedAndASaveOrLoadSettlesThem) {
    testsupport::TempDir dir;
    SettingsStore store(dir.Path() / "settings.json");
    EXPECT_FALSE(store.HasUnsavedChanges());
    store.SetFloat("BGM_VOLUME_KEY", 1);
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_TRUE(store.SaveIfChanged());
    EXPECT_FALSE(store.HasUnsavedChanges());
    store.SetFloat("BGM_VOLUME_KEY", 1);  // the same value: no change
    store.SetInt("sound", 1);
    store.SetInt("sound", 1);
    // Two changes in all: the save did not reset the count from the first SetFloat, and the first
    // SetInt added one. Setting an equal value adds nothing.
    EXPECT_EQ(store.Changes(), 2u);
    store.DeleteKey("missing");
    EXPECT_EQ(store.Changes(), 2u);
    // The file holds only the volume from the earlier save, so loading discards "sound", which was
    // never written.
    store.Load();
    EXPECT_FALSE(store.HasUnsavedChanges()) << "what was loaded is what is on disk";
    EXPECT_FALSE(store.HasKey("sound"));
}
