#pragma once
// A state behaviour for boss animations: while its state plays, it pulls the boss so
// that one of its nodes reaches a set pose (a world position and a turn about z)
// between two normalised times of the state, whatever path the boss took to get
// there. The node is named by its path below the animator's node ("" for the boss
// itself).
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class BossWaitMoveBehaviour : public engine::StateMachineBehaviour {
public:
    static void Describe(engine::TypeBuilder<BossWaitMoveBehaviour>& t);
    // Makes the type known to animator controller files.
    static void RegisterBehaviour();

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& state) override;

    std::string targetBodyPart;
    float start = 0;
    float end = 1;
    engine::Vec3 matchPosition;
    float matchRotation = 0;  // degrees about z
    engine::Vec3 positionWeight{1, 1, 1};
    float rotationWeight = 0;
    engine::Animator::MatchTargetWeightMask weightMask;
};

}  // namespace game
