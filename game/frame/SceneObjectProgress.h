#pragma once
// The text form of the loading read-out: "LOADING : " + percent + "%", where a held
// load's 0.9 reads as 100.
#include "engine/core/TypeBuilderFwd.h"
#include <string>

#include "engine/core/Object.h"
#include "game/frame/SceneObjectProgressBase.h"

namespace engine {
class Text;
}

namespace game {

class SceneObjectProgress : public SceneObjectProgressBase {
public:
    static void Describe(engine::TypeBuilder<SceneObjectProgress>& t);

    void SetSceneLoadProgress(float progress) override;

    // progress / 0.9 x 100 in single precision, written with at most 7 significant
    // digits and no fixed decimals: 0 -> "LOADING : 0%", 0.5 -> "LOADING : 55.55556%".
    static std::string ProgressText(float progress);

    engine::Ref<engine::Text> m_text;
};

}  // namespace game
