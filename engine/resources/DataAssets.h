#pragma once
// Plain data assets: a JSON document (comments allowed) and raw bytes.
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources/Asset.h"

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

}  // namespace engine
