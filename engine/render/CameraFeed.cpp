/*
 * Carries camera pictures from a device stream into a texture, one poll per world frame. Open
 * hands the new feed to the current world's CameraFeedSystem, which keeps a weak reference and
 * calls Poll from FrameBegin. Poll takes a frame into m_scratch, checks it, copies it to the
 * texture and stamps it with the world's frame number, which DidUpdateThisFrame compares with the
 * current one.
 */
#include "engine/render/CameraFeed.h"

#include <algorithm>

#include "engine/platform/Devices.h"
#include "engine/platform/Log.h"

namespace engine {

std::shared_ptr<CameraFeed> CameraFeed::Open(const std::string& deviceName, int requestedWidth, int requestedHeight) {
    std::shared_ptr<CameraFeed> feed(new CameraFeed());
    feed->m_deviceName = deviceName;
    if (CameraService* camera = Devices::Camera()) feed->m_stream = camera->Open(deviceName, requestedWidth, requestedHeight);
    if (!feed->m_stream) Log::Warning("camera: cannot open '" + deviceName + "'");
    if (World::HasCurrent()) World::Current().System<CameraFeedSystem>().Add(feed);
    return feed;
}

CameraFeed::~CameraFeed() {
    if (m_playing && m_stream) m_stream->Stop();
}

void CameraFeed::Play() {
    if (m_playing || !m_stream || m_stream->IsFailed()) return;
    if (!m_stream->Start()) return;
    m_playing = true;
    m_framesSincePlay = 0;
}

void CameraFeed::Stop() {
    if (!m_playing) return;
    m_playing = false;
    if (m_stream) m_stream->Stop();
}

bool CameraFeed::DidUpdateThisFrame() const {
    // The count guards the stamp: m_updatedFrame starts at 0, which would match world frame 0, and
    // after a restart it still holds the earlier run's frame.
    return m_playing && m_framesSincePlay > 0 && World::HasCurrent() && m_updatedFrame == World::Current().FrameCount();
}

int CameraFeed::VideoRotationAngle() const { return m_stream ? m_stream->VideoRotationAngle() : 0; }

bool CameraFeed::GetPixels(std::vector<Color32>& pixels) const {
    if (!m_hasFrame) return false;
    pixels = m_texture->Pixels();
    return true;
}

void CameraFeed::Poll(std::uint64_t worldFrame) {
    if (!m_playing || !m_stream) return;
    if (m_stream->IsFailed()) {
        Log::Warning("camera: '" + m_deviceName + "' stopped delivering frames");
        // Clears m_playing, so later polls return early and the warning is not repeated each
        // frame.
        Stop();
        return;
    }
    if (!m_stream->TakeFrame(m_scratch)) return;
    // A negative side becomes 0 before the cast, which would otherwise wrap to a huge size: -1 x
    // 480 gives 0 and the frame is dropped.
    const std::size_t count = static_cast<std::size_t>(std::max(m_scratch.width, 0)) *
                              static_cast<std::size_t>(std::max(m_scratch.height, 0));
    if (count == 0 || m_scratch.pixels.size() != count || m_scratch.width > Texture::MAX_SIZE ||
        m_scratch.height > Texture::MAX_SIZE)
        return;
    // Resizing in place keeps the pointer from GetTexture current when the camera changes size.
    if (m_texture->Width() != m_scratch.width || m_texture->Height() != m_scratch.height)
        m_texture->Reinitialize(m_scratch.width, m_scratch.height);
    m_texture->SetPixels(m_scratch.pixels);
    m_texture->Apply();
    m_hasFrame = true;
    m_updatedFrame = worldFrame;
    ++m_framesSincePlay;
}

void CameraFeedSystem::FrameBegin() {
    const std::uint64_t frame = World::Current().FrameCount();
    std::erase_if(m_feeds, [](const std::weak_ptr<CameraFeed>& f) { return f.expired(); });
    // Copy: a poll may log, and nothing here may add feeds meanwhile, but stay safe.
    const auto feeds = m_feeds;
    for (const auto& weak : feeds)
        if (auto feed = weak.lock()) feed->Poll(frame);
}

void CameraFeedSystem::Add(const std::shared_ptr<CameraFeed>& feed) { m_feeds.push_back(feed); }

}  // namespace engine
