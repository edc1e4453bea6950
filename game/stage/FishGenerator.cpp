/*
 * Spawns an instance of the template on a one-second repeat until StopFish cancels it. The repeat
 * goes by the method's name, so the same string has to stand in OnStart, StopFish and Describe.
 */
#include "game/stage/FishGenerator.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/platform/Log.h"

namespace game {

using namespace engine;

void FishGenerator::OnStart() { InvokeRepeating("GenFish", 1, 1); }

void FishGenerator::GenFish() {
    if (!m_fishTemplate) {
        // The repeat comes back here every second, so m_logged keeps the error to one line.
        if (!m_logged) Log::Error("FishGenerator on " + GetNode()->Name() + ": m_fishTemplate is not set");
        m_logged = true;
        return;
    }
    Scene* scene = GetNode()->GetScene();
    if (scene) Instantiate(*m_fishTemplate, Vec3{0, 0, 0}, 0, *scene);
    else Instantiate(*m_fishTemplate, Vec3{0, 0, 0}, 0);
}

void FishGenerator::StopFish() { CancelInvoke("GenFish"); }

void FishGenerator::Describe(TypeBuilder<FishGenerator>& t) {
    t.Field("m_fishTemplate", &FishGenerator::m_fishTemplate);
    t.Method("GenFish", &FishGenerator::GenFish);
    t.Method("StopFish", &FishGenerator::StopFish);
}

}  // namespace game
