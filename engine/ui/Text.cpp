/*
 * Draws a text element by breaking m_text into lines, stacking them from the aligned top of the
 * box and adding a text command for each line that is not empty. The work is done in draw-list
 * pixels with y downwards, unlike the layout's canvas units.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/platform/FontMetrics.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/TextLayout.h"

namespace engine {

void Text::Draw(UIDrawContext& context, const UILayout::Element& element, Color color) {
    if (m_text.empty() || m_fontSize <= 0) return;
    // The unit carries the scales from the canvas down: size 14 at 2 pixels per unit and a scale
    // of 1.5 gives 42.
    const float pixelSize = static_cast<float>(m_fontSize) * context.PixelsPerUnit() * element.placement.unit.y;
    if (!std::isfinite(pixelSize) || pixelSize <= 0) return;
    const Rect box = context.ToPixelRect(element.placement.rect);  // top-left origin
    FontMetrics& fonts = context.Fonts();
    std::vector<std::string_view>& lines = m_lines;
    TextLayout::BreakLines(m_text, m_wrap ? box.width : -1, pixelSize, fonts, lines);
    const float spacing = std::isfinite(m_lineSpacing) ? m_lineSpacing : 1;
    const float lineHeight = fonts.LineHeight(pixelSize) * spacing;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());

    // The alignment reads as a three by three grid: 5 (MiddleRight) gives column 2, row 1.
    const int index = Mathf::Clamp(static_cast<int>(m_alignment), 0, 8);
    const int column = index % 3, row = index / 3;
    float top = box.y;
    if (row == 1) top = box.y + (box.height - blockHeight) / 2;
    if (row == 2) top = box.y + box.height - blockHeight;

    for (std::size_t i = 0; i < lines.size(); ++i, top += lineHeight) {
        // A blank line adds no command, but the loop still moves top down, so its space is kept.
        if (lines[i].empty()) continue;
        const float width = fonts.MeasureWidth(lines[i], pixelSize);
        float left = box.x;
        if (column == 1) left = box.x + (box.width - width) / 2;
        if (column == 2) left = box.x + box.width - width;
        context.AddText(lines[i], {left, top}, pixelSize, color, element.clip, *element.node);
    }
}

void Text::Describe(TypeBuilder<Text>& t) {
    t.Base<Graphic>();
    t.Field("m_text", &Text::m_text);
    t.Field("m_fontSize", &Text::m_fontSize);
    t.Field("m_alignment", &Text::m_alignment);
    t.Field("m_wrap", &Text::m_wrap);
    t.Field("m_lineSpacing", &Text::m_lineSpacing);
}

}  // namespace engine
