/*
 * Loads scene files into the world and unloads scenes, either inside the call or spread over
 * frames. Both load calls read and parse the file up front through Prepare, and both build it
 * through Activate, which then tells the registered handlers. LoadSceneAsync puts the parsed
 * operation in a queue that SceneFlow advances once per pass, while LoadScene activates a local
 * operation straight away. Unload requests wait in a second queue that SceneFlow empties before it
 * touches the loads. The queues and handlers live in the current world's instance, which the
 * static functions reach through Instance.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>

#include "engine/core/ContentError.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/resources/DataAssets.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneBuilder.h"

namespace engine {
namespace {

// Progress added per frame while a load runs; it holds at 0.9 until activation.
constexpr float PROGRESS_PER_FRAME = 0.3f;
constexpr float HELD_PROGRESS = 0.9f;

std::filesystem::path SceneFile(const std::string& name) {
    return Platform::AssetDir() / "Scenes" / (name + ".json");
}

// The name becomes part of a path in SceneFile, so separators, ".", ".." and an embedded zero are
// refused: "Stage1" passes, "a/b" does not.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != ".." && name.find('\0') == std::string::npos;
}

}  // namespace

bool SceneManager::SceneExists(const std::string& name) {
    std::error_code error;
    return IsPlainName(name) && std::filesystem::is_regular_file(SceneFile(name), error);
}

// Fills m_file and m_document before returning, so disk and JSON errors surface in the load call
// and Activate has only nodes to build.
bool SceneManager::Prepare(SceneLoadOperation& operation) {
    if (!SceneExists(operation.m_name)) {
        Log::Error("scene \"" + operation.m_name + "\" does not exist");
        return false;
    }
    operation.m_file = SceneFile(operation.m_name).string();
    const FileReadResult read = ReadWholeFile(operation.m_file);
    if (!read.Ok()) {
        Log::Error("scene \"" + operation.m_name + "\": " + read.message);
        return false;
    }
    operation.m_document = std::make_shared<nlohmann::json>();
    std::string error;
    if (!ParseJsonWithComments(read.bytes.data(), read.bytes.size(), *operation.m_document, error)) {
        Log::Error(operation.m_file + ": not valid JSON: " + error);
        return false;
    }
    return true;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto operation = std::make_shared<SceneLoadOperation>();
    operation->m_name = name;
    operation->m_mode = mode;
    if (!Prepare(*operation)) return nullptr;
    Instance().m_loads.push_back(operation);
    return operation;
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    SceneLoadOperation operation;
    operation.m_name = name;
    operation.m_mode = mode;
    if (!Prepare(operation)) return nullptr;
    return Instance().Activate(operation);
}

Scene* SceneManager::Activate(SceneLoadOperation& operation) {
    World& world = World::Current();
    if (operation.m_mode == LoadSceneMode::Single) {
        for (Scene* scene : world.Scenes())
            if (!scene->IsPersistent()) world.UnloadSceneNow(*scene);
    }
    // In Single mode the old scenes are already gone here, so a failed build does not bring them
    // back.
    Scene& scene = world.CreateScene(operation.m_name);
    try {
        SceneBuilder::BuildScene(*operation.m_document, scene, operation.m_file);
    } catch (const ContentError& error) {
        Log::Error(std::string("scene \"") + operation.m_name + "\" not loaded: " + error.what());
        // The empty scene goes too, and done is set along with failed so that SceneFlow drops the
        // operation.
        world.UnloadSceneNow(scene);
        operation.m_failed = true;
        operation.m_done = true;
        operation.m_progress = 1;
        return nullptr;
    }
    if (operation.m_mode == LoadSceneMode::Single) world.SetActiveScene(&scene);
    // The operation reads as done before the handlers run, and the parsed JSON is let go even if a
    // caller keeps the operation.
    operation.m_scene = &scene;
    operation.m_progress = 1;
    operation.m_done = true;
    operation.m_document.reset();
    Notify(&scene, operation.m_mode);
    return &scene;
}

void SceneManager::Notify(Scene* scene, LoadSceneMode mode) {
    // Handlers may add or remove handlers; work on a copy and skip removed ones.
    const auto handlers = m_handlers;
    for (const auto& entry : handlers) {
        const bool stillThere = std::any_of(m_handlers.begin(), m_handlers.end(),
                                            [&](const Handler& h) { return h.id == entry.id; });
        // The owned flag tells a handler whose owner has died from one that never had an owner;
        // both have an empty owner.
        if (!stillThere || (entry.owned && !entry.owner)) continue;
        entry.handler(scene, mode);
    }
    std::erase_if(m_handlers, [](const Handler& h) { return h.owned && !h.owner; });
}

void SceneManager::SceneFlow() {
    // Unloads asked for last frame go first: an unload asked for by a scene-loaded
    // handler takes effect on the next frame, after the new scene's first frame.
    auto unloads = std::move(m_unloads);
    m_unloads.clear();
    for (auto& operation : unloads) {
        // The scene may already be gone, for instance after a Single load; the request still
        // counts as done.
        if (Scene* scene = operation->m_scene.Get()) World::Current().UnloadSceneNow(*scene);
        operation->m_done = true;
    }
    // One activation a frame, in the order the loads were started.
    bool activated = false;
    // A handler run by Activate may start another load and grow m_loads, so the loop walks a copy.
    auto loads = m_loads;
    for (auto& operation : loads) {
        if (operation->m_done) continue;
        // Progress goes 0.3, 0.6, 0.9, so the third pass is the first that can activate. A load
        // that is held leaves activated false, so a later one may go first.
        operation->m_progress = std::min(HELD_PROGRESS, operation->m_progress + PROGRESS_PER_FRAME);
        if (!activated && operation->m_progress >= HELD_PROGRESS && operation->allowSceneActivation) {
            activated = true;
            Activate(*operation);
        }
    }
    std::erase_if(m_loads, [](const auto& op) { return op->m_done; });

}

std::shared_ptr<SceneUnloadOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    if (!scene || !scene->IsLoaded() || scene->IsPersistent()) return nullptr;
    auto operation = std::make_shared<SceneUnloadOperation>();
    operation->m_scene = scene;
    Instance().m_unloads.push_back(operation);
    return operation;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (Scene* scene : World::Current().Scenes())
        if (!scene->IsPersistent() && scene->Name() == name) return scene;
    return nullptr;
}

int SceneManager::SceneCount() { return static_cast<int>(World::Current().Scenes().size()) - 1; }

Scene* SceneManager::GetSceneAt(int index) {
    const auto scenes = World::Current().Scenes();
    // With three scenes in the world, indexes 0 and 1 are accepted and 2 gives null.
    return index >= 0 && index + 1 < static_cast<int>(scenes.size()) ? scenes[static_cast<std::size_t>(index)] : nullptr;
}

int SceneManager::AddSceneLoaded(SceneLoadedHandler handler, Ref<Object> owner) {
    SceneManager& self = Instance();
    const int id = self.m_nextHandler++;
    const bool owned = static_cast<bool>(owner);
    self.m_handlers.push_back({id, std::move(handler), owner, owned});
    return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
    std::erase_if(Instance().m_handlers, [id](const Handler& h) { return h.id == id; });
}

}  // namespace engine
