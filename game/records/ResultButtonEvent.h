#pragma once
// The result screen's button relay: finds "ResultSceneObject" and passes the press
// to its controller.
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class ResultButtonEvent : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<ResultButtonEvent>& t);

    void ClickRetry();
    void ClickTitle();
};

}  // namespace game
