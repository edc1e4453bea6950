#pragma once
// Points the asset folder somewhere else for as long as it lives (a fixture folder,
// a temporary one) and puts it back afterwards, with the resource cache emptied on
// both sides so no test sees another's assets.
#include <filesystem>

#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"

namespace testsupport {

class AssetDirScope {
public:
    explicit AssetDirScope(const std::filesystem::path& dir) : m_saved(engine::Platform::AssetDir()) {
        engine::Platform::SetAssetDir(dir);
        engine::Resources::ClearCache();
    }
    ~AssetDirScope() {
        engine::Platform::SetAssetDir(m_saved);
        engine::Resources::ClearCache();
    }
    AssetDirScope(const AssetDirScope&) = delete;
    AssetDirScope& operator=(const AssetDirScope&) = delete;

    // A folder below tests/fixtures.
    static std::filesystem::path Fixture(const char* name) { return std::filesystem::path(MUGSHOT_FIXTURE_DIR) / name; }

private:
    std::filesystem::path m_saved;
};

}  // namespace testsupport
