/*
 * Checks how a project settings file is turned into the process-wide layer names and collision
 * matrix. Most tests write a small JSON text to a temporary folder, load it, and then read the
 * result back through the global tables and the captured log. Because those tables outlive a test,
 * the fixture saves them on construction and puts them back on destruction. The cases cover the
 * shipped file, unusable files, files with some bad entries, and files with missing parts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Platform.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// The order matters: a name's position is its layer index, and the loaded names are compared as a
// whole list.
const std::vector<std::string> GAME_LAYERS = {"Default", "Bullet", "Enemy", "Chara", "Other",
                                              "Item", "EnemyPlace", "Hide", "BulletEnemy"};

struct ProjectSettings : testing::Test {
    // Member initialisers run before the test body, so these copies hold the state from before any
    // load.
    CollisionMatrix savedMatrix = CollisionMatrix::Global();
    std::vector<std::string> savedNames = Layers::Names();
    testsupport::TempDir dir;
    LogCapture logs;

    ~ProjectSettings() override {
        CollisionMatrix::Global() = savedMatrix;
        Layers::SetNames(savedNames);
    }
    std::filesystem::path Write(const std::string& text) {
        const auto file = dir.Path() / "ProjectSettings.json";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a loader opens it. Binary mode keeps the bytes unchanged, and each call replaces
        // the previous file.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Names are resolved through the current layer table, so this is meaningful only after the
    // load under test has set the names.
    static bool Meets(const char* a, const char* b) {
        return CollisionMatrix::Global().Collides(Layers::NameToLayer(a), Layers::NameToLayer(b));
    }
    // Something other than the defaults, so that a load visibly replaces it.
    static void Scramble() {
        Layers::SetNames({"Default", "Old"});
        CollisionMatrix::Global().SetAll(false);
    }
    static void ExpectDefaults() {
        EXPECT_EQ(Layers::Names(), std::vector<std::string>{"Default"});
        EXPECT_EQ(CollisionMatrix::Global(), CollisionMatrix());
    }
};

}  // namespace

TEST_F(ProjectSettings, TheShippedFileHoldsTheGamesLayersAndCollisionRules) {
    ASSERT_TRUE(LoadProjectSettings(std::filesystem::path(MUGSHOT_ASSET_DIR) / "ProjectSettings.json"));
    EXPECT_EQ(Layers::Names(), GAME_LAYERS);
    EXPECT_FALSE(Meets("Chara", "Bullet"));
    EXPECT_FALSE(Meets("Chara", "Default"));
    EXPECT_FALSE(Meets("BulletEnemy", "Enemy"));
    // The list contains Hide itself, so this also requires that Hide does not meet Hide.
    for (const auto& layer : GAME_LAYERS) EXPECT_FALSE(Meets("Hide", layer.c_str())) << layer;
    EXPECT_TRUE(Meets("Chara", "Enemy"));
    EXPECT_TRUE(Meets("Chara", "BulletEnemy"));
    EXPECT_TRUE(Meets("Chara", "Item"));
    EXPECT_TRUE(Meets("Bullet", "Enemy"));
    EXPECT_TRUE(Meets("Enemy", "Bullet"));  // the matrix is symmetric
    EXPECT_TRUE(logs.Lines().empty());
}

TEST_F(ProjectSettings, TheNoArgumentLoaderReadsTheAssetFolder) {
    // The asset folder is global too and the fixture does not restore it, so it is saved here and
    // put back before the results are checked.
    const auto saved = Platform::AssetDir();
    Write(R"({"layers": ["Default", "Mine"]})");
    Platform::SetAssetDir(dir.Path());
    const bool ok = LoadProjectSettings();
    Platform::SetAssetDir(saved);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Layers::NameToLayer("Mine"), 1);
}

TEST_F(ProjectSettings, AnUnusableFileLeavesTheDefaultsWithALogLine) {
    // The cases are a truncated text, valid JSON with an array at the top, no bytes at all, and
    // raw bytes. The last needs its explicit length because its first byte is zero, which would
    // otherwise end the string.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "{ \"layers\": [\"Default\", "},
        {"not an object", "[1, 2, 3]"},
        {"empty", ""},
        {"binary", std::string("\x00\xff\x13", 3)},
    };
    for (const auto& [what, text] : cases) {
        // Repeated for each case; otherwise the defaults and log lines left by the previous case
        // could satisfy the checks.
        Scramble();
        logs.Clear();
        EXPECT_FALSE(LoadProjectSettings(Write(text))) << what;
        ExpectDefaults();
        EXPECT_TRUE(logs.Contains("ProjectSettings.json")) << what;
    }
    Scramble();
    EXPECT_FALSE(LoadProjectSettings(dir.Path() / "missing.json"));
    ExpectDefaults();
    EXPECT_TRUE(logs.Contains("missing.json"));
}

TEST_F(ProjectSettings, BadEntriesAreSkippedAndTheRestIsKept) {
    // Two layer entries are refused, the number 7 and the second Bullet. Among the rules, entry 1
    // names an unknown layer, entry 2 has one name, entry 3 has a non-boolean flag and entry 4 is
    // not an object.
    const auto file = Write(R"({
        // comments are allowed
        "layers": ["Default", "Bullet", 7, "Bullet", "Enemy", "Hide"],
        "layerCollisions": [
            { "layers": ["Bullet", "Enemy"], "collide": false },
            { "layers": ["Bullet", "Nowhere"], "collide": false },
            { "layers": ["Bullet"], "collide": false },
            { "layers": ["Enemy", "Enemy"], "collide": "no" },
            "junk",
            { "layers": ["Hide", "*"], "collide": false }
        ]
    })");
    // False here does not mean that nothing was applied: the usable entries take effect, as the
    // checks below show.
    EXPECT_FALSE(LoadProjectSettings(file));
    // The refused names leave their index unnamed; later layers keep their index.
    EXPECT_EQ(Layers::Names(), (std::vector<std::string>{"Default", "Bullet", "", "", "Enemy", "Hide"}));
    EXPECT_FALSE(Meets("Bullet", "Enemy"));
    // The rule with the flag "no" is dropped, not read as false, so Enemy still meets itself.
    EXPECT_TRUE(Meets("Enemy", "Enemy"));
    EXPECT_TRUE(Meets("Bullet", "Default"));
    // The star covers every layer, including the one it is paired with.
    EXPECT_FALSE(Meets("Hide", "Hide"));
    EXPECT_FALSE(Meets("Default", "Hide"));
    for (const char* place : {"layers[2]", "layers[3]", "layerCollisions[1]", "layerCollisions[2]",
                              "layerCollisions[3]", "layerCollisions[4]"})
        EXPECT_TRUE(logs.Contains(place)) << place;
    EXPECT_FALSE(logs.Contains("layerCollisions[0]"));
}

TEST_F(ProjectSettings, TheFirstLayerIsAlwaysDefaultAndAtMostThirtyTwoAreKept) {
    std::string many = R"({"layers": ["First")";
    // Builds 40 names in which Ln sits at index n, so the last one kept is L31 and L32 to L39 are
    // dropped.
    for (int i = 1; i < 40; ++i) many += ", \"L" + std::to_string(i) + "\"";
    many += "]}";
    EXPECT_FALSE(LoadProjectSettings(Write(many)));
    EXPECT_EQ(Layers::Names().size(), 32u);
    EXPECT_EQ(Layers::LayerToName(0), "Default");
    EXPECT_EQ(Layers::LayerToName(31), "L31");
    // The file's "First" is refused at index 0, which keeps the name Default.
    EXPECT_TRUE(logs.Contains("layers[0]"));
    EXPECT_TRUE(logs.Contains("more than 32"));
}

TEST_F(ProjectSettings, MissingPartsFallBackPerPart) {
    EXPECT_FALSE(LoadProjectSettings(Write(R"({"layerCollisions": {"a": 1}})")));
    ExpectDefaults();
    // The word "layerCollisions" does not contain "layers", so a message about the collisions
    // alone would not satisfy this check.
    EXPECT_TRUE(logs.Contains("layers"));
    EXPECT_TRUE(logs.Contains("layerCollisions"));
}
