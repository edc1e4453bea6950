/*
 * Finds asset files by type and path, runs the type's loader on their bytes and shares the results
 * through a cache. Direct, asynchronous and folder loading all end in Load, so they return the
 * same cached objects. Loaders, cache and pending requests live in one process-wide state, and a
 * type's loader must be registered before its assets are requested.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/World.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

// Frames an asynchronous request takes; its progress climbs evenly over them.
constexpr int ASYNC_FRAMES = 3;

struct State {
    std::unordered_map<std::type_index, AssetLoader> loaders;
    // The type is part of the key, so one path can hold a separate asset for each type.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache;
    std::vector<std::shared_ptr<ResourceRequest>> pending;
};

State& Get() {
    static State state;
    return state;
}

// Steps the pending requests once a frame, in the scene-flow phase.
class ResourceRequestSystem final : public WorldSystem {
public:
    static constexpr SystemSlot SLOT = SystemSlot::Resources;
    void SceneFlow() override { Resources::StepRequests(); }
};

// Asset paths come from content files: they must stay inside the asset folder.
bool IsSafeAssetPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // The comparison includes the end position so that a trailing slash yields an empty last part:
    // "a/" is refused, as are "a//b" and "a/../b".
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace

// Registering a type again replaces its loader; assets already cached stay.
void Resources::RegisterLoader(std::type_index type, AssetLoader loader) { Get().loaders[type] = std::move(loader); }

std::filesystem::path Resources::Locate(std::type_index type, const std::string& path) {
    const auto it = Get().loaders.find(type);
    if (it == Get().loaders.end() || !IsSafeAssetPath(path)) return {};
    for (const auto& extension : it->second.extensions) {
        std::filesystem::path file = Platform::AssetDir() / (path + extension);
        // With an error code, a failed file check counts as no match instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) return file;
    }
    return {};
}

std::shared_ptr<Asset> Resources::LoadUncached(std::type_index type, const std::string& path, bool logMissing) {
    State& state = Get();
    const auto loader = state.loaders.find(type);
    if (loader == state.loaders.end()) {
        Log::Error("resources: no loader for the asset type of \"" + path + "\"");
        return nullptr;
    }
    std::shared_ptr<Asset> asset;
    const std::filesystem::path file = Locate(type, path);
    if (file.empty()) {
        if (logMissing) Log::Warning("resources: no asset \"" + path + "\"");
    } else {
        const FileReadResult read = ReadWholeFile(file);
        if (!read.Ok()) Log::Error("resources: " + read.message);
        else asset = loader->second.load(file, read.bytes);
    }
    // A missing file, a failed read and a loader that returned null all arrive here, so one
    // placeholder covers the three cases.
    if (!asset && loader->second.placeholder) asset = loader->second.placeholder();
    // Placeholders also receive the requested path.
    if (asset) asset->SetPath(path);
    return asset;
}

std::shared_ptr<Asset> Resources::Load(std::type_index type, const std::string& path) {
    State& state = Get();
    const auto key = std::make_pair(type, path);
    if (const auto it = state.cache.find(key); it != state.cache.end()) return it->second;
    auto asset = LoadUncached(type, path, true);
    // Failures are not cached, so a later call tries the file again. A placeholder is cached like
    // a real asset and stays until the cache is cleared.
    if (asset) state.cache[key] = asset;
    return asset;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::type_index type, const std::string& path) {
    auto request = std::make_shared<ResourceRequest>();
    request->m_type = type;
    request->m_path = path;
    request->m_framesLeft = ASYNC_FRAMES;
    Get().pending.push_back(request);
    // Requests advance only through this system, so it is asked for here, after queuing.
    World::Current().System<ResourceRequestSystem>();
    return request;
}

void Resources::StepRequests() {
    // The list is moved out first because loading may queue further requests; these go into the
    // fresh list and wait for the next step.
    auto pending = std::move(Get().pending);
    Get().pending.clear();
    for (auto& request : pending) {
        if (--request->m_framesLeft > 0) {
            // With three frames, progress reads about 0.33, then 0.67; the third step does the
            // whole load at once.
            request->m_progress = 1.0f - static_cast<float>(request->m_framesLeft) / ASYNC_FRAMES;
            Get().pending.push_back(request);
            continue;
        }
        request->m_asset = Load(request->m_type, request->m_path);
        // Done is set even when the load gave null, so callers must check the result.
        request->m_done = true;
    }
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAll(std::type_index type, const std::string& folder) {
    std::vector<std::shared_ptr<Asset>> out;
    const auto loader = Get().loaders.find(type);
    if (loader == Get().loaders.end() || !IsSafeAssetPath(folder)) return out;
    const std::filesystem::path dir = Platform::AssetDir() / folder;
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) {
        Log::Warning("resources: no folder \"" + folder + "\"");
        return out;
    }
    // The set sorts the names and merges files that differ only in extension, so "a.bin" and
    // "a.txt" load once, by the loader's preference.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        if (!entry.is_regular_file()) continue;
        const std::string extension = entry.path().extension().string();
        const auto& wanted = loader->second.extensions;
        if (std::find(wanted.begin(), wanted.end(), extension) != wanted.end())
            names.insert(entry.path().stem().string());
    }
    for (const auto& name : names)
        if (auto asset = Load(type, folder + "/" + name)) out.push_back(std::move(asset));
    return out;
}

// Assets still held elsewhere survive, but the next load of the same path creates a separate
// object.
void Resources::ClearCache() { Get().cache.clear(); }

}  // namespace engine
