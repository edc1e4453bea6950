#pragma once
// A camera for tests and headless runs, driven by a script: the devices, the raw
// frame size, how long the first frame takes, a device that never delivers or fails
// mid-stream, and when (or whether) the permission is answered. Frames count in
// world frames: one TakeFrame a world frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/CameraDevice.h"

namespace backends {

class ScriptedCamera : public engine::CameraService {
public:
    enum class Answer { GRANT, DENY, NEVER };

    struct Script {
        std::vector<engine::CameraDeviceInfo> devices;
        int frameWidth = 1280;
        int frameHeight = 720;
        // Frames a started stream waits before its first frame.
        int firstFrameDelay = 0;
        bool neverDeliver = false;
        // After this many delivered frames the device fails; below 0 never.
        int failAfterFrames = -1;
        Answer answer = Answer::GRANT;
        // World frames between the request and the answer.
        int answerAfterFrames = 0;
        // The picture: pixel (x, y) of frame n (row 0 at the bottom). By default a
        // pattern that tells every position apart: R = x, G = y (low bytes),
        // B = x / 256 + 16 * (y / 256), A = 255.
        std::function<engine::Color32(int x, int y, int n)> pixel;
    };

    explicit ScriptedCamera(Script script) : m_state(std::make_shared<State>()) { m_state->script = std::move(script); }

    static engine::Color32 PatternPixel(int x, int y);

    void RequestPermission(const std::string& permission) override;
    Permission PermissionState(const std::string& permission) const override;
    std::vector<engine::CameraDeviceInfo> Devices() override { return m_state->script.devices; }
    std::unique_ptr<engine::CameraStream> Open(const std::string& name, int width, int height) override;

    // What the game did with it.
    int Opened() const { return m_state->opened; }
    int Streaming() const { return m_state->streaming; }
    int PermissionRequests() const { return m_requests; }
    const std::vector<std::string>& OpenedNames() const { return m_state->openedNames; }

    // Shared with the streams, which may outlive the camera (a feed still held when
    // the test's camera goes).
    struct State {
        Script script;
        int opened = 0;
        int streaming = 0;
        std::vector<std::string> openedNames;
    };

private:
    std::shared_ptr<State> m_state;
    bool m_requested = false;
    std::uint64_t m_requestFrame = 0;
    int m_requests = 0;
};

}  // namespace backends
