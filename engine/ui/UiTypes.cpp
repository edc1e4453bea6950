/*
 * Registers the UI types, each under a string equal to its class name, in one function that keeps
 * no state of its own.
 */
#include "engine/EngineTypes.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/MethodCall.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

// The names are literals, so renaming a class leaves its registered name as it was. WebViewElement
// is not registered here; its Attach makes it in code.
void RegisterUiTypes() {
    RegisterType<Canvas>("Canvas");
    RegisterType<RectTransform>("RectTransform");
    RegisterType<Graphic>("Graphic");
    RegisterType<Image>("Image");
    RegisterType<RawImage>("RawImage");
    RegisterType<Text>("Text");
    RegisterType<MethodCall>("MethodCall");
    RegisterType<Button>("Button");
    RegisterType<EventTrigger>("EventTrigger");
    RegisterType<ScrollView>("ScrollView");
    RegisterType<VerticalLayoutGroup>("VerticalLayoutGroup");
}

}  // namespace engine
