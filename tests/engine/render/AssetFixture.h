#pragma once
// Points the asset folder at the render fixtures for one test and back afterwards.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "engine/render/SortingLayers.h"
#include "engine/resources/Resources.h"

namespace rendertest {

class AssetFixture : public testing::Test {
protected:
    void SetUp() override {
        engine::Platform::SetAssetDir(std::filesystem::path(MUGSHOT_FIXTURE_DIR) / "render");
        engine::Resources::ClearCache();
        engine::SortingLayers::SetNames({});
    }
    void TearDown() override {
        engine::Platform::SetAssetDir(m_saved);
        engine::Resources::ClearCache();
        engine::SortingLayers::SetNames({});
    }

private:
    std::filesystem::path m_saved = engine::Platform::AssetDir();
};

}  // namespace rendertest
