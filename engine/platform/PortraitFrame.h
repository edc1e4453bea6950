#pragma once
// Turning an upright camera frame (a webcam's, an image file's) into the frame a
// phone's portrait sensor would deliver: a centred portrait region is cut out and
// turned a quarter, counter-clockwise for a back camera and clockwise for a front
// one. A viewer that turns it back a quarter clockwise (and mirrors it for a front
// camera, as a phone does) sees it upright; the front view comes out mirrored.
#include "engine/platform/CameraDevice.h"

namespace engine {

// The portrait region keeps these proportions (width : height), those of the face
// picture, so that the live view shows what a capture keeps.
inline constexpr int PORTRAIT_WIDTH = 500;
inline constexpr int PORTRAIT_HEIGHT = 603;

// The centred region of a width x height frame with the portrait proportions, as
// much of it as fits: x, y of its lower-left corner and its size, in pixels.
struct PortraitRegion {
    int x = 0, y = 0, width = 0, height = 0;
};
PortraitRegion CentredPortraitRegion(int width, int height);

// The result is region.height wide and region.width high. An empty or inconsistent
// frame (pixel count not width x height) gives an empty frame.
CameraFrame PortraitSensorFrame(const CameraFrame& upright, bool frontFacing);

}  // namespace engine
