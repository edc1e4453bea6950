#pragma once
// Small shared helpers, all static: which system the game runs on, layer
// propagation down a node tree, the camera-shutter sound and vibration (through the
// platform's device services), animator parameter setters that skip names the
// animator does not declare, and a random subset of a range of integers.
//
// Every animator write of the game goes through these setters: content may leave a
// parameter out of a controller, and that is no fault.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

namespace game {

class MyUtil {
public:
    static bool isAndroid();
    static bool isIOS();

    // The node's layer, then every descendant's, depth first.
    static void SetLayerRecursively(engine::Node* node, int layer);

    // Nothing to do on the systems the game runs on; kept for callers that name a sound.
    static void PlaySystemSound(int soundId);
    static void PlaySystemShutterSound();
    static void Vibrate(std::int64_t milliseconds);

    // True if an entry has exactly this name (the parameter's kind is not compared).
    static bool isAnimatorParameter(const std::vector<engine::AnimatorController::Parameter>& parameters,
                                    const std::string& paramName);

    // Each does nothing without an animator or when it declares no such parameter.
    static void SetAnimatorTrigger(engine::Animator* animator, const std::string& paramName);
    static void SetAnimatorBool(engine::Animator* animator, const std::string& paramName, bool value);
    static void SetAnimatorInteger(engine::Animator* animator, const std::string& paramName, int value);
    static void SetAnimatorFloat(engine::Animator* animator, const std::string& paramName, float value);
    static void SetAnimatorParameter(engine::Animator* animator, const std::string& paramName, bool value);
    static void SetAnimatorParameter(engine::Animator* animator, const std::string& paramName, int value);
    static void SetAnimatorParameter(engine::Animator* animator, const std::string& paramName, float value);

    // `count` distinct numbers of [min, max), ascending, drawn with the gameplay
    // random stream. A count above the range's size gives the whole range; a
    // negative count gives an empty list.
    static std::vector<int> RandomNums(int count, int min, int max);
};

}  // namespace game
