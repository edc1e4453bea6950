/*
 * Gathers stateless helpers over the engine. The device calls fetch the platform services each
 * time and do nothing, or answer false, when there are none. The animator setters all pass through
 * Declares, so a name the controller lacks is dropped before it reaches the animator.
 */
#include "game/ui/MyUtil.h"

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/platform/DeviceServices.h"

namespace game {

using namespace engine;

namespace {
// Tests the animator first, so the setters may be given null.
bool Declares(const Animator* animator, const std::string& paramName) {
    return animator && MyUtil::isAnimatorParameter(animator->Parameters(), paramName);
}
}  // namespace

bool MyUtil::isAndroid() {
    const DeviceServices* services = Platform::GetDeviceServices();
    return services && services->IsAndroid();
}

bool MyUtil::isIOS() {
    const DeviceServices* services = Platform::GetDeviceServices();
    return services && services->IsIOS();
}

void MyUtil::SetLayerRecursively(Node* node, int layer) {
    if (!node) return;
    node->SetLayer(layer);
    node->ForEachChild([layer](Node& child) { SetLayerRecursively(&child, layer); });
}

void MyUtil::PlaySystemSound(int /*soundId*/) {}

void MyUtil::PlaySystemShutterSound() {
    if (DeviceServices* services = Platform::GetDeviceServices()) services->PlayShutterSound();
}

void MyUtil::Vibrate(std::int64_t milliseconds) {
    if (DeviceServices* services = Platform::GetDeviceServices()) services->Vibrate(milliseconds);
}

bool MyUtil::isAnimatorParameter(const std::vector<AnimatorController::Parameter>& parameters,
                                 const std::string& paramName) {
    for (const AnimatorController::Parameter& parameter : parameters)
        if (parameter.name == paramName) return true;
    return false;
}

void MyUtil::SetAnimatorTrigger(Animator* animator, const std::string& paramName) {
    if (Declares(animator, paramName)) animator->SetTrigger(paramName);
}

void MyUtil::SetAnimatorBool(Animator* animator, const std::string& paramName, bool value) {
    // The type of value picks the overload: bool here, int and float in the two setters below. A
    // double passed to SetAnimatorParameter would be ambiguous.
    SetAnimatorParameter(animator, paramName, value);
}

void MyUtil::SetAnimatorInteger(Animator* animator, const std::string& paramName, int value) {
    SetAnimatorParameter(animator, paramName, value);
}

void MyUtil::SetAnimatorFloat(Animator* animator, const std::string& paramName, float value) {
    SetAnimatorParameter(animator, paramName, value);
}

void MyUtil::SetAnimatorParameter(Animator* animator, const std::string& paramName, bool value) {
    if (Declares(animator, paramName)) animator->SetBool(paramName, value);
}

void MyUtil::SetAnimatorParameter(Animator* animator, const std::string& paramName, int value) {
    if (Declares(animator, paramName)) animator->SetInteger(paramName, value);
}

void MyUtil::SetAnimatorParameter(Animator* animator, const std::string& paramName, float value) {
    if (Declares(animator, paramName)) animator->SetFloat(paramName, value);
}

// Lists the whole range and removes random entries until count are left, so the order stays
// ascending and nothing repeats. For count 2 in [3, 7) the list 3, 4, 5, 6 loses two entries;
// removing index 1, then index 2, leaves 3, 5.
std::vector<int> MyUtil::RandomNums(int count, int min, int max) {
    std::vector<int> nums;
    if (count < 0) return nums;
    for (int i = min; i < max; ++i) nums.push_back(i);
    // Signed, so a count above the size gives a negative drop and the loop does not run; unsigned
    // subtraction would wrap to a huge number.
    const long long drop = static_cast<long long>(nums.size()) - count;
    for (long long k = 0; k < drop; ++k) {
        // The size is read again on each pass because every erase shortens the list.
        const int index = Random::Gameplay().Range(0, static_cast<int>(nums.size()));
        nums.erase(nums.begin() + index);
    }
    return nums;
}

}  // namespace game
