#pragma once
// The resource loader: assets by path without extension, below the asset folder.
//
// Each asset type has a loader that names the file extensions it reads; the first
// existing file with one of them is loaded. Loaded assets are cached by type and
// path. Loading is synchronous or asynchronous (progress over frames); whole folders
// load at once. A missing or damaged file is a log line and no asset (or, for types
// that have one, a visible placeholder) — never a crash.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/resources/Asset.h"
#include "engine/task/AsyncOperation.h"

namespace engine {

// Reads one file into an asset; returns null (after logging why) when it cannot.
using AssetLoadFunction = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file,
                                                                std::span<const std::uint8_t> bytes)>;

struct AssetLoader {
    std::vector<std::string> extensions;  // with the dot, in order of preference
    AssetLoadFunction load;
    // Made when the file is missing or damaged, if the type has a placeholder.
    std::function<std::shared_ptr<Asset>()> placeholder;
};

class ResourceRequest : public AsyncOperation {
public:
    bool IsDone() const override { return m_done; }
    float Progress() const override { return m_done ? 1.0f : m_progress; }
    std::shared_ptr<Asset> AssetResult() const { return m_asset; }
    template <class T>
    std::shared_ptr<T> Result() const {
        return std::dynamic_pointer_cast<T>(m_asset);
    }

private:
    friend class Resources;
    std::type_index m_type = typeid(void);
    std::string m_path;
    float m_progress = 0;
    int m_framesLeft = 0;
    bool m_done = false;
    std::shared_ptr<Asset> m_asset;
};

class Resources {
public:
    static void RegisterLoader(std::type_index type, AssetLoader loader);
    template <class T>
    static void RegisterLoader(AssetLoader loader) {
        RegisterLoader(typeid(T), std::move(loader));
    }

    static std::shared_ptr<Asset> Load(std::type_index type, const std::string& path);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(Load(typeid(T), path));
    }

    // Progresses over a few frames (stepped by the world's scene flow), then holds
    // the asset.
    static std::shared_ptr<ResourceRequest> LoadAsync(std::type_index type, const std::string& path);
    template <class T>
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path) {
        return LoadAsync(typeid(T), path);
    }

    // Every asset of the type directly in the folder, sorted by name.
    static std::vector<std::shared_ptr<Asset>> LoadAll(std::type_index type, const std::string& folder);
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& asset : LoadAll(typeid(T), folder))
            if (auto typed = std::dynamic_pointer_cast<T>(asset)) out.push_back(std::move(typed));
        return out;
    }

    // The file an asset path would load from, or empty.
    static std::filesystem::path Locate(std::type_index type, const std::string& path);
    static void ClearCache();
    // Advances pending asynchronous requests by one frame.
    static void StepRequests();

private:
    static std::shared_ptr<Asset> LoadUncached(std::type_index type, const std::string& path, bool logMissing);
};

}  // namespace engine
