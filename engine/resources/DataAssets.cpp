/*
 * Provides the loaders for JSON and raw byte assets, and a wrapper that other JSON-based types can
 * use. A wrapped loader parses the bytes first and calls the type's own function only with a valid
 * document; failure at either stage is logged and gives null.
 */
#include "engine/resources/DataAssets.h"

#include "engine/core/ContentError.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

bool ParseJsonWithComments(const std::uint8_t* data, std::size_t size, nlohmann::json& out, std::string& error) {
    try {
        // The last two arguments turn on exceptions and comment skipping. A parse error throws
        // before the assignment, so `out` keeps its old value; empty input is an error too.
        out = nlohmann::json::parse(data, data + size, nullptr, true, true);
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    }
}

AssetLoadFunction JsonFileLoader(std::string what,
                                 std::function<std::shared_ptr<Asset>(const nlohmann::json&, const std::string& file)> parse) {
    return [what = std::move(what), parse = std::move(parse)](const std::filesystem::path& file,
                                                              std::span<const std::uint8_t> bytes) -> std::shared_ptr<Asset> {
        nlohmann::json document;
        std::string error;
        if (!ParseJsonWithComments(bytes.data(), bytes.size(), document, error)) {
            Log::Error(file.string() + ": not valid JSON: " + error);
            return nullptr;
        }
        try {
            return parse(document, file.string());
        } catch (const ContentError& e) {
            // The parse function rejects a well-formed document with unusable content by throwing
            // ContentError, which ends here as a null asset.
            Log::Error(what + " refused: " + e.what());
            return nullptr;
        }
    };
}

void RegisterDataAssetLoaders() {
    Resources::RegisterLoader<JsonAsset>({{".json"}, JsonFileLoader("JSON data", [](const nlohmann::json& document, const std::string&) {
        auto asset = std::make_shared<JsonAsset>();
        asset->document = document;
        return std::shared_ptr<Asset>(asset);
    }), {}});
    // For a path with several matching files, the order of this list decides: .bytes wins over
    // .txt. The empty last member means there is no placeholder.
    Resources::RegisterLoader<RawAsset>({{".bytes", ".bin", ".txt", ".dat"},
        [](const std::filesystem::path&, std::span<const std::uint8_t> bytes) {
            auto asset = std::make_shared<RawAsset>();
            asset->bytes.assign(bytes.begin(), bytes.end());
            return std::shared_ptr<Asset>(asset);
        }, {}});
}
}  // namespace engine
