#pragma once
// Points the asset folder at the render fixtures for one test and back afterwards.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "engine/render/SortingLayers.h"
#include "engine/resources/Resources.h"
#include "support/AssetDirScope.h"

namespace rendertest {

class AssetFixture : public testing::Test {
protected:
    void SetUp() override { engine::SortingLayers::SetNames({}); }
    void TearDown() override { engine::SortingLayers::SetNames({}); }

private:
    testsupport::AssetDirScope m_assets{testsupport::AssetDirScope::Fixture("render")};
};

}  // namespace rendertest
