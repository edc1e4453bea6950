/*
 * Follows the game from outside, one call per stepped frame, and turns each run into a line of
 * JSON. Observe opens a run when it first finds the main scene, adds to the tallies in the members
 * while play goes on, and hands over to EndRun when the scene goes away or reaches its end state.
 * EndRun writes the tallies and sets m_frames back to 0, which stands for "play has not begun"
 * throughout. Open must come first, and Finish last, since it also writes a run still going.
 */
#include "app/AutoplayReport.h"

#include <nlohmann/json.hpp>

#include "app/ResidentMemory.h"
#include "engine/core/World.h"
#include "game/combat/CharaControl.h"
#include "game/combat/EnemyBase.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"
#include "game/stage/StageManager.h"

namespace app {
namespace {

constexpr std::uint64_t LOOK_EVERY = 10;  // frames between looks at the enemies on the field

}  // namespace

std::string AutoplayReport::TemplateName(const std::string& nodeName) {
    static const std::string CLONE = "(Clone)";
    std::string name = nodeName;
    // The size test comes first because the unsigned subtraction would wrap on a shorter name.
    // Looping strips repeated suffixes: "Saucer0(Clone)(Clone)" gives "Saucer0".
    while (name.size() >= CLONE.size() && name.compare(name.size() - CLONE.size(), CLONE.size(), CLONE) == 0)
        name.resize(name.size() - CLONE.size());
    return name;
}

bool AutoplayReport::Open(const std::filesystem::path& file, std::uint64_t seed, std::string& error) {
    m_path = file;
    m_seed = seed;
    m_out.open(file, std::ios::binary | std::ios::trunc);
    if (!m_out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

void AutoplayReport::Observe(std::uint64_t frame, float deltaTime) {
    engine::Node* mainNode = engine::FindNode("MainSceneObject");
    const game::MainScene* main = mainNode ? mainNode->GetComponent<game::MainScene>() : nullptr;
    if (!main) {
        // The scene is gone, so only the last seen state of the character can tell a lost run from
        // one that was left.
        if (m_inRun) EndRun(m_charaDown ? "game over" : "left");
        return;
    }
    if (!m_inRun) {
        m_inRun = true;
        m_startFrame = frame;
        m_startResidentKB = ResidentKilobytes();
        m_frames = 0;
        m_gameSeconds = 0;
        m_stage.Reset();
        m_stages.clear();
        m_enemyKinds.clear();
        m_bosses.clear();
        m_charaDown = false;
    }
    if (main->m_state >= game::MainScene::END_WAIT) {
        // After this the scene may stay in its end state for many frames. The next call opens a
        // new run with m_frames at 0, so this test keeps it from being written again.
        if (m_frames > 0) EndRun("game over");
        return;
    }
    // Frames before play first reaches MAIN are not counted. Once counting has begun, other states
    // below END_WAIT count too.
    if (m_frames == 0 && main->m_state != game::MainScene::MAIN) return;
    ++m_frames;
    // Paused frames count in m_frames but add no game time.
    if (!game::GlobalScript::isPause()) m_gameSeconds += deltaTime;
    if (const game::GlobalScript* run = game::GlobalScript::TryInstance()) {
        m_score = run->m_point;
        m_breaks = run->m_enemyBreak;
    }
    if (const game::CharaControl* chara = main->m_chara.Get()) m_charaDown = !chara->IsActive();
    if (const game::StageManager* stages = main->m_stageManager.Get()) {
        engine::Node* stage = stages->m_stageObject.Get();
        // Nodes are compared, not names, so entering the same stage again through a new node adds
        // it again.
        if (stage && stage != m_stage.Get()) {
            m_stage = stage;
            std::string name = TemplateName(stage->Name());
            // "Stage12" becomes "12"; a name without the prefix is kept whole.
            if (name.rfind("Stage", 0) == 0) name = name.substr(5);
            m_stages.push_back(name);
        }
    }
    // An enemy that comes and goes between two looks is not recorded. The sets drop repeated
    // names.
    if (frame % LOOK_EVERY == 0)
        for (const game::EnemyBase* enemy : engine::World::Current().FindObjectsOfType<game::EnemyBase>()) {
            // Placements still waiting in a stage (or dropped by their level) are not met.
            if (!enemy->m_isPop) continue;
            const std::string name = TemplateName(enemy->GetNode()->Name());
            m_enemyKinds.insert(name);
            if (enemy->IsBoss()) m_bosses.insert(name);
        }
}

void AutoplayReport::EndRun(const char* how) {
    m_inRun = false;
    if (m_frames == 0) return;  // left before play began
    ++m_runs;
    const auto kilobytes = [](std::optional<std::uint64_t> value) {
        return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
    };
    const nlohmann::json line = {{"run", m_runs},
                                 {"seed", m_seed},
                                 {"startFrame", m_startFrame},
                                 {"frames", m_frames},
                                 {"gameSeconds", m_gameSeconds},
                                 {"stages", m_stages},
                                 {"enemyKinds", m_enemyKinds},
                                 {"bosses", m_bosses},
                                 {"score", m_score},
                                 {"breaks", m_breaks},
                                 {"ended", how},
                                 {"startResidentKB", kilobytes(m_startResidentKB)},
                                 {"endResidentKB", kilobytes(ResidentKilobytes())}};
    m_out << line.dump() << "\n";
    m_out.flush();
    m_frames = 0;
}

bool AutoplayReport::Finish(std::string& error) {
    if (m_inRun) EndRun("frames ran out");
    m_out.flush();
    // Read after the flush, so that buffered writes have had their chance to fail, and before the
    // file is closed.
    const bool good = static_cast<bool>(m_out);
    m_out.close();
    if (!good) {
        error = "cannot write " + m_path.string();
        return false;
    }
    return true;
}

}  // namespace app
