/*
 * Carries out a scene change in steps spread over many frames. NextSceneLoad starts a task that
 * polls the load once a frame and feeds the read-out; the task and NextScene share m_async,
 * through which NextScene releases the held activation. The scene-loaded callback then looks for
 * the new controller and unloads the scene noted in m_currensScene. NextSceneLoad has to come
 * first, as there is no load to release before it.
 */
#include "game/frame/SceneObjectBase.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"

namespace game {

using namespace engine;

void SceneObjectBase::OnStart() {
    if (m_sceneLoadProgressBase) m_sceneLoadProgressBase->GetNode()->SetActive(false);
}

void SceneObjectBase::NextSceneLoad(const std::string& sceneName, bool arrowSceneActivation) {
    m_loadingSceneValue = 0;
    if (m_sceneLoadProgressBase) m_sceneLoadProgressBase->GetNode()->SetActive(true);
    SetSceneLoadProgress(m_loadingSceneValue);
    m_currensScene = SceneManager::GetActiveScene();
    // A handler left from an earlier request goes first, or one loaded scene would call
    // SceneLoaded twice. Zero means none is registered.
    if (m_sceneLoadedHandler) SceneManager::RemoveSceneLoaded(m_sceneLoadedHandler);
    m_sceneLoadedHandler = SceneManager::AddSceneLoaded(
        [this](Scene* scene, LoadSceneMode mode) { SceneLoaded(scene, mode); }, Ref<Object>(this));
    StartTask(SceneLoading(sceneName, arrowSceneActivation));
}

// Takes the name by value: a coroutine can run on after its caller has returned, when a reference
// might dangle.
Task SceneObjectBase::SceneLoading(std::string sceneName, bool arrowSceneActivation) {
    m_async = SceneManager::LoadSceneAsync(sceneName, LoadSceneMode::Additive);
    if (!m_async) co_return;  // the scene manager has logged why
    m_async->allowSceneActivation = arrowSceneActivation;
    while (!m_async->IsDone()) {
        m_loadingSceneValue = m_async->Progress();
        SetSceneLoadProgress(m_loadingSceneValue);
        co_await NextFrame();
    }
}

void SceneObjectBase::NextScene() {
    if (m_async) m_async->allowSceneActivation = true;
}

// The argument is ignored and the read-out gets m_loadingSceneValue, so callers set that field
// first.
void SceneObjectBase::SetSceneLoadProgress(float) {
    if (m_sceneLoadProgressBase) m_sceneLoadProgressBase->SetSceneLoadProgress(m_loadingSceneValue);
}

bool SceneObjectBase::IsControllerNodeName(const std::string& name) {
    const auto position = name.find("SceneObject");
    // "MainSceneObject" has the text at position 4 and passes; a bare "SceneObject" has it at 0
    // and fails.
    return position != std::string::npos && position >= 1;
}

void SceneObjectBase::SceneLoaded(Scene* loadedScene, LoadSceneMode) {
    // The handler serves one load only; left in place, it would run the hand-over again for the
    // next scene loaded.
    SceneManager::RemoveSceneLoaded(m_sceneLoadedHandler);
    m_sceneLoadedHandler = 0;
    if (loadedScene) {
        for (Node* root : loadedScene->RootNodes()) {
            if (!IsControllerNodeName(root->Name())) continue;
            // The first root with a matching name ends the search even if it has no controller
            // component. SceneChanged then gets null, so overrides must allow for it.
            SceneChanged(root->GetComponent<SceneObjectBase>());
            break;
        }
    }
    SceneManager::UnloadSceneAsync(m_currensScene.Get());
}

void SceneObjectProgressBase::Describe(TypeBuilder<SceneObjectProgressBase>&) {}

void SceneObjectBase::Describe(TypeBuilder<SceneObjectBase>& t) {
    t.Field("m_sceneLoadProgressBase", &SceneObjectBase::m_sceneLoadProgressBase);
    t.Field("m_enableItems", &SceneObjectBase::m_enableItems);
    t.Method("NextScene", &SceneObjectBase::NextScene);
    t.Method("InEnd", &SceneObjectBase::InEnd);
    t.Method("CloseEnd", &SceneObjectBase::CloseEnd);
}

}  // namespace game
