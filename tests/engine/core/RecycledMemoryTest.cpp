// Destroyed nodes and components lend their memory to the next objects of their
// size; what an old handle or a stray pointer sees of them must not change.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/RecycledMemory.h"
#include "engine/core/Sanitizer.h"
#include "engine/core/World.h"

#if MUGSHOT_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

using namespace engine;

namespace {

std::vector<std::string>* g_events = nullptr;

class Tracer : public Component {
public:
    std::string m_label;
    std::vector<int> m_values;
    void OnDestroyed() override {
        if (g_events) g_events->push_back(m_label + ":destroy");
    }
};

Node* MakeShip(const std::string& label) {
    Node* node = Node::Create(label);
    auto* tracer = node->AddComponent<Tracer>();
    tracer->m_label = label;
    tracer->m_values.assign(40, 7);
    Node::Create("Body", node)->AddComponent<Tracer>()->m_label = label + "/Body";
    return node;
}

}  // namespace

TEST(RecycledMemory, AFreedBlockServesTheNextRequestOfItsSizeClass) {
    void* first = RecycledMemory::Allocate(100);
    RecycledMemory::Release(first, 100);
    void* again = RecycledMemory::Allocate(97);  // the same class of sizes
    EXPECT_EQ(again, first);
    void* other = RecycledMemory::Allocate(300);
    EXPECT_NE(other, first);
    // Blocks too large to keep come from the heap and go back to it.
    void* large = RecycledMemory::Allocate(RecycledMemory::MAX_BLOCK + 1);
    ASSERT_NE(large, nullptr);
    static_cast<char*>(large)[RecycledMemory::MAX_BLOCK] = 1;
    RecycledMemory::Release(large, RecycledMemory::MAX_BLOCK + 1);
    RecycledMemory::Release(other, 300);
    RecycledMemory::Release(again, 97);
}

// Fresh blocks come in slabs: blocks asked for one after another lie side by side
// (a few steps between slabs aside), and once released they serve the next peak
// without any new memory.
TEST(RecycledMemory, APeakOfBlocksComesInSlabsAndIsServedAgainFromThem) {
    constexpr std::size_t SIZE = 700;  // a class of its own: 704 bytes
    constexpr std::size_t BLOCK = 704;
    constexpr int COUNT = 2000;
    std::vector<char*> first;
    for (int i = 0; i < COUNT; ++i) first.push_back(static_cast<char*>(RecycledMemory::Allocate(SIZE)));
    int adjacent = 0;
    for (int i = 1; i < COUNT; ++i) adjacent += first[i] == first[i - 1] + BLOCK;
    EXPECT_GT(adjacent, COUNT - 40) << "fresh blocks should come from a few slabs, not one heap request each";
    for (char* block : first) block[SIZE - 1] = 1;  // every byte asked for is usable
    for (char* block : first) RecycledMemory::Release(block, SIZE);

    std::vector<char*> again;
    for (int i = 0; i < COUNT; ++i) again.push_back(static_cast<char*>(RecycledMemory::Allocate(SIZE)));
    std::vector<char*> sortedFirst = first, sortedAgain = again;
    std::sort(sortedFirst.begin(), sortedFirst.end());
    std::sort(sortedAgain.begin(), sortedAgain.end());
    EXPECT_EQ(sortedAgain, sortedFirst) << "the same peak again takes exactly the blocks it had";
    EXPECT_EQ(std::adjacent_find(sortedAgain.begin(), sortedAgain.end()), sortedAgain.end()) << "no block twice";
    for (char* block : again) RecycledMemory::Release(block, SIZE);
}

TEST(RecycledMemory, AReclaimedNodeLendsItsMemoryButNotItsIdentity) {
    World world;
    std::vector<std::string> events;
    g_events = &events;
    Node* old = MakeShip("old");
    const Ref<Node> oldNode = old;
    const Ref<Tracer> oldTracer = old->GetComponent<Tracer>();
    const Ref<Node> oldBody = old->Find("Body");
    world.Step(0.02f);
    Destroy(old);
    EXPECT_EQ(old->Name(), "old") << "readable until the frame's end";
    world.Step(0.02f);

    Node* fresh = MakeShip("new");
    EXPECT_EQ(static_cast<void*>(fresh), static_cast<void*>(old)) << "the same shape takes the same block";
    EXPECT_FALSE(oldNode);
    EXPECT_FALSE(oldTracer);
    EXPECT_FALSE(oldBody);
    EXPECT_EQ(Ref<Node>(fresh).Get(), fresh);
    auto* tracer = fresh->GetComponent<Tracer>();
    ASSERT_NE(tracer, nullptr);
    EXPECT_EQ(tracer->m_label, "new");
    EXPECT_EQ(tracer->m_values.size(), 40u);
    EXPECT_EQ(fresh->Find("Body")->GetComponent<Tracer>()->m_label, "new/Body");
    EXPECT_EQ(events, (std::vector<std::string>{"old:destroy", "old/Body:destroy"}));
    g_events = nullptr;
}

TEST(RecycledMemory, ManyRoundsOfMakingAndDestroyingKeepEveryHandleHonest) {
    World world;
    std::vector<Ref<Node>> gone;
    for (int round = 0; round < 20; ++round) {
        std::vector<Node*> made;
        for (int i = 0; i < 30; ++i) made.push_back(MakeShip("s" + std::to_string(i)));
        for (const Ref<Node>& ref : gone) ASSERT_FALSE(ref) << "round " << round;
        for (Node* node : made) EXPECT_EQ(node->GetComponent<Tracer>()->m_values.size(), 40u);
        for (Node* node : made) gone.push_back(node);
        // Half go now, half next frame, so that blocks are reused in a mixed order.
        for (std::size_t i = 0; i < made.size(); i += 2) Destroy(made[i]);
        world.Step(0.02f);
        for (std::size_t i = 1; i < made.size(); i += 2) Destroy(made[i]);
        world.Step(0.02f);
    }
    for (const Ref<Node>& ref : gone) EXPECT_FALSE(ref);
}

#if MUGSHOT_ADDRESS_SANITIZER
TEST(RecycledMemory, AReclaimedObjectIsPoisonedUntilReused) {
    World world;
    Node* node = MakeShip("a");
    Destroy(node);
    world.Step(0.02f);
    EXPECT_TRUE(__asan_address_is_poisoned(node));
}

// The blocks of a fresh slab not yet handed out are as untouchable as freed ones.
TEST(RecycledMemory, TheRestOfAFreshSlabIsPoisoned) {
    constexpr std::size_t SIZE = 1000;  // a class of its own: 1008 bytes, four to the first slab
    auto* block = static_cast<char*>(RecycledMemory::Allocate(SIZE));
    EXPECT_EQ(__asan_region_is_poisoned(block, SIZE), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(block + 1008)) << "the slab's next block, not handed out yet";
    RecycledMemory::Release(block, SIZE);
    EXPECT_TRUE(__asan_address_is_poisoned(block));
}
#endif
