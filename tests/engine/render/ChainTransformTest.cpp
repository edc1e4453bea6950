#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/ChainTransform.h"

using namespace engine;

namespace {

// Bit for bit: the draw list of a frame must not change with the shortcut.
void ExpectSameBits(Vec3 actual, Vec3 expected) {
    EXPECT_EQ(std::memcmp(&actual, &expected, sizeof(Vec3)), 0)
        << actual.x << "," << actual.y << "," << actual.z << " vs " << expected.x << "," << expected.y << ","
        << expected.z;
}

// Chains of random transforms, of depths around the levels it holds itself.
TEST(ChainTransform, AgreesWithTransformPointToTheBitAtEveryDepth) {
    World world;
    Random random(3);
    for (int depth : {1, 2, 5, 16, 17, 40}) {
        Node* node = nullptr;
        for (int i = 0; i < depth; ++i) {
            node = Node::Create("Level", node);
            node->SetLocalPosition({random.Range(-300.0f, 300.0f), random.Range(-300.0f, 300.0f), random.Range(-2.0f, 2.0f)});
            node->SetLocalRotation(random.Range(-720.0f, 720.0f));
            node->SetLocalScale({random.Range(-3.0f, 3.0f), random.Range(0.1f, 3.0f), 1});
        }
        const ChainTransform chain(*node);
        for (int i = 0; i < 8; ++i) {
            const Vec3 local{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), 0};
            SCOPED_TRACE(depth);
            ExpectSameBits(chain.Apply(local), node->TransformPoint(local));
        }
    }
}

}  // namespace
