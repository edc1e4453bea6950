/*
 * Finds the video capture nodes, answers permission and device queries from a single scan, and
 * streams RGB24 frames from a chosen node. The scan closes each node again; a stream reopens its
 * node by path when started and then owns the descriptor, the mapped buffers and a worker thread.
 * The worker dequeues a driver buffer, converts and turns the picture, publishes it under a mutex
 * and queues the buffer again. Only the newest frame is kept, so a slow consumer skips frames
 * instead of falling behind.
 */
#include "backends/v4l2/V4l2Camera.h"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "backends/v4l2/V4l2Formats.h"
#include "engine/platform/Log.h"
#include "engine/platform/PortraitFrame.h"

namespace backends {
namespace {

// Goes through libv4l2, which can convert a camera's native format to the RGB24 asked for here.
// Calls interrupted by a signal are repeated; other failures return -1 with errno left for the
// caller.
int Ioctl(int fd, unsigned long request, void* arg) {
    int result;
    do result = v4l2_ioctl(fd, request, arg);
    while (result == -1 && errno == EINTR);
    return result;
}

// Gives nothing when the control is absent, disabled or unreadable, so an unknown orientation
// stays distinct from a reported one.
std::optional<std::int64_t> Orientation(int fd) {
    v4l2_queryctrl query{};
    query.id = V4L2_CID_CAMERA_ORIENTATION;
    if (Ioctl(fd, VIDIOC_QUERYCTRL, &query) != 0 || (query.flags & V4L2_CTRL_FLAG_DISABLED)) return std::nullopt;
    v4l2_control control{};
    control.id = V4L2_CID_CAMERA_ORIENTATION;
    if (Ioctl(fd, VIDIOC_G_CTRL, &control) != 0) return std::nullopt;
    return control.value;
}

std::vector<v4l2::FrameSize> SupportedSizes(int fd) {
    std::vector<v4l2::FrameSize> sizes;
    v4l2_frmsizeenum e{};
    e.pixel_format = V4L2_PIX_FMT_RGB24;
    // The driver ends the list by failing the call for the first index past it, so a node that
    // lists nothing gives an empty result.
    for (e.index = 0; Ioctl(fd, VIDIOC_ENUM_FRAMESIZES, &e) == 0; ++e.index) {
        if (e.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            sizes.push_back({static_cast<int>(e.discrete.width), static_cast<int>(e.discrete.height)});
        } else {
            // A range: its ends and the common sizes inside it.
            const auto& s = e.stepwise;
            // A range from 320 x 240 to 1280 x 960 yields 640 x 480, 800 x 600, 1024 x 768 and
            // 1280 x 720 here, then its own maximum below.
            for (v4l2::FrameSize c : {v4l2::FrameSize{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}})
                if (c.width >= static_cast<int>(s.min_width) && c.width <= static_cast<int>(s.max_width) &&
                    c.height >= static_cast<int>(s.min_height) && c.height <= static_cast<int>(s.max_height))
                    sizes.push_back(c);
            sizes.push_back({static_cast<int>(s.max_width), static_cast<int>(s.max_height)});
            // A range is described by one entry, so there is nothing further to enumerate.
            break;
        }
    }
    return sizes;
}

// One open device streaming on a worker thread.
class V4l2Stream : public engine::CameraStream {
public:
    // Only remembers the request; the device is not touched until Start.
    V4l2Stream(std::string path, bool front, int width, int height)
        : m_path(std::move(path)), m_front(front), m_requested{width, height} {}
    ~V4l2Stream() override { Stop(); }

    bool Start() override {
        if (m_thread.joinable()) return true;
        if (!OpenAndMap()) {
            // OpenAndMap can fail halfway, and Close releases whatever it had acquired.
            Close();
            return false;
        }
        // Must be set before the thread exists, or Loop could see false and leave at once.
        m_running = true;
        m_thread = std::thread([this] { Loop(); });
        return true;
    }

    void Stop() override {
        // The worker uses the descriptor and the mapped buffers, so it is told to end and joined
        // before Close releases them. An idle worker notices within its 100 ms poll timeout.
        m_running = false;
        if (m_thread.joinable()) m_thread.join();
        Close();
    }

    bool TakeFrame(engine::CameraFrame& frame) override {
        std::lock_guard lock(m_mutex);
        if (!m_fresh) return false;
        m_fresh = false;
        // Swapping hands over the pixels without copying them under the lock. The caller's old
        // frame is left in m_newest, but with m_fresh cleared it is never handed out.
        std::swap(frame, m_newest);
        return true;
    }

    bool IsFailed() const override { return m_failed; }

private:
    struct Buffer {
        void* start = MAP_FAILED;
        std::size_t length = 0;
    };

    bool OpenAndMap() {
        // Non-blocking mode makes an empty dequeue fail with EAGAIN, so the worker waits only in
        // poll and can still notice Stop.
        m_fd = v4l2_open(m_path.c_str(), O_RDWR | O_NONBLOCK);
        if (m_fd < 0) {
            engine::Log::Warning("camera: cannot open " + m_path + " (" + std::strerror(errno) + ")");
            return false;
        }
        const auto size = v4l2::ChooseCaptureSize(SupportedSizes(m_fd), m_requested).value_or(v4l2::FrameSize{640, 480});
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = static_cast<std::uint32_t>(size.width);
        format.fmt.pix.height = static_cast<std::uint32_t>(size.height);
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
        format.fmt.pix.field = V4L2_FIELD_ANY;
        // The driver may accept the call yet substitute another format or size, so the format is
        // checked and the actual dimensions are read back.
        if (Ioctl(m_fd, VIDIOC_S_FMT, &format) != 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_RGB24) {
            engine::Log::Warning("camera: " + m_path + " cannot deliver RGB frames");
            return false;
        }
        m_width = static_cast<int>(format.fmt.pix.width);
        m_height = static_cast<int>(format.fmt.pix.height);
        // Covers a reported row length shorter than the packed pixels: at width 640, 0 becomes
        // 1920, while a padded 2048 is kept.
        m_stride = std::max(static_cast<int>(format.fmt.pix.bytesperline), m_width * 3);

        v4l2_requestbuffers request{};
        request.count = 4;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        // The driver may grant a different number of buffers than asked, and writes that number
        // back into count.
        if (Ioctl(m_fd, VIDIOC_REQBUFS, &request) != 0 || request.count == 0) {
            engine::Log::Warning("camera: " + m_path + " cannot stream");
            return false;
        }
        for (std::uint32_t i = 0; i < request.count; ++i) {
            v4l2_buffer b{};
            b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            b.memory = V4L2_MEMORY_MMAP;
            b.index = i;
            if (Ioctl(m_fd, VIDIOC_QUERYBUF, &b) != 0) return false;
            Buffer buffer;
            buffer.length = b.length;
            buffer.start = v4l2_mmap(nullptr, b.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, b.m.offset);
            if (buffer.start == MAP_FAILED) return false;
            // Recorded before queueing, so Close unmaps it even if the next call fails.
            m_buffers.push_back(buffer);
            if (Ioctl(m_fd, VIDIOC_QBUF, &b) != 0) return false;
        }
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Ioctl(m_fd, VIDIOC_STREAMON, &type) != 0) {
            engine::Log::Warning("camera: " + m_path + " does not start streaming");
            return false;
        }
        m_streaming = true;
        return true;
    }

    // May be called repeatedly, since m_fd is -1 afterwards. Streaming stops before the buffers
    // the driver fills are unmapped.
    void Close() {
        if (m_fd < 0) return;
        if (m_streaming) {
            v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            Ioctl(m_fd, VIDIOC_STREAMOFF, &type);
            m_streaming = false;
        }
        for (Buffer& b : m_buffers)
            if (b.start != MAP_FAILED) v4l2_munmap(b.start, b.length);
        m_buffers.clear();
        v4l2_close(m_fd);
        m_fd = -1;
    }

    void Loop() {
        std::vector<engine::Color32> upright;
        while (m_running) {
            pollfd p{m_fd, POLLIN, 0};
            const int ready = poll(&p, 1, 100);
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
                m_failed = true;
                return;
            }
            if (ready == 0) continue;
            v4l2_buffer b{};
            b.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            b.memory = V4L2_MEMORY_MMAP;
            if (Ioctl(m_fd, VIDIOC_DQBUF, &b) != 0) {
                if (errno == EAGAIN) continue;
                m_failed = true;  // unplugged, or the driver gave up
                return;
            }
            // The index comes from the driver and is checked before it selects a mapping.
            if (b.index < m_buffers.size()) {
                const auto* bytes = static_cast<const std::uint8_t*>(m_buffers[b.index].start);
                engine::CameraFrame frame;
                // A bytesused of 0 is taken as not reported, and the whole buffer length is used.
                if (v4l2::RgbToRgba(bytes, b.bytesused ? b.bytesused : m_buffers[b.index].length, m_width, m_height, m_stride,
                                    upright)) {
                    frame.width = m_width;
                    frame.height = m_height;
                    frame.pixels = std::move(upright);
                    engine::CameraFrame turned = engine::PortraitSensorFrame(frame, m_front);
                    // Takes the pixel storage back so the next conversion can reuse it.
                    upright = std::move(frame.pixels);
                    // Locked only after converting and turning, so TakeFrame never waits for that
                    // work. An unread older frame is replaced.
                    std::lock_guard lock(m_mutex);
                    m_newest = std::move(turned);
                    m_fresh = true;
                }
            }
            // Reached even when the conversion failed; a buffer not given back would be lost to
            // the driver, and capture would soon run dry.
            if (Ioctl(m_fd, VIDIOC_QBUF, &b) != 0) {
                m_failed = true;
                return;
            }
        }
    }

    std::string m_path;
    bool m_front;
    v4l2::FrameSize m_requested;
    int m_fd = -1;
    int m_width = 0, m_height = 0, m_stride = 0;
    bool m_streaming = false;
    std::vector<Buffer> m_buffers;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_failed{false};
    // Guards m_newest and m_fresh, which the worker and the consumer share.
    std::mutex m_mutex;
    engine::CameraFrame m_newest;
    bool m_fresh = false;
};

}  // namespace

V4l2Camera::V4l2Camera(std::string onlyDevice, bool refusePermission)
    : m_onlyDevice(std::move(onlyDevice)), m_refuse(refusePermission) {}

void V4l2Camera::Scan() const {
    if (m_scanned) return;
    // The result is kept for the life of this object, so webcams plugged in later don't appear in
    // it.
    m_scanned = true;
    std::vector<std::string> paths;
    if (!m_onlyDevice.empty()) {
        paths.push_back(m_onlyDevice);
    } else {
        std::error_code error;
        // With the error code, a directory that can't be opened gives an empty range instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("video", 0) == 0) paths.push_back(entry.path().string());
        }
        // Directory order is unspecified; sorting fixes the device order, as plain text, so
        // video10 comes before video2.
        std::sort(paths.begin(), paths.end());
    }
    for (const std::string& path : paths) {
        const int fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK);
        if (fd < 0) {
            // Present but not ours to open: it still counts for the permission.
            if (errno == EACCES || errno == EPERM) m_nodes.push_back({path, {path, true}, false});
            continue;
        }
        v4l2_capability caps{};
        if (Ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0 && v4l2::IsCaptureDevice(caps.capabilities, caps.device_caps)) {
            // The card field has a fixed size, so the length search is bounded in case no NUL ends
            // it.
            const std::string card(reinterpret_cast<const char*>(caps.card), strnlen(reinterpret_cast<const char*>(caps.card), sizeof caps.card));
            std::string name = card.empty() ? path : card;
            // Two webcams of one make still need telling apart.
            for (const Node& n : m_nodes)
                if (n.info.name == name) name += " (" + path + ")";
            m_nodes.push_back({path, {name, v4l2::IsFrontFacing(Orientation(fd))}, true});
        }
        v4l2_close(fd);
    }
}

void V4l2Camera::RequestPermission(const std::string& permission) {
    if (permission == engine::CAMERA_PERMISSION) m_requested = true;
}

engine::CameraService::Permission V4l2Camera::PermissionState(const std::string& permission) const {
    if (permission != engine::CAMERA_PERMISSION) return Permission::DENIED;
    if (!m_requested) return Permission::NOT_ASKED;
    if (m_refuse) return Permission::DENIED;
    Scan();
    const bool any = !m_nodes.empty();
    const bool openable = std::any_of(m_nodes.begin(), m_nodes.end(), [](const Node& n) { return n.openable; });
    // Finding no nodes counts as granted, so a missing camera shows up as an empty device list.
    // One openable node is enough; denial needs nodes that are all closed to us.
    return any && !openable ? Permission::DENIED : Permission::GRANTED;
}

std::vector<engine::CameraDeviceInfo> V4l2Camera::Devices() {
    Scan();
    std::vector<engine::CameraDeviceInfo> out;
    for (const Node& n : m_nodes)
        if (n.openable) out.push_back(n.info);
    return out;
}

// The name must match one given by Devices, including any path suffix. The stream comes back
// unstarted.
std::unique_ptr<engine::CameraStream> V4l2Camera::Open(const std::string& name, int width, int height) {
    Scan();
    for (const Node& n : m_nodes)
        if (n.openable && n.info.name == name)
            return std::make_unique<V4l2Stream>(n.path, n.info.isFrontFacing, width, height);
    engine::Log::Warning("camera: no webcam named '" + name + "'");
    return nullptr;
}

}  // namespace backends
