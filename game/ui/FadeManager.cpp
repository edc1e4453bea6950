/*
 * Runs screen fades as coroutines that write shared values, which the overlay then shows.
 * FadeStart records the kind and starts one task; Steps ramps m_alpha or m_fadeRate, and End
 * resets the state after a fade in and calls the listener. ApplyOverlay puts black and
 * whole-capture fades on the image, while OnOverlay draws the sliced capture itself. A capture
 * fade out leaves its picture in m_captureTexture for the fade in that follows, so the two calls
 * need matching types.
 */
#include "game/ui/FadeManager.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/render/Overlay.h"
#include "engine/render/ScreenCapture.h"

namespace game {

using namespace engine;

namespace {

float Lerp(float a, float b, float x) { return a + (b - a) * std::clamp(x, 0.0f, 1.0f); }

constexpr int FADE_TEXTURE_SIZE = 32;
constexpr int BANDS = 5;

}  // namespace

void FadeManager::Listener::FadeEnd(FADE_STATE state) const {
    if (!listener || (isObject && !object)) return;
    listener->FadeEnd(state);
}

void FadeManager::OnCreate() {
    // A component that cannot claim the instance removes itself and returns before it touches the
    // overlay or starts a task.
    if (!ClaimInstance()) {
        Destroy(this);
        return;
    }
    DontDestroyOnLoad(GetNode());
    if (m_overlayImage) m_overlayImage->GetNode()->SetActive(false);
    StartTask(TextureCreate());
}

Task FadeManager::TextureCreate() {
    co_await EndOfFrame();
    auto texture = std::make_shared<Texture>(FADE_TEXTURE_SIZE, FADE_TEXTURE_SIZE, TextureFormat::RGB24);
    if (Devices::Video()) ScreenCapture::CaptureIntoTexture(*texture);
    texture->SetPixel(0, 0, Color32{255, 255, 255, 255});
    texture->Apply();
    // Published when complete; until then m_fadeTexture is null.
    m_fadeTexture = std::move(texture);
}

void FadeManager::FadeStart(IListener* listener, FADE_STATE fadeState, FADE_TYPE fadeType) {
    m_listener = listener;
    m_fadeState = fadeState;
    // Kinds this service does not know count as black.
    if (fadeType != CAPTURE && fadeType != CAPTURE_SLICE) fadeType = BLACK_OUT;
    m_fadeType = fadeType;
    m_fadeTime = DEFAULT_FADE_TIME;
    m_isFading = true;
    // The task carries its own listener, so a later FadeStart that overwrites m_listener does not
    // redirect this fade's end call.
    Listener held{listener, dynamic_cast<Object*>(listener), dynamic_cast<Object*>(listener) != nullptr};
    switch (fadeType) {
        case CAPTURE: StartTask(FadeCapture(held, fadeState, m_fadeTime)); break;
        case CAPTURE_SLICE: StartTask(FadeCaptureSlice(held, fadeState, m_fadeTime)); break;
        default: StartTask(FadeBlackOut(held, fadeState, m_fadeTime)); break;
    }
}

template <class Set>
Task FadeManager::Steps(float T, Set set) {
    // A fade without a usable length would divide by zero or never end: it shows
    // its end value at once.
    if (!(T > 0) || !std::isfinite(T)) {
        set(1.0f);
        co_return;
    }
    float t = 0;
    // With T = 0.5 and frames of 0.125 s, x takes the values 0, 0.25, 0.5, 0.75 and 1. The test on
    // t keeps x from passing 1.
    while (t <= T) {
        set(t / T);
        // Shows the new value in this same step instead of waiting for the next OnFrame.
        ApplyOverlay();
        t += Time::DeltaTime();
        co_await NextFrame();
    }
}

// The listener is taken by value because the coroutine outlives the FadeStart call; a reference to
// the local there would dangle after the first co_await.
Task FadeManager::FadeBlackOut(Listener listener, FADE_STATE state, float T) {
    if (state == FADE_OUT) co_await Steps(T, [this](float x) { m_alpha = Lerp(0, 1, x); });
    else if (state == FADE_IN) co_await Steps(T, [this](float x) { m_alpha = Lerp(1, 0, x); });
    End(listener);
}

Task FadeManager::CaptureScreen() {
    // The picture is read once the frame has been drawn. On an unusable screen size the task
    // returns with m_captureTexture unchanged, and the fade still goes on to End.
    co_await EndOfFrame();
    const ScreenSize screen = Devices::Screen();
    if (screen.width <= 0 || screen.height <= 0 || screen.width > Texture::MAX_SIZE || screen.height > Texture::MAX_SIZE)
        co_return;
    auto texture = std::make_shared<Texture>(screen.width, screen.height, TextureFormat::RGB24);
    ScreenCapture::CaptureIntoTexture(*texture);
    m_captureTexture = std::move(texture);
}

// The fade out does not use T: it ends as soon as the frame is captured. The fade in spends T on
// making the picture transparent, then releases it.
Task FadeManager::FadeCapture(Listener listener, FADE_STATE state, float T) {
    if (state == FADE_OUT) {
        co_await CaptureScreen();
    } else if (state == FADE_IN) {
        co_await Steps(T, [this](float x) { m_alpha = Lerp(1, 0, x); });
        m_captureTexture.reset();
    }
    End(listener);
}

Task FadeManager::FadeCaptureSlice(Listener listener, FADE_STATE state, float T) {
    m_fadeRate = 0;
    if (state == FADE_OUT) {
        co_await CaptureScreen();
    } else if (state == FADE_IN) {
        co_await Steps(T, [this](float x) { m_fadeRate = Lerp(0, 1, x); });
        m_captureTexture.reset();
    }
    End(listener);
}

void FadeManager::End(const Listener& listener) {
    // Copied before the reset below, so the listener of a fade in receives FADE_IN and not WAIT.
    const FADE_STATE s = m_fadeState;
    if (s == FADE_IN) {
        m_fadeState = WAIT;
        m_isFading = false;
        if (m_overlayImage) m_overlayImage->GetNode()->SetActive(false);
    }
    // Called last because the listener may start another fade from here; resetting m_isFading
    // afterwards would switch that one off.
    listener.FadeEnd(s);
}

void FadeManager::clear() {
    if (m_overlayImage) m_overlayImage->GetNode()->SetActive(false);
    m_fadeState = WAIT;
    // A task that is still stepping finds this false in ApplyOverlay, which keeps the image
    // hidden.
    m_isFading = false;
    m_alpha = 0;
    m_fadeRate = 0;
    m_captureTexture.reset();
}

void FadeManager::OnFrame() { ApplyOverlay(); }

void FadeManager::ApplyOverlay() {
    if (!m_overlayImage) return;
    // The image is hidden for a sliced capture, which OnOverlay draws in bands; showing both would
    // cover the gaps the bands leave.
    m_overlayImage->GetNode()->SetActive(m_isFading && m_fadeType != CAPTURE_SLICE);
    if (!m_isFading) return;
    if (m_fadeType == BLACK_OUT) {
        m_overlayImage->m_color = Color{0, 0, 0, m_alpha};
        m_overlayImage->m_texture = m_fadeTexture;
    } else if (m_fadeType == CAPTURE) {
        m_overlayImage->m_color = Color{1, 1, 1, m_alpha};
        m_overlayImage->m_texture = m_captureTexture;
    }
}

std::vector<FadeManager::Band> FadeManager::SliceBands(int W, int H, float fadeRate) {
    std::vector<Band> bands;
    if (W <= 0 || H <= 0) return bands;
    const int h = H / BANDS;
    const float width = static_cast<float>(W), height = static_cast<float>(H);
    for (int k = 0; k < BANDS; ++k) {
        const bool last = k == BANDS - 1;
        // The last band takes the rows left by the integer division: H = 103 gives four bands of
        // 20 rows and one of 23.
        const int rows = last ? H - 4 * h : h;
        // Turns the band's place from the top into rows from the bottom: for H = 103 the top band
        // starts at row 83, the last at 0.
        const int bottomRow = last ? 0 : H - (k + 1) * h;
        // Even bands slide left and odd ones right; at a rate of 1 each is a full width away, just
        // off the screen.
        const float side = k % 2 == 0 ? -1.0f : 1.0f;
        bands.push_back({Rect{fadeRate * side * width, static_cast<float>(k * h), width, static_cast<float>(rows)},
                         Rect{0, static_cast<float>(bottomRow) / height, 1, static_cast<float>(rows) / height}});
    }
    return bands;
}

void FadeManager::OnOverlay() {
    if (!m_isFading || m_fadeType != CAPTURE_SLICE || !m_captureTexture) return;
    const ScreenSize screen = Devices::Screen();
    for (const Band& band : SliceBands(screen.width, screen.height, m_fadeRate))
        Overlay::DrawTexture(band.screen, *m_captureTexture, band.texCoords);
}

void FadeManager::Describe(TypeBuilder<FadeManager>& t) {
    t.Field("m_overlayImage", &FadeManager::m_overlayImage);
    t.Field("DEFAULT_FADE_TIME", &FadeManager::DEFAULT_FADE_TIME);
}

}  // namespace game
