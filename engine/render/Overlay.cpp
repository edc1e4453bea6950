/*
 * Turns overlay calls into draw commands on whichever list the live OverlayPass has put in
 * g_target. Label and DrawTexture fetch that list through Target, which gives null outside a pass,
 * and append to it, so call order is drawing order.
 */
#include "engine/render/Overlay.h"

#include "engine/platform/Devices.h"
#include "engine/platform/Log.h"
#include "engine/render/OverlayPass.h"

namespace engine {
namespace {
DrawList* g_target = nullptr;

DrawList* Target(const char* what) {
    if (!g_target) {
        // Shared by all callers: one warning per run, naming just the first call.
        static bool reported = false;
        if (!reported) Log::Warning(std::string("Overlay::") + what + " outside the overlay pass is ignored");
        reported = true;
    }
    return g_target;
}
}  // namespace

OverlayPass::OverlayPass(DrawList& list) : m_previous(g_target) { g_target = &list; }
OverlayPass::~OverlayPass() { g_target = m_previous; }

namespace Overlay {

bool InPass() { return g_target != nullptr; }

void Label(Rect rect, const std::string& text, float fontSize, Color color) {
    DrawList* list = Target("Label");
    if (!list || fontSize <= 0 || text.empty()) return;
    const float lineHeight = Devices::Fonts().LineHeight(fontSize);
    std::size_t start = 0;
    for (int line = 0; start <= text.size(); ++line) {
        // For "a\n\nb" the ends are 1, 2 and 4; the last search finds nothing and is capped at the
        // size, so start becomes 5 and the loop ends.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        DrawCommand command;
        command.kind = DrawCommand::Kind::Text;
        command.text = text.substr(start, end - start);
        command.position = {rect.x, rect.y + static_cast<float>(line) * lineHeight};
        command.fontSize = fontSize;
        command.color = color;
        command.source = "overlay";
        // An empty line adds no command but still counts in `line`, so "b" above sits two line
        // heights down.
        if (!command.text.empty()) list->commands.push_back(std::move(command));
        start = end + 1;
    }
}

void DrawTexture(Rect rect, const Texture& texture, Rect texCoords, Color color) {
    DrawList* list = Target("DrawTexture");
    if (!list) return;
    DrawCommand command;
    command.kind = DrawCommand::Kind::Quad;
    // Only the address is kept, so the texture must outlive the list's use of it.
    command.texture = &texture;
    command.corners = {Vec2{rect.x, rect.y}, Vec2{rect.xMax(), rect.y}, Vec2{rect.xMax(), rect.yMax()},
                       Vec2{rect.x, rect.yMax()}};
    const float u0 = texCoords.x, u1 = texCoords.xMax(), v0 = texCoords.y, v1 = texCoords.yMax();
    // Corners start at the top left, but v grows upwards, so the top edge takes v1.
    command.uv = {Vec2{u0, v1}, Vec2{u1, v1}, Vec2{u1, v0}, Vec2{u0, v0}};
    command.color = color;
    command.source = "overlay";
    list->commands.push_back(std::move(command));
}

}  // namespace Overlay
}  // namespace engine
