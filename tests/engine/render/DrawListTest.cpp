#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/TypeBuilder.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/LogCapture.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/ScreenDrawable.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureResize.h"
#include "engine/scene/SceneManager.h"
#include "AssetFixture.h"
#include "FakeVideo.h"

using namespace engine;

namespace {

// Draws a label and a strip of a texture in the overlay pass.
class OverlayProbe : public Component {
public:
    static void Describe(TypeBuilder<OverlayProbe>& t);
    void OnOverlay() override {
        Overlay::Label({0, 0, 200, 50}, "FPS : 60\nsecond", 30, Color{1, 0, 0, 1});
        Overlay::DrawTexture({10, 20, 100, 40}, m_texture, {0, 0.5f, 1, 0.5f});
    }
    Texture m_texture{4, 4};
};

// Stands in for a screen canvas.
class PanelProbe : public Component, public ScreenDrawable {
public:
    int m_order = 0;
    int SortOrder() const override { return m_order; }
    void DrawScreen(DrawList& list) override {
        DrawCommand command;
        command.source = "ui:" + GetNode()->Name();
        list.commands.push_back(command);
    }
};

std::vector<std::string> Sources(const DrawList& list) {
    std::vector<std::string> out;
    for (const auto& command : list.commands) out.push_back(command.source);
    return out;
}

// Destroys its target from the overlay pass, after the frame's draw list was read.
class LateDestroyer : public Component {
public:
    void OnOverlay() override {
        if (Node* target = m_target.Get()) Destroy(target);
        m_target.Reset();
    }
    Ref<Node> m_target;
};

struct DrawListTest : rendertest::AssetFixture {
    World world;
};

void OverlayProbe::Describe(TypeBuilder<OverlayProbe>& t) {
    t.Base<Component>();
}

// This program's own types, registered as it starts.
[[maybe_unused]] const bool typesRegistered = (RegisterType<OverlayProbe>("OverlayProbe"), true);

}  // namespace

// Sprites by sorting layer then order (ties in tree order), inactive ones left out,
// then screen drawables by sort order, then the overlay in call order.
TEST_F(DrawListTest, SceneFileListsSpritesThenScreenThenOverlayInOrder) {
    rendertest::FakeVideo video({720, 1280});
    ASSERT_NE(SceneManager::LoadScene("DrawOrder"), nullptr);
    Node* canvasB = Node::Create("PanelB");
    canvasB->AddComponent<PanelProbe>()->m_order = 2;
    Node* canvasA = Node::Create("PanelA");
    canvasA->AddComponent<PanelProbe>()->m_order = -1;
    world.Step(0.016f);

    const DrawList& list = world.System<RenderSystem>().LastFrame();
    EXPECT_EQ(Sources(list), (std::vector<std::string>{"sprite:Back", "sprite:DefaultLow", "sprite:DefaultHigh",
                                                       "sprite:Front", "ui:PanelA", "ui:PanelB", "overlay", "overlay",
                                                       "overlay"}));
    EXPECT_EQ(list.width, 720);
    EXPECT_EQ(list.height, 1280);
    EXPECT_EQ(list.clearColor, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(video.presents, 1);
    EXPECT_EQ(Sources(video.presented), Sources(list));

    // The label, line by line, from the rectangle's top-left corner.
    const DrawCommand& first = list.commands[6];
    EXPECT_EQ(first.kind, DrawCommand::Kind::Text);
    EXPECT_EQ(first.text, "FPS : 60");
    EXPECT_EQ(first.position, (Vec2{0, 0}));
    EXPECT_EQ(first.fontSize, 30);
    EXPECT_EQ(first.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(list.commands[7].text, "second");
    EXPECT_FLOAT_EQ(list.commands[7].position.y, 36);
    // The textured rectangle takes the upper half of the texture.
    const DrawCommand& strip = list.commands[8];
    EXPECT_EQ(strip.corners[0], (Vec2{10, 20}));
    EXPECT_EQ(strip.corners[2], (Vec2{110, 60}));
    EXPECT_EQ(strip.uv[0], (Vec2{0, 1}));
    EXPECT_EQ(strip.uv[2], (Vec2{1, 0.5f}));

    // The colour of the sprite is passed on.
    EXPECT_EQ(list.commands[1].color, (Color{1, 0, 0, 0.5f}));
}

// A 3 x 2 pixel sprite at 100 pixels a unit on a 720 x 1280 screen with size 5
// (128 screen pixels a unit) is 3.84 x 2.56 pixels, centred on its node.
TEST_F(DrawListTest, SpriteQuadIsProjectedToTopLeftPixelsWithFlips) {
    rendertest::FakeVideo video({720, 1280});
    Node* cameraNode = Node::Create("Camera");
    cameraNode->SetPosition({0, 0, -10});
    cameraNode->AddComponent<Camera>();
    Node* node = Node::Create("Face");
    node->SetPosition({1, 2, 0});
    auto* renderer = node->AddComponent<SpriteRenderer>();
    renderer->m_sprite = Resources::Load<Sprite>("Sprites/quad");
    world.Step(0.016f);
    const DrawList& list = world.System<RenderSystem>().LastFrame();
    ASSERT_EQ(list.commands.size(), 1u);
    const DrawCommand& quad = list.commands[0];
    EXPECT_EQ(quad.texture, renderer->m_sprite->GetTexture().get());
    const float cx = 360 + 128, cy = 640 - 256;  // y counts down from the top
    EXPECT_NEAR(quad.corners[0].x, cx - 1.92f, 1e-3f);
    EXPECT_NEAR(quad.corners[0].y, cy - 1.28f, 1e-3f);
    EXPECT_NEAR(quad.corners[2].x, cx + 1.92f, 1e-3f);
    EXPECT_NEAR(quad.corners[2].y, cy + 1.28f, 1e-3f);
    EXPECT_EQ(quad.uv[0], (Vec2{0, 1}));

    renderer->m_flipX = true;
    world.Step(0.016f);
    const DrawCommand& flipped = world.System<RenderSystem>().LastFrame().commands[0];
    EXPECT_EQ(flipped.uv[0], (Vec2{1, 1}));  // the top-left corner shows the right edge
    EXPECT_NEAR(flipped.corners[0].x, cx - 1.92f, 1e-3f);

    // Without a camera nothing of the world is drawn.
    cameraNode->SetActive(false);
    world.Step(0.016f);
    EXPECT_TRUE(world.System<RenderSystem>().LastFrame().commands.empty());
}

TEST_F(DrawListTest, UnknownSortingLayerIsDefaultWithOneLogLine) {
    LogCapture log;
    EXPECT_EQ(SortingLayers::IndexOf("Front"), 2);
    EXPECT_EQ(SortingLayers::IndexOf("Nowhere"), SortingLayers::IndexOf("Default"));
    EXPECT_EQ(SortingLayers::IndexOf("Nowhere"), 1);
    EXPECT_EQ(log.Count("Nowhere"), 1);
}

TEST_F(DrawListTest, OverlayOutsideThePassIsIgnored) {
    LogCapture log;
    Texture texture(2, 2);
    EXPECT_FALSE(Overlay::InPass());
    Overlay::Label({0, 0, 10, 10}, "late", 12, Color::White());
    Overlay::DrawTexture({0, 0, 10, 10}, texture);
    world.Step(0.016f);
    EXPECT_TRUE(world.System<RenderSystem>().LastFrame().commands.empty());
}

TEST(ScreenCapture, CopiesTheLastFrameFromTheBottomLeft) {
    LogCapture log;
    Texture texture(2, 2, TextureFormat::RGB24);
    EXPECT_FALSE(ScreenCapture::CaptureIntoTexture(texture)) << "no video device";
    EXPECT_TRUE(log.Contains("no video device"));

    rendertest::FakeVideo video({3, 2});
    video.frameWidth = 3;
    video.frameHeight = 2;
    for (unsigned char i = 0; i < 6; ++i) video.frame.push_back({i, 0, 0, 7});
    const auto version = texture.Version();
    ASSERT_TRUE(ScreenCapture::CaptureIntoTexture(texture));
    EXPECT_GT(texture.Version(), version);
    EXPECT_EQ(texture.GetPixel(1, 0), (Color32{1, 0, 0, 255}));  // RGB24 keeps alpha opaque
    EXPECT_EQ(texture.GetPixel(0, 1), (Color32{3, 0, 0, 255}));

    video.frame.pop_back();  // a backend that returns too few pixels is not trusted
    EXPECT_FALSE(ScreenCapture::CaptureIntoTexture(texture));
    video.readable = false;
    EXPECT_FALSE(ScreenCapture::CaptureIntoTexture(texture));
}

TEST(TextureResize, BilinearResampleKeepsCornersAndFormat) {
    Texture source(2, 2, TextureFormat::RGBA32);
    source.SetPixel(0, 0, {0, 0, 0, 255});
    source.SetPixel(1, 0, {255, 0, 0, 255});
    source.SetPixel(0, 1, {0, 255, 0, 255});
    source.SetPixel(1, 1, {255, 255, 0, 255});
    auto bigger = ResizeTexture(source, 4, 4);
    ASSERT_EQ(bigger->Width(), 4);
    EXPECT_EQ(bigger->Format(), TextureFormat::RGBA32);
    EXPECT_EQ(bigger->GetPixel(0, 0), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(bigger->GetPixel(3, 3), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(bigger->GetPixel(1, 0), (Color32{64, 0, 0, 255}));  // a quarter of the way
    auto one = ResizeTexture(source, 1, 1);
    EXPECT_EQ(one->GetPixel(0, 0), (Color32{128, 128, 0, 255}));
    EXPECT_EQ(ResizeTexture(source, -5, 100000)->Width(), 0);
    EXPECT_EQ(ResizeTexture(Texture(0, 0), 3, 3)->GetPixel(1, 1), (Color32{}));
}

// Many sprites in a tree, a few places (layer, order) shared by many of them or more
// places than the counting takes: either way, by layer, then order, then tree order.
class DrawOrderByPlaces : public DrawListTest, public ::testing::WithParamInterface<int> {};

TEST_P(DrawOrderByPlaces, FollowsLayerThenOrderThenTreeOrder) {
    rendertest::FakeVideo video({720, 1280});
    Node::Create("Camera")->AddComponent<Camera>();
    const auto sprite = Sprite::Create(std::make_shared<Texture>(4, 4), {0, 0, 4, 4}, {0.5f, 0.5f});
    const std::vector<std::string> layers{"Background", "Default", "Front"};
    const int orders = GetParam();
    Random random(3);
    struct Expected {
        int layer, order, tree;
        std::string source;
    };
    std::vector<Expected> expected;
    std::vector<Node*> groups;
    for (int g = 0; g < 8; ++g) groups.push_back(Node::Create("Group" + std::to_string(g)));
    for (int i = 0; i < 300; ++i) {
        const int layer = random.Range(0, 3), order = random.Range(0, orders);
        // Each group's sprites come after the ones made earlier in the same group, and
        // groups in the tree stand in the order they were made.
        Node* node = Node::Create("S" + std::to_string(i), groups[static_cast<std::size_t>(random.Range(0, 8))]);
        auto* renderer = node->AddComponent<SpriteRenderer>();
        renderer->m_sprite = sprite;
        renderer->m_sortingLayerName = layers[static_cast<std::size_t>(layer)];
        renderer->m_sortingOrder = order;
        expected.push_back({SortingLayers::IndexOf(renderer->m_sortingLayerName), order, 0, "sprite:" + node->Name()});
    }
    // Tree order: group by group, each in making order.
    std::vector<std::string> treeOrder;
    for (Node* group : groups)
        for (const Node* child : group->Children()) treeOrder.push_back("sprite:" + child->Name());
    for (Expected& e : expected)
        e.tree = static_cast<int>(std::find(treeOrder.begin(), treeOrder.end(), e.source) - treeOrder.begin());
    std::sort(expected.begin(), expected.end(), [](const Expected& a, const Expected& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.order != b.order ? a.order < b.order : a.tree < b.tree;
    });
    std::vector<std::string> want;
    for (const Expected& e : expected) want.push_back(e.source);

    world.Step(0.016f);
    EXPECT_EQ(Sources(world.System<RenderSystem>().LastFrame()), want);
    // The same again from the kept scratch of the first frame.
    world.Step(0.016f);
    EXPECT_EQ(Sources(world.System<RenderSystem>().LastFrame()), want);
}

INSTANTIATE_TEST_SUITE_P(Orders, DrawOrderByPlaces, ::testing::Values(2, 40),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param * 3) + "Places";
                         });

namespace {

// What a walk of the whole tree draws: the active, enabled sprites and panels in tree
// order (all of them on one layer and order, so tree order is the draw order).
void WalkDrawn(const Node& node, std::vector<std::string>& sprites, std::vector<std::string>& panels) {
    if (!node.IsActiveInHierarchy()) return;
    for (const Component* c : node.Components()) {
        if (!c->IsEnabled()) continue;
        if (dynamic_cast<const SpriteRenderer*>(c)) sprites.push_back("sprite:" + node.Name());
        if (dynamic_cast<const PanelProbe*>(c)) panels.push_back("ui:" + node.Name());
    }
    for (const Node* child : node.Children()) WalkDrawn(*child, sprites, panels);
}

std::vector<std::string> WalkedOrder(World& world) {
    std::vector<std::string> sprites, panels;
    for (const Scene* scene : world.Scenes())
        for (const Node* root : scene->RootNodes()) WalkDrawn(*root, sprites, panels);
    sprites.insert(sprites.end(), panels.begin(), panels.end());
    return sprites;
}

}  // namespace

// The drawn are listed as they are made and kept in tree order as the tree changes:
// frame after frame the list is what a walk of the whole tree finds.
TEST_F(DrawListTest, DrawOrderFollowsTheTreeThroughEveryChange) {
    rendertest::FakeVideo video({720, 1280});
    // Panels made before there is a render system, one of them on an inactive node.
    Node* panels = Node::Create("Panels");
    Node::Create("P0", panels)->AddComponent<PanelProbe>();
    Node* hidden = Node::Create("P1", panels);
    hidden->SetActive(false);
    hidden->AddComponent<PanelProbe>();
    hidden->SetActive(true);
    hidden->SetActive(false);
    Node::Create("Camera")->AddComponent<Camera>();
    const auto sprite = Sprite::Create(std::make_shared<Texture>(4, 4), {0, 0, 4, 4}, {0.5f, 0.5f});
    std::vector<Node*> groups;
    std::vector<Node*> drawn;
    for (int g = 0; g < 4; ++g) groups.push_back(Node::Create("G" + std::to_string(g)));
    int made = 0;
    const auto makeSprite = [&](Node* parent) {
        Node* node = Node::Create("S" + std::to_string(made++), parent);
        node->AddComponent<SpriteRenderer>()->m_sprite = sprite;
        drawn.push_back(node);
        return node;
    };
    for (int i = 0; i < 24; ++i) makeSprite(groups[static_cast<std::size_t>(i % 4)]);
    const auto drawnNow = [&] {
        world.Step(0.016f);
        std::vector<std::string> sources;
        for (const std::string& source : Sources(world.System<RenderSystem>().LastFrame()))
            if (source != "overlay") sources.push_back(source);
        return sources;
    };
    ASSERT_EQ(drawnNow(), WalkedOrder(world));

    Random random(5);
    const auto any = [&](const std::vector<Node*>& nodes) { return nodes[static_cast<std::size_t>(random.Range(0, static_cast<int>(nodes.size())))]; };
    for (int step = 0; step < 120; ++step) {
        Node* node = any(drawn);
        switch (random.Range(0, 9)) {
            case 0: node->SetParent(any(groups)); break;
            case 1: node->SetParent(any(drawn)); break;
            case 2: node->SetSiblingIndex(0); break;
            case 3: node->SetActive(!node->IsActiveSelf()); break;
            case 4: node->GetComponent<SpriteRenderer>()->SetEnabled(random.Range(0, 2) == 0); break;
            case 5: makeSprite(random.Range(0, 2) == 0 ? any(groups) : any(drawn)); break;
            case 6:
                if (drawn.size() > 8) {
                    Destroy(node);
                    std::erase_if(drawn, [&](const Node* n) { return n->IsChildOf(node); });
                }
                break;
            case 7: any(groups)->SetSiblingIndex(random.Range(0, 6)); break;
            case 8:
                // A panel joins or the hidden one comes and goes.
                if (random.Range(0, 2) == 0) Node::Create("P" + std::to_string(made++), panels)->AddComponent<PanelProbe>();
                else hidden->SetActive(!hidden->IsActiveSelf());
                break;
        }
        ASSERT_EQ(drawnNow(), WalkedOrder(world)) << "after step " << step;
    }
    // Moves to one spot use up the room between tree order numbers, so the scene is
    // renumbered now and then, while drawn nodes go and leave holes in the list.
    for (int step = 0; step < 60; ++step) {
        Node* node = any(drawn);
        if (step % 4 == 3 && drawn.size() > 8) {
            Destroy(node);
            std::erase_if(drawn, [&](const Node* n) { return n->IsChildOf(node); });
        } else if (!groups[1]->IsChildOf(node)) {
            node->SetParent(groups[1]);
            node->SetSiblingIndex(0);
        }
        ASSERT_EQ(drawnNow(), WalkedOrder(world)) << "after move " << step;
    }
    // A node kept across scene changes moves to the scene drawn last.
    DontDestroyOnLoad(groups[0]);
    EXPECT_EQ(drawnNow(), WalkedOrder(world));
}

// A sprite destroyed after the frame's list was read goes at that frame's end; the
// sprite made next takes its object slot and its memory. The old entry is dropped,
// the new one drawn once.
TEST_F(DrawListTest, SpriteGoneAfterTheListWasReadLeavesNoEntryForItsSlot) {
    rendertest::FakeVideo video({720, 1280});
    Node::Create("Camera")->AddComponent<Camera>();
    const auto sprite = Sprite::Create(std::make_shared<Texture>(4, 4), {0, 0, 4, 4}, {0.5f, 0.5f});
    const auto makeSprite = [&](const std::string& name) {
        Node* node = Node::Create(name);
        node->AddComponent<SpriteRenderer>()->m_sprite = sprite;
        return node;
    };
    Node* old = makeSprite("Old");
    makeSprite("Kept");
    auto* destroyer = Node::Create("Destroyer")->AddComponent<LateDestroyer>();
    world.Step(0.016f);
    const SpriteRenderer* oldSprite = old->GetComponent<SpriteRenderer>();
    destroyer->m_target = old;
    world.Step(0.016f);  // still drawn: it goes in the overlay pass
    EXPECT_EQ(Sources(world.System<RenderSystem>().LastFrame()),
              (std::vector<std::string>{"sprite:Old", "sprite:Kept"}));

    const Node* fresh = makeSprite("New");
    ASSERT_EQ(fresh->GetComponent<SpriteRenderer>(), oldSprite) << "the new sprite should reuse the old one's memory";
    world.Step(0.016f);
    EXPECT_EQ(Sources(world.System<RenderSystem>().LastFrame()),
              (std::vector<std::string>{"sprite:Kept", "sprite:New"}));
}
