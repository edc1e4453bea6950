#pragma once
// A pick-up dropped by a broken enemy or block: it drifts straight down, is removed
// once its top edge has left the bottom of the screen, and when the ship touches it
// adds its points and experience to the run and disappears.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class RigidBody;
class SpriteRenderer;
}  // namespace engine

namespace game {

class ItemBase : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<ItemBase>& t);

    // Vertical velocity, world units a second.
    static constexpr float ITEM_SCROLL_SPEED = -50;

    void OnStart() override;
    void OnPhysics() override;

    virtual void MoveStart();
    virtual void Stop();

    // Adds the item's points and experience to the run (saturating at the integer
    // maximum) and removes it.
    void Get();

    int m_point = 0;
    int m_exp = 0;
    engine::Ref<engine::RigidBody> m_rigidBody;
    engine::Ref<engine::SpriteRenderer> m_spriteView;
};

}  // namespace game
