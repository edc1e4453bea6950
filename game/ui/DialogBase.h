#pragma once
// The content of a dialog (its message and buttons), placed inside a frame
// (DialogViewBase) that owns the open and close animations.
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class DialogViewBase;

class DialogBase : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<DialogBase>& t);

    virtual void InitView() {}
    virtual void OpenAnimationEnd() {}
    virtual void StartClose() {}
    virtual void CloseAnimationEnd() {}
    virtual void EnableItems(bool b) {}

    // The frame this content sits in.
    engine::Ref<DialogViewBase> m_dialogViewBase;
};

}  // namespace game
