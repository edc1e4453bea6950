// Any bytes as the picture of the image-file camera (--camera FILE): the camera
// either refuses the file with a reason or delivers whole, opaque frames of the
// picture turned as a phone's sensor delivers them.
//
// Run long sessions with -detect_leaks=0: the camera decodes through the image loader,
// whose SVG rasteriser keeps a few bytes of some pictures it finds empty (see
// ImageLoadFuzz.cpp).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "backends/headless/ImageFileCamera.h"
#include "engine/platform/CameraDevice.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::RegisterTypes();
    fuzzsupport::SilenceLog();
    const auto file = fuzzsupport::ScratchFolder("camera") / "face.png";
    if (!fuzzsupport::WriteFile(file, std::span<const std::uint8_t>(data, size))) return 0;
    std::string error;
    auto camera = backends::ImageFileCamera::Load(file, error);
    if (!camera) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const auto devices = camera->Devices();
    if (devices.size() != 1) __builtin_trap();
    auto stream = camera->Open(devices[0].name, 1280, 720);
    if (!stream || !stream->Start()) return 0;
    engine::CameraFrame frame;
    if (!stream->TakeFrame(frame)) __builtin_trap();
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height))
        __builtin_trap();
    for (const auto& pixel : frame.pixels)
        if (pixel.a != 255) __builtin_trap();
    stream->Stop();
    return 0;
}
