#pragma once
// The camera as a backend provides it: the permission to use it, the list of
// devices, and feeds that deliver frames.
//
// Frames arrive the way a phone's portrait sensor delivers them: a quarter turn
// round (the picture's up points to the frame's left for a back camera, to its
// right for a front one), so that a viewer turns them upright by the rotation it
// already applies on a phone. Backends whose frames come upright (webcams, image
// files) turn them with PortraitSensorFrame and report a rotation angle of 0.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct CameraDeviceInfo {
    std::string name;
    bool isFrontFacing = false;
};

// One frame: width x height pixels, RGBA, row 0 at the bottom.
struct CameraFrame {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;
};

// An open device. Everything is called on the main thread.
class CameraStream {
public:
    virtual ~CameraStream() = default;
    // Starts delivering; false (after a log line) when the device cannot stream.
    virtual bool Start() = 0;
    // Stops delivering and releases the device (a webcam's light goes off).
    virtual void Stop() = 0;
    // Called once a frame: the newest frame since the last call, if one came.
    virtual bool TakeFrame(CameraFrame& frame) = 0;
    // False once the device has failed or gone away; the feed then stops playing.
    virtual bool IsFailed() const = 0;
    // Degrees the frames must be turned about the view axis to stand as the sensor
    // delivers them on a phone; 0 for the backends here.
    virtual int VideoRotationAngle() const { return 0; }
};

class CameraService {
public:
    enum class Permission { NOT_ASKED, ASKING, GRANTED, DENIED };

    virtual ~CameraService() = default;
    // Asks the user (or the system) for the named permission; the answer may take frames.
    virtual void RequestPermission(const std::string& permission) = 0;
    virtual Permission PermissionState(const std::string& permission) const = 0;
    virtual std::vector<CameraDeviceInfo> Devices() = 0;
    // Opens a device by name, asking for a frame size near width x height; null
    // (after a log line) when there is no such device or it cannot be opened.
    virtual std::unique_ptr<CameraStream> Open(const std::string& name, int width, int height) = 0;
};

// The one permission the game asks for.
inline constexpr const char* CAMERA_PERMISSION = "android.permission.CAMERA";

}  // namespace engine
