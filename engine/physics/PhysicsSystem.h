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
#include "engine/physics/RadixSorter.h"
#include "engine/physics/Shape.h"

namespace engine {

class Collider;
class RigidBody;

class PhysicsSystem : public WorldSystem {
public:
    static constexpr SystemSlot SLOT = SystemSlot::Physics;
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
        // A contact in the table that is not dead has both colliders alive: one going
        // away marks its contacts dead at once (ComponentGone), and their ends go out
        // before the frame's end reclaims its memory. So plain pointers serve for the
        // colliders and their nodes.
        Collider* collider = nullptr;
        Node* node = nullptr;
        // The body's node when that is another node. Good while no body has come or
        // gone since bodyEpoch (a body node only goes with its body); the handle
        // serves after that.
        Node* bodyNodeRaw = nullptr;
        Ref<Node> bodyNode;
        std::uint32_t bodyEpoch = 0;
        bool began = false;  // this side's receivers have had the begin
    };
    struct Contact {
        std::uint64_t key = 0;
        Side a, b;
        Event event = Event::Begin;
        bool dead = false;  // ended by a collider going away during this step
        // The contact steps (Component::IDLE_CONTACT_*) that no node of either side
        // took as of Node::ContactStepsForgotten() == ignoredSince: while that holds
        // they need not be told, nor the nodes read.
        unsigned char ignored = 0;
        std::uint32_t ignoredSince = 0;
    };
    struct PendingEnd {
        Contact contact;
        const Collider* gone = nullptr;  // its side gets the end only when it was disabled
        bool goneSideReceives = false;
    };
    // The collider's node is not kept: its collider is read with it.
    struct Proxy {
        Collider* collider;
        Node* otherBodyNode;    // the body's node when that is another node, else null
        unsigned char ignored;  // the contact steps its nodes took none of (see Contact)
    };
    // What the pair test reads of a proxy, in one place: the broadphase hands it
    // pairs in spatial order, so each one is a fetch from anywhere in the list.
    struct ProxyShape {
        Shape shape;
        const RigidBody* body;  // null when the collider has none
        std::uint32_t id;
    };
    struct Candidate {
        std::uint32_t i, j;  // proxies whose bounds overlap
    };
    struct Found {
        std::uint64_t key;
        std::uint32_t a, b;  // proxies, a with the lower id
    };
    // Bodies or colliders in the order they joined. One that went away (destroyed,
    // or merely disabled or deactivated) is noted with its place, and the next step
    // empties the places of those among them that were destroyed; its walk closes
    // the gaps. So no step looks up every member's handle.
    template <class T>
    struct Roster {
        struct Gone {
            Ref<T> ref;
            std::uint32_t place;
        };
        std::vector<T*> members;
        std::vector<Gone> gone;  // each member at most once (its m_placeChecked)
    };
    template <class T>
    static void Join(Roster<T>& roster, T& member);
    template <class T>
    static void NoteGone(Roster<T>& roster, T& member);
    // Calls visit(member) for every member in order, closing gaps as it goes, while
    // asking for the memory the visits read a few members ahead (fetchMore(member)
    // for what only the caller knows of).
    template <class T, class FetchMore, class Visit>
    static void Walk(Roster<T>& roster, FetchMore&& fetchMore, Visit&& visit);

    void MoveBodies(float dt);
    void BuildProxies();
    void FindTouching();
    void UpdateContacts();
    void EndContact(Contact& contact);
    void DropDeadContacts();
    void Dispatch();
    void Deliver(Contact& contact);
    static unsigned char StepOf(const Contact& contact);  // its Component::IDLE_CONTACT_* in this step
    static bool Ignores(const Contact& contact, unsigned char step);
    static void LearnIgnored(Contact& contact);
    void TakeIgnored(Contact& contact, const Proxy& a, const Proxy& b) const;
    void DeliverEnd(const Contact& contact, const Collider* gone, bool goneSideReceives);
    void FlushPendingEnds();
    void EndContactsOf(Collider& collider);
    void SetSide(Side& side, const Proxy& proxy) const;
    void BodyCameOrWent(Node& node);
    RigidBody* BodyOf(Collider& collider) const;

    std::uint32_t m_nextId = 1;
    Roster<RigidBody> m_bodies;
    Roster<Collider> m_colliders;
    // Changes whenever a body comes or goes on a node with colliders below it, and at
    // the next step after a node moved to another parent: until it does, each
    // collider's nearest body stays the same but for those on a node whose body came
    // or went, which forget it (BodyCameOrWent).
    std::uint32_t m_bodyEpoch = 1;
    std::uint32_t m_hierarchySeen = 0;  // Node::HierarchyChanges() as of the last step

    std::vector<Proxy> m_proxies;
    std::vector<ProxyShape> m_proxyShapes;
    std::vector<Broadphase::Filter> m_layers;       // the layer bit and the layers it may touch
    std::vector<Aabb> m_bounds;
    std::size_t m_proxyCount = 0;  // the proxies of this step: the first of each list
    std::uint32_t m_proxiesForgotten = 0;  // Node::ContactStepsForgotten() as the proxies were built
    std::vector<Candidate> m_candidates;
    std::vector<Found> m_found;
    RadixSorter<Found> m_foundSorter;
    Broadphase m_broadphase;

    std::vector<Contact> m_contacts;  // sorted by key
    bool m_anyDead = false;           // some contact in m_contacts is marked dead
    std::vector<Contact> m_next;
    std::vector<Contact> m_ended;     // ended by this step, to be told
    std::vector<PendingEnd> m_pendingEnds;
    std::vector<PendingEnd> m_endBatch;  // the ends being told by FlushPendingEnds

    bool m_dispatching = false;
    bool m_flushing = false;
    // Past this frame's end: a destroyed object may be reclaimed before the next
    // chance to send its ends, so they go out at once.
    bool m_afterEndOfFrame = false;
};

}  // namespace engine
