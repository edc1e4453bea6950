#pragma once
// Shared pieces of the physics tests: a component that records the contact steps it
// receives, and a fixture with a world, a clean collision matrix and helpers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"

namespace physics_test {

using namespace engine;

// Writes "<own node>:<step>:<other collider's node>" for each contact step.
class ContactRecorder : public Component {
public:
    std::vector<std::string>* log = nullptr;
    std::function<void(Collider&)> onBegin;
    std::function<void(Collider&)> onStay;
    std::function<void(Collider&)> onEnd;
    std::vector<const Collider*> endOthers;

    void OnContactBegin(Collider& other) override { Record("begin", other, onBegin); }
    void OnContactStay(Collider& other) override { Record("stay", other, onStay); }
    void OnContactEnd(Collider& other) override {
        endOthers.push_back(&other);
        Record("end", other, onEnd);
    }

private:
    void Record(const char* step, Collider& other, const std::function<void(Collider&)>& then) {
        if (log) log->push_back(GetNode()->Name() + ":" + step + ":" + other.GetNode()->Name());
        if (then) then(other);
    }
};

struct PhysicsFixture : testing::Test {
    World world;
    std::vector<std::string> log;
    CollisionMatrix savedMatrix = CollisionMatrix::Global();
    std::vector<std::string> savedNames = Layers::Names();

    PhysicsFixture() { CollisionMatrix::Global() = CollisionMatrix(); }
    ~PhysicsFixture() override {
        CollisionMatrix::Global() = savedMatrix;
        Layers::SetNames(savedNames);
    }

    PhysicsSystem& Physics() { return world.System<PhysicsSystem>(); }

    // A node at `position` with a recorder; optionally a body, and a circle collider.
    Node* Make(const std::string& name, Vec2 position, float radius, bool withBody = true, Node* parent = nullptr) {
        Node* node = Node::Create(name, parent);
        node->SetPosition(position);
        if (withBody) node->AddComponent<RigidBody>();
        if (radius > 0) node->AddComponent<CircleCollider>()->SetRadius(radius);
        Recorder(node);
        return node;
    }
    ContactRecorder* Recorder(Node* node) {
        if (auto* existing = node->GetComponent<ContactRecorder>()) return existing;
        auto* recorder = node->AddComponent<ContactRecorder>();
        recorder->log = &log;
        return recorder;
    }
    // One fixed step of the physics system alone.
    void Step() { Physics().PhysicsStep(World::FIXED_DELTA_TIME); }
    // The log since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> out = std::move(log);
        log.clear();
        return out;
    }
};

}  // namespace physics_test
