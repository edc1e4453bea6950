// Fault runs: the game boots to its title over damaged data folders (each saved file
// truncated, flipped, emptied, unreadable, or a folder in its place; a data folder that
// is a file) and with every save failing as on a full disk. The run goes on, and what
// was already saved keeps its bytes.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "app/App.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr int FRAMES = 240;
// The title's sound button, once the title answers (see the title end-to-end test).
constexpr const char* SOUND_TAP = "220 0 485 267 down\n222 0 485 267 up\n";

using Files = std::map<std::string, std::string>;  // path below the data folder -> bytes

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Files ReadTree(const fs::path& root) {
    Files files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) break;
        if (it->is_regular_file(error)) files[fs::relative(it->path(), root).string()] = ReadFile(it->path());
    }
    return files;
}

struct Damage {
    const char* name;
    void (*apply)(const fs::path& file);
    bool needsNonRoot = false;
};

const Damage DAMAGES[] = {
    {"truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
    {"empty", [](const fs::path& f) { fs::resize_file(f, 0); }},
    {"flipped",
     [](const fs::path& f) {
         std::string bytes = ReadFile(f);
         for (std::size_t i = bytes.size() / 3; i < bytes.size(); i += 5) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
         std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
     }},
    {"a folder in its place",
     [](const fs::path& f) {
         fs::remove(f);
         fs::create_directories(f / "inside");
     }},
    {"unreadable", [](const fs::path& f) { fs::permissions(f, fs::perms::none); }, true},
};

struct FaultRun : testing::Test {
    testsupport::TempDir dir;
    engine::Paths savedPaths = engine::Platform::GetPaths();
    int runs = 0;
    void TearDown() override {
        engine::InjectWriteFailure(0);
        engine::Platform::Configure(savedPaths, false);
    }

    // Boots to the title over `data`; the sound label's text on the last frame, or
    // "(no title)" when the title is not showing then.
    std::string Run(const fs::path& data, const std::string& input = {}) {
        std::vector<std::string> args{"--headless", "--frames", std::to_string(FRAMES), "--data-dir", data.string()};
        if (!input.empty()) {
            const auto file = dir.Path() / ("input" + std::to_string(runs++) + ".txt");
            std::ofstream(file) << input;
            args.insert(args.end(), {"--input", file.string()});
        }
        const auto parsed = app::ParseOptions(args);
        EXPECT_EQ(parsed.error, "");
        std::string label = "(no title)";
        EXPECT_EQ(app::RunHeadless(parsed.options, [&](std::uint64_t frame) {
            if (frame != FRAMES - 1) return;
            engine::Node* canvas = engine::FindNode("TitleCanvas");
            engine::Node* text = canvas ? canvas->Find("SoundButton/Text") : nullptr;
            if (text && text->IsActiveInHierarchy()) label = text->GetComponent<engine::Text>()->GetText();
        }), app::EXIT_OK);
        return label;
    }

    // A data folder as a player leaves it: best records and the sound switched off.
    fs::path GoodFolder() {
        const fs::path data = dir.Path() / "good";
        fs::create_directories(data / "cache");
        fs::copy_file(MUGSHOT_FIXTURE_DIR "/records/gameData_v2.dat", data / "cache" / "gameData.dat");
        EXPECT_EQ(Run(data, SOUND_TAP), "サウンド\nOFF");
        return data;
    }

    fs::path CopyOf(const fs::path& data, const std::string& name) {
        const fs::path copy = dir.Path() / name;
        fs::copy(data, copy, fs::copy_options::recursive);
        return copy;
    }
};

TEST_F(FaultRun, DamagedSaveFilesStillBootToTheTitleAndTheOthersKeepTheirBytes) {
    const fs::path good = GoodFolder();
    const Files saved = ReadTree(good);
    ASSERT_TRUE(saved.count("config/settings.json")) << "the sound setting was saved";
    ASSERT_TRUE(saved.count("cache/gameData.dat"));
    int n = 0;
    for (const Damage& damage : DAMAGES) {
        if (damage.needsNonRoot && ::geteuid() == 0) continue;  // root reads every file
        for (const auto& [file, bytes] : saved) {
            SCOPED_TRACE(file + " " + damage.name);
            const fs::path data = CopyOf(good, "case" + std::to_string(n++));
            damage.apply(data / file);
            EXPECT_NE(Run(data), "(no title)");
            Files after = ReadTree(data);
            for (const auto& [other, otherBytes] : saved) {
                if (other == file) continue;
                EXPECT_EQ(after[other], otherBytes) << other << " changed";
            }
            std::error_code ignored;
            fs::permissions(data / file, fs::perms::owner_all, ignored);
        }
    }
}

TEST_F(FaultRun, AFolderThatIsAFileStillBootsToTheTitle) {
    const fs::path good = GoodFolder();
    for (const char* folder : {"config", "cache", "data"}) {
        SCOPED_TRACE(folder);
        const fs::path data = CopyOf(good, std::string("file-") + folder);
        fs::remove_all(data / folder);
        std::ofstream(data / folder) << "not a folder";
        EXPECT_NE(Run(data, SOUND_TAP), "(no title)");
    }
}

TEST_F(FaultRun, SavesFailingAsOnAFullDiskLoseNothingAlreadySaved) {
    const fs::path good = GoodFolder();
    const Files saved = ReadTree(good);
    engine::InjectWriteFailure(ENOSPC);
    // Switching the sound on again has to be saved, and cannot be.
    EXPECT_EQ(Run(good, SOUND_TAP), "サウンド\nON") << "the switch still answers";
    EXPECT_EQ(ReadTree(good), saved) << "no file changed and no half-written file was left";
    engine::InjectWriteFailure(0);
    EXPECT_EQ(Run(good), "サウンド\nOFF") << "the next run reads what was saved before";
}

}  // namespace
