#pragma once
// A stand-in camera for machines without one (--camera FILE.png): one back-facing
// device named after the file, whose frames are the image, turned as a phone's
// sensor would deliver it, reported as new 30 times a second.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/CameraDevice.h"

namespace backends {

class ImageFileCamera : public engine::CameraService {
public:
    static constexpr double FRAME_INTERVAL = 1.0 / 30.0;

    // Null, with `error` set, when the file is not a usable image.
    static std::unique_ptr<ImageFileCamera> Load(const std::filesystem::path& file, std::string& error);

    // With `refuse` the permission is denied (to try the refusal path).
    void SetRefusePermission(bool refuse) { m_refuse = refuse; }

    void RequestPermission(const std::string& permission) override;
    Permission PermissionState(const std::string& permission) const override;
    std::vector<engine::CameraDeviceInfo> Devices() override;
    std::unique_ptr<engine::CameraStream> Open(const std::string& name, int width, int height) override;

private:
    std::string m_name;
    std::shared_ptr<const engine::CameraFrame> m_frame;  // already turned
    bool m_refuse = false;
    bool m_requested = false;
};

}  // namespace backends
