#pragma once
// A sound service on its own node, with clips written into a temporary asset folder,
// for the tests of everything that plays sound.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/HeadlessAudio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Platform.h"
#include "game/GameTypes.h"
#include "game/ui/SoundManager.h"
#include "support/AssetDirScope.h"
#include "support/TempDir.h"

namespace soundtest {

// A short 16-bit mono WAV of silence.
// GCC 12 sees a false overflow in the byte appends once they are inlined into a test.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#endif
inline void WriteWav(const std::filesystem::path& file, int samples = 800) {
    std::filesystem::create_directories(file.parent_path());
    const std::uint32_t rate = 8000, dataSize = static_cast<std::uint32_t>(samples) * 2;
    std::vector<std::uint8_t> bytes;
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF"); put(36 + dataSize, 4); tag("WAVE");
    tag("fmt "); put(16, 4); put(1, 2); put(1, 2); put(rate, 4); put(rate * 2, 4); put(2, 2); put(16, 2);
    tag("data"); put(dataSize, 4);
    bytes.resize(bytes.size() + dataSize, 0);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Clips "bgm_a", "bgm_b", "bgm_title" and "se_01", "se_hit" in a temporary asset
// folder (with a copy of a fixture folder's assets, when one is named), a fresh
// settings store, and the headless audio device.
struct SoundAssets {
    testsupport::TempDir assetDir;
    testsupport::TempDir dataDir;
    backends::HeadlessAudio audio;
    std::optional<testsupport::AssetDirScope> scope;

    explicit SoundAssets(const std::filesystem::path& fixture = {}) {
        if (!fixture.empty()) std::filesystem::copy(fixture, assetDir.Path(), std::filesystem::copy_options::recursive);
        for (const char* name : {"bgm_a", "bgm_b", "bgm_title"}) WriteWav(assetDir.Path() / "Sound/BGM" / (std::string(name) + ".wav"));
        for (const char* name : {"se_01", "se_hit"}) WriteWav(assetDir.Path() / "Sound/SE" / (std::string(name) + ".wav"));
        scope.emplace(assetDir.Path());
        engine::Platform::Configure(engine::Paths::UnderDataDir(dataDir.Path()), false);
        engine::Devices::SetAudio(&audio);
        game::RegisterGameTypes();
    }
    ~SoundAssets() { engine::Devices::SetAudio(nullptr); }
};

// A node with the service and its two sources (the BGM one looping).
inline game::SoundManager* MakeSoundManager(engine::World& world) {
    world.BeginCreationBatch();
    engine::Node* node = engine::Node::Create("SoundManager");
    auto* bgm = node->AddComponent<engine::AudioSource>();
    bgm->SetLoop(true);
    auto* se = node->AddComponent<engine::AudioSource>();
    auto* sound = node->AddComponent<game::SoundManager>();
    sound->AttachBGMSource = bgm;
    sound->AttachSESource = se;
    world.EndCreationBatch();
    return sound;
}

}  // namespace soundtest
