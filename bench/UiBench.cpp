// The UI's cost: laying out and drawing a screen with a long scrolling list (every
// frame), one raycast over it (every touch that goes down or up), and handing the
// frame's touches to the UI while fingers are held (every frame; counted allocations).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/AllocationCount.h"
#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRaycast.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;

namespace {

Node* Rect(Node* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size) {
    Node* node = Node::Create(name, parent);
    auto* rt = node->AddComponent<RectTransform>();
    rt->m_anchorMin = anchorMin;
    rt->m_anchorMax = anchorMax;
    rt->m_pivot = pivot;
    rt->m_sizeDelta = size;
    return node;
}

// A list of `rows` entries (an image, a button and a two-line label each) in a scroll
// view that fills the screen.
void BuildList(int rows) {
    Node* canvas = Node::Create("Canvas");
    canvas->AddComponent<Canvas>();
    Node* view = Rect(canvas, "Scroll", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    view->AddComponent<Image>();
    Node* content = Rect(view, "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0});
    content->AddComponent<VerticalLayoutGroup>()->m_spacing = 4;
    auto* scroll = view->AddComponent<ScrollView>();
    scroll->m_content = content->GetComponent<RectTransform>();
    for (int i = 0; i < rows; ++i) {
        Node* row = Rect(content, "Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120});
        row->AddComponent<Image>();
        row->AddComponent<Button>();
        Node* label = Rect(row, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20});
        auto* text = label->AddComponent<Text>();
        text->m_text = "ランキング " + std::to_string(i + 1) + "\n12345 points";
        text->m_fontSize = 32;
        text->m_alignment = Text::Alignment::MiddleLeft;
    }
}

void UiFrameWithAScrollList(benchmark::State& state) {
    World world;
    BuildList(static_cast<int>(state.range(0)));
    world.Step(1.0f / 60);
    for (auto _ : state) world.Step(1.0f / 60);
    benchmark::DoNotOptimize(world.System<RenderSystem>().LastFrame().commands.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(UiFrameWithAScrollList)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void UiRaycastOverAScrollList(benchmark::State& state) {
    World world;
    BuildList(static_cast<int>(state.range(0)));
    world.Step(1.0f / 60);
    for (auto _ : state) benchmark::DoNotOptimize(UIRaycast::All({360, 1000}));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(UiRaycastOverAScrollList)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// `fingers` fingers held still on the list (pressed outside its buttons' drag
// threshold, so each is a followed pointer) while the UI takes each frame's touches.
void UiTouchesWithFingersHeld(benchmark::State& state) {
    World world;
    BuildList(50);
    const int fingers = static_cast<int>(state.range(0));
    for (int finger = 0; finger < fingers; ++finger)
        Devices::PushTouchEvent({RawTouchEvent::Type::Down, finger, 100.0f + static_cast<float>(finger) * 50, 600});
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    UISystem& ui = world.System<UISystem>();
    long allocations = 0, frames = 0;
    for (auto _ : state) {
        bench::StartCountingAllocations();
        ui.FrameBegin();
        allocations += bench::StopCountingAllocations();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(UiTouchesWithFingersHeld)->Arg(1)->Arg(10);

}  // namespace
