/*
 * Turns the command line's options into one run of the first scene, either a set number of equal
 * time steps without a window or a window loop paced by the clock. Run checks the options and
 * prepares the platform; scope objects then hand plain pointers to devices and services to the
 * engine's global slots and clear them again at the end. In each turn of a loop, input is queued,
 * the World takes one step, and screenshots are read back. Declaration order carries the
 * lifetimes: Run comes first, then devices, then the scopes pointing at them, and the World last,
 * so that teardown goes the other way.
 */
#include "app/App.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <iostream>
#include <optional>
#include <random>

#include "app/Autopilot.h"
#include "app/AutoplayReport.h"
#include "app/Replay.h"
#include "app/demo/DemoTypes.h"
#include "backends/ads/HouseAdService.h"
#if MUGSHOT_HAS_WEB
#include "backends/web/LiteHtmlWebView.h"
#endif
#include "backends/headless/HeadlessAudio.h"
#include "backends/headless/HeadlessVideo.h"
#include "backends/headless/ImageFileCamera.h"
#include "backends/headless/InputScript.h"
#include "backends/headless/PngFile.h"
#include "backends/headless/RecordingDeviceServices.h"
#include "backends/headless/RecordingUrlOpener.h"
#include "backends/headless/ScriptedAdService.h"
#include "backends/headless/ScriptedCamera.h"
#include "engine/EngineTypes.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/platform/DeviceServices.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Log.h"
#include "engine/platform/EventQueue.h"
#include "engine/platform/WebView.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ServiceSettings.h"
#include "engine/platform/SettingsAutoSave.h"
#include "engine/platform/UrlOpener.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/SceneManager.h"
#include "game/GameTypes.h"
#include "game/frame/RunChecksum.h"

#if MUGSHOT_HAS_V4L2
#include "backends/v4l2/V4l2Camera.h"
#endif

#if MUGSHOT_HAS_SDL
#include <SDL.h>

#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/SdlDeviceServices.h"
#include "backends/sdl/SdlInput.h"
#include "backends/sdl/SdlVideo.h"
#include "backends/sdl/UrlLauncher.h"
#endif

namespace app {
namespace {

// Headless time moves by this much a frame however long the frame took, so 600 frames are always
// ten seconds of play.
constexpr float HEADLESS_FRAME_TIME = 1.0f / 60.0f;
// A stall (a debugger, a dragged window) counts as this much time at most.
[[maybe_unused]] constexpr float MAX_FRAME_TIME = 0.1f;

void Fail(const std::string& message) { std::cerr << "mugshot: " << message << "\n"; }

// Searching backwards from position 0 can match only at the start: "/dev/video0" is a device,
// "shots/dev/a.png" is an image file.
bool IsVideoDevicePath(const std::string& camera) { return camera.rfind("/dev/", 0) == 0; }

// The webcams of this machine, or none in a build without them.
std::unique_ptr<engine::CameraService> DesktopCamera([[maybe_unused]] bool denyPermission) {
#if MUGSHOT_HAS_V4L2
    return std::make_unique<backends::V4l2Camera>("", denyPermission);
#else
    // Null is not an error here; Prepare then puts a ScriptedCamera in its place.
    return nullptr;
#endif
}

// One named webcam (--camera /dev/videoN).
std::unique_ptr<engine::CameraService> WebcamCamera([[maybe_unused]] const std::string& device,
                                                    [[maybe_unused]] bool denyPermission, std::string& error) {
#if MUGSHOT_HAS_V4L2
    return std::make_unique<backends::V4l2Camera>(device, denyPermission);
#else
    // Unlike DesktopCamera, a null result here ends the run, and OpenCameraOption prints this
    // text.
    error = "this build has no webcam support; give a PNG image instead of " + device;
    return nullptr;
#endif
}

// Wires the outside services the project settings choose (the ad provider) and
// takes them out again; events still queued for them are dropped.
class ServiceScope {
public:
    explicit ServiceScope(const std::string& ads) : m_ads(MakeAds(ads)) {
        // The engine gets a plain pointer while this object keeps ownership, so the scope has to
        // outlive the World that may use the service.
        engine::Platform::SetAdService(m_ads.get());
#if MUGSHOT_HAS_WEB
        engine::Platform::SetWebViewFactory(&m_webViews);
#endif
    }
    ~ServiceScope() {
        // The slots are cleared in the destructor's body, which runs before the members are
        // destroyed, so the engine never holds a pointer to a dead service.
        engine::Platform::SetAdService(nullptr);
        engine::Platform::SetWebViewFactory(nullptr);
        engine::PlatformEvents::Clear();
    }
    ServiceScope(const ServiceScope&) = delete;
    ServiceScope& operator=(const ServiceScope&) = delete;

private:
    static std::unique_ptr<engine::AdService> MakeAds(const std::string& ads) {
        // With "script:abc" the seven characters of the prefix are cut and "abc" is parsed. A text
        // that does not parse gives a default-built Script and the run goes on.
        if (ads.rfind("script:", 0) == 0) {
            std::string error;
            return std::make_unique<backends::ScriptedAdService>(backends::ScriptedAdService::Parse(ads.substr(7), error).value_or(
                backends::ScriptedAdService::Script{}));
        }
        // An empty option falls back to the provider in the service settings. Prepare loads those,
        // so this scope must be made after Prepare has succeeded.
        return backends::MakeAdService(ads.empty() ? engine::Platform::Services().adProvider : ads);
    }

    std::unique_ptr<engine::AdService> m_ads;
#if MUGSHOT_HAS_WEB
    backends::LiteHtmlWebViewFactory m_webViews;
#endif
};

// Installs the run's devices and takes them out again before they go away.
class DeviceScope {
public:
    // None of the pointers is owned here. The camera belongs to Run and the others to the caller,
    // so all of them must be declared before this scope. Audio may be null: RunDesktop passes null
    // when sound could not start.
    DeviceScope(engine::VideoDevice* video, engine::AudioDevice* audio, engine::UrlOpener* urls,
                engine::CameraService* camera) {
        engine::Devices::SetVideo(video);
        engine::Devices::SetAudio(audio);
        engine::Devices::SetCamera(camera);
        engine::Platform::SetUrlOpener(urls);
        // The stick is a held position, not a queue; without the reset, one left by an earlier run
        // in the same process would steer the first frame.
        engine::Devices::SetStick({});
    }
    ~DeviceScope() {
        engine::Devices::SetCamera(nullptr);
        engine::Devices::SetVideo(nullptr);
        engine::Devices::SetAudio(nullptr);
        engine::Platform::SetUrlOpener(nullptr);
        // Taking the events and ignoring the result empties the queues, so touches and keys that
        // no frame read do not turn up in a later run of the same process.
        engine::Devices::TakeTouchEvents();
        engine::Devices::TakeKeyEvents();
        engine::Devices::SetStick({});
    }
    // A copy's destructor would take the devices out while the first scope is still in use.
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;
};

// Installs the run's device services (shutter sound, vibration) for its length.
class DeviceServicesScope {
public:
    explicit DeviceServicesScope(engine::DeviceServices* services) { engine::Platform::SetDeviceServices(services); }
    ~DeviceServicesScope() { engine::Platform::SetDeviceServices(nullptr); }
    DeviceServicesScope(const DeviceServicesScope&) = delete;
    DeviceServicesScope& operator=(const DeviceServicesScope&) = delete;
};

// What both ways of running share: the input script and the screenshots.
class Run {
public:
    explicit Run(const Options& options) : m_options(options) { RegisterTypes(); }
    // At exit the settings changed since their last save are written.
    ~Run() {
        // m_prepared is true only once Prepare got to its end, so a refused command line writes no
        // settings. Run is declared before the World in both run functions, so this save also
        // catches changes made while the World is torn down.
        if (m_prepared) engine::Platform::Settings().SaveIfChanged();
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Checks the files the options name and sets up the platform; false after saying why.
    bool Prepare() {
        // The asset folder is set first because the scene lookups further down search in it.
        if (m_options.assetDir) {
            // With an error code the filesystem calls report failure instead of throwing, so a
            // path that cannot be looked at is refused like one that is not a folder.
            std::error_code error;
            if (!std::filesystem::is_directory(*m_options.assetDir, error)) {
                Fail("--assets: " + m_options.assetDir->string() + " is not a folder");
                return false;
            }
            engine::Platform::SetAssetDir(*m_options.assetDir);
        }
        if (m_options.input) {
            std::string error;
            m_script = backends::InputScript::Load(*m_options.input, error);
            if (!m_script) {
                Fail("--input: " + error);
                return false;
            }
        }
        // Every target is checked before the first frame, so a bad path does not show up only
        // after a long run. The target found is not kept; TakeScreenshots writes to shot.path.
        for (const auto& shot : m_options.screenshots) {
            std::filesystem::path target;
            if (std::string error; !backends::PngTarget(shot.path, target, error)) {
                Fail("--screenshot: " + error);
                return false;
            }
        }
        // A data folder that does not exist yet is accepted. Only something that exists and is not
        // a folder is refused.
        if (m_options.dataDir) {
            std::error_code error;
            const auto status = std::filesystem::status(*m_options.dataDir, error);
            if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
                Fail("--data-dir: " + m_options.dataDir->string() + " is not a folder");
                return false;
            }
        }
        // A named camera is opened with or without a window. Without a name, only a windowed run
        // looks for the machine's webcams, so a headless run does not depend on attached hardware.
        if (!m_options.camera.empty()) {
            std::error_code error;
            if (!std::filesystem::exists(m_options.camera, error)) {
                Fail("--camera: " + m_options.camera + " does not exist");
                return false;
            }
            if (!OpenCameraOption()) return false;
        } else if (!m_options.headless) {
            m_camera = DesktopCamera(m_options.denyCamera);
        }
        if (!m_camera) {
            // Headless without --camera, or a build without webcams: no device.
            backends::ScriptedCamera::Script script;
            script.answer = m_options.denyCamera ? backends::ScriptedCamera::Answer::DENY : backends::ScriptedCamera::Answer::GRANT;
            m_camera = std::make_unique<backends::ScriptedCamera>(std::move(script));
        }
        m_scene = m_options.scene.empty() ? FirstScene() : m_options.scene;
        if (!engine::SceneManager::SceneExists(m_scene)) {
            Fail("unknown scene '" + m_scene + "' (no Scenes/" + m_scene + ".json in " + engine::Platform::AssetDir().string() + ")");
            return false;
        }

        // The checks that can refuse the command line are all above, so a refused run has not
        // chosen where its data goes. The project and service settings are loaded once the paths
        // are in place.
        engine::Platform::Configure(m_options.dataDir ? engine::Paths::UnderDataDir(*m_options.dataDir) : engine::Paths::ForUser(),
                                    m_options.dev);
        engine::LoadProjectSettings();
        engine::Platform::LoadServiceSettings();
        // A given seed wins, even 0, since the test is whether one was given. Otherwise a headless
        // run uses 1 so that it repeats, and a windowed run differs each time. RunHeadless writes
        // value_or(1) for the same default, and the two must stay equal or a record would name the
        // wrong seed.
        const std::uint64_t seed = m_options.seed ? *m_options.seed : m_options.headless ? 1 : std::random_device{}();
        engine::Random::Gameplay().Seed(seed);
        // Mixing in a constant gives the second generator a sequence of its own that still repeats
        // from the one seed. With two generators, an extra visual draw does not shift the gameplay
        // numbers.
        engine::Random::Visual().Seed(seed ^ 0x5EED5EED5EED5EEDull);
        m_prepared = true;
        return true;
    }

    // Works on World::Current(), so the caller must have built its World just before.
    bool LoadFirstScene() {
        // Every frame is presented, even of a scene that draws nothing yet, and raw
        // touches are taken every frame, even by a scene that reads none.
        engine::World::Current().System<engine::RenderSystem>();
        engine::World::Current().System<engine::InputSystem>();
        engine::World::Current().System<engine::SettingsAutoSave>();
        if (!engine::SceneManager::LoadScene(m_scene)) {
            Fail("scene '" + m_scene + "' could not be loaded (the log above says why)");
            return false;
        }
        return true;
    }

    bool HasScreenshotAt(std::uint64_t frame) const {
        for (const auto& shot : m_options.screenshots)
            if (shot.frame == frame) return true;
        return false;
    }

    // Before frame `frame` is stepped: queues its touches and keys, sets the stick,
    // and returns its background (true) and foreground (false) notices to send.
    std::vector<bool> FeedInput(std::uint64_t frame) const {
        // The range is tested in 64 bits before the cast to int, because a windowed run without a
        // frame limit can count past what a script can hold.
        if (!m_script || frame > static_cast<std::uint64_t>(backends::InputScript::MAX_FRAME)) return {};
        m_script->Push(static_cast<int>(frame));
        return m_script->BackgroundsAt(static_cast<int>(frame));
    }

    // After frame `frame` was stepped and presented.
    bool TakeScreenshots(std::uint64_t frame, engine::VideoDevice& video) const {
        // The loop goes on after a match, since several screenshots may name the same frame with
        // different paths. With no match nothing is read and the result is true.
        for (const auto& shot : m_options.screenshots) {
            if (shot.frame != frame) continue;
            std::vector<engine::Color32> pixels;
            int width = 0, height = 0;
            std::string error;
            if (!video.ReadPixels(pixels, width, height)) {
                Fail("--screenshot: cannot read frame " + std::to_string(frame) + " back");
                return false;
            }
            if (!backends::WritePng(shot.path, pixels, width, height, error)) {
                Fail("--screenshot: " + error);
                return false;
            }
        }
        return true;
    }

    engine::CameraService* Camera() const { return m_camera.get(); }
    const std::string& SceneName() const { return m_scene; }
    // Replaces whatever --input loaded. It must be called after Prepare, which would otherwise put
    // the --input script over this one.
    void UseScript(backends::InputScript script) { m_script = std::move(script); }

private:
    bool OpenCameraOption() {
        std::string error;
        // Both branches leave m_camera null and fill the error when they fail, so one test below
        // serves both. An image has to load even when permission will be refused.
        if (IsVideoDevicePath(m_options.camera)) {
            m_camera = WebcamCamera(m_options.camera, m_options.denyCamera, error);
        } else if (auto image = backends::ImageFileCamera::Load(m_options.camera, error)) {
            image->SetRefusePermission(m_options.denyCamera);
            m_camera = std::move(image);
        }
        if (!m_camera) {
            Fail("--camera: " + error);
            return false;
        }
        return true;
    }

    // Held by reference, so the options must outlive Run and have their final values before it is
    // prepared.
    const Options& m_options;
    std::unique_ptr<engine::CameraService> m_camera;
    std::optional<backends::InputScript> m_script;
    std::string m_scene;
    bool m_prepared = false;
};

// Writes down the frame's queued input, whatever queued it, and leaves it queued;
// the stick when it moved, and the notices the frame is sent.
void RecordInput(std::uint64_t frame, ReplayRecorder& recorder, const std::vector<bool>& backgrounds) {
    // Reading the queues empties them, so the events are pushed back below in the order they came.
    // This has to happen after the frame's last input source and before the step that consumes it.
    const auto touches = engine::Devices::TakeTouchEvents();
    const auto keys = engine::Devices::TakeKeyEvents();
    recorder.Input(frame, touches, keys, engine::Devices::Stick(), backgrounds);
    for (const auto& touch : touches) engine::Devices::PushTouchEvent(touch);
    for (const auto& key : keys) engine::Devices::PushKeyEvent(key);
}

// The main thread's processor time so far, in milliseconds.
double ThreadCpuMs() {
    // This clock counts only the calling thread, and only the difference of two readings means
    // anything. 2 s and 500000000 ns give 2000 + 500 = 2500 ms.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Clocks are only read for this report, never by play. A frame is slow when the
// game's own thread worked longer than the limit on it (wall-clock time alone would
// also count a busy machine's waits; it is shown beside it).
void ReportSlowFrame(std::uint64_t frame, double cpuMs, std::chrono::steady_clock::duration wall, std::uint64_t limitMs) {
    // Work exactly at the limit is not slow. The printed figure drops its fraction, so with a
    // limit of 20, a frame of 20.4 ms is reported as 20 ms.
    if (cpuMs <= static_cast<double>(limitMs)) return;
    const auto wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(wall).count();
    std::cerr << "mugshot: slow frame " << frame << ": " << static_cast<long long>(cpuMs) << " ms of work (" << wallMs
              << " ms wall clock), over " << limitMs << " ms" << std::endl;
}

bool MatchesRecord(const Replay& replay, std::uint64_t frame, std::uint64_t sum) {
    const auto recorded = replay.checks.find(frame);
    // A frame for which the record holds no checksum counts as a match.
    if (recorded == replay.checks.end() || recorded->second == sum) return true;
    // The longest text is 113 characters, with a 20-digit frame number and two sums of 16 hex
    // digits each, so it fits.
    char text[160];
    std::snprintf(text, sizeof text, "replay: frame %llu differs from the record (checksum %016llx, recorded %016llx)",
                  static_cast<unsigned long long>(frame), static_cast<unsigned long long>(sum),
                  static_cast<unsigned long long>(recorded->second));
    Fail(text);
    return false;
}

}  // namespace

void RegisterTypes() {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    demo::RegisterDemoTypes();
}

// The answer depends on the asset folder, so it is asked for only after that folder is set.
std::string FirstScene() { return engine::SceneManager::SceneExists("BootScene") ? "BootScene" : "DemoScene"; }

int Main(const std::vector<std::string>& args) {
    const ParseResult parsed = ParseOptions(args);
    // An error is tested before help, so a line with both gives the error. Neither path sets up
    // the platform.
    if (!parsed.error.empty()) {
        Fail(parsed.error + " (see --help)");
        return EXIT_USAGE;
    }
    if (parsed.options.help) {
        std::cout << HelpText();
        return EXIT_OK;
    }
    return parsed.options.headless ? RunHeadless(parsed.options) : RunDesktop(parsed.options);
}

int RunHeadless(const Options& givenOptions, const FrameHook& afterFrame, const DrawHook& drawFrame) {
    // A replay runs with the record's seed, length, scene and screen.
    Options options = givenOptions;
    std::optional<Replay> replay;
    if (options.replay) {
        std::string error;
        replay = Replay::Load(*options.replay, error);
        if (!replay) {
            Fail("--replay: " + error);
            return EXIT_USAGE;
        }
        options.seed = replay->seed;
        options.frames = replay->frames;
        options.scene = replay->scene;
        options.screenWidth = replay->screenWidth;
        options.screenHeight = replay->screenHeight;
    }
    // The replay's values must be in the options by now: Prepare seeds the generators and checks
    // the scene from them.
    Run run(options);
    if (!run.Prepare()) return EXIT_USAGE;
    // Only the input is moved out of the replay; its checksums are still compared in the loop.
    if (replay) run.UseScript(std::move(replay->input));
    std::optional<ReplayRecorder> recorder;
    if (options.record) {
        std::string error;
        if (!recorder.emplace().Open(*options.record, error)) {
            Fail("--record: " + error);
            return EXIT_USAGE;
        }
        // SceneName gives the scene Prepare settled on, so the record names one even when the
        // option was empty.
        recorder->Header(options.seed.value_or(1), options.frames.value_or(0), run.SceneName(), options.screenWidth,
                         options.screenHeight, options.autoplay);
    }

    backends::HeadlessVideo video({options.screenWidth, options.screenHeight});
    // A missing font costs only the text, so the run goes on with a warning.
    if (std::string error; !video.OpenFont(error)) engine::Log::Warning("headless: " + error + "; text is not drawn");
    backends::HeadlessAudio audio;
    backends::RecordingUrlOpener urls;
    DeviceScope devices(&video, &audio, &urls, run.Camera());
    ServiceScope services(options.ads);
    backends::RecordingDeviceServices deviceServices;
    DeviceServicesScope deviceServicesScope(&deviceServices);

    std::optional<Autopilot> autopilot;
    // The autopilot has a generator of its own, so its choices take no numbers from the game's.
    if (options.autoplay) autopilot.emplace(options.seed.value_or(1));
    std::optional<AutoplayReport> report;
    if (options.autoplayReport) {
        std::string error;
        if (!report.emplace().Open(*options.autoplayReport, options.seed.value_or(1), error)) {
            Fail("--autoplay-report: " + error);
            return EXIT_USAGE;
        }
    }

    // Declared after the scopes, so it is destroyed while its devices and services are still
    // installed.
    engine::World world;
    if (!run.LoadFirstScene()) return EXIT_FAILED;
    const std::uint64_t frames = options.frames.value_or(0);
    // Frames count from 0. Without a frame count the loop is skipped, and the run only loads its
    // scene and prints the closing line.
    for (std::uint64_t frame = 0; frame < frames; ++frame) {
        const std::vector<bool> backgrounds = run.FeedInput(frame);
        if (autopilot) autopilot->Step();
        // Comes after the script and the autopilot, so the record holds the touches of both.
        if (recorder) RecordInput(frame, *recorder, backgrounds);
        for (const bool background : backgrounds) world.SendBackground(background);
        // Only the frames read after they end are drawn for sure; the others only
        // when the game itself captures the screen.
        video.SetDrawOnDemand(!run.HasScreenshotAt(frame) && !(drawFrame && drawFrame(frame)));
        const auto stepStart = std::chrono::steady_clock::now();
        const double cpuStart = options.slowFrameMs ? ThreadCpuMs() : 0;
        world.Step(HEADLESS_FRAME_TIME);
        if (options.slowFrameMs)
            ReportSlowFrame(frame, ThreadCpuMs() - cpuStart, std::chrono::steady_clock::now() - stepStart, *options.slowFrameMs);
        if (!run.TakeScreenshots(frame, video)) return EXIT_FAILED;
        if (IsCheckFrame(frame, frames)) {
            // The sum describes the state after the step. Recorder and replay share it, so a
            // replay can be recorded again. The first difference ends the run, as frames after it
            // would build on a state that has already drifted.
            const std::uint64_t sum = game::RunChecksum();
            if (recorder) recorder->Check(frame, sum);
            if (replay && !MatchesRecord(*replay, frame, sum)) return EXIT_FAILED;
        }
        if (report) report->Observe(frame, world.DeltaTime());
        // An empty std::function throws when called, hence the test. The hook runs after the
        // checksum, so what it changes cannot alter this frame's check.
        if (afterFrame) afterFrame(frame);
    }
    if (std::string error; report && !report->Finish(error)) {
        Fail("--autoplay-report: " + error);
        return EXIT_FAILED;
    }
    if (std::string error; recorder && !recorder->Finish(error)) {
        Fail("--record: " + error);
        return EXIT_FAILED;
    }
    // One line, so that a scripted run shows what it did.
    const engine::Scene* scene = world.ActiveScene();
    // A screenshot for a frame that was not reached is left out: with 10 frames the last is 9, so
    // one asked for at 10 is not listed.
    std::string written;
    for (const auto& shot : options.screenshots)
        if (shot.frame < frames) written += (written.empty() ? "" : ", ") + shot.path.string();
    std::cout << "mugshot: " << frames << " frames headless, ended in " << (scene ? scene->Name() : std::string("no scene"))
              << (written.empty() ? "" : "; wrote " + written) << std::endl;
    return EXIT_OK;
}

int RunDesktop(const Options& options) {
    // The options are checked before anything of the window is touched, so a wrong command line
    // gives EXIT_USAGE even in a build without a desktop backend.
    Run run(options);
    if (!run.Prepare()) return EXIT_USAGE;
#if !MUGSHOT_HAS_SDL
    Fail("this build has no desktop backend; run with --headless --frames N.");
    return EXIT_FAILED;
#else

    if (std::string error; !backends::SdlVideo::StartSdl(error)) {
        Fail("cannot open a window (" + error + "). Without a display, run with --headless --frames N.");
        return EXIT_FAILED;
    }
    int code = EXIT_OK;
    {
        // The inner block makes the window, sound and input objects go away before SDL_Quit is
        // called below it.
        std::string error;
        auto video = backends::SdlVideo::Open("Mugshot", error);
        if (!video) {
            Fail(error + ". Without a display, run with --headless --frames N.");
            // This return skips the SDL_Quit at the end, so it is called here; video is null, so
            // no window is left open.
            SDL_Quit();
            return EXIT_FAILED;
        }
        auto audio = backends::SdlAudio::Start(error);
        // Sound is optional: audio stays null and is passed on as null to the device scope and the
        // device services.
        if (!audio) engine::Log::Warning("audio: " + error + "; the game runs silent");
        backends::UrlLauncher urls;
        backends::SdlInput input(*video);
        DeviceScope devices(video.get(), audio.get(), &urls, run.Camera());
        ServiceScope services(options.ads);
        backends::SdlDeviceServices deviceServices(audio.get(), &input.Gamepads());
        DeviceServicesScope deviceServicesScope(&deviceServices);

        std::optional<Autopilot> autopilot;
        if (options.autoplay) autopilot.emplace(options.seed.value_or(1));
        engine::World world;
        if (!run.LoadFirstScene()) {
            code = EXIT_FAILED;
        } else {
            using Clock = std::chrono::steady_clock;
            // Read after the scene has loaded, so the loading time is not part of the first step.
            auto last = Clock::now();
            for (std::uint64_t frame = 0; !options.frames || frame < *options.frames; ++frame) {
                const auto events = input.Pump();
                // Leaves before the step, so the frame in which the window is closed is not
                // played.
                if (events.quit) break;
                if (events.background) world.SendBackground(*events.background);
                const auto now = Clock::now();
                const float elapsed = std::chrono::duration<float>(now - last).count();
                last = now;
                for (const bool background : run.FeedInput(frame)) world.SendBackground(background);
                if (autopilot) autopilot->Step();
                // A stall of 2.5 s steps the game by 0.1 s. The other 2.4 s are dropped, not made
                // up later, because last has already moved on.
                world.Step(std::clamp(elapsed, 0.0f, MAX_FRAME_TIME));
                if (!run.TakeScreenshots(frame, *video)) {
                    // The loop is left rather than the function, so the objects are destroyed and
                    // SDL is shut down as after a normal end.
                    code = EXIT_FAILED;
                    break;
                }
                // A minimised window is not shown, so presenting does not wait for the display.
                if (SDL_GetWindowFlags(video->Window()) & SDL_WINDOW_MINIMIZED) SDL_Delay(16);
            }
        }
    }
    SDL_Quit();
    return code;
#endif
}

}  // namespace app
