#pragma once
// The physics step of the world: moves simulated bodies by their velocities, finds
// the touching collider pairs and sends contact-begin, -stay and -end (see
// Collider.h for the rules). Bodies and colliders join it from their creation step;
// it is made on first use with World::System<PhysicsSystem>().
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/Shape.h"

namespace engine {

class Collider;
class RigidBody;

class PhysicsSystem : public WorldSystem {
public:
    // Last in every phase, so that its end-of-frame runs after the other systems'.
    int Order() const override { return 1000; }
    void FrameBegin() override;
    void PhysicsStep(float fixedDeltaTime) override;
    void EndOfFrame() override;
    void ComponentGone(Component& component) override;

    void Add(RigidBody& body);
    void Add(Collider& collider);

    // The pairs touching since the last step, in no particular order.
    std::vector<std::pair<Collider*, Collider*>> Contacts() const;
    std::size_t ContactCount() const;

private:
    enum class Event : std::uint8_t { Begin, Stay };

    struct Side {
        Ref<Collider> collider;
        Collider* raw = nullptr;  // to pass a destroyed collider to the survivor
        Ref<Node> node;           // the collider's node
        Ref<Node> bodyNode;       // its body's node when that is another node
        bool began = false;       // this side's receivers have had the begin
    };
    struct Contact {
        std::uint64_t key = 0;
        Side a, b;
        Event event = Event::Begin;
        bool dead = false;  // ended by a collider going away during this step
    };
    struct PendingEnd {
        Contact contact;
        const Collider* gone = nullptr;  // its side gets the end only when it was disabled
        bool goneSideReceives = false;
    };
    struct Proxy {
        Collider* collider;
        Node* node;
        Node* bodyNode;  // null when the collider has no body
        const RigidBody* body;
        std::uint32_t id;
        std::uint32_t layerBit;
        std::uint32_t meets;  // the layers it may touch
        Shape shape;
    };
    struct Found {
        std::uint64_t key;
        std::uint32_t a, b;  // proxies, a with the lower id
        bool operator<(const Found& o) const { return key < o.key; }
    };
    template <class T>
    struct Entry {
        Ref<T> ref;
        T* raw;
    };

    void MoveBodies(float dt);
    void BuildProxies();
    void FindTouching();
    void UpdateContacts();
    void EndContact(Contact& contact);
    void Dispatch();
    void Deliver(Contact& contact);
    void DeliverEnd(const Contact& contact, const Collider* gone, bool goneSideReceives);
    void FlushPendingEnds();
    void EndContactsOf(Collider& collider);
    static void SetSide(Side& side, const Proxy& proxy);

    std::uint32_t m_nextId = 1;
    std::vector<Entry<RigidBody>> m_bodies;
    std::vector<Entry<Collider>> m_colliders;

    std::vector<Proxy> m_proxies;
    std::vector<Aabb> m_bounds;
    std::vector<Found> m_found;
    Broadphase m_broadphase;

    std::vector<Contact> m_contacts;  // sorted by key
    std::vector<Contact> m_next;
    std::vector<Contact> m_ended;     // ended by this step, to be told
    std::vector<PendingEnd> m_pendingEnds;
    std::vector<Component*> m_receivers;

    bool m_dispatching = false;
    bool m_flushing = false;
    // Past this frame's end: a destroyed object may be reclaimed before the next
    // chance to send its ends, so they go out at once.
    bool m_afterEndOfFrame = false;
};

}  // namespace engine
