// The whole game the way a player goes through it, headless and in process, from an
// empty data folder with an image as the camera: boot, title, photo select, the
// photo scene (take the normal face), photo select, title, start, play (the keys
// steer) until game over, the result screen, retry (past the ad card), play, the app
// sent to the background (the pause menu opens), the pause menu's title button, and
// the title again. Each screen is looked at in its picture, and the save files by
// their bytes.
//
// The journey waits for each screen to be ready rather than counting frames, so
// content that changes timing does not break it; each wait has a limit.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "app/App.h"
#include "backends/headless/PngFile.h"
#include "engine/core/World.h"
#include "engine/platform/Devices.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/CharaControl.h"
#include "game/combat/EnemyBase.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"
#include "game/ui/FadeManager.h"
#include "support/FreshRecords.h"
#include "support/TempDir.h"

using engine::Color32;

namespace {

constexpr int CARD_W = 800, CARD_H = 1000;
constexpr std::uint64_t FRAMES = 6000;

// The camera's picture: the four quarters in four colours, so that the face taken
// from its middle shows on screen as these colours.
Color32 CardPixel(int x, int y) {  // y from the bottom
    const bool left = x < CARD_W / 2, top = y >= CARD_H / 2;
    if (left && top) return {230, 40, 40, 255};
    if (top) return {40, 200, 60, 255};
    if (left) return {40, 80, 230, 255};
    return {240, 220, 40, 255};
}

bool Near(Color32 a, Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::vector<unsigned char> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<unsigned char> GameDataBytes(int score, int breaks) {
    std::vector<unsigned char> out;
    for (const int value : {1, score, breaks})
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> shift));
    return out;
}

// A frame's picture as the video device reads it back: bottom row first.
struct Picture {
    std::vector<Color32> pixels;
    int width = 0, height = 0;
    Color32 At(float x, float y) const {  // screen pixels from the bottom left
        const int cx = std::clamp(static_cast<int>(x), 0, width - 1), cy = std::clamp(static_cast<int>(y), 0, height - 1);
        return pixels[static_cast<std::size_t>(cy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(cx)];
    }
};

// A button a player would press now: clickable, and no fade running over the screen.
engine::Button* ReadyButton(const std::string& root, const std::string& path) {
    if (const game::FadeManager* fade = game::FadeManager::TryInstance(); fade && fade->m_isFading) return nullptr;
    engine::Node* node = engine::FindNode(root);
    node = node ? node->Find(path) : nullptr;
    engine::Button* button = node ? node->GetComponent<engine::Button>() : nullptr;
    return button && button->CanClick() ? button : nullptr;
}

engine::Rect ScreenRectOf(const engine::Component& component) {
    const auto* rect = component.GetNode()->GetComponent<engine::RectTransform>();
    return rect ? rect->ScreenRect() : engine::Rect{};
}

game::MainScene* Main() {
    engine::Node* node = engine::FindNode("MainSceneObject");
    return node ? node->GetComponent<game::MainScene>() : nullptr;
}

bool Playing() {
    const game::MainScene* main = Main();
    return main && main->m_state == game::MainScene::MAIN && !game::GlobalScript::isPause();
}

// The journey: steps that each wait for their screen, then act.
class Journey {
public:
    struct Step {
        std::string name;
        std::uint64_t limit;                   // frames it may wait
        std::function<bool()> ready;           // the screen is there
        std::function<void(const Picture&)> act;  // look at it and move on
        bool wantsPicture = true;
        int settle = 5;  // frames the screen must stay ready (its opening played)
    };

    explicit Journey(std::vector<Step> steps) : m_steps(std::move(steps)) {}

    bool DrawNext(std::uint64_t) const { return m_shootNext; }

    void AfterFrame(std::uint64_t frame) {
        if (m_pendingUp) {
            engine::Devices::PushTouchEvent({engine::RawTouchEvent::Type::Up, 0, m_tapAt.x, m_tapAt.y});
            m_pendingUp = false;
        }
        if (m_at >= m_steps.size()) return;
        Step& step = m_steps[m_at];
        if (m_stepStart == 0) m_stepStart = frame;
        if (frame - m_stepStart > step.limit) {
            if (m_failed.empty()) m_failed = step.name + " did not happen within " + std::to_string(step.limit) + " frames";
            m_at = m_steps.size();
            return;
        }
        if (m_shootNext) {
            // This frame was drawn: look at it, then act.
            m_shootNext = false;
            Picture picture;
            engine::Devices::Video()->ReadPixels(picture.pixels, picture.width, picture.height);
            Finish(step, picture);
            return;
        }
        // A screen is there once it has stayed so a few frames: a scene loaded with
        // its activation held shows its buttons for a frame before it goes live, and
        // the result screen's buttons work while its panel is still coming in.
        m_readyFor = step.ready() ? m_readyFor + 1 : 0;
        if (m_readyFor < step.settle) return;
        m_readyFor = 0;
        if (step.wantsPicture) m_shootNext = true;
        else Finish(step, Picture{});
    }

    void Tap(engine::Vec2 at) {
        engine::Devices::PushTouchEvent({engine::RawTouchEvent::Type::Down, 0, at.x, at.y});
        m_tapAt = at;
        m_pendingUp = true;
    }
    void TapButton(const engine::Button& button) {
        const engine::Rect r = ScreenRectOf(button);
        Tap({r.x + r.width / 2, r.y + r.height / 2});
    }

    const std::string& Failed() const { return m_failed; }
    std::size_t Reached() const { return m_at; }

private:
    void Finish(Step& step, const Picture& picture) {
        step.act(picture);
        ++m_at;
        m_stepStart = 0;
    }

    std::vector<Step> m_steps;
    std::size_t m_at = 0;
    std::uint64_t m_stepStart = 0;
    int m_readyFor = 0;
    bool m_shootNext = false;
    bool m_pendingUp = false;
    engine::Vec2 m_tapAt;
    std::string m_failed;
};

TEST(Journey, EveryScreenTheWayAPlayerGoes) {
    testsupport::TempDir dir;
    const engine::Paths savedPaths = engine::Platform::GetPaths();
    testsupport::ForgetRecords();
    const auto data = dir.Path() / "data";
    const auto cache = data / "cache";
    {
        std::vector<Color32> card;
        for (int y = 0; y < CARD_H; ++y)  // pictures are bottom row first
            for (int x = 0; x < CARD_W; ++x) card.push_back(CardPixel(x, y));
        std::string error;
        ASSERT_TRUE(backends::WritePng(dir.Path() / "card.png", card, CARD_W, CARD_H, error)) << error;
    }

    Journey* journey = nullptr;
    int score = -1, breaks = -1;
    float shipBeforeKeys = 0, shipAfterKeys = 0;
    int keyFrames = 0;
    std::vector<unsigned char> savedAfterFirstRun;
    const auto tap = [&](const std::string& root, const std::string& path) {
        engine::Button* button = ReadyButton(root, path);
        ASSERT_TRUE(button) << root << "/" << path;
        journey->TapButton(*button);
    };
    // The title's buttons are drawn where they can be pressed: start in orange, the
    // others in blue, inside their rectangles near the left end (clear of the labels).
    const auto titleButtonsDrawn = [](const Picture& picture) {
        for (const char* name : {"StartButton", "CameraButton", "ReviewButton", "SoundButton"}) {
            engine::Node* node = engine::FindNode("TitleCanvas");
            node = node ? node->Find(name) : nullptr;
            ASSERT_TRUE(node) << name;
            const engine::Rect r = ScreenRectOf(*node->GetComponent<engine::RectTransform>());
            ASSERT_GT(r.width, 0) << name;
            const Color32 c = picture.At(r.x + 24, r.y + r.height * 0.4f);
            const bool orange = c.r > 200 && c.g < 150 && c.b < 90, blue = c.b > 170 && c.r < 130;
            EXPECT_TRUE(std::string(name) == "StartButton" ? orange : blue)
                << name << " at (" << r.x + 24 << ", " << r.y + r.height * 0.4f << ") is " << int(c.r) << "," << int(c.g) << ","
                << int(c.b);
        }
    };

    std::vector<Journey::Step> steps = {
        {"the title", 900, [] { return ReadyButton("TitleCanvas", "StartButton") && ReadyButton("TitleCanvas", "CameraButton"); },
         [&](const Picture& picture) {
             titleButtonsDrawn(picture);
             tap("TitleCanvas", "CameraButton");
         }},
        {"the photo select scene", 300, [] { return ReadyButton("PhotoSelectCanvas", "NomalPhotoButton") != nullptr; },
         [&](const Picture&) { tap("PhotoSelectCanvas", "NomalPhotoButton"); }, false},
        {"the photo scene's live camera", 300, [] { return ReadyButton("PhotoCanvas", "OkButton") != nullptr; },
         [&](const Picture&) { tap("PhotoCanvas", "OkButton"); }, false},
        {"the face taken", 120,
         [&] { return std::filesystem::exists(cache / "nomalPhotoData.dat") && ReadyButton("PhotoCanvas", "BackButton"); },
         [&](const Picture&) { tap("PhotoCanvas", "BackButton"); }, false},
        {"back on photo select with the face", 300, [] { return ReadyButton("PhotoSelectCanvas", "BackButton") != nullptr; },
         [&](const Picture& picture) {
             // The normal face's slot shows the middle of the card: its quarters.
             engine::Node* slot = engine::FindNode("PhotoSelectCanvas");
             slot = slot ? slot->Find("NomalFrame/Face") : nullptr;
             ASSERT_TRUE(slot);
             const engine::Rect r = ScreenRectOf(*slot->GetComponent<engine::RectTransform>());
             const float cx = r.x + r.width / 2, cy = r.y + r.height / 2, dx = r.width / 8, dy = r.height / 8;
             EXPECT_TRUE(Near(picture.At(cx - dx, cy + dy), CardPixel(0, CARD_H - 1), 40)) << "top left";
             EXPECT_TRUE(Near(picture.At(cx + dx, cy + dy), CardPixel(CARD_W - 1, CARD_H - 1), 40)) << "top right";
             EXPECT_TRUE(Near(picture.At(cx - dx, cy - dy), CardPixel(0, 0), 40)) << "bottom left";
             EXPECT_TRUE(Near(picture.At(cx + dx, cy - dy), CardPixel(CARD_W - 1, 0), 40)) << "bottom right";
             tap("PhotoSelectCanvas", "BackButton");
         }},
        {"the title again", 300, [] { return ReadyButton("TitleCanvas", "StartButton") != nullptr; },
         [&](const Picture&) { tap("TitleCanvas", "StartButton"); }, false},
        {"play", 400, [] { return Playing(); },
         [&](const Picture&) {
             shipBeforeKeys = Main()->m_chara.Get()->GetNode()->Position().x;
             engine::Devices::PushKeyEvent({engine::Key::Left, true});
         }, false},
        {"the left key held", 60, [&] { return ++keyFrames >= 30; },
         [&](const Picture&) {
             engine::Devices::PushKeyEvent({engine::Key::Left, false});
             shipAfterKeys = Main()->m_chara.Get()->GetNode()->Position().x;
         }, false},
        {"an enemy wearing the face", 900,
         [] {
             for (const game::EnemyBase* enemy : engine::World::Current().FindObjectsOfType<game::EnemyBase>()) {
                 const engine::Vec3 p = enemy->GetNode()->Position();
                 if (p.y < 300 && p.y > -300 && !enemy->IsBoss()) return true;  // well inside the screen
             }
             return false;
         },
         [&](const Picture& picture) {
             int wearing = 0, looked = 0;
             engine::Camera* camera = Main()->m_camera.Get();
             ASSERT_TRUE(camera);
             for (const game::EnemyBase* enemy : engine::World::Current().FindObjectsOfType<game::EnemyBase>()) {
                 const engine::Vec3 p = enemy->GetNode()->Position();
                 if (p.y >= 300 || p.y <= -300) continue;
                 ++looked;
                 // The face sits at the enemy's middle; look around it for the card's colours.
                 const engine::Vec3 s = camera->WorldToScreenPoint(p);
                 int found = 0;
                 for (const Color32 quarter : {CardPixel(0, 0), CardPixel(CARD_W - 1, 0), CardPixel(0, CARD_H - 1),
                                               CardPixel(CARD_W - 1, CARD_H - 1)})
                     for (int oy = -40; oy <= 40 && found < 4; oy += 4)
                         for (int ox = -40; ox <= 40; ox += 4)
                             if (Near(picture.At(s.x + static_cast<float>(ox), s.y + static_cast<float>(oy)), quarter, 30)) {
                                 ++found;
                                 break;
                             }
                 if (found >= 3) ++wearing;
             }
             EXPECT_GT(wearing, 0) << "of " << looked << " enemies on screen, none shows the card's face";
         }},
        {"game over and the result screen", 4500, [] { return ReadyButton("ResultCanvas", "RetryButton") != nullptr; },
         [&](const Picture& picture) {
             score = game::GlobalScript::Instance()->m_point;
             breaks = game::GlobalScript::Instance()->m_enemyBreak;
             engine::Node* text = engine::FindNode("ResultCanvas")->Find("Score");
             ASSERT_TRUE(text);
             EXPECT_NE(text->GetComponent<engine::Text>()->GetText().find(std::to_string(score)), std::string::npos);
             // The score's digits are drawn: light glyph pixels inside its rectangle.
             const engine::Rect r = ScreenRectOf(*text->GetComponent<engine::RectTransform>());
             int light = 0;
             for (float y = r.y; y < r.y + r.height; y += 2)
                 for (float x = r.x; x < r.x + r.width; x += 2) {
                     const Color32 c = picture.At(x, y);
                     light += c.r > 200 && c.g > 200 && c.b > 200;
                 }
             EXPECT_GT(light, 20) << "the score text shows";
             savedAfterFirstRun = ReadBytes(cache / "gameData.dat");
             tap("ResultCanvas", "RetryButton");
         },
         true, 120},
        {"the ad card's close button", 900,
         [] { return ReadyButton("HouseAdCard(Clone)", "Panel/CloseButton") != nullptr; },
         [&](const Picture&) { tap("HouseAdCard(Clone)", "Panel/CloseButton"); }, false},
        {"play again", 600, [] { return Playing(); },
         [&](const Picture&) { engine::World::Current().SendBackground(true); }, false},
        {"the pause menu after the background", 60,
         [] { return game::GlobalScript::isPause() && ReadyButton("PauseMenu(Clone)", "Panel/TitleButton"); },
         [&](const Picture& picture) {
             // The menu's buttons are drawn over the dimmed game, in yellow.
             for (const char* name : {"Panel/ResumeButton", "Panel/TitleButton"}) {
                 engine::Node* button = engine::FindNode("PauseMenu(Clone)")->Find(name);
                 ASSERT_TRUE(button) << name;
                 const engine::Rect r = ScreenRectOf(*button->GetComponent<engine::RectTransform>());
                 const Color32 c = picture.At(r.x + 30, r.y + r.height / 2);
                 EXPECT_TRUE(c.r > 200 && c.g > 160 && c.b < 110) << name << " is " << int(c.r) << "," << int(c.g) << "," << int(c.b);
             }
             engine::World::Current().SendBackground(false);
             tap("PauseMenu(Clone)", "Panel/TitleButton");
         }},
        {"the title at the end", 600, [] { return ReadyButton("TitleCanvas", "StartButton") != nullptr; },
         [&](const Picture& picture) { titleButtonsDrawn(picture); }},
    };
    Journey run(std::move(steps));
    journey = &run;

    const auto parsed = app::ParseOptions({"--headless", "--frames", std::to_string(FRAMES), "--seed", "11", "--data-dir",
                                           data.string(), "--camera", (dir.Path() / "card.png").string(), "--ads",
                                           "house"});
    ASSERT_EQ(parsed.error, "");
    bool done = false;
    std::uint64_t endFrame = 0;
    ASSERT_EQ(app::RunHeadless(
                  parsed.options,
                  [&](std::uint64_t frame) {
                      if (done) return;
                      run.AfterFrame(frame);
                      if (run.Reached() == 14 || !run.Failed().empty()) {
                          done = true;
                          endFrame = frame;
                      }
                  },
                  [&](std::uint64_t frame) { return run.DrawNext(frame); }),
              app::EXIT_OK);
    engine::Platform::Configure(savedPaths, false);
    testsupport::ForgetRecords();

    ASSERT_EQ(run.Failed(), "");
    ASSERT_TRUE(done) << "the journey ended within " << FRAMES << " frames";
    EXPECT_LT(shipAfterKeys, shipBeforeKeys - 50) << "the left key steered the ship left";
    EXPECT_GT(score, 0) << "the first run broke something";
    EXPECT_EQ(savedAfterFirstRun, GameDataBytes(score, breaks)) << "the first run's bests on disk";
    EXPECT_EQ(ReadBytes(cache / "gameData.dat"), GameDataBytes(score, breaks))
        << "a run left from the pause menu saves nothing over them";
    const auto face = ReadBytes(cache / "nomalPhotoData.dat");
    ASSERT_EQ(face.size(), 1'206'012u) << "the normal face: a 500 x 603 picture in its container";
    EXPECT_EQ(std::vector<unsigned char>(face.begin(), face.begin() + 12),
              (std::vector<unsigned char>{0xF4, 0x01, 0, 0, 0x5B, 0x02, 0, 0, 0xBC, 0x99, 0x04, 0}));
    EXPECT_FALSE(std::filesystem::exists(cache / "damagePhotoData.dat"));
    (void)endFrame;
}

}  // namespace
