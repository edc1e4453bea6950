// The shipped templates and animations: pooled bullet and effect templates have
// names of their own, particle systems for deaths, hits and power-ups play once and
// trails end, every sound an animation plays is in the catalogue, every display's
// animation calls the end event its owner waits for, and every object sits on the
// layer the collision matrix expects of it.
#include <map>

#include "ContentSupport.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMatrix.h"
#include "engine/platform/LogCapture.h"
#include "game/combat/BulletGeneratorInfo.h"
#include "game/combat/BulletGeneratorLevelInfo.h"
#include "game/combat/CharaControl.h"
#include "game/combat/EnemyTestSupport.h"
#include "game/combat/ItemBase.h"

namespace content_test {
namespace {

using namespace engine;
using namespace game;

// The shipped layers are loaded for every template to read.
using TemplateContentTest = enemy_test::EnemyWorld;

// One map spans both folders, so a bullet and an effect that share a name clash just as two
// bullets would. On a duplicate, emplace keeps the entry already there, so the failure message can
// give both paths: the template at hand and the one that took the name first.
TEST_F(TemplateContentTest, BulletAndEffectTemplatesHaveNamesOfTheirOwn) {
    // The pools tell templates apart by the name their instances bear.
    std::map<std::string, std::string> seen;
    for (const char* folder : {"Prefab/GameMain/Bullet", "Prefab/GameMain/Effect"})
        for (const auto& tmpl : Templates(folder)) {
            // Fatal, because the next lines read through both the template and its prototype.
            ASSERT_TRUE(tmpl && tmpl->Prototype()) << folder;
            const std::string name = tmpl->Prototype()->Name();
            const auto [at, fresh] = seen.emplace(name, tmpl->Path());
            EXPECT_TRUE(fresh) << tmpl->Path() << " and " << at->second << " are both named " << name;
        }
    // Counts distinct names, so an empty or misplaced folder fails here instead of passing with
    // nothing compared.
    EXPECT_GE(seen.size(), 8u);
}

// Where a particle system sits decides what it may do.
enum class Use { Once, Trail };
struct ParticleCase {
    const char* folder;
    Use use;
};
// GoogleTest finds this by argument-dependent lookup and prints the folder for a failing case, not
// the raw bytes of the struct.
void PrintTo(const ParticleCase& c, std::ostream* os) { *os << c.folder; }

// Takes WithParamInterface and not TestWithParam, since EnemyWorld already is a fixture and a test
// class may have only one testing::Test base.
class ParticleContentTest : public enemy_test::EnemyWorld, public testing::WithParamInterface<ParticleCase> {};

TEST_P(ParticleContentTest, PlaysOnceOrEndsWithItsOwner) {
    int systems = 0;
    for (const auto& tmpl : Templates(GetParam().folder)) {
        for (const ParticleSystem* system : tmpl->Prototype()->GetComponentsInChildren<ParticleSystem>(true)) {
            SCOPED_TRACE(tmpl->Path() + " " + system->GetNode()->Name());
            ++systems;
            EXPECT_GT(system->m_duration, 0);
            // For a trail the limit of 2 below would refuse an infinite lifetime as well; for a
            // system that plays once this is the only check on it.
            EXPECT_TRUE(std::isfinite(system->m_startLifetime.max));
            if (GetParam().use == Use::Once) {
                // Asked of Once folders only: a trail may loop, as its bullet decides when it
                // stops.
                EXPECT_FALSE(system->m_looping) << "plays once: a looping system never lets its owner go";
            } else {
                // A trail runs while its bullet flies; the bullet stops it, and it must
                // then fade out in a bounded time.
                EXPECT_LE(system->m_startLifetime.max, 2.f);
            }
        }
    }
    // Without this, a folder with no particle systems would pass with no check made.
    EXPECT_GT(systems, 0);
}

// The last part of each folder becomes the case name, so "Prefab/GameMain/Block" runs as
// ".../Block". GoogleTest wants these names unique within the suite, so two folders ending in the
// same word can't both be listed without changing the name function.
INSTANTIATE_TEST_SUITE_P(Folders, ParticleContentTest,
                         testing::Values(ParticleCase{"Prefab/GameMain/Enemy", Use::Once},
                                         ParticleCase{"Prefab/GameMain/Block", Use::Once},
                                         ParticleCase{"Prefab/GameMain/Effect", Use::Once},
                                         ParticleCase{"Prefab/GameMain/Bullet", Use::Trail}),
                         [](const testing::TestParamInfo<ParticleCase>& param) {
                             return std::filesystem::path(param.param.folder).filename().string();
                         });

// This template is loaded by its own path because it lies directly in Prefab/GameMain, outside the
// four folders the parameterised test walks.
TEST_F(TemplateContentTest, ThePowerUpEffectPlaysOnce) {
    const auto tmpl = Resources::Load<NodeTemplate>("Prefab/GameMain/PowerUpEffect");
    ASSERT_TRUE(tmpl);
    const auto systems = tmpl->Prototype()->GetComponentsInChildren<ParticleSystem>(true);
    ASSERT_FALSE(systems.empty());
    for (const ParticleSystem* system : systems) EXPECT_FALSE(system->m_looping);
}

// Walks the files on disk and not the controllers, so a clip that no controller refers to is
// checked too.
TEST_F(TemplateContentTest, EverySoundAnAnimationPlaysIsInTheCatalogue) {
    const auto effects = SoundCatalogue("effects");
    ASSERT_FALSE(effects.empty());
    int played = 0;
    const auto assets = RepoDir() / "assets";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets / "Anim")) {
        // Load takes a path relative to the assets folder, with forward slashes on every platform
        // and no suffix: assets/Anim/A/B.anim.json is loaded as "Anim/A/B".
        const std::string file = entry.path().lexically_relative(assets).generic_string();
        const std::string suffix = ".anim.json";
        // The size test must come first: both sizes are unsigned, so for a name shorter than the
        // ten characters of the suffix the subtraction would wrap to a huge offset and compare
        // would throw. Folders and controller files drop out here as well.
        if (file.size() <= suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
        const auto clip = Resources::Load<AnimationClip>(file.substr(0, file.size() - suffix.size()));
        ASSERT_TRUE(clip) << file;
        for (const auto& event : clip->Events()) {
            if (event.method != "PlaySe") continue;
            ++played;
            // get_if gives null when the argument holds another type, such as a number, so that is
            // reported before the name is read.
            const std::string* name = std::get_if<std::string>(&event.argument);
            ASSERT_NE(name, nullptr) << clip->File() << ": PlaySe without a name";
            EXPECT_TRUE(effects.count(*name)) << clip->File() << " plays " << *name;
        }
    }
    // Fails if no clip calls PlaySe at all, which would leave the loop with nothing to prove.
    EXPECT_GT(played, 0);
}

// A display's animation and what its owner waits for at its end: an event by name,
// or, with no method, the clip playing once (its owner waits for its normalized time).
struct EndCase {
    const char* name;
    const char* controller;
    const char* state;
    const char* method;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// A plain parameterised test without a world: it only reads controllers and clips and never plays
// them.
class EndEventContentTest : public testing::TestWithParam<EndCase> {};

TEST_P(EndEventContentTest, TheAnimationEndsAsItsOwnerWaits) {
    const EndCase& c = GetParam();
    const auto controller = Resources::Load<AnimatorController>(c.controller);
    ASSERT_TRUE(controller) << c.controller;
    const int index = controller->FindState(c.state);
    // A state that isn't found comes back as a negative index, which the cast below would turn
    // into a huge one, so the test stops here.
    ASSERT_GE(index, 0) << c.state;
    const auto& clip = controller->States()[static_cast<std::size_t>(index)].clip;
    ASSERT_TRUE(clip) << "a state without a clip";
    EXPECT_FALSE(clip->IsLooping()) << "the owner waits for its end";
    // A case without a method has nothing more to check: that the clip exists and doesn't loop is
    // all its owner relies on.
    if (*c.method == '\0') return;
    bool found = false;
    for (const auto& event : clip->Events())
        if (event.method == c.method) {
            found = true;
            // An event exactly at the clip's end is accepted. The loop runs on after a match, so
            // each event of that name must lie within the clip.
            EXPECT_LE(event.time, clip->Length()) << "after the clip's end: never called";
        }
    EXPECT_TRUE(found) << clip->File() << " never calls " << c.method;
}

// The first field names the test, so it must be unique and made of letters and digits. A
// controller with several displays gets one row per state, as the dialog does for opening and
// closing.
INSTANTIATE_TEST_SUITE_P(
    Displays, EndEventContentTest,
    testing::Values(EndCase{"DialogIn", "Anim/Dialog/Dialog", "DialogNomalIn", "AnimationEnd"},
                    EndCase{"DialogOut", "Anim/Dialog/Dialog", "DialogNomalOut", "AnimationEnd"},
                    EndCase{"StageBanner", "Anim/Main/StageDisplay", "StageDisplay", "AnimationEnd"},
                    EndCase{"TitleIn", "Anim/Title/TitleCanvas", "TitleIn", "AnimationInEnd"},
                    EndCase{"ResultIn", "Anim/Result/ResultCanvas", "ResultIn", "AnimationInEnd"},
                    EndCase{"ResultOut", "Anim/Result/ResultCanvas", "ResultOut", "AnimationCloseEnd"},
                    EndCase{"GameStart", "Anim/Main/GameStart", "GameStart", ""},
                    EndCase{"GameOver", "Anim/Main/GameOver", "GameOver", ""},
                    EndCase{"CharaHit", "Anim/Chara/Chara", "Hit", "HitEnd"},
                    EndCase{"CharaDead", "Anim/Chara/Chara", "Dead", "Dead"}),
    [](const testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

// ---- Layers ----------------------------------------------------------------------

using LayerContentTest = enemy_test::EnemyWorld;

int Layer(const char* name) {
    const int layer = Layers::NameToLayer(name);
    // Not fatal, since ASSERT can't be used in a function that returns a value: an unknown name
    // fails the test, but the caller still goes on with the negative number.
    EXPECT_GE(layer, 0) << name;
    return layer;
}

TEST_F(LayerContentTest, TheMatrixKeepsEachSideApartFromItsOwnShots) {
    const CollisionMatrix& matrix = CollisionMatrix::Global();
    struct Pair {
        const char* a;
        const char* b;
        bool meet;
    };
    // Four pairs must meet and eight must not. Hide is paired with itself too, so hidden objects
    // must not touch each other either. Each pair is asked in one order only.
    for (const Pair& p : {Pair{"Chara", "Enemy", true}, Pair{"Chara", "BulletEnemy", true}, Pair{"Chara", "Item", true},
                          Pair{"Bullet", "Enemy", true}, Pair{"Chara", "Bullet", false}, Pair{"Chara", "Default", false},
                          Pair{"BulletEnemy", "Enemy", false}, Pair{"Hide", "Hide", false}, Pair{"Hide", "Enemy", false},
                          Pair{"Hide", "Bullet", false}, Pair{"Hide", "Chara", false}, Pair{"Hide", "Default", false}})
        EXPECT_EQ(matrix.Collides(Layer(p.a), Layer(p.b)), p.meet) << p.a << " / " << p.b;
}

// Every collider node of an instance is on `layer`.
void ExpectCollidersOn(Node* node, int layer, const std::string& who) {
    // A tree without colliders passes, so callers that need one must check for it themselves.
    for (const Collider* collider : node->GetComponentsInChildren<Collider>(true))
        EXPECT_EQ(collider->GetNode()->Layer(), layer) << who << ": " << collider->GetNode()->Name();
}

// The bullet templates a node's generators fire, and those the bullets fire in turn.
void CollectBullets(const Node& node, std::map<std::string, std::shared_ptr<NodeTemplate>>& out) {
    // A template is followed only when emplace reports it as new. That makes the recursion end
    // even if a bullet fires itself or two bullets fire each other, and lists a shot shared by
    // several generators once.
    for (const BulletGenerator* generator : node.GetComponentsInChildren<BulletGenerator>(true))
        for (const auto& level : generator->m_bulletGeneratorLevelInfo)
            for (const auto& info : level.m_bulletGeneratorInfo)
                if (info.m_bulletTemplate && out.emplace(info.m_bulletTemplate->Path(), info.m_bulletTemplate).second)
                    CollectBullets(*info.m_bulletTemplate->Prototype(), out);
}

TEST_F(LayerContentTest, EnemiesBlocksAndTheirShotsSitOnTheirLayersOncePopped) {
    const int enemyLayer = Layer("Enemy");
    std::map<std::string, std::shared_ptr<NodeTemplate>> enemyShots;
    float x = -300;
    for (const char* folder : {"Prefab/GameMain/Enemy", "Prefab/GameMain/Block"})
        for (const auto& tmpl : Templates(folder)) {
            // Gathered from the prototype into one map for both folders, so a shot that several
            // enemies fire is checked once, after this loop.
            CollectBullets(*tmpl->Prototype(), enemyShots);
            // Each instance stands 40 further right than the last, the first at x = -260, so no
            // two share a spot.
            Node* node = Instantiate(*tmpl, Vec3{x += 40, 600, 0}, 0);
            ASSERT_NE(node, nullptr);
            Tick();
            // The layer that counts is the one after Pop, so the check must follow it. Every
            // template in both folders needs an EnemyBase on its root node for this.
            node->GetComponent<EnemyBase>()->Pop(0);
            ExpectCollidersOn(node, enemyLayer, tmpl->Path());
            Destroy(node);
        }
    // If no generator led to a bullet, the loop below would check nothing.
    ASSERT_FALSE(enemyShots.empty());
    for (const auto& [path, tmpl] : enemyShots) {
        EXPECT_EQ(tmpl->Prototype()->Tag(), "Bullet") << path;
        // Shots are checked as instantiated, with no pop, unlike the enemies above.
        ExpectCollidersOn(Instantiate(*tmpl), Layer("BulletEnemy"), path);
    }
}

TEST_F(LayerContentTest, TheShipItsShotsAndItemsSitOnTheirLayers) {
    const auto chara = Resources::Load<NodeTemplate>("Prefab/GameMain/Chara");
    ASSERT_TRUE(chara);
    ExpectCollidersOn(Instantiate(*chara), Layer("Chara"), "the ship");
    std::map<std::string, std::shared_ptr<NodeTemplate>> shots;
    CollectBullets(*chara->Prototype(), shots);
    // At least two different bullet templates must be reachable from the ship, counting those its
    // bullets fire in turn.
    ASSERT_GE(shots.size(), 2u);
    for (const auto& [path, tmpl] : shots) ExpectCollidersOn(Instantiate(*tmpl), Layer("Bullet"), path);
    for (const auto& tmpl : Templates("Prefab/GameMain/Item")) {
        // Looks at the root node only: an ItemBase on a child would not do.
        EXPECT_TRUE(tmpl->Prototype()->GetComponent<ItemBase>()) << tmpl->Path();
        ExpectCollidersOn(Instantiate(*tmpl), Layer("Item"), tmpl->Path());
    }
}

}  // namespace
}  // namespace content_test
