#pragma once
// Webcams through V4L2, with libv4l2 converting whatever the camera sends (YUYV,
// MJPEG...) to RGB24. Devices are the capture-capable /dev/video* nodes, named by
// their card string; each frame is cut and turned as a phone's sensor would deliver
// it (see PortraitFrame.h). A worker thread streams from mmap buffers and hands the
// newest frame to the main thread; stopping the feed stops streaming and closes the
// device, so the webcam's light goes off.
//
// The permission is granted at once, or refused when capture devices exist but none
// may be opened (or when the app was told to refuse it).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/CameraDevice.h"

namespace backends {

class V4l2Camera : public engine::CameraService {
public:
    // `onlyDevice`: a device path to use alone (--camera /dev/videoN), or "" for all.
    V4l2Camera(std::string onlyDevice, bool refusePermission);

    void RequestPermission(const std::string& permission) override;
    Permission PermissionState(const std::string& permission) const override;
    std::vector<engine::CameraDeviceInfo> Devices() override;
    std::unique_ptr<engine::CameraStream> Open(const std::string& name, int width, int height) override;

private:
    struct Node {
        std::string path;
        engine::CameraDeviceInfo info;
        bool openable = false;
    };
    // Looks at the device nodes once, when first asked.
    void Scan() const;

    std::string m_onlyDevice;
    bool m_refuse = false;
    bool m_requested = false;
    mutable bool m_scanned = false;
    mutable std::vector<Node> m_nodes;
};

}  // namespace backends
