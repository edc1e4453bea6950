#pragma once
// The death particles of an enemy, part or block: a child node, inactive until death,
// whose particle systems play once when the owner breaks. The owner waits for them
// before it finishes (items drop, the node goes).
//
// Content may leave systems that never stop (looping, or only on children), which
// would keep a dead owner and, for a boss, the halted stages for ever. So the wait
// also ends when nothing under the node is alive any more, and at the latest after
// the longest duration plus the longest particle lifetime, with a log line.
#include <string>

#include "engine/core/Object.h"

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine

namespace game {

class DeadParticle {
public:
    // Remembers the node and its own particle system, stops every system in it
    // (children included) and deactivates it. Returns the node's own system, if any.
    engine::ParticleSystem* Prepare(engine::Node* node);
    // Activates the node and plays every system in it (inactive children too).
    void Start();
    // One unpaused physics tick of `deltaTime` seconds while dying: true once the
    // particles are over (always true without a node).
    bool Finished(float deltaTime, const std::string& owner);

    bool HasNode() const { return static_cast<bool>(m_node); }

    // Slack over the computed longest run, so that a one-shot system that ends on
    // time is never cut short by the difference between frame and physics time.
    static constexpr float LIMIT_SLACK = 0.1f;

private:
    engine::Ref<engine::Node> m_node;
    engine::Ref<engine::ParticleSystem> m_own;
    float m_elapsed = 0;
    float m_limit = 0;
};

}  // namespace game
