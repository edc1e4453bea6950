#pragma once
// A video device for tests: a screen of a chosen size that keeps what it was given
// and reads back a chosen picture.
#include <vector>

#include "engine/platform/Devices.h"
#include "engine/platform/VideoDevice.h"

namespace rendertest {

class FakeVideo final : public engine::VideoDevice {
public:
    explicit FakeVideo(engine::ScreenSize size) : m_size(size) { engine::Devices::SetVideo(this); }
    ~FakeVideo() override { engine::Devices::SetVideo(nullptr); }
    FakeVideo(const FakeVideo&) = delete;
    FakeVideo& operator=(const FakeVideo&) = delete;

    engine::ScreenSize Size() const override { return m_size; }
    void Present(const engine::DrawList& list) override {
        presented = list;
        ++presents;
    }
    bool ReadPixels(std::vector<engine::Color32>& pixels, int& width, int& height) override {
        if (!readable) return false;
        pixels = frame;
        width = frameWidth;
        height = frameHeight;
        return true;
    }
    engine::FontMetrics& Fonts() override { return m_fonts; }

    engine::DrawList presented;
    int presents = 0;
    bool readable = true;
    std::vector<engine::Color32> frame;
    int frameWidth = 0;
    int frameHeight = 0;

private:
    engine::ScreenSize m_size;
    engine::FixedWidthFontMetrics m_fonts;
};

}  // namespace rendertest
