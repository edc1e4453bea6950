#pragma once
// A live camera feed as the game uses it: opened by device name with a requested
// size, played and stopped, its newest frame kept in a texture that a raw image can
// show and read into a pixel array on demand.
//
// While playing, the feed takes the newest frame from its device once a frame, at
// the start of the frame (CameraFeedSystem), so "updated this frame" holds for the
// whole frame in which a new picture arrived. A device that fails or goes away
// stops the feed with one log line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/CameraDevice.h"
#include "engine/render/Texture.h"

namespace engine {

class CameraFeed {
public:
    // Opens the device through the platform's camera. A feed whose device could not
    // be opened exists all the same and never plays.
    static std::shared_ptr<CameraFeed> Open(const std::string& deviceName, int requestedWidth, int requestedHeight);
    ~CameraFeed();
    CameraFeed(const CameraFeed&) = delete;
    CameraFeed& operator=(const CameraFeed&) = delete;

    const std::string& DeviceName() const { return m_deviceName; }
    void Play();
    void Stop();
    bool IsPlaying() const { return m_playing; }
    // A new frame arrived in this world frame.
    bool DidUpdateThisFrame() const;
    // Frames received since the last Play.
    std::uint64_t FramesSincePlay() const { return m_framesSincePlay; }
    // The size of the last frame (0 x 0 before the first).
    int Width() const { return m_texture->Width(); }
    int Height() const { return m_texture->Height(); }
    int VideoRotationAngle() const;
    // Copies the last frame (Width() x Height(), row 0 at the bottom); false, with
    // `pixels` untouched, before the first frame.
    bool GetPixels(std::vector<Color32>& pixels) const;
    // The live picture, for a raw image.
    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }

    // Takes the device's newest frame; called once a world frame while playing.
    void Poll(std::uint64_t worldFrame);

private:
    CameraFeed() = default;

    std::string m_deviceName;
    std::unique_ptr<CameraStream> m_stream;
    std::shared_ptr<Texture> m_texture = std::make_shared<Texture>(0, 0);
    CameraFrame m_scratch;
    bool m_playing = false;
    bool m_hasFrame = false;
    std::uint64_t m_updatedFrame = 0;
    std::uint64_t m_framesSincePlay = 0;
};

// Polls the playing feeds at the start of every frame.
class CameraFeedSystem : public WorldSystem {
public:
    static constexpr SystemSlot SLOT = SystemSlot::Cameras;
    void FrameBegin() override;
    void Add(const std::shared_ptr<CameraFeed>& feed);

private:
    std::vector<std::weak_ptr<CameraFeed>> m_feeds;
};

}  // namespace engine
