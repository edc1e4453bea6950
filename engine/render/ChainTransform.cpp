#include "engine/render/ChainTransform.h"

#include <cmath>

namespace engine {

ChainTransform::ChainTransform(const Node& node) {
    for (const Node* level = &node; level; level = level->Parent()) {
        if (m_count == MAX_LEVELS) {
            m_rest = level;
            break;
        }
        const float r = level->LocalRotation() * Mathf::Deg2Rad;
        // Most levels are not turned (art children, containers): their sine and cosine
        // are known (sin(±0) is the same zero), and each costs a call for every sprite.
        const bool turned = r != 0;
        const Vec3 scale = level->LocalScale();
        const Vec3 position = level->LocalPosition();
        m_levels[m_count++] = {scale.x,    scale.y,    scale.z,   turned ? std::cos(r) : 1.0f, turned ? std::sin(r) : r,
                               position.x, position.y, position.z};
    }
}

Vec3 ChainTransform::Apply(Vec3 local) const {
    Vec3 p = local;
    for (int i = 0; i < m_count; ++i) {
        const Level& l = m_levels[i];
        const Vec3 scaled{p.x * l.scaleX, p.y * l.scaleY, p.z * l.scaleZ};
        const Vec3 turned{scaled.x * l.cos - scaled.y * l.sin, scaled.x * l.sin + scaled.y * l.cos, scaled.z};
        p = turned + Vec3{l.x, l.y, l.z};
    }
    return m_rest ? m_rest->TransformPoint(p) : p;
}

}  // namespace engine
