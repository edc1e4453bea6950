// Any bytes as the banner page: laying it out, drawing it into the strip and tapping
// it must not crash, and every command stays inside the strip's clip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "backends/web/LiteHtmlWebView.h"
#include "engine/platform/EventQueue.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    fuzzsupport::SilenceLog();
    constexpr int W = 720, H = 1280, TOP = 1139;
    backends::LiteHtmlWebView view;
    view.Init({});
    view.SetMargins(0, TOP, 0, 0);
    view.SetVisibility(true);
    view.ShowPage(std::string(reinterpret_cast<const char*>(bytes), size), "http://127.0.0.1/mybanner.php");
    engine::DrawList list;
    view.Draw(list, W, H);
    for (const auto& command : list.commands)
        if (command.clip.width >= 0 && (command.clip.y < TOP || command.clip.yMax() > H + 0.5f)) std::abort();
    for (float x : {10.0f, 200.0f, 600.0f}) view.Tap({x, TOP + 30.0f}, W, H);
    engine::PlatformEvents::Clear();  // nothing is fetched: the image requests go nowhere
    return 0;
}
