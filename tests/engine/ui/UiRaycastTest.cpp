// The raycast's order (front-most first) and what it leaves out.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRaycast.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::Box;

namespace {

std::vector<std::string> NamesAt(Vec2 point) {
    std::vector<std::string> names;
    for (const auto& hit : UIRaycast::All(point)) names.push_back(hit.node->Name());
    return names;
}

// Canvas "Front" (sort order 5) is made first; "Main" (sort order 0) holds a
// full-screen back, a parent with a child, and a later sibling overlapping the parent.
struct RaycastFixture : testing::Test {
    uitest::Bench bench;
    Node* front = uitest::Bench::MakeCanvas("Front", 5);
    Node* badge = uitest::Bench::MakeImage(front, "Badge", Box{.size = {20, 20}, .position = {0, 0}});
    Node* main = uitest::Bench::MakeCanvas("Main", 0);
    Node* back = uitest::Bench::MakeImage(main, "Back", Box{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}});
    // Parent (260, 540)-(460, 740); Child (310, 590)-(410, 690); Sibling (400, 500)-(500, 600).
    Node* parent = uitest::Bench::MakeImage(main, "Parent", Box{.size = {200, 200}});
    Node* child = uitest::Bench::MakeImage(parent, "Child", Box{.size = {100, 100}});
    Node* sibling = uitest::Bench::MakeImage(main, "Sibling", Box{.size = {100, 100}, .position = {90, -90}});
};

TEST_F(RaycastFixture, FrontMostFirstByCanvasOrderThenChildrenAndLaterSiblings) {
    using V = std::vector<std::string>;
    EXPECT_EQ(NamesAt({330, 610}), (V{"Child", "Parent", "Back"}));
    EXPECT_EQ(NamesAt({405, 595}), (V{"Sibling", "Child", "Parent", "Back"}));
    EXPECT_EQ(NamesAt({450, 550}), (V{"Sibling", "Parent", "Back"}));
    EXPECT_EQ(NamesAt({360, 640}), (V{"Badge", "Child", "Parent", "Back"})) << "a higher sort order is in front";
    EXPECT_EQ(NamesAt({10, 10}), (V{"Back"}));
    EXPECT_EQ(NamesAt({-1, 10}), V{}) << "off the screen";

    // Reordering changes the answer at once: no stale layout.
    front->GetComponent<Canvas>()->m_sortOrder = -1;
    EXPECT_EQ(NamesAt({360, 640}), (V{"Child", "Parent", "Back", "Badge"}));
    sibling->SetSiblingIndex(0);  // now drawn before the back
    EXPECT_EQ(NamesAt({450, 550}), (V{"Parent", "Back", "Sibling"}));
}

TEST_F(RaycastFixture, OnlyEnabledRaycastTargetsOfShownCanvasesCount) {
    using V = std::vector<std::string>;
    child->GetComponent<Image>()->m_raycastTarget = false;
    EXPECT_EQ(NamesAt({330, 610}), (V{"Parent", "Back"}));
    parent->GetComponent<Image>()->SetEnabled(false);
    EXPECT_EQ(NamesAt({330, 610}), (V{"Back"}));
    back->GetComponent<Image>()->m_color = Color::Clear();
    EXPECT_EQ(NamesAt({330, 610}), (V{"Back"})) << "an invisible element still takes touches";
    sibling->SetActive(false);
    EXPECT_EQ(NamesAt({450, 550}), (V{"Back"}));
    main->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(NamesAt({360, 640}), (V{"Badge"}));
    front->SetActive(false);
    EXPECT_EQ(NamesAt({360, 640}), V{});
}

TEST_F(RaycastFixture, ACanvasInsideAnotherIsPartOfIt) {
    // Its own sort order does not lift it out of the outer canvas's order.
    Node* inner = uitest::Bench::MakeRect(parent, "Inner", Box{.size = {10, 10}});
    inner->AddComponent<Canvas>()->m_sortOrder = 100;
    inner->AddComponent<Image>();
    EXPECT_EQ(NamesAt({360, 640}), (std::vector<std::string>{"Badge", "Inner", "Child", "Parent", "Back"}));
}

TEST_F(RaycastFixture, AScrollViewClipsWhatLiesOutsideItsViewport) {
    // Viewport (310, 590)-(410, 690) inside the parent; its content reaches far below.
    Node* view = uitest::Bench::MakeRect(parent, "View", Box{.size = {100, 100}});
    view->AddComponent<ScrollView>();
    Node* entry = uitest::Bench::MakeImage(view, "Entry", Box{.size = {100, 400}});
    const auto namesBelow = NamesAt({330, 560});
    EXPECT_TRUE(std::find(namesBelow.begin(), namesBelow.end(), "Entry") == namesBelow.end());
    EXPECT_EQ(NamesAt({330, 600}).front(), "Entry");
    view->GetComponent<ScrollView>()->SetEnabled(false);
    EXPECT_EQ(NamesAt({330, 560}).front(), "Entry");
    (void)entry;
}

TEST(UiRaycastWorld, AWorldSpaceCanvasIsHitThroughTheCameraAndBehindOverlays) {
    uitest::Bench bench;
    // Size 5 on a 1280-high screen: 128 pixels per world unit, origin at the centre.
    Node::Create("Camera")->AddComponent<Camera>();
    Node* world = uitest::Bench::MakeCanvas("WorldCanvas");
    world->GetComponent<Canvas>()->m_renderMode = Canvas::RenderMode::WorldSpace;
    world->GetComponent<RectTransform>()->m_sizeDelta = {2, 2};
    world->SetPosition({0, 0, 0});
    uitest::Bench::MakeImage(world, "Panel", Box{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}});
    EXPECT_EQ(NamesAt({360, 640}), (std::vector<std::string>{"Panel"}));
    EXPECT_EQ(NamesAt({360 + 120, 640 - 120}), (std::vector<std::string>{"Panel"}));
    EXPECT_TRUE(NamesAt({360 + 130, 640}).empty());

    Node* overlay = uitest::Bench::MakeCanvas("Overlay", -10);
    uitest::Bench::MakeImage(overlay, "Hud", Box{.size = {50, 50}});
    EXPECT_EQ(NamesAt({360, 640}), (std::vector<std::string>{"Hud", "Panel"}));
}

// Canvases that sort equal are hit as they are drawn: the later in the scenes' tree
// (not the later made) is in front. Each canvas holds a full-screen image of its name.
struct TieCase {
    const char* name;
    // Builds the canvases in the bench's world; returns the names front to back.
    std::vector<std::string> (*arrange)();
};

Node* FullScreenCanvas(const std::string& name, Node* parent = nullptr) {
    Node* node = parent ? uitest::Bench::MakeRect(parent, name, Box{}) : uitest::Bench::MakeCanvas(name);
    if (parent) node->AddComponent<Canvas>();
    uitest::Bench::MakeImage(node, name + "Image", Box{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}});
    return node;
}

const TieCase TIE_CASES[] = {
    {"LaterRootInFront", [] {
         FullScreenCanvas("A");
         FullScreenCanvas("B");
         return std::vector<std::string>{"BImage", "AImage"};
     }},
    {"MovedToTheFrontByItsSiblingIndex", [] {
         Node* a = FullScreenCanvas("A");
         FullScreenCanvas("B");
         a->SetAsLastSibling();
         return std::vector<std::string>{"AImage", "BImage"};
     }},
    {"MadeLaterButEarlierInTheTree", [] {
         Node* holder = Node::Create("Holder");  // a plain node before A
         FullScreenCanvas("A");
         FullScreenCanvas("B", holder);
         return std::vector<std::string>{"AImage", "BImage"};
     }},
    {"LaterLoadedSceneInFront", [] {
         World::Current().CreateScene("First");  // the active one: plain nodes go there
         Scene& second = World::Current().CreateScene("Second");
         Node* b = Node::CreateRoot("B", second);
         b->AddComponent<RectTransform>();
         b->AddComponent<Canvas>();
         uitest::Bench::MakeImage(b, "BImage", Box{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}});
         FullScreenCanvas("A");  // made later, in the first scene
         return std::vector<std::string>{"BImage", "AImage"};
     }},
    {"PersistentSceneInFrontOfAll", [] {
         DontDestroyOnLoad(FullScreenCanvas("A"));
         FullScreenCanvas("B");
         return std::vector<std::string>{"AImage", "BImage"};
     }},
};

void PrintTo(const TieCase& tie, std::ostream* os) { *os << tie.name; }

class RaycastTies : public testing::TestWithParam<TieCase> {};

TEST_P(RaycastTies, EqualCanvasesAreHitInTheOrderTheyAreDrawn) {
    uitest::Bench bench;
    const std::vector<std::string> expected = GetParam().arrange();
    EXPECT_EQ(NamesAt({360, 640}), expected);
    // The draw list agrees: the front-most is drawn last.
    bench.Frame();
    std::vector<std::string> drawn;
    for (const DrawCommand& command : bench.Drawn().commands) drawn.insert(drawn.begin(), command.source.substr(3));
    EXPECT_EQ(drawn, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RaycastTies, testing::ValuesIn(TIE_CASES),
                         [](const testing::TestParamInfo<TieCase>& tie) { return std::string(tie.param.name); });

// Makes a canvas in the middle of a frame, hit-tests at once, and destroys it on the
// next frame, hit-testing again straight after.
class MidFrameCanvas : public Component {
public:
    std::vector<std::vector<std::string>> seen;
    void OnFrame() override {
        if (m_frame == 0) {
            m_canvas = FullScreenCanvas("Late");
            seen.push_back(NamesAt({360, 640}));
        } else if (m_frame == 1) {
            Destroy(m_canvas.Get());
            seen.push_back(NamesAt({360, 640}));
        }
        ++m_frame;
    }

private:
    int m_frame = 0;
    Ref<Node> m_canvas;
};

TEST(UiRaycastLive, ACanvasMadeOrDestroyedMidFrameIsSeenOrForgottenAtOnce) {
    uitest::Bench bench;
    FullScreenCanvas("Early");
    auto* maker = Node::Create("Maker")->AddComponent<MidFrameCanvas>();
    bench.Frame();
    bench.Frame();
    using V = std::vector<std::string>;
    ASSERT_EQ(maker->seen.size(), 2u);
    EXPECT_EQ(maker->seen[0], (V{"LateImage", "EarlyImage"}));
    EXPECT_EQ(maker->seen[1], (V{"EarlyImage"}));
    bench.Frame();  // reclaimed: the list holds no stale entry
    EXPECT_EQ(NamesAt({360, 640}), (V{"EarlyImage"}));
}

TEST(UiRaycastLive, ACanvasOfAnUnloadedSceneIsForgottenAndOneWaitingForActivationIsSeenWhenActive) {
    uitest::Bench bench;
    using V = std::vector<std::string>;
    Scene& second = World::Current().CreateScene("Second");
    Node* gone = Node::CreateRoot("Gone", second);
    gone->AddComponent<RectTransform>();
    gone->AddComponent<Canvas>();
    uitest::Bench::MakeImage(gone, "GoneImage", Box{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}});
    EXPECT_EQ(NamesAt({360, 640}), (V{"GoneImage"}));
    World::Current().UnloadSceneNow(second);
    EXPECT_EQ(NamesAt({360, 640}), V{});

    Node* hidden = Node::Create("Hidden");
    hidden->SetActive(false);
    FullScreenCanvas("Later", hidden);  // its creation step waits for the activation
    EXPECT_EQ(NamesAt({360, 640}), V{});
    hidden->SetActive(true);
    EXPECT_EQ(NamesAt({360, 640}), (V{"LaterImage"}));
}

TEST(UiRaycastWorld, WithoutACameraAWorldSpaceCanvasIsNeverHit) {
    uitest::Bench bench;
    Node* world = uitest::Bench::MakeCanvas("WorldCanvas");
    world->GetComponent<Canvas>()->m_renderMode = Canvas::RenderMode::WorldSpace;
    uitest::Bench::MakeImage(world, "Panel", Box{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}});
    EXPECT_TRUE(NamesAt({360, 640}).empty());
    bench.Frame();  // and drawing it is skipped without trouble
}

}  // namespace
