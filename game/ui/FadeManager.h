#pragma once
// The screen fades that hide scene changes: a black layer whose opacity ramps, the
// last frame frozen and fading away, or that frame cut into five bands sliding off
// sideways. A caller fades out, changes scene when told the fade has ended (the
// overlay stays up meanwhile), and fades in once the new scene is ready.
//
// The service lives on a node that survives scene changes, with its overlay element
// (a raw image covering the whole screen on a canvas above every other) as a child.
// Each fade is a frame task that remembers the listener it was started with, weakly:
// a listener destroyed before its fade ends is not called.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "game/frame/SingletonComponent.h"

namespace game {

class FadeManager : public SingletonComponent<FadeManager> {
public:
    static void Describe(engine::TypeBuilder<FadeManager>& t);

    enum FADE_STATE : int { WAIT = 0, FADE_OUT = 1, FADE_IN = 2 };
    enum FADE_TYPE : int { BLACK_OUT = 0, CAPTURE = 1, CAPTURE_SLICE = 2 };

    class IListener {
    public:
        virtual ~IListener() = default;
        virtual void FadeEnd(FADE_STATE fadeState) = 0;
    };

    void OnCreate() override;
    void OnFrame() override;
    void OnOverlay() override;

    // Starts a fade beside any already running; its first step runs inside the call.
    // A time of 0 or less (or not a number) writes the end value and ends at once.
    void FadeStart(IListener* listener, FADE_STATE fadeState, FADE_TYPE fadeType);
    // Hides the overlay and forgets the fade's values; running tasks go on.
    void clear();

    // Where the five bands of a sliced capture are drawn (screen pixels from the top
    // left) and which part of the capture each shows (texture coordinates from the
    // bottom left), for a W x H screen at displacement `fadeRate`.
    struct Band {
        engine::Rect screen;
        engine::Rect texCoords;
    };
    static std::vector<Band> SliceBands(int W, int H, float fadeRate);

    engine::Ref<engine::RawImage> m_overlayImage;
    float DEFAULT_FADE_TIME = 0.5f;
    std::shared_ptr<engine::Texture> m_fadeTexture;
    std::shared_ptr<engine::Texture> m_captureTexture;
    float m_alpha = 0;
    float m_fadeRate = 0;
    bool m_isFading = false;
    FADE_STATE m_fadeState = WAIT;
    FADE_TYPE m_fadeType = BLACK_OUT;
    float m_fadeTime = 0;
    IListener* m_listener = nullptr;

private:
    // A listener as a fade task keeps it: the weak handle decides whether it is still
    // there when it is an engine object.
    struct Listener {
        IListener* listener = nullptr;
        engine::Ref<engine::Object> object;
        bool isObject = false;
        void FadeEnd(FADE_STATE state) const;
    };

    engine::Task TextureCreate();
    engine::Task FadeBlackOut(Listener listener, FADE_STATE state, float T);
    engine::Task FadeCapture(Listener listener, FADE_STATE state, float T);
    engine::Task FadeCaptureSlice(Listener listener, FADE_STATE state, float T);
    // The step loop shared by the three fades: writes set(x) for x = t / T while
    // t <= T, one frame apart.
    template <class Set>
    engine::Task Steps(float T, Set set);
    engine::Task CaptureScreen();
    void End(const Listener& listener);
    void ApplyOverlay();
};

}  // namespace game
