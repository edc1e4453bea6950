#pragma once
// One shot entry of a level: a bullet template fired from an offset around the
// generator's origin, at an angle, on the interval the template's bullet carries.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/scene/NodeTemplate.h"
#include "game/combat/BulletGenerator.h"

namespace game {

class BulletBase;

class BulletGeneratorInfo {
public:
    // How m_angle is read (normal and cluster bullets only).
    enum ANGLE_TYPE { LOCAL = 0, GLOBAL = 1, TARGET = 2 };

    static void Describe(engine::TypeBuilder<BulletGeneratorInfo>& t);

    // Prepares the entry: fetches the template's bullet and sets the timer's phase to
    // totalTime modulo the bullet's interval.
    void Set(float totalTime, BulletGenerator::SHOT_CHARA side);
    // Runs the timer down by dt; fires at most once when it runs out.
    void Update(float dt, const engine::Node& origin);
    // Fires one bullet from `origin`.
    void Shot(const engine::Node& origin);

    engine::Vec3 m_offset{};
    ANGLE_TYPE m_angleType = LOCAL;
    float m_angle = 0;
    std::shared_ptr<engine::NodeTemplate> m_bulletTemplate;
    // The template's bullet, read from its prototype; null when the template has none.
    const BulletBase* m_bulletBase = nullptr;
    float m_waitTime = 0;
    BulletGenerator::SHOT_CHARA m_shotChara = BulletGenerator::CHARA;

private:
    // The interval in use: the bullet's m_waitTime, or one frame when that is not a
    // positive number.
    float Interval() const;

    // The template whose name Set last checked: the check builds strings, and cluster
    // bullets made in play prepare their copied entries every time.
    std::shared_ptr<const engine::NodeTemplate> m_checkedTemplate;
    bool m_reported = false;
};

}  // namespace game
