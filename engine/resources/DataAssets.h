#pragma once
// Plain data assets: a JSON document (comments allowed) and raw bytes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/Asset.h"
#include "engine/resources/Resources.h"

namespace engine {

class JsonAsset : public Asset {
public:
    nlohmann::json document;
};

class RawAsset : public Asset {
public:
    std::vector<std::uint8_t> bytes;
};

// Parses JSON that may carry // and /* */ comments; nullopt-like empty result with
// the parser's message in `error` when it is not valid.
bool ParseJsonWithComments(const std::uint8_t* data, std::size_t size, nlohmann::json& out, std::string& error);

// A load function for an asset type kept in JSON files: the file is parsed (comments
// allowed) and handed to `parse`, which may throw ContentError; what went wrong is
// logged as "<what> refused: ..." and no asset is made.
AssetLoadFunction JsonFileLoader(std::string what,
                                 std::function<std::shared_ptr<Asset>(const nlohmann::json&, const std::string& file)> parse);

// JSON and raw data assets.
void RegisterDataAssetLoaders();

}  // namespace engine
