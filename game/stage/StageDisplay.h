#pragma once
// The stage-number banner: shown by SetStage, hidden by its animation's end event.
#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace game {

class StageDisplay : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<StageDisplay>& t);

    void OnCreate() override;
    void OnStart() override;

    void SetStage(int stageNum);
    void AnimationEnd();

    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::Animator> m_animator;
};

}  // namespace game
