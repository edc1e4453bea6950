/*
 * Builds small node trees and checks the order of children and roots after reparenting,
 * destruction, sibling moves and persistence. One-letter names let a whole list be compared as a
 * string such as "abde". Further tests check the tree order numbers, which must grow along a
 * depth-first walk once RefreshTreeOrder has run, under random edits and under repeated insertion
 * into one gap. The last test adds components while their lists are being visited.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

std::string Names(const std::vector<Node*>& nodes) {
    std::string out;
    for (const Node* node : nodes) out += node->Name();
    return out;
}

// Reads through ChildCount and GetChild, where Names is given the list from Children, so a test
// that uses both also checks that the two views agree.
std::string ChildNames(const Node& parent) {
    std::string out;
    for (int i = 0; i < parent.ChildCount(); ++i) out += parent.GetChild(i)->Name();
    return out;
}

struct NodeTreeTest : testing::Test {
    // Has to stay above parent: members are initialised in this order, and Node::Create is given
    // no world, so one must exist by then.
    World world;
    Node* parent = Node::Create("p");
    std::vector<Node*> kids;
    void SetUp() override {
        for (const char* name : {"a", "b", "c", "d", "e"}) kids.push_back(Node::Create(name, parent));
    }
};

}  // namespace

TEST_F(NodeTreeTest, TakingAChildOutKeepsTheOthersInOrderWhereverItWas) {
    Node* other = Node::Create("o");
    kids[2]->SetParent(other);  // middle
    EXPECT_EQ(ChildNames(*parent), "abde");
    kids[0]->SetParent(other);  // first
    kids[4]->SetParent(other);  // last
    EXPECT_EQ(ChildNames(*parent), "bd");
    EXPECT_EQ(Names(parent->Children()), "bd");
    EXPECT_EQ(ChildNames(*other), "cae");
    EXPECT_EQ(kids[3]->SiblingIndex(), 1);
    // Back again: re-attached children go last.
    kids[2]->SetParent(parent);
    kids[0]->SetParent(parent);
    EXPECT_EQ(ChildNames(*parent), "bdca");
    EXPECT_EQ(ChildNames(*other), "e");
    EXPECT_EQ(kids[0]->SiblingIndex(), 3);
}

TEST_F(NodeTreeTest, ReclaimedChildrenLeaveTheRestInOrder) {
    Destroy(kids[1]);
    Destroy(kids[4]);
    EXPECT_EQ(ChildNames(*parent), "acd") << "destroyed children count as none at once";
    // c moves from index 2 to 1 at once, since the destroyed b before it no longer counts.
    EXPECT_EQ(kids[2]->SiblingIndex(), 1);
    world.Step(0.02f);
    EXPECT_EQ(ChildNames(*parent), "acd");
    EXPECT_EQ(parent->ChildCount(), 3);
    Node* f = Node::Create("f", parent);
    EXPECT_EQ(ChildNames(*parent), "acdf");
    EXPECT_EQ(f->SiblingIndex(), 3);
    // Four children have the indices 0 to 3; anything outside gives null.
    EXPECT_EQ(parent->GetChild(4), nullptr);
    EXPECT_EQ(parent->GetChild(-1), nullptr);
}

TEST_F(NodeTreeTest, SiblingIndexMovesWithinTheList) {
    struct Case {
        int node;
        int index;
        const char* order;
    };
    // The cases build on each other. The index counts with the node already taken out: "eabcd"
    // without a is "ebcd", and a put at 2 gives "ebacd". Indices past either end, 100 and -5, move
    // the node to that end.
    for (const Case& c : {Case{4, 0, "eabcd"}, Case{0, 2, "ebacd"}, Case{1, 100, "eacdb"}, Case{3, -5, "deacb"}}) {
        kids[c.node]->SetSiblingIndex(c.index);
        EXPECT_EQ(ChildNames(*parent), c.order) << kids[c.node]->Name() << " to " << c.index;
    }
    kids[2]->SetAsLastSibling();
    EXPECT_EQ(ChildNames(*parent), "deabc");
}

TEST_F(NodeTreeTest, RootsKeepTheirOrderThroughReparentingAndPersistence) {
    Scene& scene = *world.ActiveScene();
    Node* q = Node::Create("q");
    Node* r = Node::Create("r");
    EXPECT_EQ(Names(scene.RootNodes()), "pqr");
    q->SetParent(parent);
    EXPECT_EQ(Names(scene.RootNodes()), "pr");
    EXPECT_EQ(ChildNames(*parent), "abcdeq");
    // A null parent turns the node into a root, placed after the existing ones.
    kids[1]->SetParent(nullptr);
    EXPECT_EQ(Names(scene.RootNodes()), "prb");
    DontDestroyOnLoad(r);
    EXPECT_EQ(Names(scene.RootNodes()), "pb");
    EXPECT_EQ(r->GetScene(), &world.PersistentScene());
    // For a root the index counts within its scene's root list, where b now stands second.
    EXPECT_EQ(kids[1]->SiblingIndex(), 1);
}

TEST_F(NodeTreeTest, ManySiblingsCanComeAndGo) {
    // A pool's worth of bullets under one field, every other one reclaimed.
    Node* field = Node::Create("field");
    std::vector<Node*> shots;
    for (int i = 0; i < 2000; ++i) shots.push_back(Node::Create(std::to_string(i), field));
    for (int i = 0; i < 2000; i += 2) Destroy(shots[static_cast<std::size_t>(i)]);
    world.Step(0.02f);
    ASSERT_EQ(field->ChildCount(), 1000);
    // The even names were destroyed, so 1, 3, 5 and on to 1999 must remain in that order.
    int expected = 1;
    for (Node* shot : field->Children()) {
        EXPECT_EQ(shot->Name(), std::to_string(expected));
        expected += 2;
    }
}

namespace {

// Every node of the scene in tree order, destroyed ones too (they keep their place
// until reclaimed).
void TreeOrderWalk(const Node& node, std::vector<const Node*>& out) {
    out.push_back(&node);
    for (const Node* child : node.Children()) TreeOrderWalk(*child, out);
}

// Tree order numbers grow along a depth-first walk of the scene.
::testing::AssertionResult NumbersFollowTheTree(Scene& scene) {
    // Numbers may be out of date after a change, so they are brought up to date before any is
    // read.
    scene.RefreshTreeOrder();
    std::vector<const Node*> walk;
    for (const Node* root : scene.RootNodes()) TreeOrderWalk(*root, walk);
    // Neighbours in the walk are compared, and equal numbers fail too. A walk of fewer than two
    // nodes passes.
    for (std::size_t i = 1; i < walk.size(); ++i)
        if (walk[i]->TreeOrder() <= walk[i - 1]->TreeOrder())
            return ::testing::AssertionFailure() << walk[i]->Path() << " (" << walk[i]->TreeOrder() << ") is not after "
                                                 << walk[i - 1]->Path() << " (" << walk[i - 1]->TreeOrder() << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(NodeTreeTest, TreeOrderNumbersFollowEveryKindOfChange) {
    Scene& scene = *parent->GetScene();
    // The fixed seed repeats the same edits in each run, so a failing step can be reproduced.
    Random random(11);
    std::vector<Node*> nodes{parent};
    nodes.insert(nodes.end(), kids.begin(), kids.end());
    for (int step = 0; step < 600; ++step) {
        Node* node = nodes[static_cast<std::size_t>(random.Range(0, static_cast<int>(nodes.size())))];
        switch (random.Range(0, 6)) {
            case 0: nodes.push_back(Node::Create("n" + std::to_string(step), node)); break;
            case 1: nodes.push_back(Node::Create("r" + std::to_string(step))); break;
            case 2: {
                Node* to = nodes[static_cast<std::size_t>(random.Range(0, static_cast<int>(nodes.size())))];
                // One time in four the node becomes a root. Otherwise the target may be the node
                // itself or one of its descendants.
                node->SetParent(random.Range(0, 4) == 0 ? nullptr : to);  // a cycle is refused
                break;
            }
            case 3: node->SetSiblingIndex(random.Range(0, 4)); break;
            case 4: node->SetAsLastSibling(); break;
            case 5:
                if (node != parent && random.Range(0, 3) == 0) {
                    // The doomed subtree leaves the pick list before Destroy, because the step
                    // below reclaims those nodes and a later pick would read freed memory.
                    std::erase_if(nodes, [&](const Node* n) { return n->IsChildOf(node); });
                    Destroy(node);
                    world.Step(0.02f);
                }
                break;
        }
        ASSERT_TRUE(NumbersFollowTheTree(scene)) << "after step " << step;
    }
}

TEST_F(NodeTreeTest, InsertingIntoOneGapAgainAndAgainRenumbersTheScene) {
    // Each new node goes between the first two children, halving their gap each time.
    Scene& scene = *parent->GetScene();
    bool renumbered = false;
    for (int i = 0; i < 200; ++i) {
        Node* node = Node::Create("x" + std::to_string(i), parent);
        node->SetSiblingIndex(1);
        // Must be read before the check below, which refreshes the order and would clear the sign
        // that a gap had run out.
        renumbered |= scene.TreeOrderStale();
        ASSERT_TRUE(NumbersFollowTheTree(scene)) << "after insertion " << i;
    }
    // Without at least one such case, the loop would have passed without testing the renumbering.
    EXPECT_TRUE(renumbered);
    // A moved subtree is numbered as a whole, its children after it.
    Node* deep = Node::Create("deep", kids[1]);
    Node::Create("deeper", deep);
    kids[1]->SetParent(kids[3]);
    EXPECT_TRUE(NumbersFollowTheTree(scene));
}

namespace {
struct Mark : Component {};
}  // namespace

TEST_F(NodeTreeTest, VisitingComponentsInATreeSkipsThoseAddedMeanwhile) {
    // Each visit adds more components to the node it is on, enough to move the list.
    for (Node* node : {parent, kids[0], kids[1], kids[2], kids[3], kids[4]})
        for (int i = 0; i < 2; ++i) node->AddComponent<Mark>();
    int visits = 0;
    parent->ForEachComponentInChildren<Mark>(false, [&visits](Mark& mark) {
        ++visits;
        // Two visits to a node add 8 marks each, so it ends with 2 + 16 = 18, and the six nodes
        // together with 108.
        for (int i = 0; i < 8; ++i) mark.GetNode()->AddComponent<Mark>();
    });
    // Six nodes with two marks each give 12 visits. If new marks were visited too, the walk would
    // not end, as each visit adds eight more.
    EXPECT_EQ(visits, 6 * 2) << "each node's list as it was when the visit came to it";
    EXPECT_EQ(parent->GetComponentsInChildren<Mark>().size(), 6u * (2 + 2 * 8));
}
