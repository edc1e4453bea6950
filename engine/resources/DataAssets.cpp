#include "engine/resources/DataAssets.h"

#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

bool ParseJsonWithComments(const std::uint8_t* data, std::size_t size, nlohmann::json& out, std::string& error) {
    try {
        out = nlohmann::json::parse(data, data + size, nullptr, true, true);
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
}

namespace {

const bool registered = [] {
    Resources::RegisterLoader<JsonAsset>({{".json"}, [](const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
        auto asset = std::make_shared<JsonAsset>();
        std::string error;
        if (!ParseJsonWithComments(bytes.data(), bytes.size(), asset->document, error)) {
            Log::Error(file.string() + ": not valid JSON: " + error);
            return std::shared_ptr<Asset>();
        }
        return std::shared_ptr<Asset>(asset);
    }, {}});
    Resources::RegisterLoader<RawAsset>({{".bytes", ".bin", ".txt", ".dat"},
        [](const std::filesystem::path&, std::span<const std::uint8_t> bytes) {
            auto asset = std::make_shared<RawAsset>();
            asset->bytes.assign(bytes.begin(), bytes.end());
            return std::shared_ptr<Asset>(asset);
        }, {}});
    return true;
}();

}  // namespace
}  // namespace engine
