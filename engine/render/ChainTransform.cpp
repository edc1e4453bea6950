/*
 * Records scale, turn and position from the node upwards, then runs each point through them in
 * that order, so a parent acts on its child's result. Stored levels do not follow later changes to
 * the nodes.
 */
#include "engine/render/ChainTransform.h"

#include "engine/core/Turn.h"

namespace engine {

ChainTransform::ChainTransform(const Node& node) {
    for (const Node* level = &node; level; level = level->Parent()) {
        // With 20 levels, 16 are stored and m_rest points at the 17th, which must outlive this
        // object.
        if (m_count == MAX_LEVELS) {
            m_rest = level;
            break;
        }
        const Turn turn(level->LocalRotation());
        const Vec3 scale = level->LocalScale();
        const Vec3 position = level->LocalPosition();
        m_levels[m_count++] = {scale.x, scale.y, scale.z, turn.c, turn.s, position.x, position.y, position.z};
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
