#include "app/Autopilot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Devices.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/combat/CharaControl.h"
#include "game/frame/GameDefine.h"
#include "game/frame/GlobalScript.h"
#include "game/frame/MainScene.h"
#include "game/ui/FadeManager.h"

namespace app {
namespace {

using engine::Vec2;

// What a player presses to keep playing, most urgent first: an ad card's or a
// dialog's close, resume, retry, start, and back out of the photo scenes.
constexpr std::array<std::string_view, 6> MENU_BUTTONS = {"CloseButton", "ResumeButton", "RetryButton",
                                                          "StartButton", "NoButton",     "BackButton"};
constexpr int TAP_FRAMES = 3;      // a tap's finger stays down this long
constexpr int MENU_PAUSE = 30;     // and a player takes half a second or so between taps

// The drag: how fast a finger moves the ship, how far ahead it looks, how often it
// rethinks, and how often it looks away.
constexpr float MAX_SPEED = 8;          // world units a frame
constexpr int COMMIT_FRAMES = 10;       // a chosen move is held at most this long in a plan
constexpr int HORIZON[] = {3, 6, 10, 15, 22};
constexpr float SIGHT = 420;            // threats further away than this are not looked at
constexpr float MAX_SEEN_SPEED = 30;    // world units a frame
constexpr double LAPSE_CHANCE = 0.03;   // per decision
// Where the finger may be on screen: inside the touch area, clear of the buttons
// along the top.
constexpr float FINGER_MARGIN = 40;
constexpr float TOP_STRIP = 260;

struct Body {
    engine::Aabb box;
    Vec2 velocity;  // world units a frame
};

float Distance(Vec2 p, const engine::Aabb& box) {
    const float dx = std::max({box.minX - p.x, 0.0f, p.x - box.maxX});
    const float dy = std::max({box.minY - p.y, 0.0f, p.y - box.maxY});
    return std::sqrt(dx * dx + dy * dy);
}

engine::Aabb Moved(const engine::Aabb& box, Vec2 by) {
    return {box.minX + by.x, box.minY + by.y, box.maxX + by.x, box.maxY + by.y};
}

engine::Vec2 Center(const engine::Aabb& box) { return {(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2}; }

// The game's live pieces as the ship sees them.
struct Field {
    std::vector<Body> threats;
    std::vector<Vec2> items;
    std::vector<Vec2> targets;
};

// `seen` holds where each collider was at the last look (and is refreshed): bodies
// moved by animations have no velocity of their own, so a player judges theirs by
// eye, from how far they went since.
Field Look(Vec2 ship, std::unordered_map<const engine::Collider*, Vec2>& seen, int framesSince) {
    std::unordered_map<const engine::Collider*, Vec2> now;
    const int enemyLayer = engine::Layers::NameToLayer(game::GameDefine::LAYER_ENEMY);
    const int enemyBulletLayer = engine::Layers::NameToLayer(game::GameDefine::LAYER_BULLET_ENEMY);
    const int itemLayer = engine::Layers::NameToLayer(game::GameDefine::LAYER_ITEM);
    Field field;
    for (engine::Collider* collider : engine::World::Current().FindObjectsOfType<engine::Collider>()) {
        if (!collider->IsEnabled()) continue;
        const int layer = collider->GetNode()->Layer();
        if (layer != enemyLayer && layer != enemyBulletLayer && layer != itemLayer) continue;
        const engine::Aabb box = collider->WorldShape().Bounds();
        if (!box.IsFinite()) continue;
        if (layer == itemLayer) {
            field.items.push_back(Center(box));
            continue;
        }
        const engine::RigidBody* body = collider->AttachedBody();
        // Enemies and their parts are worth aiming at; blocks only get in the way.
        const engine::Node& holder = body ? *body->GetNode() : *collider->GetNode();
        if (layer == enemyLayer && (holder.CompareTag(game::GameDefine::TAG_ENEMY) ||
                                    holder.CompareTag(game::GameDefine::TAG_ENEMY_PARTS)))
            field.targets.push_back(Center(box));
        if (Distance(ship, box) > SIGHT) continue;
        Vec2 velocity = body ? Vec2{body->Velocity().x / 60.0f, body->Velocity().y / 60.0f} : Vec2{};
        const Vec2 center = Center(box);
        now[collider] = center;
        if (const auto before = seen.find(collider); before != seen.end() && velocity.x == 0 && velocity.y == 0 && framesSince > 0) {
            const Vec2 moved{(center.x - before->second.x) / static_cast<float>(framesSince),
                             (center.y - before->second.y) / static_cast<float>(framesSince)};
            // A jump is a pooled object used again elsewhere, not a speed.
            if (std::abs(moved.x) < MAX_SEEN_SPEED && std::abs(moved.y) < MAX_SEEN_SPEED) velocity = moved;
        }
        field.threats.push_back({box, velocity});
    }
    seen = std::move(now);
    return field;
}

float ShipRadius(const engine::Node& chara) {
    float radius = 0;
    for (const engine::Collider* collider : chara.GetComponentsInChildren<engine::Collider>()) {
        const engine::Aabb box = collider->WorldShape().Bounds();
        if (box.IsFinite()) radius = std::max({radius, (box.maxX - box.minX) / 2, (box.maxY - box.minY) / 2});
    }
    return radius > 0 ? radius : 20.0f;
}

}  // namespace

Autopilot::Autopilot(std::uint64_t seed) : m_random(seed ^ 0xA7A7A7A7'0F0F0F0Full) {}

void Autopilot::Touch(int type, Vec2 screen) {
    engine::Devices::PushTouchEvent({static_cast<engine::RawTouchEvent::Type>(type), FINGER, screen.x, screen.y});
}

void Autopilot::Lift() {
    if (!m_fingerDown) return;
    Touch(static_cast<int>(engine::RawTouchEvent::Type::Up), m_finger);
    m_fingerDown = false;
}

void Autopilot::Step() {
    ++m_frame;
    if (m_tapUp >= 0) {
        if (m_tapUp-- == 0) Touch(static_cast<int>(engine::RawTouchEvent::Type::Up), m_tapAt);
        return;
    }
    if (Steer()) return;
    Lift();
    PlayMenus();
}

void Autopilot::PlayMenus() {
    if (m_menuWait > 0) {
        --m_menuWait;
        return;
    }
    // Taps under a running fade are lost: a player waits for the screen to show.
    if (const game::FadeManager* fade = game::FadeManager::TryInstance(); fade && fade->m_isFading) return;
    const engine::ScreenSize screen = engine::Devices::Screen();
    const engine::Button* best = nullptr;
    std::size_t bestRank = MENU_BUTTONS.size();
    engine::Rect bestRect;
    for (const engine::Button* button : engine::World::Current().FindObjectsOfType<engine::Button>()) {
        if (!button->CanClick()) continue;
        const auto rank = static_cast<std::size_t>(
            std::find(MENU_BUTTONS.begin(), MENU_BUTTONS.end(), button->GetNode()->Name()) - MENU_BUTTONS.begin());
        if (rank >= bestRank) continue;
        const engine::RectTransform* rect = button->GetNode()->GetComponent<engine::RectTransform>();
        const engine::Rect onScreen = rect ? rect->ScreenRect() : engine::Rect{};
        const float cx = onScreen.x + onScreen.width / 2, cy = onScreen.y + onScreen.height / 2;
        if (onScreen.width <= 0 || onScreen.height <= 0 || cx < 0 || cy < 0 || cx >= static_cast<float>(screen.width) ||
            cy >= static_cast<float>(screen.height))
            continue;
        best = button;
        bestRank = rank;
        bestRect = onScreen;
    }
    if (!best) return;
    // Somewhere in the middle half of the button, as a thumb lands.
    std::uniform_real_distribution<float> spread(-0.25f, 0.25f);
    m_tapAt = {bestRect.x + bestRect.width * (0.5f + spread(m_random)), bestRect.y + bestRect.height * (0.5f + spread(m_random))};
    Touch(static_cast<int>(engine::RawTouchEvent::Type::Down), m_tapAt);
    m_tapUp = TAP_FRAMES - 1;
    m_menuWait = MENU_PAUSE + static_cast<int>(m_random() % 20);
}

bool Autopilot::Steer() {
    engine::Node* mainNode = engine::FindNode("MainSceneObject");
    game::MainScene* main = mainNode ? mainNode->GetComponent<game::MainScene>() : nullptr;
    if (!main || main->m_state != game::MainScene::MAIN || game::GlobalScript::isPause()) return false;
    game::CharaControl* chara = main->m_chara.Get();
    engine::Camera* camera = main->m_camera.Get() ? main->m_camera.Get() : engine::Camera::Main();
    if (!chara || !chara->IsActive() || !camera) return false;

    const engine::ScreenSize screen = engine::Devices::Screen();
    const float left = FINGER_MARGIN, right = static_cast<float>(screen.width) - FINGER_MARGIN;
    const float bottom = FINGER_MARGIN, top = static_cast<float>(screen.height) - TOP_STRIP;
    if (!m_fingerDown) {
        m_finger = {static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.35f};
        Touch(static_cast<int>(engine::RawTouchEvent::Type::Down), m_finger);
        m_fingerDown = true;
        return true;
    }

    const engine::Vec3 ship3 = chara->GetNode()->Position();
    const Vec2 ship{ship3.x, ship3.y};
    if (--m_thinkIn <= 0) {
        m_thinkIn = 3 + static_cast<int>(m_random() % 3);
        if (m_lapse > 0) {
            --m_lapse;
            m_velocity = {};
        } else if (std::bernoulli_distribution(LAPSE_CHANCE)(m_random)) {
            m_lapse = 2 + static_cast<int>(m_random() % 5);
            m_velocity = {};
        } else {
            engine::Rect field = main->m_screenRect;
            const float margin = game::CharaControl::CHARA_SIZE;
            field = {field.x + margin, field.y + margin, std::max(0.0f, field.width - 2 * margin),
                     std::max(0.0f, field.height - 2 * margin)};
            m_velocity = ChooseVelocity(ship, ShipRadius(*chara->GetNode()), field);
        }
    }
    // The drag that moves the ship by the chosen velocity (the ship moves by the
    // finger's world distance times its pitch).
    const float pitch = chara->m_movePitch > 0 ? chara->m_movePitch : 1.0f;
    const engine::Vec3 a = camera->WorldToScreenPoint({ship.x, ship.y, 0});
    const engine::Vec3 b = camera->WorldToScreenPoint({ship.x + m_velocity.x / pitch, ship.y + m_velocity.y / pitch, 0});
    const Vec2 next{m_finger.x + (b.x - a.x), m_finger.y + (b.y - a.y)};
    if (!std::isfinite(next.x) || !std::isfinite(next.y) || next.x < left || next.x > right || next.y < bottom || next.y > top) {
        // Out of room: lift the finger and put it down again mid-screen next frame.
        Lift();
        return true;
    }
    if (next.x != m_finger.x || next.y != m_finger.y) {
        m_finger = next;
        Touch(static_cast<int>(engine::RawTouchEvent::Type::Move), m_finger);
    }
    return true;
}

Vec2 Autopilot::ChooseVelocity(Vec2 ship, float shipRadius, const engine::Rect& field) {
    const Field seen = Look(ship, m_seen, m_frame - m_lastLook > 1000 ? 0 : static_cast<int>(m_frame - m_lastLook));
    m_lastLook = m_frame;
    // The enemy to shoot: the lowest one above the ship, else the nearest.
    const Vec2* target = nullptr;
    for (const Vec2& enemy : seen.targets) {
        if (enemy.y < field.y || enemy.y > field.y + field.height + 100) continue;
        if (!target || (enemy.y > ship.y && (target->y <= ship.y || enemy.y < target->y))) target = &enemy;
    }
    const float homeY = field.y + field.height * 0.2f;
    std::uniform_real_distribution<float> noise(0.0f, 0.6f);

    Vec2 best{};
    float bestCost = 0;
    bool first = true;
    for (const float speed : {0.0f, MAX_SPEED * 0.4f, MAX_SPEED}) {
        const int directions = speed == 0 ? 1 : 16;
        for (int d = 0; d < directions; ++d) {
            const float angle = static_cast<float>(d) * 6.2831853f / static_cast<float>(directions);
            const Vec2 velocity{std::cos(angle) * speed, std::sin(angle) * speed};
            float cost = noise(m_random) + 0.03f * speed;
            Vec2 at = ship;
            for (const int t : HORIZON) {
                const float moved = static_cast<float>(std::min(t, COMMIT_FRAMES));
                at = {std::clamp(ship.x + velocity.x * moved, field.x, field.x + field.width),
                      std::clamp(ship.y + velocity.y * moved, field.y, field.y + field.height)};
                const float soon = 1.0f - static_cast<float>(t) / 30.0f;  // near dangers weigh more
                for (const Body& threat : seen.threats) {
                    const float gap = Distance(at, Moved(threat.box, {threat.velocity.x * static_cast<float>(t),
                                                                       threat.velocity.y * static_cast<float>(t)})) -
                                      shipRadius;
                    cost += gap <= 0 ? 400.0f * soon : 12.0f * soon * std::exp(-gap / 22.0f);
                }
            }
            // Where it ends: under its target, low on the field, near an item.
            if (target) cost += 0.03f * std::abs(at.x - target->x);
            cost += 0.012f * std::abs(at.y - homeY);
            float nearestItem = 1e9f;
            for (const Vec2& item : seen.items) nearestItem = std::min(nearestItem, std::hypot(item.x - at.x, item.y - at.y));
            if (nearestItem < 1e9f) cost -= 6.0f * std::exp(-nearestItem / 160.0f);
            if (first || cost < bestCost) {
                best = velocity;
                bestCost = cost;
                first = false;
            }
        }
    }
    return best;
}

}  // namespace app
