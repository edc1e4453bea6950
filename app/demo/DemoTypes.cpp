/*
 * Registers the demo components with the engine under fixed names; each type's Describe tells
 * which fields and methods it exposes.
 */
#include "app/demo/DemoTypes.h"

#include "app/demo/ContactColour.h"
#include "app/demo/EventText.h"
#include "app/demo/Patrol.h"
#include "engine/scene/TypeBuilder.h"

namespace demo {

void RegisterDemoTypes() {
    using engine::RegisterType;
    RegisterType<ContactColour>("ContactColour");
    RegisterType<EventText>("EventText");
    RegisterType<Patrol>("Patrol");
}

}  // namespace demo
