#pragma once
// A small UI test bench: a screen of a chosen size with fixed-width fonts, a world,
// helpers that build canvases and rectangles in code, and fingers that go through the
// backend's raw event queue so that a frame sees them as the game would.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/platform/VideoDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

class Screen final : public engine::VideoDevice {
public:
    explicit Screen(engine::ScreenSize size) : m_size(size) { engine::Devices::SetVideo(this); }
    ~Screen() override { engine::Devices::SetVideo(nullptr); }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    engine::ScreenSize Size() const override { return m_size; }
    void Present(const engine::DrawList&) override {}
    bool ReadPixels(std::vector<engine::Color32>&, int&, int&) override { return false; }
    engine::FontMetrics& Fonts() override { return m_fonts; }
    void Resize(engine::ScreenSize size) { m_size = size; }

private:
    engine::ScreenSize m_size;
    engine::FixedWidthFontMetrics m_fonts;
};

struct Box {
    engine::Vec2 anchorMin{0.5f, 0.5f};
    engine::Vec2 anchorMax{0.5f, 0.5f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Vec2 size{100, 100};
    engine::Vec2 position{};
};

// A world on a 720 x 1280 screen (a 720 x 1280 reference canvas has a scale of 1).
struct Bench {
    Screen screen{{720, 1280}};
    engine::World world;

    static engine::Node* MakeCanvas(const std::string& name, int sortOrder = 0) {
        engine::Node* node = engine::Node::Create(name);
        node->AddComponent<engine::RectTransform>();
        node->AddComponent<engine::Canvas>()->m_sortOrder = sortOrder;
        return node;
    }
    static engine::Node* MakeRect(engine::Node* parent, const std::string& name, const Box& box) {
        engine::Node* node = engine::Node::Create(name, parent);
        auto* rt = node->AddComponent<engine::RectTransform>();
        rt->m_anchorMin = box.anchorMin;
        rt->m_anchorMax = box.anchorMax;
        rt->m_pivot = box.pivot;
        rt->m_sizeDelta = box.size;
        node->SetLocalPosition({box.position.x, box.position.y, 0});
        return node;
    }
    static engine::Node* MakeImage(engine::Node* parent, const std::string& name, const Box& box) {
        engine::Node* node = MakeRect(parent, name, box);
        node->AddComponent<engine::Image>();
        return node;
    }

    // Fingers: each call queues a raw event and runs one frame.
    void Down(float x, float y, int finger = 0) { Send(engine::RawTouchEvent::Type::Down, x, y, finger); }
    void Move(float x, float y, int finger = 0) { Send(engine::RawTouchEvent::Type::Move, x, y, finger); }
    void Up(float x, float y, int finger = 0) { Send(engine::RawTouchEvent::Type::Up, x, y, finger); }
    void Cancel(float x, float y, int finger = 0) { Send(engine::RawTouchEvent::Type::Cancel, x, y, finger); }
    void Frame() { world.Step(1.0f / 60); }
    void Tap(float x, float y) {
        Down(x, y);
        Up(x, y);
    }

    const engine::DrawList& Drawn() { return world.System<engine::RenderSystem>().LastFrame(); }
    // The draw commands of one source ("ui:Start"), in order.
    std::vector<engine::DrawCommand> CommandsOf(const std::string& source) {
        std::vector<engine::DrawCommand> out;
        for (const auto& command : Drawn().commands)
            if (command.source == source) out.push_back(command);
        return out;
    }

private:
    void Send(engine::RawTouchEvent::Type type, float x, float y, int finger) {
        engine::Devices::PushTouchEvent({type, finger, x, y});
        Frame();
    }
};

}  // namespace uitest
