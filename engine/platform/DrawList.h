#pragma once
// What a backend must draw this frame, in order: plain data, so tests can read it.
//
// The engine has already done the work: world sprites and particles are projected
// through the camera, UI is laid out, text is broken into lines. All positions are
// screen pixels from the top-left corner. A backend only draws textured (or plain)
// quads and lines of text, each optionally clipped to a rectangle.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;

enum class TextAlign { Left, Center, Right };

struct DrawCommand {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;

    // Quad: corners top-left, top-right, bottom-right, bottom-left of the picture as
    // it is meant to be seen (rotation, scale and flips already applied).
    const Texture* texture = nullptr;  // null: filled with the colour
    std::array<Vec2, 4> corners{};
    // Texture coordinates of the same corners; (0, 0) is the first pixel of row 0,
    // which is the bottom row of the picture.
    std::array<Vec2, 4> uv{Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
    Color color = Color::White();  // multiplies the texture

    // Text: one line, its box's top-left corner at `position`, `fontSize` pixels high.
    std::string text;
    Vec2 position{};
    float fontSize = 0;

    // Clip rectangle in screen pixels from the top left (x, y, width, height);
    // a width below 0 means no clipping.
    Rect clip{0, 0, -1, -1};

    // Who asked for it, for tests and debugging ("sprite:Enemy", "ui:Score",
    // "overlay", "particles:Hit").
    std::string source;
};

struct DrawList {
    int width = 0;
    int height = 0;
    Color clearColor = Color::Black();
    std::vector<DrawCommand> commands;

    // Keeps the heap buffers of last frame's strings by position, so that a frame like
    // the last one allocates nothing. Short strings live inside their command and need
    // nothing kept (moving whole commands aside and back cost more than drawing them).
    void Clear() {
        if (m_spare.size() < commands.size()) m_spare.resize(commands.size());
        for (std::size_t i = 0; i < commands.size(); ++i) {
            Keep(commands[i].text, m_spare[i].text);
            Keep(commands[i].source, m_spare[i].source);
        }
        commands.clear();
    }
    // A new command at the end, with its defaults (its strings empty).
    DrawCommand& Add() {
        const std::size_t index = commands.size();
        DrawCommand& command = commands.emplace_back();
        if (index < m_spare.size()) {
            Keep(m_spare[index].text, command.text);
            Keep(m_spare[index].source, command.source);
            command.text.clear();
            command.source.clear();
        }
        return command;
    }

private:
    static bool OnHeap(const std::string& text) { return text.capacity() > std::string().capacity(); }
    static void Keep(std::string& from, std::string& to) {
        if (OnHeap(from)) to = std::move(from);
    }
    struct Buffers {
        std::string text, source;
    };
    std::vector<Buffers> m_spare;
};

}  // namespace engine
