#pragma once
// What each run of a long headless run was (--autoplay-report FILE): one JSON object
// a line, written when the run ends, for measuring content with the autopilot:
//
//   {"run":1,"seed":7,"startFrame":412,"frames":3120,"gameSeconds":52.0,
//    "stages":["1","2"],"enemyKinds":["EnemyA"],"bosses":[],"score":1200,
//    "breaks":31,"ended":"game over","startResidentKB":70144,"endResidentKB":70312}
//
// "stages" are the stage templates entered, in order (repeats kept); enemy kinds and
// bosses are the names of the enemies' nodes without "(Clone)" (for placements, the
// name the stage template gives them, such as "Saucer0"), sorted. "ended" is "game over", "left" (the pause
// menu's title button) or "frames ran out" (the run was still going at exit).
// The resident sizes are the process's at the run's first frame and at its end (null
// where the platform does not tell): from the second run on, every screen of a run
// has been shown once, so they show whether memory grows run after run.
// It only reads the game.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Object.h"

namespace app {

class AutoplayReport {
public:
    // False, with the reason in `error`, if the file cannot be written.
    bool Open(const std::filesystem::path& file, std::uint64_t seed, std::string& error);
    // After each frame is stepped.
    void Observe(std::uint64_t frame, float deltaTime);
    // At exit: a run still going is written as one that ran out of frames.
    bool Finish(std::string& error);

    // A template instance's name without its "(Clone)" suffixes.
    static std::string TemplateName(const std::string& nodeName);

private:
    void EndRun(const char* how);

    std::filesystem::path m_path;
    std::ofstream m_out;
    std::uint64_t m_seed = 0;
    int m_runs = 0;
    bool m_inRun = false;
    std::uint64_t m_startFrame = 0;
    std::optional<std::uint64_t> m_startResidentKB;
    std::uint64_t m_frames = 0;
    double m_gameSeconds = 0;
    engine::Ref<engine::Node> m_stage;
    std::vector<std::string> m_stages;
    std::set<std::string> m_enemyKinds;
    std::set<std::string> m_bosses;
    int m_score = 0;
    int m_breaks = 0;
    bool m_charaDown = false;
};

}  // namespace app
