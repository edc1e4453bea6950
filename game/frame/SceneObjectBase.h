#pragma once
// The base of every scene controller: scene changes by background loading with the
// activation held until the controller allows it, an optional loading read-out, and
// the hooks controllers override.
//
// A change: NextSceneLoad(next, false) early; the next scene loads behind the
// running one and holds at 0.9. When the controller's fade-out has ended it calls
// NextScene(); the scene goes live, SceneLoaded hands over to the new controller
// (the first root whose name contains "SceneObject" after at least one other
// character) and unloads the old scene.
#include "engine/core/TypeBuilderFwd.h"
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/frame/SceneObjectProgressBase.h"

namespace game {

class SceneObjectBase : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<SceneObjectBase>& t);

    // The first-run step: hides the read-out. Overrides call it first.
    void OnStart() override;
    virtual void SceneChanged(SceneObjectBase* sceneObjectBase) {}
    virtual void EnableItems(bool b) { m_enableItems = b; }
    virtual void InEnd() {}
    virtual void CloseEnd() {}

    void NextSceneLoad(const std::string& sceneName, bool arrowSceneActivation);
    // Lets the pending load go live; nothing without one.
    void NextScene();
    void SetSceneLoadProgress(float progress);
    void SceneLoaded(engine::Scene* loadedScene, engine::LoadSceneMode mode);

    // Whether a name marks a scene controller's node: "SceneObject" found at a
    // position of 1 or more (the first occurrence counts).
    static bool IsControllerNodeName(const std::string& name);

    engine::Ref<SceneObjectProgressBase> m_sceneLoadProgressBase;
    engine::Ref<engine::Scene> m_currensScene;
    bool m_enableItems = false;
    float m_loadingSceneValue = 0;
    std::shared_ptr<engine::SceneLoadOperation> m_async;

private:
    engine::Task SceneLoading(std::string sceneName, bool arrowSceneActivation);

    int m_sceneLoadedHandler = 0;
};

}  // namespace game
