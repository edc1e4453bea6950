#pragma once
// The boot scene's controller: fades the logo in (a fixed step a frame), holds it
// for half a second, and meanwhile loads the records, the faces and the sound
// setting, applies the setting, starts the advertising service and preloads the
// title with its activation held. Then it fades to black, lets the title go live and
// fades in.
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/Image.h"
#include "game/frame/SceneObjectBase.h"
#include "game/ui/FadeManager.h"

namespace game {

class AwakeScene : public SceneObjectBase, public FadeManager::IListener {
public:
    static void Describe(engine::TypeBuilder<AwakeScene>& t);

    enum STATE : int { LOGO = 0, WAIT = 1, END = 2 };

    static constexpr const char* NEXT_SCENE = "TitleScene";
    static constexpr float LOGO_ALPHA_STEP = 0.03f;
    static constexpr float LOGO_WAIT_TIME = 0.5f;

    void OnStart() override;
    void OnFrame() override;
    void CloseEnd() override;
    void FadeEnd(FadeManager::FADE_STATE state) override;
    void CloseStart();

    engine::Ref<engine::Image> m_logo;
    float m_logoAlpha = 0;
    float m_waitTime = 0;
    STATE m_state = LOGO;

private:
    void SetLogoAlpha(float alpha);
};

}  // namespace game
