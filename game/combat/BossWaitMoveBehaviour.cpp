/*
 * Hands a state's configured pose to the animator's target matching. Entering the state packs the
 * two weights into one mask, and every update passes that mask on with the pose and time window,
 * so a weight changed mid-state counts only from the next entry.
 */
#include "game/combat/BossWaitMoveBehaviour.h"

#include "engine/scene/TypeBuilder.h"

namespace game {

using namespace engine;

void BossWaitMoveBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&) {
    weightMask = {positionWeight, rotationWeight};
}

void BossWaitMoveBehaviour::OnStateUpdate(Animator& animator, const AnimatorStateInfo&) {
    animator.MatchTarget(matchPosition, matchRotation, weightMask, start, end, targetBodyPart);
}

void BossWaitMoveBehaviour::RegisterBehaviour() {
    StateMachineBehaviour::RegisterFactory("BossWaitMoveBehaviour", [] {
        auto made = std::make_unique<BossWaitMoveBehaviour>();
        // Taken before the move, which leaves made null. The pointer owns nothing; the object
        // belongs to the Made result.
        void* fields = made.get();
        return StateMachineBehaviour::Made{std::move(made), fields};
    });
}

void BossWaitMoveBehaviour::Describe(TypeBuilder<BossWaitMoveBehaviour>& t) {
    t.Field("targetBodyPart", &BossWaitMoveBehaviour::targetBodyPart);
    t.Field("start", &BossWaitMoveBehaviour::start);
    t.Field("end", &BossWaitMoveBehaviour::end);
    t.Field("matchPosition", &BossWaitMoveBehaviour::matchPosition);
    t.Field("matchRotation", &BossWaitMoveBehaviour::matchRotation);
    t.Field("positionWeight", &BossWaitMoveBehaviour::positionWeight);
    t.Field("rotationWeight", &BossWaitMoveBehaviour::rotationWeight);
}

}  // namespace game
