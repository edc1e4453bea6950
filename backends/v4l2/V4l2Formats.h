#pragma once
// The parts of the webcam layer that need no device: which capture size to ask for,
// which device nodes can capture, which way a camera faces, and turning libv4l2's
// RGB24 frames (top row first) into RGBA pixels with row 0 at the bottom.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace backends::v4l2 {

struct FrameSize {
    int width = 0;
    int height = 0;
    bool operator==(const FrameSize&) const = default;
};

// Whether an upright frame of this size, cut and turned as a phone's sensor frame,
// still holds the whole face picture region (603 x 500 of the turned frame).
bool YieldsPicture(FrameSize size);

// The supported size nearest the request among those that yield the picture; with
// none of them, the largest (the capture then scales up). None for an empty list.
std::optional<FrameSize> ChooseCaptureSize(const std::vector<FrameSize>& supported, FrameSize request);

// A node that captures video frames by streaming (metadata and output nodes do not).
// `capabilities` and `deviceCaps` as VIDIOC_QUERYCAP reports them.
bool IsCaptureDevice(std::uint32_t capabilities, std::uint32_t deviceCaps);

// From the camera-orientation control when the driver reports it: only a camera that
// says it faces back counts as back; a desk or laptop webcam faces the user.
bool IsFrontFacing(std::optional<std::int64_t> orientation);

// `rgb` holds height rows of `stride` bytes, the top row first; `out` gets width x
// height pixels, row 0 at the bottom, alpha 255. False (out untouched) when the
// buffer is too short for the size.
bool RgbToRgba(const std::uint8_t* rgb, std::size_t bytes, int width, int height, int stride,
               std::vector<engine::Color32>& out);

}  // namespace backends::v4l2
