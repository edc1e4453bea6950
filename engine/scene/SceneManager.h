#pragma once
// Loading and unloading scenes by name. Scene files live in the asset folder under
// "Scenes/<name>.json".
//
// An asynchronous load climbs from 0 to 0.9 over a few frames. While its activation
// is held it stays at 0.9 and never reports done; once activation is allowed the
// scene goes live in the world's scene-flow phase: its nodes are made, their
// creation steps run, the load reports done and the scene-loaded notification goes
// out. First-run steps follow on the next frame.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/task/AsyncOperation.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class SceneLoadOperation : public AsyncOperation {
public:
    bool IsDone() const override { return m_done; }
    float Progress() const override { return m_progress; }
    bool allowSceneActivation = true;
    const std::string& SceneName() const { return m_name; }
    // The loaded scene once done; none if the load failed.
    Scene* LoadedScene() const { return m_scene.Get(); }
    bool Failed() const { return m_failed; }

private:
    friend class SceneManager;
    std::string m_name;
    LoadSceneMode m_mode = LoadSceneMode::Additive;
    std::shared_ptr<nlohmann::json> m_document;  // parsed on the loading thread
    std::string m_file;
    float m_progress = 0;
    bool m_done = false;
    bool m_failed = false;
    Ref<Scene> m_scene;
};

class SceneUnloadOperation : public AsyncOperation {
public:
    bool IsDone() const override { return m_done; }
    float Progress() const override { return m_done ? 1.0f : 0.0f; }

private:
    friend class SceneManager;
    Ref<Scene> m_scene;
    bool m_done = false;
};

class SceneManager : public WorldSystem {
public:
    using SceneLoadedHandler = std::function<void(Scene* scene, LoadSceneMode mode)>;

    static constexpr SystemSlot SLOT = SystemSlot::Scenes;
    void SceneFlow() override;

    // True if a scene file of that name exists.
    static bool SceneExists(const std::string& name);
    // Starts a background load; null (and an error in the log) if there is no such
    // scene or its file is not valid JSON.
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name,
                                                              LoadSceneMode mode = LoadSceneMode::Additive);
    // Loads and activates at once; null (and an error in the log) on failure.
    static Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<SceneUnloadOperation> UnloadSceneAsync(Scene* scene);

    static Scene* GetActiveScene() { return World::Current().ActiveScene(); }
    static void SetActiveScene(Scene* scene) { World::Current().SetActiveScene(scene); }
    static Scene* GetSceneByName(const std::string& name);
    // Loaded scenes, without the persistent one.
    static int SceneCount();
    static Scene* GetSceneAt(int index);

    // The scene-loaded notification. An owner, when given, drops the handler once
    // it is destroyed.
    static int AddSceneLoaded(SceneLoadedHandler handler, Ref<Object> owner = {});
    static void RemoveSceneLoaded(int id);

private:
    struct Handler {
        int id;
        SceneLoadedHandler handler;
        Ref<Object> owner;
        bool owned;
    };
    static SceneManager& Instance() { return World::Current().System<SceneManager>(); }
    static bool Prepare(SceneLoadOperation& operation);
    Scene* Activate(SceneLoadOperation& operation);
    void Notify(Scene* scene, LoadSceneMode mode);

    std::vector<std::shared_ptr<SceneLoadOperation>> m_loads;
    std::vector<std::shared_ptr<SceneUnloadOperation>> m_unloads;
    std::vector<Handler> m_handlers;
    int m_nextHandler = 1;
};

}  // namespace engine
