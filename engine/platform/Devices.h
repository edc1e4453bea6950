#pragma once
// The devices the app wired in for this run (a backend's video, raw input queue),
// found here by the engine modules that need them. Without a video device the
// engine still runs: it lays out with fixed-width text and a 720 x 1280 screen.
#include <vector>

#include "engine/platform/AudioDevice.h"
#include "engine/platform/CameraDevice.h"
#include "engine/platform/RawInput.h"
#include "engine/platform/VideoDevice.h"

namespace engine::Devices {

void SetVideo(VideoDevice* video);
VideoDevice* Video();
// The screen size the game sees: the video device's, or 720 x 1280 without one.
ScreenSize Screen();
FontMetrics& Fonts();

// The sound output; without one nothing sounds (sources keep their state).
void SetAudio(AudioDevice* audio);
AudioDevice* Audio();

// The cameras; without a service there is no device and no permission.
void SetCamera(CameraService* camera);
CameraService* Camera();

// Raw pointer events, queued by the backend and taken once a frame by the input module.
void PushTouchEvent(const RawTouchEvent& event);
std::vector<RawTouchEvent> TakeTouchEvents();

// Key presses and releases, queued and taken the same way; the stick is a state the
// backend keeps up to date.
void PushKeyEvent(const RawKeyEvent& event);
std::vector<RawKeyEvent> TakeKeyEvents();
void SetStick(RawStick stick);
RawStick Stick();

}  // namespace engine::Devices
