/*
 * Simulates a camera whose permission answer, frames and failures all follow one Script. The
 * camera and the streams it opens share a State, holding that script and the usage counters, so a
 * stream keeps working and counting after the camera is gone. A stream must be started before
 * TakeFrame yields a picture, and its delays and failures advance only through TakeFrame calls.
 */
#include "backends/headless/ScriptedCamera.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace backends {

class ScriptedStream : public engine::CameraStream {
public:
    explicit ScriptedStream(std::shared_ptr<ScriptedCamera::State> owner) : m_owner(std::move(owner)) {}
    ~ScriptedStream() override { Stop(); }

    bool Start() override {
        if (m_failed) return false;
        // Only a change from stopped to started is counted, so repeated Start calls keep
        // `streaming` balanced with Stop; each one still restarts the first-frame wait.
        if (!m_started) ++m_owner->streaming;
        m_started = true;
        m_waited = 0;
        return true;
    }
    void Stop() override {
        if (m_started) --m_owner->streaming;
        m_started = false;
    }
    bool TakeFrame(engine::CameraFrame& frame) override {
        const auto& script = m_owner->script;
        if (!m_started || m_failed || script.neverDeliver) return false;
        // With a delay of 2, two calls return false and the third delivers.
        if (m_waited < script.firstFrameDelay) {
            ++m_waited;
            return false;
        }
        // Start does not reset m_delivered, so the limit spans restarts: 3 delivers frames 0 to 2,
        // and the next call fails the stream for good.
        if (script.failAfterFrames >= 0 && m_delivered >= script.failAfterFrames) {
            m_failed = true;
            return false;
        }
        const int w = std::max(script.frameWidth, 0), h = std::max(script.frameHeight, 0);
        frame.width = w;
        frame.height = h;
        frame.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                    script.pixel ? script.pixel(x, y, m_delivered) : ScriptedCamera::PatternPixel(x, y);
        ++m_delivered;
        return true;
    }
    bool IsFailed() const override { return m_failed; }

private:
    std::shared_ptr<ScriptedCamera::State> m_owner;
    bool m_started = false;
    bool m_failed = false;
    int m_waited = 0;
    int m_delivered = 0;
};

engine::Color32 ScriptedCamera::PatternPixel(int x, int y) {
    // Twelve bits of each coordinate are kept, so positions differ up to 4095: (300, 700) gives R
    // 44, G 188, B 1 + 2 * 16 = 33.
    return {static_cast<unsigned char>(x & 255), static_cast<unsigned char>(y & 255),
            static_cast<unsigned char>(((x >> 8) & 15) | (((y >> 8) & 15) << 4)), 255};
}

void ScriptedCamera::RequestPermission(const std::string& permission) {
    if (permission != engine::CAMERA_PERMISSION) return;
    ++m_requests;
    // Repeated requests are counted but do not restart the wait for the answer.
    if (m_requested) return;
    m_requested = true;
    m_requestFrame = engine::World::HasCurrent() ? engine::World::Current().FrameCount() : 0;
}

engine::CameraService::Permission ScriptedCamera::PermissionState(const std::string& permission) const {
    if (permission != engine::CAMERA_PERMISSION) return Permission::DENIED;
    if (!m_requested) return Permission::NOT_ASKED;
    const std::uint64_t now = engine::World::HasCurrent() ? engine::World::Current().FrameCount() : 0;
    const Script& script = m_state->script;
    // Worked out afresh on each query: asked on frame 10 with a delay of 5, it is ASKING through
    // frame 14 and answered from 15.
    if (script.answer == Answer::NEVER ||
        now < m_requestFrame + static_cast<std::uint64_t>(std::max(script.answerAfterFrames, 0)))
        return Permission::ASKING;
    return script.answer == Answer::GRANT ? Permission::GRANTED : Permission::DENIED;
}

// The requested size is ignored; frames have the script's size.
std::unique_ptr<engine::CameraStream> ScriptedCamera::Open(const std::string& name, int, int) {
    const auto& devices = m_state->script.devices;
    const bool known = std::any_of(devices.begin(), devices.end(),
                                   [&](const engine::CameraDeviceInfo& d) { return d.name == name; });
    if (!known) {
        engine::Log::Warning("camera: no device named '" + name + "'");
        return nullptr;
    }
    ++m_state->opened;
    m_state->openedNames.push_back(name);
    return std::make_unique<ScriptedStream>(m_state);
}

}  // namespace backends
