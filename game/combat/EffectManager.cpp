/*
 * Shows an effect by restarting a parked node found under the template's name, or by instantiating
 * the template when the pool has none.
 */
#include "game/combat/EffectManager.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/scene/NodeTemplate.h"
#include "game/combat/EffectBase.h"
#include "game/combat/EffectStackManager.h"
#include "game/frame/MainScene.h"

namespace game {

using namespace engine;

void EffectManager::Init() { EffectStackManager::Instance()->Init(); }

void EffectManager::CreateEffect(const NodeTemplate& effectTemplate, Vec3 position) {
    // The pool key, built in a buffer that keeps its room, so steady hits allocate
    // nothing.
    static std::string cloneName;
    const std::string& path = effectTemplate.Path();
    const auto slash = path.rfind('/');
    // Only the last part of the path counts: "fx/hit/Spark" gives "Spark(Clone)", and a path
    // without a slash is taken whole.
    cloneName.assign(path, slash == std::string::npos ? 0 : slash + 1);
    cloneName += "(Clone)";

    if (Node* node = EffectStackManager::Instance()->GetEffectObject(cloneName)) {
        node->SetPosition(position);
        node->SetRotation(0);
        // EffectDestroy stopped the particles before parking the node, so they must be rewound and
        // played again.
        if (EffectBase* effect = node->GetComponent<EffectBase>()) effect->PopInit();
        return;
    }
    MainScene* main = MainScene::Instance();
    Node* parent = main ? main->m_maindObject.Get() : nullptr;
    Instantiate(effectTemplate, position, 0, parent);
}

}  // namespace game
