#pragma once
// Relays the end of a canvas animation (called by name from the clip's last frame)
// to the scene's controller.
#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Component.h"
#include "game/frame/SceneObjectBase.h"

namespace game {

class MainCanvasEvent : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<MainCanvasEvent>& t);

    virtual void AnimationInEnd() {
        if (m_sceneBaseObject) m_sceneBaseObject->InEnd();
    }
    virtual void AnimationCloseEnd() {
        if (m_sceneBaseObject) m_sceneBaseObject->CloseEnd();
    }

    engine::Ref<SceneObjectBase> m_sceneBaseObject;
};

}  // namespace game
