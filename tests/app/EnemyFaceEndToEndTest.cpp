// The faces on the enemies, end to end and headless: a face photo stored through the
// photo store (and read back from its file) shows on a shipped enemy in a screenshot,
// the damage face replaces it after a hit, and the normal face comes back half a
// second later.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/App.h"
#include "backends/headless/PngFile.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/NodeTemplate.h"
#include "game/combat/EnemyBase.h"
#include "game/frame/GlobalScript.h"
#include "game/photo/PhotoData.h"
#include "support/TempDir.h"

using engine::Color32;

namespace {

constexpr Color32 NOMAL_FACE{255, 0, 255, 255};
constexpr Color32 DAMAGE_FACE{0, 255, 255, 255};

int CountColour(const std::filesystem::path& file, Color32 colour) {
    std::vector<Color32> pixels;
    int width = 0, height = 0;
    std::string error;
    EXPECT_TRUE(backends::ReadPng(file, pixels, width, height, error)) << error;
    int n = 0;
    for (const Color32& c : pixels) n += (std::abs(c.r - colour.r) < 8 && std::abs(c.g - colour.g) < 8 && std::abs(c.b - colour.b) < 8) ? 1 : 0;
    return n;
}

class EnemyFaceRun : public testing::Test {
protected:
    void SetUp() override { m_savedPaths = engine::Platform::GetPaths(); }
    void TearDown() override { engine::Platform::Configure(m_savedPaths, false); }

    std::filesystem::path Shot(const char* name) const { return m_dir.Path() / name; }

    testsupport::TempDir m_dir;
    engine::Paths m_savedPaths;
};

TEST_F(EnemyFaceRun, StoredFaceShowsOnAnEnemyAndTheDamageFaceAfterAHit) {
    const std::vector<std::string> args{"--headless", "--frames", "60", "--seed", "3",
                                        "--data-dir", (m_dir.Path() / "data").string(), "--scene", "DemoScene",
                                        "--screenshot", "5:" + Shot("nomal.png").string(),
                                        "--screenshot", "12:" + Shot("hit.png").string(),
                                        "--screenshot", "59:" + Shot("after.png").string()};
    const auto parsed = app::ParseOptions(args);
    ASSERT_EQ(parsed.error, "");
    engine::Ref<game::EnemyBase> enemy;
    bool stored = false;
    const int code = app::RunHeadless(parsed.options, [&](std::uint64_t frame) {
        using namespace engine;
        if (frame == 0) {
            // A bare field in place of the demo: a camera one world unit a pixel.
            for (Node* root : World::Current().ActiveScene()->RootNodes()) Destroy(root);
            Node* camera = Node::Create("Main Camera");
            camera->SetLocalPosition({0, 0, -10});
            camera->AddComponent<Camera>()->SetOrthographicSize(640);
            Node::Create("GlobalObject")->AddComponent<game::GlobalScript>();

            // The player's faces: a captured size for the normal one, the shipped
            // size for the damage one; both go to their files and are read back.
            game::PhotoData* photos = game::PhotoData::Instance();
            photos->Init();
            stored = photos->Save(game::PhotoData::NOMAL, 500, 603, std::vector<Color32>(500 * 603, NOMAL_FACE)) &&
                     photos->Save(game::PhotoData::DAMAGE, 256, 256, std::vector<Color32>(256 * 256, DAMAGE_FACE));
            photos->m_nomalPhotoTextureData.Clear();
            photos->m_damagePhotoTextureData.Clear();
            photos->Load();
            game::EnemyBase::SpriteInit();

            const auto saucer = Resources::Load<NodeTemplate>("Prefab/GameMain/Enemy/Saucer");
            ASSERT_TRUE(saucer);
            Node* node = Instantiate(*saucer, Vec3{0, 300, 0}, 0);
            ASSERT_NE(node, nullptr);
            enemy = node->GetComponent<game::EnemyBase>();
        }
        if (frame == 1 && enemy) enemy->Pop(0);
        if (frame == 10 && enemy) enemy->Damage(1);
    });
    ASSERT_EQ(code, app::EXIT_OK);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "data"));

    // The saucer's face node is 76 x 76 world units: the 500 x 603 face fits as 63 x 76.
    EXPECT_GT(CountColour(Shot("nomal.png"), NOMAL_FACE), 3000) << "the stored face on the enemy";
    EXPECT_EQ(CountColour(Shot("nomal.png"), DAMAGE_FACE), 0);
    EXPECT_GT(CountColour(Shot("hit.png"), DAMAGE_FACE), 3000) << "the damage face right after the hit";
    EXPECT_EQ(CountColour(Shot("hit.png"), NOMAL_FACE), 0);
    EXPECT_GT(CountColour(Shot("after.png"), NOMAL_FACE), 3000) << "the normal face again after half a second";
}

}  // namespace
