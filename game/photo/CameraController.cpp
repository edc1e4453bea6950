/*
 * Drives the photo camera from the permission prompt to the saved face. OnStart runs
 * cameraStartCheck, which on consent calls cameraStart to open a feed; waitCameraFrame then polls
 * until a picture has arrived and sets m_copyDraw, the flag without which nothing is captured.
 * cameraStop(true) has updateCopyTexture cut the picture out of the frame that ReadFrame puts in
 * m_pixels, saves it through PhotoData and stops the feed. CameraChange goes through the same stop
 * and start with the next device, so m_copyDraw is cleared and earned again for each feed.
 */
#include "game/photo/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Log.h"
#include "engine/render/TextureResize.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/GlobalScript.h"
#include "game/photo/PhotoData.h"
#include "game/photo/PhotoScene.h"
#include "game/ui/MyUtil.h"

namespace game {

using namespace engine;

namespace {
// Integer halves round down: 603 gives 301 and 500 gives 250.
int Half(int v) { return v / 2; }
// Pixels lie row by row. The factors are widened before multiplying, so the product is not formed
// in int. Index(0, H, W) is the pixel count of a W x H frame, which ReadFrame uses as a size
// check.
std::size_t Index(int x, int y, int width) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}
}  // namespace

void CameraController::OnStart() {
    m_cameraIndex = 0;
    m_cameraNum = 0;
    if (!m_maskTexture) LoadMask();
    // The turn must come before the first cameraStart, which takes the node's rotation as the base
    // for every device.
    GetNode()->SetLocalRotation(-90);  // 90 degrees about (0, 0, -1)
    m_canCameraChange = false;
    m_backCamera = false;
    m_isFirst = true;
    m_isStarted = true;
    StartTask(cameraStartCheck());
}

void CameraController::OnDestroyed() {
    // Leaving the scene turns the camera off.
    if (m_cameraFeed) m_cameraFeed->Stop();
}

std::vector<unsigned char> CameraController::MaskAlphas(const Texture* mask) {
    if (!mask || mask->Width() != Wigth || mask->Height() != Height || mask->Format() != TextureFormat::RGBA32) return {};
    const auto& pixels = mask->Pixels();
    std::vector<unsigned char> alphas(pixels.size());
    // Inverting the byte gives 255 minus the alpha: 0 becomes 255, 200 becomes 55 and 255 becomes
    // 0. The face therefore shows where the mask is transparent.
    for (std::size_t i = 0; i < pixels.size(); ++i) alphas[i] = static_cast<unsigned char>(~pixels[i].a);
    return alphas;
}

void CameraController::LoadMask() {
    m_maskTexture = Resources::Load<Texture>("Sprites/mask");
    m_masks = MaskAlphas(m_maskTexture.get());
    if (m_masks.empty()) {
        static bool reported = false;  // a packaging fault: once a run is enough
        if (!reported)
            Log::Error("CameraController: the mask Sprites/mask must be a " + std::to_string(Wigth) + " x " +
                       std::to_string(Height) + " image with transparency; faces are captured opaque");
        reported = true;
        // The full-size opaque fill lets the capture loop index m_masks without a special case for
        // a bad mask.
        m_masks.assign(static_cast<std::size_t>(Wigth) * Height, 255);
    }
}

Task CameraController::cameraStartCheck() {
    if (CameraService* camera = Devices::Camera()) camera->RequestPermission(CAMERA_PERMISSION);
    // Waits for the answer: a real prompt takes as long as the user does.
    float elapsed = 0;
    // Without a camera service the state counts as granted; cameraStart then finds no devices and
    // returns, and the scene is still told OkCamera.
    while (true) {
        CameraService* camera = Devices::Camera();
        const auto state = camera ? camera->PermissionState(CAMERA_PERMISSION) : CameraService::Permission::GRANTED;
        if (state == CameraService::Permission::GRANTED || state == CameraService::Permission::DENIED) break;
        if (elapsed > PERMISSION_WAIT_LIMIT) break;
        elapsed += Time::DeltaTime();
        co_await NextFrame();
    }
    CameraService* camera = Devices::Camera();
    // The state is read again because the loop may have ended on the time limit; a prompt still
    // unanswered then counts as a refusal.
    const bool granted = !camera || camera->PermissionState(CAMERA_PERMISSION) == CameraService::Permission::GRANTED;
    if (granted) {
        cameraStart();
        if (PhotoScene* scene = m_mainScene.Get()) scene->OkCamera();
    } else {
        Log::Info("camera: the permission was not granted");
        if (PhotoScene* scene = m_mainScene.Get()) scene->NoCamera();
    }
}

void CameraController::cameraStart() {
    // Captures are refused from here until waitCameraFrame has seen a frame of the new feed.
    m_copyDraw = false;
    // The device list is kept across camera changes and is asked for again only while it is empty.
    if (m_cameraNum == 0) {
        CameraService* camera = Devices::Camera();
        m_devices = camera ? camera->Devices() : std::vector<CameraDeviceInfo>{};
        m_cameraNum = static_cast<int>(m_devices.size());
        m_canCameraChange = m_devices.size() > 1;
    }
    if (m_devices.empty()) return;
    if (m_cameraIndex < 0 || m_cameraIndex >= static_cast<int>(m_devices.size())) m_cameraIndex = 0;
    const CameraDeviceInfo& device = m_devices[static_cast<std::size_t>(m_cameraIndex)];
    Log::Info("index:" + std::to_string(m_cameraIndex) + "  name:" + device.name);
    m_isStarted = true;
    m_copyPixels.assign(static_cast<std::size_t>(Wigth) * Height, Color32{});
    m_copyTexture = std::make_shared<Texture>(Wigth, Height, TextureFormat::RGBA32);

    if (m_cameraFeed) m_cameraFeed->Stop();
    m_cameraFeed = CameraFeed::Open(device.name, REQUEST_SIZE, REQUEST_SIZE);
    m_pixels.clear();
    m_liveImage = GetComponent<RawImage>();
    if (RawImage* live = m_liveImage.Get())
        live->m_texture = m_cameraFeed->GetTexture();
    else
        Log::Error("CameraController on '" + GetNode()->Name() + "': no RawImage for the live view");

    Node* node = GetNode();
    // The base is taken once, before any device has altered the node. Reading it on each start
    // would add up the angles and flip the mirroring back: with base -90 and a feed angle of 90
    // the node stands at 0, and a second start from there would give 90.
    if (m_isFirst) {
        m_isFirst = false;
        m_baseRotarion = node->LocalRotation();
        m_baseScale = node->LocalScale();
    }
    node->SetLocalRotation(m_baseRotarion + static_cast<float>(m_cameraFeed->VideoRotationAngle()));
    Vec3 scale = m_baseScale;
    // A front camera is shown mirrored by a negative x scale; CaptureSource reverses its x
    // direction to match.
    if (device.isFrontFacing) scale.x = -scale.x;
    node->SetLocalScale(scale);
    m_backCamera = !device.isFrontFacing;

    m_cameraFeed->Play();
    // A wait left from an earlier start would otherwise poll beside the new one.
    if (m_waitCameraFrame) StopTask(m_waitCameraFrame);
    m_waitCameraFrame = StartTask(waitCameraFrame());
}

Task CameraController::waitCameraFrame() {
    float waited = 0;
    bool warned = false;
    while (true) {
        co_await WaitSeconds(FRAME_POLL_INTERVAL);
        waited += FRAME_POLL_INTERVAL;
        // Any frame since the feed started counts: a poll every 0.2 s need not land
        // on a frame in which a new picture arrived.
        const auto feed = m_cameraFeed;
        if (feed && feed->IsPlaying() && feed->FramesSincePlay() > 0) {
            const int w = feed->Width(), h = feed->Height();
            // The buffer and the live view take the feed's real size, which is known to be usable
            // only once a frame has come; it may differ from REQUEST_SIZE.
            m_pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), Color32{});
            if (RawImage* live = m_liveImage.Get())
                if (auto* rect = live->GetComponent<RectTransform>()) rect->SetSize({static_cast<float>(w), static_cast<float>(h)});
            m_copyDraw = true;
            // The handle is cleared before the task ends, so a later start does not try to stop a
            // finished task.
            m_waitCameraFrame = {};
            co_return;
        }
        // Reached after about 15 polls of 0.2 s; the polling goes on after the warning.
        if (!warned && waited >= FIRST_FRAME_WARNING_TIME) {
            warned = true;
            Log::Warning("camera: no picture from '" + (feed ? feed->DeviceName() : std::string()) + "' yet");
        }
    }
}

// Both refusals return before m_copyDraw is cleared and the feed stopped, so the player can simply
// press again. A feed that is not playing gives false even with decide set.
bool CameraController::cameraStop(bool decide) {
    const bool playing = m_cameraFeed && m_cameraFeed->IsPlaying();
    if (decide && playing) {
        if (!m_copyDraw) {
            Log::Warning("camera: no picture has arrived yet; nothing is captured");
            return false;
        }
        MyUtil::PlaySystemShutterSound();
        if (!updateCopyTexture()) {
            Log::Warning("camera: the frame could not be read; nothing is captured");
            return false;
        }
        GlobalScript* global = GlobalScript::Instance();
        // Without the global script the picture goes to the NOMAL slot.
        const PhotoData::PHOTO_TYPE type = global ? global->m_selectPhotoType : PhotoData::NOMAL;
        PhotoData::Instance()->Save(type, m_copyTexture->Width(), m_copyTexture->Height(), m_copyPixels);
    }
    m_copyDraw = false;
    m_isStarted = false;
    if (!playing) return false;
    m_cameraFeed->Stop();
    return decide;
}

// Picture rows run along the feed's x and columns along its y, which makes the quarter turn. For a
// 1000 x 1000 feed, rows 0 to 602 read x from 801 down to 199 with the back camera and from 199 up
// to 801 with the front one; columns 0 to 499 read y from 250 to 749.
CameraController::SourcePixel CameraController::CaptureSource(int r, int c, int W, int H, bool backCamera) {
    const int x = backCamera ? Half(W) + Half(Height) - r : Half(W) - Half(Height) + r;
    const int y = Half(H) - Half(Wigth) + c;
    return {x, y};
}

bool CameraController::ReadFrame(int& W, int& H) {
    if (!m_copyDraw || !m_cameraFeed || !m_cameraFeed->IsPlaying()) return false;
    if (!m_cameraFeed->GetPixels(m_pixels)) return false;
    W = m_cameraFeed->Width();
    H = m_cameraFeed->Height();
    if (W <= 0 || H <= 0 || m_pixels.size() != Index(0, H, W)) return false;
    if (W < Height || H < Wigth) {
        // Too small for the picture region: scaled up, keeping its proportions.
        const float s = std::max(static_cast<float>(Height) / static_cast<float>(W), static_cast<float>(Wigth) / static_cast<float>(H));
        // For a 640 x 480 feed s is 500 / 480, about 1.042, so the width becomes 667. The lower
        // bounds keep float rounding from leaving a side one pixel short of the picture.
        const int w = std::max(Height, static_cast<int>(std::ceil(static_cast<float>(W) * s)));
        const int h = std::max(Wigth, static_cast<int>(std::ceil(static_cast<float>(H) * s)));
        const auto scaled = ResizeTexture(*m_cameraFeed->GetTexture(), w, h);
        if (!scaled || scaled->Width() != w || scaled->Height() != h) return false;
        // From here m_pixels, W and H all describe the scaled frame; the caller must index with
        // these values, not with the feed's size.
        m_pixels = scaled->Pixels();
        W = w;
        H = h;
    }
    return true;
}

bool CameraController::updateCopyTexture() {
    int W = 0, H = 0;
    // This comes before any change to the picture, so a failed read leaves the last one as it was.
    if (!ReadFrame(W, H)) return false;
    if (m_masks.size() != static_cast<std::size_t>(Wigth) * Height) m_masks.assign(static_cast<std::size_t>(Wigth) * Height, 255);
    m_copyPixels.resize(static_cast<std::size_t>(Wigth) * Height);
    for (int r = 0; r < Height; ++r) {
        for (int c = 0; c < Wigth; ++c) {
            const SourcePixel source = CaptureSource(r, c, W, H, m_backCamera);
            const std::size_t i = Index(c, r, Wigth);
            Color32 pixel{};
            // A source outside the frame leaves the pixel at its default colour instead of reading
            // past the buffer.
            if (source.x >= 0 && source.x < W && source.y >= 0 && source.y < H) pixel = m_pixels[Index(source.x, source.y, W)];
            // The feed's own alpha is dropped; the mask alone decides what is see-through.
            pixel.a = m_masks[i];
            m_copyPixels[i] = pixel;
        }
    }
    if (!m_copyTexture || m_copyTexture->Width() != Wigth || m_copyTexture->Height() != Height)
        m_copyTexture = std::make_shared<Texture>(Wigth, Height, TextureFormat::RGBA32);
    m_copyTexture->SetPixels(m_copyPixels);
    m_copyTexture->Apply();
    if (RawImage* copy = m_copyImage.Get()) copy->m_texture = m_copyTexture;
    return true;
}

void CameraController::CameraChange() {
    // Wraps after the last device: with two the index goes 0, 1, 0, and with none it stays 0.
    m_cameraIndex = m_cameraIndex + 1 >= m_cameraNum ? 0 : m_cameraIndex + 1;
    cameraStop(false);
    // cameraStart stops the wait too, but only after its early return for an empty device list, so
    // it is ended here for that case.
    if (m_waitCameraFrame) {
        StopTask(m_waitCameraFrame);
        m_waitCameraFrame = {};
    }
    cameraStart();
}

std::shared_ptr<Texture> CameraController::GetResized(const Texture& texture, int width, int height) {
    return ResizeTexture(texture, width, height);
}

void CameraController::Describe(TypeBuilder<CameraController>& t) {
    t.Field("m_copyImage", &CameraController::m_copyImage);
    t.Field("m_mainScene", &CameraController::m_mainScene);
    t.Method("cameraStart", &CameraController::cameraStart);
    t.Method("CameraChange", &CameraController::CameraChange);
}

}  // namespace game
