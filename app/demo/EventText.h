#pragma once
// Demo: an animation event shows up in a text. ShowEvent(label), called by name from
// a clip, writes the label and how often it came, in the event colour.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/core/TypeBuilderFwd.h"

namespace demo {

class EventText : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<EventText>& t);
    engine::Ref<engine::Text> m_target;
    engine::Color m_eventColor{0.3f, 1.0f, 0.4f, 1.0f};

    void ShowEvent(std::string label);
    int Count() const { return m_count; }

private:
    int m_count = 0;
};

}  // namespace demo
