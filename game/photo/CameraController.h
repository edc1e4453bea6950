#pragma once
// The camera of the photo scene: asks for the permission, shows the chosen device's
// feed live on its node's raw image, switches devices, and on capture cuts the
// 500 x 603 face picture out of the middle of the current frame, a quarter turn
// round (frames come as a phone's portrait sensor delivers them), with its alpha
// taken from the inverted mask "Sprites/mask", shows it and hands it to the photo
// store under the slot the player chose.
//
// A face is never overwritten by a bad capture: a picture is cut and saved only from
// a frame of the current feed (the buffer sized for it); before one has arrived the
// capture is refused with a log line and the camera keeps running. A feed smaller
// than the picture region is scaled up first. A mask that is missing, not 500 x 603
// or without alpha is logged once and the face is captured opaque.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/platform/CameraDevice.h"
#include "engine/render/CameraFeed.h"
#include "engine/render/Texture.h"
#include "engine/task/Task.h"
#include "engine/ui/RawImage.h"

namespace game {

class PhotoScene;

class CameraController : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<CameraController>& t);

    static constexpr int Wigth = 500;
    static constexpr int Height = 603;
    static constexpr int FPS = 30;
    static constexpr int REQUEST_SIZE = 1000;
    static constexpr float FRAME_POLL_INTERVAL = 0.2f;
    // A real permission prompt waits for the user; past this the camera counts as refused.
    static constexpr float PERMISSION_WAIT_LIMIT = 60.0f;
    // Without a first frame for this long the wait says so once (and goes on).
    static constexpr float FIRST_FRAME_WARNING_TIME = 3.0f;

    void OnStart() override;
    void OnDestroyed() override;

    void cameraStart();
    // Stops the feed; with `decide` it first captures and saves. True when a picture
    // was taken (and the feed stopped); a refused capture leaves the camera running.
    bool cameraStop(bool decide);
    // Builds the picture from the current frame and shows it; false (nothing changed)
    // without a usable frame.
    bool updateCopyTexture();
    void CameraChange();
    bool CanCameraChange() const { return m_canCameraChange; }
    static std::shared_ptr<engine::Texture> GetResized(const engine::Texture& texture, int width, int height);

    // The picture pixel i = r * Wigth + c takes feed pixel y * W + x; for tests and
    // the capture alike.
    struct SourcePixel {
        int x = 0, y = 0;
    };
    static SourcePixel CaptureSource(int r, int c, int W, int H, bool backCamera);
    // One alpha per picture pixel, 255 minus the mask's; empty when the mask is
    // missing, not Wigth x Height or without transparency.
    static std::vector<unsigned char> MaskAlphas(const engine::Texture* mask);

    std::shared_ptr<engine::CameraFeed> m_cameraFeed;
    engine::Ref<engine::RawImage> m_liveImage;
    engine::Ref<engine::RawImage> m_copyImage;
    engine::Ref<PhotoScene> m_mainScene;
    int m_cameraIndex = 0;
    int m_cameraNum = 0;
    bool m_copyDraw = false;
    bool m_isStarted = false;
    std::vector<engine::Color32> m_pixels;
    std::vector<engine::Color32> m_copyPixels;
    std::shared_ptr<engine::Texture> m_copyTexture;
    std::shared_ptr<engine::Texture> m_maskTexture;
    std::vector<unsigned char> m_masks;
    engine::TaskHandle m_waitCameraFrame;
    std::vector<engine::CameraDeviceInfo> m_devices;
    float m_baseRotarion = 0;  // degrees about the view axis
    engine::Vec3 m_baseScale{0, 0, 0};
    bool m_canCameraChange = false;
    bool m_backCamera = false;
    bool m_isFirst = false;

private:
    void LoadMask();
    engine::Task cameraStartCheck();
    engine::Task waitCameraFrame();
    // The current frame in m_pixels with its size, scaled up if it is smaller than
    // the picture region; false without a frame of the current feed.
    bool ReadFrame(int& W, int& H);
};

}  // namespace game
