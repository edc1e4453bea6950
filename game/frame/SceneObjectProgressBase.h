#pragma once
// A loading read-out fed with the progress of a scene load; the base shows nothing.
#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Component.h"

namespace game {

class SceneObjectProgressBase : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<SceneObjectProgressBase>& t);

    virtual void SetSceneLoadProgress(float progress) {}
};

}  // namespace game
