#pragma once
// What the content tests share: the shipped templates by folder, the sound
// catalogue (the clip sources the build synthesises), and every animation clip a
// controller reaches.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/resources/Resources.h"
#include "engine/scene/NodeTemplate.h"

namespace content_test {

inline std::filesystem::path RepoDir() { return std::filesystem::path(MUGSHOT_FIXTURE_DIR) / ".." / ".."; }

// Every template of the folder; a file that does not load fails the test.
inline std::vector<std::shared_ptr<engine::NodeTemplate>> Templates(const char* folder) {
    std::vector<std::shared_ptr<engine::NodeTemplate>> templates;
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(RepoDir() / "assets" / folder))
        files += entry.path().extension() == ".json" ? 1 : 0;
    for (auto& tmpl : engine::Resources::LoadAll<engine::NodeTemplate>(folder))
        if (tmpl && tmpl->Prototype()) templates.push_back(std::move(tmpl));
    EXPECT_EQ(templates.size(), files) << folder << ": some template does not load";
    return templates;
}

// The names of the clips the build makes: "music" (Sound/BGM) or "effects" (Sound/SE).
inline std::set<std::string> SoundCatalogue(const char* kind) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(RepoDir() / "tools" / "sounds" / kind))
        if (entry.path().extension() == ".txt") names.insert(entry.path().stem().string());
    return names;
}

inline bool Declares(const engine::AnimatorController* controller, const std::string& name) {
    return controller && controller->FindParameter(name) >= 0;
}

// Every event of every clip of the controller, with the clip it is in.
struct ClipEvent {
    const engine::AnimationClip* clip;
    const engine::AnimationClip::Event* event;
};
inline std::vector<ClipEvent> Events(const engine::AnimatorController& controller) {
    std::vector<ClipEvent> events;
    for (const auto& state : controller.States())
        if (state.clip)
            for (const auto& event : state.clip->Events()) events.push_back({state.clip.get(), &event});
    return events;
}

inline bool CallsWith(const engine::AnimatorController& controller, const std::string& method, int argument) {
    for (const ClipEvent& e : Events(controller)) {
        const int* value = std::get_if<int>(&e.event->argument);
        if (e.event->method == method && value && *value == argument) return true;
    }
    return false;
}

}  // namespace content_test
