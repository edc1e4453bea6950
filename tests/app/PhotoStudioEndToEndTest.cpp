// The photo studio end to end, headless and in process, with an image file as the
// camera: from the title to the photo select scene, take the normal face, check the
// face file against the middle of the image through the mask, go back and see the
// new face upright in the photo select scene.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "app/App.h"
#include "backends/headless/PngFile.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "game/combat/EnemyBase.h"
#include "game/photo/CameraController.h"
#include "game/photo/PhotoData.h"
#include "support/TempDir.h"

using engine::Color32;

namespace {

constexpr int CARD_W = 800, CARD_H = 1000;

// Exact low bytes of the position in red and green; blue tells the quarters apart
// (left 200, top 55, added), so a picture turned or mirrored the wrong way shows.
Color32 CardPixel(int x, int y) {  // y from the bottom
    const int blue = (x < CARD_W / 2 ? 200 : 0) + (y >= CARD_H / 2 ? 55 : 0);
    return {static_cast<unsigned char>(x & 255), static_cast<unsigned char>(y & 255), static_cast<unsigned char>(blue), 255};
}

std::int32_t Int32At(const std::vector<unsigned char>& bytes, std::size_t at) {
    return static_cast<std::int32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                     (static_cast<std::uint32_t>(bytes[at + 3]) << 24));
}

class PhotoStudioRun : public testing::Test {
protected:
    void SetUp() override {
        m_savedPaths = engine::Platform::GetPaths();
        std::vector<Color32> card;
        for (int y = 0; y < CARD_H; ++y)
            for (int x = 0; x < CARD_W; ++x) card.push_back(CardPixel(x, y));
        std::string error;
        ASSERT_TRUE(backends::WritePng(m_dir.Path() / "card.png", card, CARD_W, CARD_H, error)) << error;
        // The title's camera button, the normal face's take button, OK, then back.
        std::ofstream(m_dir.Path() / "taps.txt") << "260 0 360 390 down\n262 0 360 390 up\n"
                                                    "360 0 185 638 down\n362 0 185 638 up\n"
                                                    "480 0 455 380 down\n482 0 455 380 up\n"
                                                    "530 0 120 190 down\n532 0 120 190 up\n";
    }
    void TearDown() override { engine::Platform::Configure(m_savedPaths, false); }

    testsupport::TempDir m_dir;
    engine::Paths m_savedPaths;
};

TEST_F(PhotoStudioRun, TakesTheNormalFaceFromTheMiddleOfTheCameraImage) {
    const auto data = m_dir.Path() / "data";
    const auto shot = m_dir.Path() / "select.png";
    ASSERT_EQ(app::Main({"--headless", "--frames", "650", "--data-dir", data.string(), "--camera",
                         (m_dir.Path() / "card.png").string(), "--input", (m_dir.Path() / "taps.txt").string(),
                         "--screenshot", "649:" + shot.string()}),
              app::EXIT_OK);

    std::ifstream in(data / "cache" / "nomalPhotoData.dat", std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 1'206'012u);
    EXPECT_EQ(Int32At(file, 0), 500);
    EXPECT_EQ(Int32At(file, 4), 603);
    EXPECT_EQ(Int32At(file, 8), 301'500);
    EXPECT_FALSE(std::filesystem::exists(data / "cache" / "damagePhotoData.dat"));

    engine::World world;
    const auto mask = game::CameraController::MaskAlphas(engine::Resources::Load<engine::Texture>("Sprites/mask").get());
    ASSERT_EQ(mask.size(), 301'500u);
    // The middle 500 x 603 of the 800 x 1000 card starts at column 150, row 198 from the bottom.
    int wrong = 0;
    for (int r = 0; r < 603 && wrong < 5; ++r) {
        for (int c = 0; c < 500 && wrong < 5; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * 500 + static_cast<std::size_t>(c);
            const Color32 want = CardPixel(150 + c, 198 + r);
            const unsigned char* argb = &file[12 + i * 4];
            if (argb[0] != mask[i] || argb[1] != want.r || argb[2] != want.g || argb[3] != want.b) {
                ADD_FAILURE() << "picture pixel (" << c << ", " << r << ")";
                ++wrong;
            }
        }
    }

    // The enemies build their face from the new picture. (Seeing it on an enemy in
    // the main scene's picture waits for the main scene's file.)
    game::EnemyBase::SpriteInit();
    ASSERT_TRUE(game::EnemyBase::m_photoNomalSprite);
    const auto face = game::EnemyBase::m_photoNomalSprite->GetTexture();
    game::EnemyBase::m_photoNomalSprite.reset();
    game::EnemyBase::m_photoDamageSprite.reset();
    ASSERT_TRUE(face);
    ASSERT_EQ(face->Width(), 500);
    ASSERT_EQ(face->Height(), 603);
    EXPECT_EQ(face->GetPixel(250, 301).r, CardPixel(400, 499).r);
    EXPECT_EQ(face->GetPixel(250, 301).g, CardPixel(400, 499).g);

    // Back in the photo select scene the normal face shows upright.
    std::vector<Color32> pixels;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(backends::ReadPng(shot, pixels, width, height, error)) << error;
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(height - 1 - y) * width + x]; };
    EXPECT_NEAR(at(120, 318).b, 255, 12) << "top left";
    EXPECT_NEAR(at(250, 318).b, 55, 12) << "top right";
    EXPECT_NEAR(at(120, 474).b, 200, 12) << "bottom left";
    EXPECT_NEAR(at(250, 474).b, 0, 12) << "bottom right";
}

}  // namespace
