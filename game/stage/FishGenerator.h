#pragma once
// A test spawner: one falling object from its template every second.
#include <memory>

#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Component.h"
#include "engine/scene/NodeTemplate.h"

namespace game {

class FishGenerator : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<FishGenerator>& t);

    void OnStart() override;

    void GenFish();
    void StopFish();

    std::shared_ptr<engine::NodeTemplate> m_fishTemplate;

private:
    bool m_logged = false;
};

}  // namespace game
