// The contact pairs of whole steps against a brute-force oracle that applies the
// touching rules pair by pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>

#include "PhysicsTestSupport.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

using PairSet = std::set<std::pair<const Collider*, const Collider*>>;

// The pair is sorted by address, so (a, b) and (b, a) become the same set element whichever order
// a contact was found in. minmax returns references to the parameters, and the return type copies
// the two pointers out before the parameters go away.
std::pair<const Collider*, const Collider*> Ordered(const Collider* a, const Collider* b) { return std::minmax(a, b); }

struct Oracle : PhysicsFixture {
    std::vector<Collider*> colliders;

    // Returns at the first rule that forbids the pair, so the geometry is compared only for pairs
    // that every other rule allows.
    static bool Touches(const Collider& a, const Collider& b) {
        if (!a.IsActiveAndEnabled() || !b.IsActiveAndEnabled()) return false;
        if (!CollisionMatrix::Global().Collides(a.GetNode()->Layer(), b.GetNode()->Layer())) return false;
        const RigidBody* p = a.AttachedBody();
        const RigidBody* q = b.AttachedBody();
        // Two colliders without a body never make a pair, so at least one of p and q is set from
        // here on.
        if (!p && !q) return false;
        if ((p && !p->IsSimulated()) || (q && !q->IsSimulated())) return false;
        // As both cannot be null here, equality means one shared body: a root's collider and the
        // part on its child do not touch each other.
        if (p == q) return false;
        return Shape::Overlap(a.WorldShape(), b.WorldShape());
    }
    // Starting j at i + 1 visits each unordered pair once and never pairs a collider with itself.
    PairSet Expected() const {
        PairSet out;
        for (std::size_t i = 0; i < colliders.size(); ++i)
            for (std::size_t j = i + 1; j < colliders.size(); ++j)
                if (Touches(*colliders[i], *colliders[j])) out.insert(Ordered(colliders[i], colliders[j]));
        return out;
    }
    // Recording nodes told of a pair: each collider's node, and its body's node when
    // that is another node with a recorder.
    static int Receivers(const std::pair<const Collider*, const Collider*>& pair) {
        int n = 0;
        for (const Collider* c : {pair.first, pair.second}) {
            ++n;
            const RigidBody* body = c->AttachedBody();
            // For example, a part on node c5 attached to the body on n5 counts two receivers if n5
            // has its own collider, and one if not, because only collider nodes are given a
            // recorder.
            if (body && body->GetNode() != c->GetNode() && body->GetNode()->GetComponent<physics_test::ContactRecorder>())
                ++n;
        }
        return n;
    }
    // Normalised like Expected, so only membership is compared and not the order in which the
    // system lists its contacts.
    PairSet Actual() {
        PairSet out;
        for (const auto& [a, b] : Physics().Contacts()) out.insert(Ordered(a, b));
        return out;
    }
};

}  // namespace

TEST_F(Oracle, EveryStepFindsExactlyThePairsTheRulesAllow) {
    // The fixed seed replays the same scene on the same standard library, so a failing step number
    // can be reproduced.
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> pos(-60, 60), speed(-300, 300), unit(0, 1), angle(-180, 180);
    for (int layer : {1, 3, 5}) CollisionMatrix::Global().Set(layer, 2, false);
    CollisionMatrix::Global().Set(7, 7, false);

    const auto addCollider = [&](Node* node) {
        Collider* collider;
        if (unit(random) < 0.7f) {
            auto* circle = node->AddComponent<CircleCollider>();
            circle->SetRadius(0.5f + 3 * unit(random));
            collider = circle;
        } else {
            auto* box = node->AddComponent<BoxCollider>();
            box->SetSize({1 + 6 * unit(random), 1 + 6 * unit(random)});
            collider = box;
        }
        if (unit(random) < 0.3f) collider->SetOffset({pos(random) / 20, pos(random) / 20});
        // Layers run from 0 to 8, so the scene holds both the layers refused above and others.
        node->SetLayer(static_cast<int>(random() % 9));
        Recorder(node);
        colliders.push_back(collider);
    };
    std::vector<RigidBody*> bodies;
    for (int i = 0; i < 400; ++i) {
        Node* root = Node::Create("n" + std::to_string(i));
        root->SetPosition({pos(random), pos(random)});
        root->SetRotation(angle(random));
        if (unit(random) < 0.2f) root->SetLocalScale({0.5f + unit(random), 0.5f + unit(random), 1});
        if (unit(random) < 0.8f) {
            auto* body = root->AddComponent<RigidBody>();
            body->SetVelocity({speed(random), speed(random)});
            // About one body in ten starts unsimulated, and about one root in five gets no body at
            // all, so the body rules are exercised as well as the geometry.
            body->SetSimulated(unit(random) < 0.9f);
            bodies.push_back(body);
        }
        if (unit(random) < 0.8f) addCollider(root);
        if (unit(random) < 0.3f) {  // a part on a child node, attached to the root's body
            Node* child = Node::Create("c" + std::to_string(i), root);
            child->SetLocalPosition({pos(random) / 10, pos(random) / 10, 0});
            child->SetLocalRotation(angle(random));
            addCollider(child);
        }
    }

    int begins = 0, stays = 0, ends = 0;
    PairSet previous;
    // The receiver count is stored while the pair still touches; its end is then counted with that
    // number, not with one taken after the changes that ended it.
    std::vector<std::pair<PairSet::value_type, int>> previousReceivers;
    for (int step = 0; step < 30; ++step) {
        // Things change between steps as they do in play.
        for (int k = 0; k < 10; ++k) {
            Collider* c = colliders[random() % colliders.size()];
            switch (random() % 4) {
                case 0: c->GetNode()->SetLayer(static_cast<int>(random() % 9)); break;
                // This flips the state, as case 3 does, so a collider switched off in one step can
                // come back in a later one.
                case 1: c->SetEnabled(!c->IsEnabled()); break;
                case 2: bodies[random() % bodies.size()]->SetSimulated(random() % 2); break;
                case 3: c->GetNode()->SetActive(!c->GetNode()->IsActiveSelf()); break;
            }
        }
        Step();
        // Touches reads live state, so this must run after the step has moved the bodies and
        // before the next round of changes.
        const PairSet expected = Expected();
        ASSERT_EQ(Actual(), expected) << "step " << step;
        // A pair with three receivers that touches in steps 4 and 5 but not in 6 adds 3 begins, 3
        // stays and 3 ends. A pair still touching after the last step adds no end.
        for (const auto& pair : expected) (previous.count(pair) ? stays : begins) += Receivers(pair);
        for (const auto& [pair, receivers] : previousReceivers) ends += expected.count(pair) ? 0 : receivers;
        previous = expected;
        previousReceivers.clear();
        for (const auto& pair : expected) previousReceivers.emplace_back(pair, Receivers(pair));
    }
    // One call per receiving node for every begin, stay and end the oracle's sets
    // imply.
    int seenBegins = 0, seenStays = 0, seenEnds = 0;
    for (const auto& line : Take()) {
        // Node names here are a letter and a number without colons, so the pattern can match only
        // the step field of a line.
        seenBegins += line.find(":begin:") != std::string::npos;
        seenStays += line.find(":stay:") != std::string::npos;
        seenEnds += line.find(":end:") != std::string::npos;
    }
    // Without this floor, a scene with no contacts would meet the equalities below with zeros.
    EXPECT_GT(begins, 100);
    EXPECT_EQ(seenBegins, begins);
    EXPECT_EQ(seenStays, stays);
    EXPECT_LE(seenEnds, ends);  // a deactivated side hears no end
    // The bound above would also hold if no end were ever delivered, so at least about half of
    // them must arrive.
    EXPECT_GT(seenEnds, ends / 2);
}
