#pragma once
// Something loaded from the shipped assets by path: a node template, JSON data, raw
// bytes, and (from the presentation modules) textures, sprites and sound clips.
#include <string>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    // The path it was loaded by, without extension ("Prefab/Dialog/CommonOkDialog").
    const std::string& Path() const { return m_path; }
    // The last part of the path ("CommonOkDialog").
    std::string Name() const {
        const auto slash = m_path.rfind('/');
        return slash == std::string::npos ? m_path : m_path.substr(slash + 1);
    }
    void SetPath(std::string path) { m_path = std::move(path); }

private:
    std::string m_path;
};

}  // namespace engine
