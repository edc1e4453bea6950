#pragma once
// A text element: UTF-8 text (Japanese included) in the element's rectangle, broken
// into lines at "\n" and, with m_wrap, at the rectangle's width (see TextLayout).
// Measured through the backend's font metrics; each line becomes one text command.
// Lines that do not fit the rectangle's height are still drawn (nothing is cut).
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {

class Text : public Graphic {
public:
    static void Describe(TypeBuilder<Text>& t);
    enum class Alignment {
        UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
        MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
        LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
    };

    std::string m_text;
    // Canvas units.
    int m_fontSize = 14;
    Alignment m_alignment = Alignment::UpperLeft;
    bool m_wrap = true;
    // Multiplies the font's line height.
    float m_lineSpacing = 1;

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }

    void Draw(UIDrawContext& context, const UILayout::Element& element, Color color) override;

private:
    // Draw's line list, kept so that drawing allocates nothing once it has grown; its
    // views into m_text are read only while drawing.
    std::vector<std::string_view> m_lines;
};

}  // namespace engine
