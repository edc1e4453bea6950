// Feeds arbitrary bytes to the animation asset readers, as shipped content would
// reach them: as an animator controller file and as a clip file. Whatever reads,
// then plays on a small node tree for a few frames with every parameter set, every
// state played, and long, zero and tiny frame times.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "engine/anim/AnimationClip.h"
#include "fuzz/support/FuzzSupport.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/ContentError.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/resources/DataAssets.h"
#include "engine/resources/Resources.h"

namespace {

// What clips animate and events call, and what can turn on the animator under it.
class Target : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<Target>& t);
    engine::Color m_color;
    // The value decides what is switched off from inside the call: 7 the whole node, 8 only this
    // component.
    void Ping(int value) {
        if (value == 7) GetNode()->SetActive(false);
        if (value == 8) SetEnabled(false);
    }
    void Note(std::string text) {
        if (text == "destroy") engine::Destroy(GetNode());
        // Any non-empty text is also played as a state name, so a state can change from within an
        // event. Only the Target on Root finds an Animator beside it; the one on B has none.
        if (auto* animator = GetComponent<engine::Animator>(); animator && !text.empty()) animator->Play(text);
    }
};

class Follow : public engine::StateMachineBehaviour {
public:
    static void Describe(engine::TypeBuilder<Follow>& t);
    // Taken as they come, with no limits here: start may lie after end or outside 0 to 1.
    float start = 0, end = 1;
    engine::Vec3 to;
    std::string part;
    std::string play;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&) override {
        // The name may be that of the state being entered, so the animator can be asked to change
        // state before this entry is finished.
        if (!play.empty()) animator.Play(play);
    }
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&) override {
        animator.MatchTarget(to, 45, {}, start, end, part);
    }
};
// These strings are the keys of a behaviour entry, as the fixed controller below uses start, end,
// to and part.
void Follow::Describe(engine::TypeBuilder<Follow>& t) {
    t.Field("start", &Follow::start);
    t.Field("end", &Follow::end);
    t.Field("to", &Follow::to);
    t.Field("part", &Follow::part);
    t.Field("play", &Follow::play);
}

// Made on the first call and shared by every later input of the process.
const std::filesystem::path& AssetFolder() {
    static const std::filesystem::path folder = [] {
        auto dir = fuzzsupport::ScratchFolder("anim");
        std::filesystem::create_directories(dir / "Fuzz");
        return dir;
    }();
    return folder;
}

void Play(const std::shared_ptr<engine::AnimatorController>& controller) {
    engine::World world;
    engine::Node* root = engine::Node::Create("Root");
    engine::Node* child = engine::Node::Create("A", root);
    engine::Node::Create("B", child)->AddComponent<Target>();
    root->AddComponent<Target>();
    auto* animator = root->AddComponent<engine::Animator>();
    animator->SetController(controller);
    // The content can destroy Root, and the animator with it. The raw pointers are used again only
    // after this reference has been tested.
    const engine::Ref<engine::Animator> ref = animator;
    // In the 10 second step a looping one-second clip passes its end ten times at once. The zero
    // step comes after time has already run.
    const float frames[] = {0.016f, 0.5f, 0.0f, 10.0f, 1e-7f, 0.016f};
    for (float dt : frames) world.Step(dt);
    if (!ref) return;
    for (const auto& parameter : controller->Parameters()) {
        // Every setter is called whatever the parameter's type, so mismatched calls are tried too.
        animator->SetFloat(parameter.name, 0.75f);
        animator->SetInteger(parameter.name, -1);
        animator->SetBool(parameter.name, true);
        animator->SetTrigger(parameter.name);
        world.Step(0.016f);
        if (!ref) return;
    }
    for (const auto& state : controller->States()) {
        animator->Play(state.name);
        world.Step(0.3f);
        if (!ref) return;
        // An event such as Ping(7) may have switched Root off; without this the remaining states
        // would be played on an inactive node.
        root->SetActive(true);
        animator->SetEnabled(true);
    }
    root->SetActive(false);
    root->SetActive(true);
    world.Step(0.016f);
}

void Target::Describe(engine::TypeBuilder<Target>& t) {
    t.Base<engine::Component>();
    t.Field("m_color", &Target::m_color);
    t.Method("Ping", &Target::Ping);
    t.Method("Note", &Target::Note);
}

// This program's own types, registered as it starts.
[[maybe_unused]] const bool typesRegistered = (engine::RegisterType<Target>("FuzzTarget"),
                                               engine::RegisterStateMachineBehaviour<Follow>("FuzzFollow"), true);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RegisterTypes();
    fuzzsupport::SilenceLog();
    engine::Platform::SetAssetDir(AssetFolder());
    // The clip file has the same path for each input, so a clip cached from an earlier one could
    // be played in place of this one.
    engine::Resources::ClearCache();

    nlohmann::json document;
    std::string error;
    if (!engine::ParseJsonWithComments(data, size, document, error)) return 0;

    std::shared_ptr<engine::AnimatorController> controller;
    // ContentError is the one accepted way to refuse the document; another exception leaves the
    // function and stops the fuzzer.
    try {
        controller = engine::AnimatorController::Parse(document, "fuzz.controller.json");
    } catch (const engine::ContentError&) {
    }
    if (controller) Play(controller);

    bool clipReads = false;
    try {
        // The parsed clip is dropped: this only tells whether the bytes are worth writing out and
        // loading by path.
        clipReads = engine::AnimationClip::Parse(document, "fuzz.anim.json") != nullptr;
    } catch (const engine::ContentError&) {
    }
    // The temporary stream closes at the end of its statement, so the file is complete before Play
    // runs.
    if (clipReads) {
        // Through the loader, under a fixed controller that loops it and leaves it.
        std::ofstream(AssetFolder() / "Fuzz" / "Clip.anim.json", std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        // Clip leaves for Other at an exit time of 2, and Other goes back once go is set, which
        // Play's parameter loop does. The part A/B is the node path Play builds under Root. This
        // parse stands outside a try because its text is fixed and expected to read.
        const auto wrapper = engine::AnimatorController::Parse(nlohmann::json::parse(R"({
            "parameters": [ { "name": "go", "type": "trigger" } ],
            "states": [ { "name": "Clip", "clip": "Fuzz/Clip",
                          "behaviours": [ { "type": "FuzzFollow", "start": 0.1, "end": 0.9, "to": [1, 2, 3], "part": "A/B" } ],
                          "transitions": [ { "to": "Other", "exitTime": 2 } ] },
                        { "name": "Other", "clip": "Fuzz/Clip",
                          "transitions": [ { "to": "Clip", "conditions": [ { "parameter": "go", "mode": "if" } ] } ] } ] })"),
                                                                   "wrapper.controller.json");
        Play(wrapper);
    }
    engine::Resources::ClearCache();
    return 0;
}
