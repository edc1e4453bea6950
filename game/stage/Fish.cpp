/*
 * Drops its node from height 350 at a random x between -560 and 400, keeping only the spawned z,
 * and destroys it once it has fallen below -350.
 */
#include "game/stage/Fish.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/physics/RigidBody.h"
#include "game/frame/GlobalScript.h"

namespace game {

using namespace engine;

void Fish::OnStart() {
    Node* node = GetNode();
    const Vec3 position = node->Position();
    node->SetPosition(Vec3{Random::Gameplay().Range(-560.0f, 400.0f), 350, position.z});
    if (auto* body = GetComponent<RigidBody>()) body->SetVelocity(Vec2{0, -300});
}

void Fish::OnFrame() {
    if (GlobalScript::isPause())
        if (auto* body = GetComponent<RigidBody>()) body->SetVelocity(Vec2{0, 0});
    // The test is strict, so a node at exactly -350 stays.
    if (GetNode()->Position().y < -350) Destroy(GetNode());
}

void Fish::Describe(TypeBuilder<Fish>&) {}

}  // namespace game
