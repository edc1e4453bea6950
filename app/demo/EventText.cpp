/*
 * Counts named events and writes the latest label with the running total into a target text.
 */
#include "app/demo/EventText.h"

#include "engine/scene/TypeBuilder.h"

namespace demo {

void EventText::ShowEvent(std::string label) {
    // Counted before the target check, so events without a target still add up.
    ++m_count;
    engine::Text* text = m_target.Get();
    if (!text) return;
    text->SetText(label + " ×" + std::to_string(m_count));
    text->m_color = m_eventColor;
}

void EventText::Describe(engine::TypeBuilder<EventText>& t) {
    t.Base<engine::Component>();
    t.Field("m_target", &EventText::m_target);
    t.Field("m_eventColor", &EventText::m_eventColor);
    t.Method("ShowEvent", &EventText::ShowEvent);
}

}  // namespace demo
