// One step: move the bodies, gather every touching pair, compare with the pairs of
// the last step, then tell. All pairs are gathered and the contact table replaced
// before the first callback runs, so callbacks may destroy, deactivate, disable or
// move things to other layers without disturbing the step: every call re-checks that
// both colliders and the receiving component still exist, and a collider that goes
// away meanwhile only marks its contacts dead and queues their ends. Changes made by
// callbacks are seen by the next step.
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <bit>
#include <span>

#include "engine/core/CachedCast.h"
#include "engine/core/Guarded.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine {
namespace {

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
}

template <class T, class Keep>
void Compact(std::vector<T>& list, Keep&& keep) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (keep(list[i])) {
            if (out != i) list[out] = std::move(list[i]);
            ++out;
        }
    list.resize(out);
}

// The step walks lists of objects spread over the heap; asking for the memory a few
// items ahead hides most of the wait for it.
constexpr std::size_t PREFETCH_OBJECT = 8;  // items ahead whose object is fetched
constexpr std::size_t PREFETCH_NODE = 4;    // items ahead whose object's node is fetched

inline void Prefetch(const void* p) { __builtin_prefetch(p); }

enum class Call { Begin, Stay, End };

unsigned char IdleBit(Call call) {
    switch (call) {
        case Call::Begin: return Component::IDLE_CONTACT_BEGIN;
        case Call::Stay: return Component::IDLE_CONTACT_STAY;
        case Call::End: break;
    }
    return Component::IDLE_CONTACT_END;
}

// Calls the contact step on every live component of an active node, while `stillOn`
// holds. Most nodes take none of some step (a body, a collider and a script that only
// wants the begin): once a full walk finds that, the node is passed over.
template <class StillOn>
void Tell(Node* node, Call call, Collider& other, StillOn&& stillOn) {
    const unsigned char idle = IdleBit(call);
    if (!node || !node->IsActiveInHierarchy() || (node->IgnoredContactSteps() & idle)) return;
    bool allIdle = true, walkedAll = true;
    node->ForEachComponent([&](Component& component) {
        // A callback may end the contact or deactivate the node for the rest.
        if (!stillOn() || !node->IsActiveInHierarchy()) {
            walkedAll = false;
            return;
        }
        if (component.IgnoresContactStep(idle)) return;
        switch (call) {
            case Call::Begin: Guarded(component, "contact begin", [&] { component.OnContactBegin(other); }); break;
            case Call::Stay: Guarded(component, "contact stay", [&] { component.OnContactStay(other); }); break;
            case Call::End: Guarded(component, "contact end", [&] { component.OnContactEnd(other); }); break;
        }
        allIdle = allIdle && component.IgnoresContactStep(idle);
    });
    // Only do-nothing versions ran, so nothing joined meanwhile; a walk cut short may
    // have missed a receiver.
    if (allIdle && walkedAll) node->IgnoreContactSteps(idle);
}

}  // namespace

void PhysicsSystem::Add(RigidBody& body) {
    if (body.m_place != 0) return;
    Join(m_bodies, body);
    BodyCameOrWent(*body.GetNode());
}

void PhysicsSystem::BodyCameOrWent(Node& node) {
    // The nearest body changes for the colliders at and below the body's node. When
    // they are all on the node itself (a shot's, every time it is parked or fired,
    // trail and all), only they forget their record, and their contacts take their
    // sides again at the next step. Colliders further down, or a hierarchy change not
    // seen yet, start a new epoch, which every record is held against.
    bool below = false;
    node.ForEachComponentInChildren<Collider>(true, [&node, &below](Collider& c) { below = below || c.GetNode() != &node; });
    const bool alone = !below && Node::HierarchyChanges() == m_hierarchySeen;
    if (!alone) ++m_bodyEpoch;
    node.ForEachComponent([this, alone](Component& component) {
        auto* collider = CachedCast<Collider>(&component);
        if (!collider) return;
        collider->m_bodyEpoch = 0;
        collider->m_bodyOnOwnNode = false;
        if (!alone || collider->m_contactCount == 0) return;
        for (Contact& contact : m_contacts) {
            if (contact.a.collider == collider) contact.a.bodyEpoch = 0;
            if (contact.b.collider == collider) contact.b.bodyEpoch = 0;
        }
    });
}

void PhysicsSystem::Add(Collider& collider) {
    if (collider.m_physicsId != 0) return;
    collider.m_physicsId = m_nextId++;
    Join(m_colliders, collider);
}

void PhysicsSystem::FrameBegin() { m_afterEndOfFrame = false; }

void PhysicsSystem::EndOfFrame() {
    FlushPendingEnds();
    m_afterEndOfFrame = true;
}

void PhysicsSystem::ComponentGone(Component& component) {
    if (auto* collider = CachedCast<Collider>(&component)) {
        NoteGone(m_colliders, *collider);
        if (collider->m_contactCount == 0) return;
        EndContactsOf(*collider);
        if (m_afterEndOfFrame && !m_dispatching) FlushPendingEnds();
    } else if (auto* body = CachedCast<RigidBody>(&component)) {
        NoteGone(m_bodies, *body);
        BodyCameOrWent(*component.GetNode());
    }
}

void PhysicsSystem::EndContactsOf(Collider& collider) {
    // Disabled but alive: its own side hears of the end too. Being destroyed or
    // deactivated: only the other side does.
    const bool ownSideReceives = !collider.IsEnabled();
    for (Contact& contact : m_contacts) {
        if (contact.dead || (contact.a.collider != &collider && contact.b.collider != &collider)) continue;
        contact.dead = true;
        m_anyDead = true;
        --contact.a.collider->m_contactCount;
        --contact.b.collider->m_contactCount;
        m_pendingEnds.push_back({contact, &collider, ownSideReceives});
    }
}

void PhysicsSystem::FlushPendingEnds() {
    if (m_flushing) return;
    m_flushing = true;
    while (!m_pendingEnds.empty()) {
        // Ends told now may queue more; they wait for the next round. Swapping two
        // kept lists keeps their storage.
        m_endBatch.clear();
        m_endBatch.swap(m_pendingEnds);
        for (const PendingEnd& end : m_endBatch) DeliverEnd(end.contact, end.gone, end.goneSideReceives);
    }
    m_flushing = false;
}

void PhysicsSystem::PhysicsStep(float fixedDeltaTime) {
    FlushPendingEnds();
    MoveBodies(fixedDeltaTime);
    BuildProxies();
    FindTouching();
    UpdateContacts();
    Dispatch();
    FlushPendingEnds();
}

template <class T>
void PhysicsSystem::Join(Roster<T>& roster, T& member) {
    roster.members.push_back(&member);
    member.m_place = static_cast<std::uint32_t>(roster.members.size());
}

template <class T>
void PhysicsSystem::NoteGone(Roster<T>& roster, T& member) {
    // Called before a destroyed member is marked destroyed: whether it was is known
    // at the next step. The mark keeps the list to one note a member.
    if (member.m_place == 0 || member.m_placeChecked) return;
    member.m_placeChecked = true;
    roster.gone.push_back({&member, member.m_place});
}

template <class T, class FetchMore, class Visit>
void PhysicsSystem::Walk(Roster<T>& roster, FetchMore&& fetchMore, Visit&& visit) {
    std::vector<T*>& members = roster.members;
    for (const auto& gone : roster.gone) {
        if (T* alive = gone.ref.Get()) alive->m_placeChecked = false;
        else members[gone.place - 1] = nullptr;
    }
    roster.gone.clear();
    // Visits neither add nor remove members.
    std::size_t kept = 0;
    const std::size_t count = members.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + PREFETCH_OBJECT < count) {
            if (const auto* ahead = reinterpret_cast<const char*>(members[i + PREFETCH_OBJECT])) {
                Prefetch(ahead);
                Prefetch(ahead + 64);
            }
        }
        if (i + PREFETCH_NODE < count) {
            if (const T* ahead = members[i + PREFETCH_NODE]) {
                ahead->GetNode()->PrefetchTransform();
                fetchMore(*ahead);
            }
        }
        T* member = members[i];
        if (!member) continue;
        if (kept != i) {
            members[kept] = member;
            member->m_place = static_cast<std::uint32_t>(kept + 1);
        }
        ++kept;
        visit(*member);
    }
    members.resize(kept);
}

void PhysicsSystem::MoveBodies(float dt) {
    Walk(m_bodies, [](const RigidBody&) {}, [dt](RigidBody& body) {
        Node* node = body.GetNode();
        const Vec2 v = body.Velocity();
        if (!body.IsSimulated() || !node->IsActiveInHierarchy() || (v.x == 0 && v.y == 0)) return;
        node->SetPosition(node->Position() + Vec3(v.x * dt, v.y * dt, 0));
    });
}

RigidBody* PhysicsSystem::BodyOf(Collider& collider) const {
    // Looking the body up walks the ancestors' lists of components. Bodies come and go
    // every frame in play, but a collider's own body (a bullet's) changes only when
    // it goes itself, which clears the record (ComponentGone).
    if (collider.m_bodyOnOwnNode || collider.m_bodyEpoch == m_bodyEpoch) return collider.m_stepBody;
    RigidBody* body = collider.AttachedBody();
    collider.m_stepBody = body;
    collider.m_bodyEpoch = m_bodyEpoch;
    collider.m_bodyOnOwnNode = body && body->GetNode() == collider.GetNode();
    return body;
}

void PhysicsSystem::BuildProxies() {
    if (Node::HierarchyChanges() != m_hierarchySeen) {
        m_hierarchySeen = Node::HierarchyChanges();
        ++m_bodyEpoch;
    }
    const CollisionMatrix& matrix = CollisionMatrix::Global();
    // Room for every collider, grown only, the first m_proxyCount in use: each proxy
    // is written field by field in its place, where a record put together first and
    // then pushed stalls on reading back its parts. (Cutting the lists to size would
    // clear the room again at every step, many parked shots' worth.)
    const std::size_t most = m_colliders.members.size();
    if (m_proxies.size() < most) {
        m_proxies.resize(most);
        m_proxyShapes.resize(most);
        m_layers.resize(most);
        m_bounds.resize(most);
    }
    m_proxiesForgotten = Node::ContactStepsForgotten();
    std::size_t n = 0;
    const auto fetchBody = [](const Collider& collider) { Prefetch(collider.m_stepBody); };
    Walk(m_colliders, fetchBody, [&](Collider& collider) {
        Node* node = collider.GetNode();
        if (!collider.IsEnabled() || !node->IsActiveInHierarchy()) return;
        const int layer = node->Layer();
        const std::uint32_t meets = matrix.Mask(layer);
        if (meets == 0) return;
        const RigidBody* body = BodyOf(collider);
        if (body && !body->IsSimulated()) return;
        ProxyShape& proxyShape = m_proxyShapes[n];
        proxyShape.shape = collider.WorldShape();
        const Aabb bounds = proxyShape.shape.Bounds();
        if (!bounds.IsFinite()) return;
        proxyShape.body = body;
        proxyShape.id = collider.m_physicsId;
        Proxy& proxy = m_proxies[n];
        proxy.collider = &collider;
        // Another body node is not read for this: its steps count as taken. Without
        // branches: in play, colliders with and without a body of their own alternate.
        const auto bodyNode = reinterpret_cast<std::uintptr_t>(body ? body->GetNode() : nullptr);
        const bool other = bodyNode != reinterpret_cast<std::uintptr_t>(node) && bodyNode != 0;
        proxy.otherBodyNode = reinterpret_cast<Node*>(bodyNode & (std::uintptr_t{0} - other));
        proxy.ignored = node->IgnoredContactSteps() & static_cast<unsigned char>(other - 1);
        m_layers[n] = {std::uint32_t{1} << layer, meets};
        m_bounds[n] = bounds;
        ++n;
    });
    m_proxyCount = n;
}

void PhysicsSystem::FindTouching() {
    m_found.clear();
    m_candidates.clear();
    // The layer matrix is applied inside the broadphase, from the data its pair loop
    // already holds. Its pairs come in spatial order, so their proxies lie anywhere in
    // the list: gathered first, they are tested with the proxies fetched ahead.
    const std::span<const Aabb> bounds(m_bounds.data(), m_proxyCount);
    const std::span<const Broadphase::Filter> layers(m_layers.data(), m_proxyCount);
    m_broadphase.FindPairs(bounds, layers, [this](std::uint32_t i, std::uint32_t j) {
        m_candidates.push_back({i, j});
    });
    const std::size_t count = m_candidates.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (k + PREFETCH_OBJECT < count) {
            const Candidate& ahead = m_candidates[k + PREFETCH_OBJECT];
            Prefetch(&m_proxyShapes[ahead.i]);
            Prefetch(&m_proxyShapes[ahead.j]);
        }
        const auto [i, j] = m_candidates[k];
        const ProxyShape& first = m_proxyShapes[i];
        const ProxyShape& second = m_proxyShapes[j];
        if (first.body == second.body) continue;  // the same body, or neither has one
        if (!Shape::Overlap(first.shape, second.shape)) continue;
        const std::uint32_t a = first.id, b = second.id;
        if (a < b) m_found.push_back({PairKey(a, b), i, j});
        else m_found.push_back({PairKey(a, b), j, i});
    }
    // The pair keys hold two ids below m_nextId: packed tightly they sort in a few
    // linear passes.
    const int idBits = std::bit_width(m_nextId);
    m_foundSorter.Sort(m_found, 2 * idBits, [idBits](const Found& f) {
        return ((f.key >> 32) << idBits) | (f.key & 0xffffffffu);
    });
}

void PhysicsSystem::SetSide(Side& side, const Proxy& proxy) const {
    Node* bodyNode = proxy.otherBodyNode;
    if (side.collider == proxy.collider && side.bodyNodeRaw == bodyNode && side.bodyEpoch == m_bodyEpoch) return;
    side.collider = proxy.collider;
    side.node = proxy.collider->GetNode();
    // Raw pointers cannot tell a reclaimed node from a new one at the same address;
    // the body epoch can, so the handle is taken again whenever it moved.
    side.bodyNodeRaw = bodyNode;
    side.bodyNode = bodyNode;
    side.bodyEpoch = m_bodyEpoch;
}

void PhysicsSystem::UpdateContacts() {
    // Contacts ended by a collider going away have been told already.
    DropDeadContacts();
    // Both lists are sorted by key: one merge gives begins, stays and ends.
    m_next.clear();
    m_ended.clear();
    std::size_t o = 0;
    for (std::size_t k = 0; k < m_found.size(); ++k) {
        // Most pairs in a crowd of fast bullets begin: they need their colliders. The
        // proxies that name them lie anywhere in their list, so they are fetched first.
        if (k + PREFETCH_OBJECT < m_found.size()) {
            const Found& ahead = m_found[k + PREFETCH_OBJECT];
            Prefetch(&m_proxies[ahead.a]);
            Prefetch(&m_proxies[ahead.b]);
        }
        if (k + PREFETCH_NODE < m_found.size()) {
            const Found& ahead = m_found[k + PREFETCH_NODE];
            Prefetch(m_proxies[ahead.a].collider);
            Prefetch(m_proxies[ahead.b].collider);
        }
        const Found& found = m_found[k];
        while (o < m_contacts.size() && m_contacts[o].key < found.key) EndContact(m_contacts[o++]);
        const Proxy& a = m_proxies[found.a];
        const Proxy& b = m_proxies[found.b];
        if (o < m_contacts.size() && m_contacts[o].key == found.key) {
            Contact& kept = m_next.emplace_back(std::move(m_contacts[o++]));
            kept.event = Event::Stay;
            // The key names both colliders, and while no body has come or gone each
            // one's body is the same: most stays need not look at their proxies.
            if (kept.a.bodyEpoch == m_bodyEpoch && kept.b.bodyEpoch == m_bodyEpoch) continue;
            SetSide(kept.a, a);
            SetSide(kept.b, b);
            TakeIgnored(kept, a, b);
        } else {
            Contact& fresh = m_next.emplace_back();
            fresh.key = found.key;
            fresh.event = Event::Begin;
            SetSide(fresh.a, a);
            SetSide(fresh.b, b);
            TakeIgnored(fresh, a, b);
            ++a.collider->m_contactCount;
            ++b.collider->m_contactCount;
        }
    }
    while (o < m_contacts.size()) EndContact(m_contacts[o++]);
    std::swap(m_contacts, m_next);
}

void PhysicsSystem::EndContact(Contact& contact) {
    --contact.a.collider->m_contactCount;
    --contact.b.collider->m_contactCount;
    m_ended.push_back(std::move(contact));
}

void PhysicsSystem::DropDeadContacts() {
    // Most steps end no contact early; the table is large, so it is walked only when
    // one did.
    if (!m_anyDead) return;
    Compact(m_contacts, [](const Contact& c) { return !c.dead; });
    m_anyDead = false;
}

void PhysicsSystem::Dispatch() {
    m_dispatching = true;
    for (std::size_t i = 0; i < m_ended.size(); ++i) {
        if (i + PREFETCH_OBJECT < m_ended.size()) {
            const Contact& ahead = m_ended[i + PREFETCH_OBJECT];
            if (!Ignores(ahead, Component::IDLE_CONTACT_END)) {
                Prefetch(ahead.a.node);
                Prefetch(ahead.b.node);
            }
        }
        if (!Ignores(m_ended[i], Component::IDLE_CONTACT_END)) DeliverEnd(m_ended[i], nullptr, false);
    }
    m_ended.clear();
    // The table does not grow while callbacks run (a collider going away only marks
    // its contacts dead), so indices stay valid.
    for (std::size_t i = 0; i < m_contacts.size(); ++i) {
        // The receivers told first are the nodes and the colliders themselves.
        if (i + PREFETCH_OBJECT < m_contacts.size()) {
            const Contact& ahead = m_contacts[i + PREFETCH_OBJECT];
            if (!Ignores(ahead, StepOf(ahead))) {
                Prefetch(ahead.a.node);
                Prefetch(ahead.b.node);
                Prefetch(ahead.a.collider);
                Prefetch(ahead.b.collider);
            }
        }
        Contact& contact = m_contacts[i];
        if (Ignores(contact, StepOf(contact))) {
            contact.a.began = contact.b.began = true;  // told, to nobody: its end is due
            continue;
        }
        Deliver(contact);
        LearnIgnored(contact);
    }
    m_dispatching = false;
    DropDeadContacts();
}

unsigned char PhysicsSystem::StepOf(const Contact& contact) {
    return contact.event == Event::Begin ? Component::IDLE_CONTACT_BEGIN : Component::IDLE_CONTACT_STAY;
}

bool PhysicsSystem::Ignores(const Contact& contact, unsigned char step) {
    return (contact.ignored & step) != 0 && contact.ignoredSince == Node::ContactStepsForgotten();
}

void PhysicsSystem::TakeIgnored(Contact& contact, const Proxy& a, const Proxy& b) const {
    contact.ignored = a.ignored & b.ignored;
    contact.ignoredSince = m_proxiesForgotten;
}

void PhysicsSystem::LearnIgnored(Contact& contact) {
    // While the contact is not dead both colliders are alive and active, and so are
    // their nodes and body nodes (a body node is the collider's node or above it),
    // which were just told: what they ignore now they ignore until one forgets.
    if (contact.dead) return;
    const auto ignoredBy = [](const Node* node) -> unsigned char { return node ? node->IgnoredContactSteps() : 0xff; };
    contact.ignored = ignoredBy(contact.a.node) & ignoredBy(contact.a.bodyNodeRaw) & ignoredBy(contact.b.node) &
                      ignoredBy(contact.b.bodyNodeRaw);
    contact.ignoredSince = Node::ContactStepsForgotten();
}

void PhysicsSystem::Deliver(Contact& contact) {
    const Call call = contact.event == Event::Begin ? Call::Begin : Call::Stay;
    // Any collider going away (destroyed, disabled, deactivated) marks its contacts
    // dead before it goes, so while this one is not dead both sides and their nodes
    // are alive. m_contacts does not move during dispatch; the reference stays good.
    const auto stillOn = [&contact] { return !contact.dead; };
    for (int s = 0; s < 2; ++s) {
        if (contact.dead) return;
        Side& self = s == 0 ? contact.a : contact.b;
        Collider& other = *(s == 0 ? contact.b.collider : contact.a.collider);
        if (call == Call::Begin) self.began = true;
        Tell(self.node, call, other, stillOn);
        Tell(self.bodyNodeRaw, call, other, stillOn);
    }
}

void PhysicsSystem::DeliverEnd(const Contact& contact, const Collider* gone, bool goneSideReceives) {
    for (int s = 0; s < 2; ++s) {
        const Side& self = s == 0 ? contact.a : contact.b;
        if (!self.began || (self.collider == gone && !goneSideReceives)) continue;
        // Either collider may be gone by now (a destroyed node reads as inactive); the
        // memory of both lasts to the frame's end.
        Collider& other = *(s == 0 ? contact.b.collider : contact.a.collider);
        const auto selfAlive = [&self] { return !self.collider->IsDestroyed(); };
        Tell(self.node, Call::End, other, selfAlive);
        Tell(self.bodyEpoch == m_bodyEpoch ? self.bodyNodeRaw : self.bodyNode.Get(), Call::End, other, selfAlive);
    }
}

std::vector<std::pair<Collider*, Collider*>> PhysicsSystem::Contacts() const {
    std::vector<std::pair<Collider*, Collider*>> out;
    for (const Contact& c : m_contacts)
        if (!c.dead) out.emplace_back(c.a.collider, c.b.collider);
    return out;
}

std::size_t PhysicsSystem::ContactCount() const {
    return static_cast<std::size_t>(std::count_if(m_contacts.begin(), m_contacts.end(), [](const Contact& c) { return !c.dead; }));
}

}  // namespace engine
