/*
 * Keeps a count of open contacts and repaints the sprite after each begin or end, so with two
 * contacts the touch colour stays until both have ended.
 */
#include "app/demo/ContactColour.h"

#include "engine/core/Node.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/render/SpriteRenderer.h"

namespace demo {

void ContactColour::OnStart() { Show(); }

void ContactColour::OnContactBegin(engine::Collider&) {
    ++m_touching;
    Show();
}

void ContactColour::OnContactEnd(engine::Collider&) {
    // An end without a counted begin leaves zero, so the next begin still gives 1.
    if (m_touching > 0) --m_touching;
    Show();
}

void ContactColour::Show() {
    if (auto* sprite = GetNode()->GetComponent<engine::SpriteRenderer>()) sprite->m_color = m_touching > 0 ? m_touchColor : m_idleColor;
}

void ContactColour::Describe(engine::TypeBuilder<ContactColour>& t) {
    t.Base<engine::Component>();
    t.Field("m_idleColor", &ContactColour::m_idleColor);
    t.Field("m_touchColor", &ContactColour::m_touchColor);
}

}  // namespace demo
