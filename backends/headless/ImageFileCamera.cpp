/*
 * Offers a single image file as a camera. Load decodes the picture and turns it once; the streams
 * that Open returns share that frame and hand out copies at a fixed rate. Permission starts as not
 * asked and is settled by RequestPermission and the refuse flag.
 */
#include "backends/headless/ImageFileCamera.h"

#include <vector>

#include "engine/core/World.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/PortraitFrame.h"
#include "engine/render/ImageLoader.h"

namespace backends {
namespace {

class ImageFileStream : public engine::CameraStream {
public:
    explicit ImageFileStream(std::shared_ptr<const engine::CameraFrame> frame) : m_frame(std::move(frame)) {}
    bool Start() override {
        m_started = true;
        // A negative time means no frame has been taken yet, so the first TakeFrame after each
        // Start delivers at once.
        m_next = -1;
        return true;
    }
    void Stop() override { m_started = false; }
    bool TakeFrame(engine::CameraFrame& frame) override {
        if (!m_started) return false;
        const double now = engine::World::HasCurrent() ? engine::World::Current().UnscaledTime() : 0;
        // The small tolerance keeps rounding in the clock from delaying a frame that is due
        // exactly now.
        if (m_next >= 0 && now + 1e-9 < m_next) return false;
        // Steps from the due time, not from the time of the call, so late polls do not slow the
        // rate: a frame due at 1.000 and taken at 1.010 makes the next due at 1.033.
        m_next = (m_next < 0 ? now : m_next) + ImageFileCamera::FRAME_INTERVAL;
        // After a long pause the schedule restarts from now, so missed frames are not delivered in
        // a burst.
        if (m_next < now) m_next = now + ImageFileCamera::FRAME_INTERVAL;
        frame = *m_frame;
        return true;
    }
    bool IsFailed() const override { return false; }

private:
    std::shared_ptr<const engine::CameraFrame> m_frame;  // the camera's, kept if the stream outlives it
    bool m_started = false;
    double m_next = -1;
};

}  // namespace

std::unique_ptr<ImageFileCamera> ImageFileCamera::Load(const std::filesystem::path& file, std::string& error) {
    const engine::FileReadResult read = engine::ReadWholeFile(file);
    if (!read.Ok()) {
        error = read.message;
        return nullptr;
    }
    auto texture = engine::ImageLoader::Decode(read.bytes, file.string());
    if (!texture || texture->Width() == 0 || texture->Height() == 0) {
        error = file.string() + " is not a usable image";
        return nullptr;
    }
    engine::CameraFrame upright;
    upright.width = texture->Width();
    upright.height = texture->Height();
    upright.pixels = texture->Pixels();
    // Camera pictures are opaque, so transparency in the file is dropped.
    for (auto& p : upright.pixels) p.a = 255;
    auto camera = std::unique_ptr<ImageFileCamera>(new ImageFileCamera());
    camera->m_name = file.filename().string();
    camera->m_frame = std::make_shared<const engine::CameraFrame>(engine::PortraitSensorFrame(upright, false));
    // A zero width is how the turned frame shows that the image was too small.
    if (camera->m_frame->width == 0) {
        error = file.string() + " is too small to be a camera picture";
        return nullptr;
    }
    return camera;
}

void ImageFileCamera::RequestPermission(const std::string& permission) {
    if (permission == engine::CAMERA_PERMISSION) m_requested = true;
}

engine::CameraService::Permission ImageFileCamera::PermissionState(const std::string& permission) const {
    if (permission != engine::CAMERA_PERMISSION) return Permission::DENIED;
    // The refuse flag counts only after a request, so the asking step comes first in both cases.
    if (!m_requested) return Permission::NOT_ASKED;
    return m_refuse ? Permission::DENIED : Permission::GRANTED;
}

std::vector<engine::CameraDeviceInfo> ImageFileCamera::Devices() { return {{m_name, false}}; }

std::unique_ptr<engine::CameraStream> ImageFileCamera::Open(const std::string& name, int, int) {
    if (name != m_name) {
        engine::Log::Warning("camera: no device named '" + name + "'");
        return nullptr;
    }
    return std::make_unique<ImageFileStream>(m_frame);
}

}  // namespace backends
