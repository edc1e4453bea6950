// The desktop backend without a display: SDL's offscreen video driver and dummy
// sound driver. Drawing matches the software rasterizer; window positions become
// bottom-left screen pixels; focus loss reaches the game; voices overlap.
#if MUGSHOT_HAS_SDL
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

#include "backends/headless/Framebuffer.h"
#include "backends/headless/SoftwareRasterizer.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlDeviceServices.h"
#include "backends/sdl/SdlGamepads.h"
#include "backends/sdl/SdlInput.h"
#include "backends/sdl/SdlVideo.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Sanitizer.h"
#include "engine/platform/Devices.h"
#include "engine/render/Texture.h"

#if MUGSHOT_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

using namespace engine;
using Type = RawTouchEvent::Type;

namespace {

// Creating an SDL renderer loads the system's GL libraries, which keep a few
// allocations they never free (in the driver, drawn from its first use); the leak
// checker is not to count those.
struct LibraryAllocations {
#if MUGSHOT_ADDRESS_SANITIZER
    // Allocations made while this object lives are left out of the leak report, so it should span
    // only the calls that enter the graphics driver. In other builds the struct is empty, hence
    // the maybe_unused at each use.
    __lsan::ScopedDisabler disabler;
#endif
};

// Each test gets its own SDL start, window and renderer, and is skipped where the offscreen driver
// is not available. The helpers build events by hand and pass them straight to the input code, so
// SDL's own event queue plays no part.
class SdlVideoTest : public testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        [[maybe_unused]] LibraryAllocations ignored;
        // A skip returns from SetUp, but googletest still calls TearDown, which therefore has to
        // cope with an empty m_video.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) GTEST_SKIP() << "no SDL offscreen video: " << SDL_GetError();
        std::string error;
        m_video = backends::SdlVideo::Open("test", error);
        if (!m_video) GTEST_SKIP() << error;
        // The touch queue is shared by the whole process; emptying it keeps events from earlier
        // tests out of the counts below.
        Devices::TakeTouchEvents();
    }
    void TearDown() override {
        // The window and renderer have to go while SDL is still running, so this comes before
        // SDL_Quit.
        m_video.reset();
        SDL_Quit();
        ::unsetenv("SDL_VIDEODRIVER");
    }

    // SDL_Event is a union in which motion and button events keep their position in different
    // members, so the type decides which one is filled. A which of SDL_TOUCH_MOUSEID marks a mouse
    // event that SDL made from a touch.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x, event.motion.y = y, event.motion.which = which;
        } else {
            event.button.x = x, event.button.y = y, event.button.which = which, event.button.button = SDL_BUTTON_LEFT;
        }
        return event;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id, event.tfinger.x = x, event.tfinger.y = y;
        return event;
    }
    static SDL_Event Window(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        return event;
    }

    std::unique_ptr<backends::SdlVideo> m_video;
};

TEST_F(SdlVideoTest, DrawsWhatTheSoftwareRasterizerDraws) {
    const ScreenSize size = m_video->Size();
    ASSERT_GT(size.width, 40);
    ASSERT_GT(size.height, 40);
    // At most 9:16, with one pixel of width allowed for rounding: a height of 720 permits a width
    // of up to 406, where the exact ratio gives 405.
    EXPECT_LE(size.width * 16, size.height * 9 + 16) << "the viewport is portrait";

    // Four different colours, one a texel, so that a mirrored or turned picture cannot pass for
    // the right one.
    Texture texture(2, 2);
    texture.SetPixel(0, 0, {255, 0, 0, 255});
    texture.SetPixel(1, 0, {0, 255, 0, 255});
    texture.SetPixel(0, 1, {0, 0, 255, 255});
    texture.SetPixel(1, 1, {255, 255, 0, 255});
    DrawList list;
    list.width = size.width, list.height = size.height;
    list.clearColor = {0, 0, 0.5f, 1};
    DrawCommand fill;
    fill.corners = {Vec2{2, 2}, {12, 2}, {12, 8}, {2, 8}};
    fill.color = {1, 1, 1, 0.5f};
    DrawCommand picture;
    picture.corners = {Vec2{20, 0}, {40, 0}, {40, 20}, {20, 20}};
    picture.texture = &texture;
    // Starts as a copy of the half-transparent white quad; its corners, colour and clip are then
    // replaced.
    DrawCommand clipped = fill;
    clipped.corners = {Vec2{0, 24}, {40, 24}, {40, 34}, {0, 34}};
    clipped.color = {0, 1, 0, 1};
    clipped.clip = {5, 20, 10, 20};
    list.commands = {fill, picture, clipped};

    std::vector<Color32> pixels;
    int w = 0, h = 0;
    {
        [[maybe_unused]] LibraryAllocations ignored;  // the GL driver's first textures
        m_video->Present(list);
        ASSERT_TRUE(m_video->ReadPixels(pixels, w, h));
    }
    ASSERT_EQ(w, size.width);
    ASSERT_EQ(h, size.height);
    // The same list goes through the software rasterizer at the same size, and its picture is what
    // the window's pixels are measured against.
    backends::Framebuffer reference;
    reference.Resize(w, h);
    backends::SoftwareRasterizer().Render(list, reference);
    const auto expected = reference.BottomUp();

    // Flat fills, the clip and the clear colour match to the pixel; textured quads at
    // the middle of each texel, roughly (the window filters textures smoothly; the
    // orientation is what counts: neighbouring texels differ by far more).
    const auto at = [&](const std::vector<Color32>& p, int x, int y) { return p[static_cast<std::size_t>((h - 1 - y) * w + x)]; };
    // Alpha is left out of the comparison; only the three colour channels count.
    const auto close = [](Color32 a, Color32 b, int tolerance) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
    };
    // This corner holds all three quads and some bare background around them, so the clear colour
    // is compared as well.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 44; ++x) {
            const bool inTexture = x >= 20 && x < 40 && y < 20;
            // Each texel covers 10 by 10 pixels and only its middle 2 by 2 is compared: x of 24,
            // 25, 34 and 35 with y of 4, 5, 14 and 15. Nearer the edges the smooth filter mixes
            // neighbouring colours.
            const bool texelMiddle = inTexture && (x - 20) % 10 >= 4 && (x - 20) % 10 <= 5 && y % 10 >= 4 && y % 10 <= 5;
            if (inTexture && !texelMiddle) continue;
            ASSERT_TRUE(close(at(pixels, x, y), at(expected, x, y), inTexture ? 48 : 2))
                << x << "," << y << ": " << int(at(pixels, x, y).r) << " " << int(at(pixels, x, y).g) << " " << int(at(pixels, x, y).b)
                << " vs " << int(at(expected, x, y).r) << " " << int(at(expected, x, y).g) << " " << int(at(expected, x, y).b);
        }
}

TEST_F(SdlVideoTest, IgnoresBrokenCommands) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    Texture empty(0, 0);
    DrawList list;
    list.clearColor = Color::Black();
    DrawCommand quad;
    quad.corners = {Vec2{0, 0}, {30, 0}, {30, 30}, {0, 30}};
    // Five copies of a sound quad, each spoilt in one way, so every kind of bad value is met on
    // its own: corners that are not finite, a clip with NaN, a clip of enormous size, and a
    // texture without pixels.
    auto broken = std::vector<DrawCommand>(5, quad);
    broken[0].corners[1].x = nan;
    broken[1].corners[2].y = inf;
    broken[2].clip = {nan, 0, 10, 10};
    broken[3].clip = {0, 0, 1e30f, 10};
    broken[4].texture = &empty;
    DrawCommand text;
    text.kind = DrawCommand::Kind::Text;
    // Not valid UTF-8: 0xFF and 0xFE never occur in it, and 0xE6 opens a three-byte character that
    // the string ends before completing.
    text.text = "\xFF\xFE broken \xE6";
    text.position = {nan, 0};
    text.fontSize = 1e9f;
    broken.push_back(text);
    list.commands = broken;
    std::vector<Color32> pixels;
    int w = 0, h = 0;
    {
        [[maybe_unused]] LibraryAllocations ignored;
        m_video->Present(list);
        ASSERT_TRUE(m_video->ReadPixels(pixels, w, h));
    }
    // The picture's rows run from the top down, so its last 40 are the bottom of the screen, where
    // the quads' corners lie. Anything drawn there in another colour would show against the black.
    for (int y = h - 40; y < h; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(pixels[static_cast<std::size_t>(y * w + x)], (Color32{0, 0, 0, 255})) << x << "," << y;
}

TEST_F(SdlVideoTest, MouseIsFingerZeroAndTouchesAreFingersFromOne) {
    backends::SdlInput input(*m_video);
    backends::SdlInput::Frame frame;
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(m_video->Window(), &windowW, &windowH);
    const ScreenSize size = m_video->Size();

    input.Handle(Mouse(SDL_MOUSEMOTION, 5, 5), frame);  // not pressed: no touch
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), frame);
    input.Handle(Mouse(SDL_MOUSEMOTION, 12, 22, SDL_TOUCH_MOUSEID), frame);  // made up from a touch
    input.Handle(Mouse(SDL_MOUSEMOTION, 11, 21), frame);
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, 11, 21), frame);
    auto events = Devices::TakeTouchEvents();
    // Five mouse events go in and three come out: the press, the real move while pressed, and the
    // release.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, Type::Down);
    EXPECT_EQ(events[0].finger, 0);
    const SDL_FPoint expected = m_video->WindowToScreen(10, 20);
    EXPECT_FLOAT_EQ(events[0].x, expected.x);
    EXPECT_FLOAT_EQ(events[0].y, expected.y);
    // The plain sum, height minus 20, is checked only when the window and the viewport are equally
    // wide; otherwise the mapping above is the only measure.
    if (windowW == size.width) {
        EXPECT_FLOAT_EQ(events[0].y, static_cast<float>(size.height - 20)) << "origin at the bottom";
    }
    EXPECT_EQ(events[1].type, Type::Move);
    EXPECT_EQ(events[2].type, Type::Up);

    input.Handle(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), frame);
    input.Handle(Finger(SDL_FINGERDOWN, 88, 0.1f, 0.1f), frame);
    input.Handle(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f), frame);
    input.Handle(Finger(SDL_FINGERMOTION, 99, 0.5f, 0.5f), frame);  // never went down
    input.Handle(Finger(SDL_FINGERDOWN, 99, 0.5f, 0.5f), frame);
    events = Devices::TakeTouchEvents();
    // Finger 77 gets number 1 and 88 gets 2. Lifting 77 frees 1 while 88 still holds 2, so 99
    // takes 1 when it goes down. Its earlier motion adds no event, which leaves four.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].finger, 1);
    EXPECT_EQ(events[1].finger, 2);
    // The lift carries the number its press was given, so the two can be matched.
    EXPECT_EQ(events[2].finger, 1);
    EXPECT_EQ(events[2].type, Type::Up);
    EXPECT_EQ(events[3].finger, 1) << "a freed number is used again";
    EXPECT_NEAR(events[0].x, static_cast<float>(size.width) / 2, 1.0f);
    EXPECT_NEAR(events[0].y, static_cast<float>(size.height) / 2, 1.0f);
}

TEST_F(SdlVideoTest, FocusLossIsTheBackgroundAndCancelsHeldPointers) {
    backends::SdlInput input(*m_video);
    backends::SdlInput::Frame frame;
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), frame);
    input.Handle(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), frame);
    // Throws away the two presses, so that the next reading holds only what the focus loss causes.
    Devices::TakeTouchEvents();

    input.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST), frame);
    EXPECT_EQ(frame.background, true);
    const auto events = Devices::TakeTouchEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Type::Cancel);
    EXPECT_EQ(events[1].type, Type::Cancel);

    // A fresh frame, so that what it reports comes from the events after the focus loss alone.
    backends::SdlInput::Frame next;
    input.Handle(Window(SDL_WINDOWEVENT_MINIMIZED), next);
    EXPECT_FALSE(next.background) << "already in the background";
    // The button is really let go only now, but its press was already ended by the cancel; a
    // second ending would reach the game without a beginning.
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, 10, 20), next);
    EXPECT_TRUE(Devices::TakeTouchEvents().empty()) << "the cancelled press does not end again";
    input.Handle(Window(SDL_WINDOWEVENT_RESTORED), next);
    EXPECT_EQ(next.background, false);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    input.Handle(quit, next);
    EXPECT_TRUE(next.quit);
}

TEST_F(SdlVideoTest, SteeringKeysAndPadButtonsBecomeEngineKeys) {
    backends::SdlInput input(*m_video);
    backends::SdlInput::Frame frame;
    // Like the touches, key events wait in a shared queue; SetUp empties only the touch queue.
    Devices::TakeKeyEvents();
    // Keys are told apart by scancode, the place on the keyboard, so the layout in use does not
    // matter.
    const auto key = [](Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = code;
        event.key.repeat = repeat;
        return event;
    };
    input.Handle(key(SDL_KEYDOWN, SDL_SCANCODE_LEFT), frame);
    input.Handle(key(SDL_KEYDOWN, SDL_SCANCODE_LEFT, 1), frame);  // auto-repeat: no new press
    input.Handle(key(SDL_KEYDOWN, SDL_SCANCODE_SPACE), frame);    // not a game key
    input.Handle(key(SDL_KEYUP, SDL_SCANCODE_LEFT), frame);
    input.Handle(key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE), frame);
    SDL_Event start{};
    start.type = SDL_CONTROLLERBUTTONDOWN;
    start.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    input.Handle(start, frame);
    const auto keys = Devices::TakeKeyEvents();
    // Left down, Left up, Escape down and Start down; the repeat and the space bar add nothing.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].key, Key::Left);
    EXPECT_TRUE(keys[0].down);
    EXPECT_EQ(keys[1].key, Key::Left);
    EXPECT_FALSE(keys[1].down);
    EXPECT_EQ(keys[2].key, Key::Escape);
    EXPECT_EQ(keys[3].key, Key::Start);

    // Losing the window lets every key go.
    input.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST), frame);
    const auto released = Devices::TakeKeyEvents();
    // Every engine key gets a release, even those not held: only Escape and Start were still down
    // here.
    EXPECT_EQ(released.size(), static_cast<std::size_t>(KEY_COUNT));
    for (const auto& event : released) EXPECT_FALSE(event.down);
    Devices::TakeTouchEvents();
}

TEST(SdlGamepads, StickAxesHaveADeadZoneAndReachOne) {
    EXPECT_EQ(backends::SdlGamepads::Axis(0), 0);
    EXPECT_EQ(backends::SdlGamepads::Axis(6000), 0);  // under a fifth
    EXPECT_FLOAT_EQ(backends::SdlGamepads::Axis(32767), 1);
    // The negative side of the axis goes one step further than the positive, yet both ends have to
    // come out as 1 in size.
    EXPECT_FLOAT_EQ(backends::SdlGamepads::Axis(-32768), -1);
    // What lies beyond the dead zone of 0.2 is stretched over the full range: (0.6 - 0.2) / 0.8 =
    // 0.5. The value thus grows from zero at the zone's edge instead of jumping to 0.2.
    EXPECT_NEAR(backends::SdlGamepads::Axis(static_cast<Sint16>(32767 * 0.6f)), 0.5f, 1e-3f);
}

TEST(SdlDeviceServices, TheShutterPlaysAShortClipAtFullVolumeAndVibrationWithoutAPadIsHarmless) {
    // Stands in for the sound device and notes the volume of each Play, so the number of entries
    // is also the number of sounds started.
    struct Recorder : engine::AudioDevice {
        std::vector<float> volumes;
        void Play(VoiceId, const engine::AudioClip&, float volume, bool) override { volumes.push_back(volume); }
        void Stop(VoiceId) override {}
        void SetVolume(VoiceId, float) override {}
        void SetPaused(bool) override {}
    } audio;
    backends::SdlDeviceServices services(&audio, nullptr);
    EXPECT_FALSE(services.IsAndroid());
    EXPECT_FALSE(services.IsIOS());
    services.PlayShutterSound();
    // Comparing the whole list checks two things at once: exactly one sound, and at full volume.
    EXPECT_EQ(audio.volumes, std::vector<float>{1.0f});
    const auto clip = backends::SdlDeviceServices::ShutterClip();
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->Length(), 0.05f);
    EXPECT_LT(clip->Length(), 0.5f);
    services.Vibrate(200);
    // With no sound device at all, the shutter call has to return without touching one.
    backends::SdlDeviceServices silent(nullptr, nullptr);
    silent.PlayShutterSound();
}

TEST(SdlAudioTest, VoicesOverlapAndStopByThemselves) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << SDL_GetError();
    std::string error;
    auto audio = backends::SdlAudio::Open(error);
    if (!audio) {
        // The skip below leaves the test at once, so SDL is shut down first.
        SDL_Quit();
        GTEST_SKIP() << error;
    }
    std::ifstream in(std::string(MUGSHOT_ASSET_DIR) + "/Demo/Sound/click.wav", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto clip = AudioClip::FromWav(bytes, "click");
    ASSERT_TRUE(clip);

    audio->Play(1, *clip, 1, true);
    audio->Play(2, *clip, 0.5f, true);
    // Given -1, SDL_mixer counts the playing channels over all of them, which is how the test sees
    // voices from outside.
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio->Play(1, *clip, 1, true);  // the same voice again restarts, not adds
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio->Stop(2);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio->Stop(2);      // twice: ignored
    audio->Stop(12345);  // unknown: ignored
    audio->SetVolume(12345, 1);

    // More one-shots than the first channels: all of them sound.
    for (AudioDevice::VoiceId voice = 100; voice < 100 + backends::SdlAudio::START_CHANNELS + 8; ++voice)
        audio->Play(voice, *clip, 1, true);
    // The loop adds START_CHANNELS + 8 voices and voice 1 is still playing, which makes
    // START_CHANNELS + 9. This can only hold if more channels are made when the first ones run
    // out.
    EXPECT_EQ(Mix_Playing(-1), backends::SdlAudio::START_CHANNELS + 9);

    // SDL_mixer marks a paused channel with the clock's milliseconds, so pausing in the
    // very first millisecond after start-up would not count.
    SDL_Delay(2);
    audio->SetPaused(true);
    // A paused channel still counts as playing in SDL_mixer, so equal numbers mean that every
    // voice is paused and none was stopped.
    EXPECT_EQ(Mix_Paused(-1), Mix_Playing(-1));
    audio->SetPaused(false);
    EXPECT_EQ(Mix_Paused(-1), 0);

    const auto silent = AudioClip::Silent();
    audio->Play(7, *silent, 1, false);  // nothing to play: no channel taken
    // The device is closed while SDL's audio is still up, so this comes before SDL_Quit.
    audio.reset();
    SDL_Quit();
    ::unsetenv("SDL_AUDIODRIVER");
}

// A compressed clip, which the engine takes since it decodes through SDL's WAV loader,
// plays on the device too, which decodes the same bytes the same way.
TEST(SdlAudioTest, CompressedClipsTheEngineTakesAlsoPlay) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << SDL_GetError();
    std::string error;
    auto audio = backends::SdlAudio::Open(error);
    if (!audio) {
        SDL_Quit();
        GTEST_SKIP() << error;
    }
    // IMA ADPCM, mono, 8 kHz: one block of 256 bytes, 505 samples of silence.
    std::vector<std::uint8_t> wav;
    // Writes the lowest n bytes, least significant first, as WAV wants them: put(8000, 4) gives 40
    // 1F 00 00.
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) wav.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // Chunk names are four bytes with no terminating zero, so exactly four are copied.
    auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
    // The RIFF size counts what follows it: 4 for WAVE, 28 for the format chunk (8 of header, 20
    // of content), 8 for the data header and 256 of data, 296 in all.
    tag("RIFF"), put(4 + 28 + 8 + 256, 4), tag("WAVE");
    // The numbers have to agree with each other. A mono block has a 4-byte header holding one
    // sample, then two samples a byte: 1 + 252 * 2 = 505. The byte rate is 8000 * 256 / 505,
    // rounded down to 4055.
    tag("fmt "), put(20, 4), put(0x11, 2), put(1, 2), put(8000, 4), put(4055, 4), put(256, 2), put(4, 2), put(2, 2), put(505, 2);
    tag("data"), put(256, 4);
    // An all-zero block starts at sample value 0 with the smallest step, and each zero code adds
    // nothing, so it decodes to silence.
    wav.resize(wav.size() + 256, 0);
    const auto clip = AudioClip::FromWav(wav, "adpcm.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Samples(), 505);
    audio->Play(1, *clip, 1, true);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio.reset();
    SDL_Quit();
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace

#endif  // MUGSHOT_HAS_SDL
