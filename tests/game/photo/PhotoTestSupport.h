/*
 * Gives a photo test its surroundings and takes the camera away again at the end. The members are
 * destroyed in reverse order, so the camera and the world go before the folder they were used
 * with.
 */
#pragma once
// A photo studio bench: a data folder of its own, the photo store started on it,
// the run state, and a scripted camera installed as the platform's camera.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "backends/headless/ScriptedCamera.h"
#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Platform.h"
#include "game/frame/GlobalScript.h"
#include "game/photo/PhotoData.h"
#include "support/TempDir.h"

namespace phototest {

struct Bench {
    testsupport::TempDir dir;
    engine::World world;
    std::unique_ptr<backends::ScriptedCamera> camera;
    game::GlobalScript* global = nullptr;

    Bench() {
        engine::Platform::Configure(engine::Paths::UnderDataDir(dir.Path()), false);
        game::PhotoData* photos = game::PhotoData::Instance();
        // The store is reached through Instance() and can still hold faces from an earlier bench.
        // They are cleared before Init reads the new, empty folder.
        photos->m_nomalPhotoTextureData.Clear();
        photos->m_damagePhotoTextureData.Clear();
        photos->Init();
        world.CreateScene("Photo");
        global = engine::Node::Create("GlobalObject")->AddComponent<game::GlobalScript>();
    }
    // The platform holds only a raw pointer, so it is reset before the camera member is destroyed.
    ~Bench() { engine::Devices::SetCamera(nullptr); }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    backends::ScriptedCamera& UseCamera(backends::ScriptedCamera::Script script) {
        camera = std::make_unique<backends::ScriptedCamera>(std::move(script));
        engine::Devices::SetCamera(camera.get());
        return *camera;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60.0f);
    }
    std::filesystem::path Cache(const char* name) const { return engine::Platform::GetPaths().cache / name; }
};

// Fills in the device list and leaves the other script fields at their defaults, for the test to
// change before UseCamera.
inline backends::ScriptedCamera::Script Devices(std::vector<engine::CameraDeviceInfo> devices) {
    backends::ScriptedCamera::Script s;
    s.devices = std::move(devices);
    return s;
}

}  // namespace phototest
