/*
 * Folds the run's state and the node trees of the loaded scenes into one 64-bit value. RunChecksum
 * feeds the global run fields first, then the name and live roots of each loaded scene, and Walk
 * goes down from each root, parent before children. One Hash runs through it all, so the order of
 * the calls is part of the result: moving, adding or dropping one changes the checksum.
 */
#include "game/frame/RunChecksum.h"

#include <bit>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/frame/GlobalScript.h"

namespace game {
namespace {

// FNV-1a, 64 bits: small and the same on every machine.
class Hash {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // The XOR comes before the multiply, as FNV-1a requires; the unsigned product wraps modulo
        // 2^64.
        for (std::size_t i = 0; i < size; ++i) m_value = (m_value ^ bytes[i]) * 0x100000001B3ull;
    }
    void Int(std::int64_t value) { Bytes(&value, sizeof value); }
    // Negative zero compares equal to 0.0f, so both are fed as positive zero; otherwise two runs
    // could differ by a sign that has no effect on the value.
    void Float(float value) { Int(std::bit_cast<std::int32_t>(value == 0.0f ? 0.0f : value)); }
    void Text(const std::string& text) {
        // The length goes first so that neighbouring texts can't run together: "ab" then "c" feeds
        // 2, ab, 1, c, while "a" then "bc" feeds 1, a, 2, bc.
        Int(static_cast<std::int64_t>(text.size()));
        Bytes(text.data(), text.size());
    }
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 0xCBF29CE484222325ull;
};

void Walk(const engine::Node& node, Hash& hash) {
    hash.Text(node.Name());
    hash.Text(node.Tag());
    hash.Int(node.IsActiveInHierarchy() ? 1 : 0);
    const engine::Vec3 position = node.Position();
    hash.Float(position.x);
    hash.Float(position.y);
    hash.Float(position.z);
    hash.Float(node.LocalRotation());
    const engine::Vec3 scale = node.LocalScale();
    hash.Float(scale.x);
    hash.Float(scale.y);
    // What a label says is state too (a score, a switch's setting).
    if (const auto* text = node.GetComponent<engine::Text>()) hash.Text(text->GetText());
    const auto children = node.Children();
    // The child count keeps tree shapes apart, so that a node's child and its next sibling are not
    // fed alike.
    hash.Int(static_cast<std::int64_t>(children.size()));
    for (const engine::Node* child : children)
        if (!child->IsDestroyed()) Walk(*child, hash);
}

}  // namespace

std::uint64_t RunChecksum() {
    Hash hash;
    if (const engine::Node* global = GlobalScript::getObject())
        if (const auto* run = global->GetComponent<GlobalScript>()) {
            hash.Int(run->m_point);
            hash.Int(run->m_enemyBreak);
            hash.Int(run->m_exp);
            hash.Int(run->m_pause ? 1 : 0);
            hash.Int(static_cast<int>(run->m_selectPhotoType));
        }
    for (const engine::Scene* scene : engine::World::Current().Scenes()) {
        if (!scene->IsLoaded()) continue;
        hash.Text(scene->Name());
        for (const engine::Node* root : scene->RootNodes())
            if (!root->IsDestroyed()) Walk(*root, hash);
    }
    return hash.Value();
}

}  // namespace game
