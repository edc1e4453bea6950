#pragma once
// Scrolls a vertical list to an entry or a position, at once or at MOVE_SPEED
// layout units a frame. Positions here are top-down (0 the top of the list, 1 its
// bottom); the scroll view's own runs the other way.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Node;
class RectTransform;
class ScrollView;
class VerticalLayoutGroup;
}  // namespace engine

namespace game {

class ScrollController : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<ScrollController>& t);

    static constexpr int MOVE_SPEED = 5;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    // Brings entry `index` to the top of the viewport (as far as the list scrolls).
    void setScrollPosFromIndex(int index, bool movaFlg);
    // `pos` in the scroll view's convention: 1 top, 0 bottom.
    void setScrollPos(float pos, bool movaFlg);
    void autoScroll();

    engine::Ref<engine::ScrollView> m_scrollRect;
    engine::Ref<engine::RectTransform> m_viewportRect;
    engine::Ref<engine::Node> m_contentTransform;
    engine::Ref<engine::VerticalLayoutGroup> m_verticalLayoutGroup;
    float m_moveTargetPos = 0;
    bool m_moveFlg = false;
    float m_moveSpeed = 0;
    bool m_isStarted = false;

private:
    struct Measures {
        float scrollable = 0;  // content height less the viewport's, at least 0
        float speed = 0;       // top-down units a frame
    };
    // Nothing to measure (a reference missing) gives none.
    bool Measure(Measures& out) const;
    float EntryHeight(int index) const;
    void Aim(float target, const Measures& measures, bool movaFlg);
};

}  // namespace game
