#pragma once
// Immediate drawing for the overlay pass (a component's OnOverlay): labels and
// textured rectangles in screen pixels from the TOP left, drawn over everything else
// in call order. Calls outside the overlay pass are ignored (with one log line).
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine::Overlay {

// Text starting at the rectangle's top-left corner, `fontSize` pixels high, one line
// per '\n'; not clipped to the rectangle.
void Label(Rect rect, const std::string& text, float fontSize, Color color);
// The part `texCoords` (0..1 from the texture's bottom left) of `texture` stretched
// over the rectangle, tinted by `color`.
void DrawTexture(Rect rect, const Texture& texture, Rect texCoords = Rect{0, 0, 1, 1},
                 Color color = Color::White());

// Whether an overlay pass is running (the render system opens and closes it).
bool InPass();

}  // namespace engine::Overlay
