/*
 * Keeps the wired-in devices and the pending raw input in one process-wide state. Devices are
 * borrowed pointers and may be null; screen size and fonts then fall back to defaults. Nothing
 * here locks, so input has to be pushed and taken on the same thread.
 */
#include "engine/platform/Devices.h"

namespace engine::Devices {
namespace {
struct State {
    VideoDevice* video = nullptr;
    AudioDevice* audio = nullptr;
    CameraService* camera = nullptr;
    FixedWidthFontMetrics fixedFonts;
    std::vector<RawTouchEvent> touches;
    std::vector<RawKeyEvent> keys;
    RawStick stick;
};
State& Get() {
    static State state;
    return state;
}
}  // namespace

void SetVideo(VideoDevice* video) { Get().video = video; }
VideoDevice* Video() { return Get().video; }
ScreenSize Screen() { return Get().video ? Get().video->Size() : ScreenSize{}; }
void SetAudio(AudioDevice* audio) { Get().audio = audio; }
AudioDevice* Audio() { return Get().audio; }
void SetCamera(CameraService* camera) { Get().camera = camera; }
CameraService* Camera() { return Get().camera; }
// The reference belongs to the current video device, so fetch it again after SetVideo.
FontMetrics& Fonts() { return Get().video ? Get().video->Fonts() : Get().fixedFonts; }

void PushTouchEvent(const RawTouchEvent& event) { Get().touches.push_back(event); }
std::vector<RawTouchEvent> TakeTouchEvents() {
    std::vector<RawTouchEvent> out;
    // Swapping with an empty vector hands over each event once, in arrival order.
    out.swap(Get().touches);
    return out;
}

void PushKeyEvent(const RawKeyEvent& event) { Get().keys.push_back(event); }
std::vector<RawKeyEvent> TakeKeyEvents() {
    std::vector<RawKeyEvent> out;
    out.swap(Get().keys);
    return out;
}
// Overwrites the last state; reading it does not reset it.
void SetStick(RawStick stick) { Get().stick = stick; }
RawStick Stick() { return Get().stick; }

}  // namespace engine::Devices
