/*
 * Builds and changes the node tree, and derives world transforms from it. A node is owned by its
 * parent's child list or, without a parent, by its scene's root list, so reparenting takes it out
 * of one list and puts it into another. World position, rotation and scale are not stored but
 * worked out through the parents at each call. Destroyed nodes stay listed until reclaimed, which
 * is why the child lookups skip them. Activity is the exception to computing on demand: it is
 * cached per node and pushed down the tree on a change.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Turn.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Gives 0 for a scale too close to zero to undo, so a flattened axis yields 0 and not infinity.
float SafeInverse(float v) { return std::fabs(v) > 1e-12f ? 1.0f / v : 0.0f; }

}  // namespace

bool Node::IsLive(const Component* component) { return !component->IsDestroyed(); }

// A null name becomes an empty string, because Path and Find dereference m_name without a check.
Node::Node(NodeName name) : m_name(name ? std::move(name) : MakeName({})) {}
Node::~Node() {
    // Children and components go first, while this node still exists for them.
    m_children.Clear();
    m_components.clear();
}

NodeName Node::MakeName(std::string name) {
    // The string object and its reference count share one block from the recycling allocator.
    return std::allocate_shared<const std::string>(RecyclingAllocator<std::string>(), std::move(name));
}

Node* Node::Create(std::string name, Node* parent) { return Create(MakeName(std::move(name)), parent); }

Node* Node::Create(NodeName name, Node* parent) {
    if (parent) {
        auto node = std::unique_ptr<Node>(new Node(std::move(name)));
        Node* raw = node.get();
        // Copied directly, with no report to the world: the new node has no components or children
        // yet that a change could concern.
        raw->m_activeInHierarchy = parent->m_activeInHierarchy;
        parent->Adopt(std::move(node));
        return raw;
    }
    World& world = World::Current();
    Scene* scene = world.ActiveScene();
    if (!scene) scene = &world.CreateScene("Untitled");
    return CreateRoot(std::move(name), *scene);
}

Node* Node::CreateRoot(std::string name, Scene& scene) { return CreateRoot(MakeName(std::move(name)), scene); }

Node* Node::CreateRoot(NodeName name, Scene& scene) {
    auto node = std::unique_ptr<Node>(new Node(std::move(name)));
    Node* raw = node.get();
    // Set before the insert, since a node without a parent finds its owning list through m_scene.
    raw->m_scene = &scene;
    scene.m_roots.Insert(std::move(node));
    return raw;
}

void Node::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    World& world = World::Current();
    // The changes of the whole subtree fall within one batch.
    world.BeginCreationBatch();
    UpdateActiveInHierarchy(m_parent ? m_parent->m_activeInHierarchy : true);
    world.EndCreationBatch();
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && m_activeSelf && !IsDestroyed();
    if (now != m_activeInHierarchy) {
        m_activeInHierarchy = now;
        World::Current().NodeActivityChanged(*this, now);
    }
    // The children are visited even if this node's state stayed the same. One whose own switch is
    // off remains inactive under an active parent.
    for (Node* child : m_children) child->UpdateActiveInHierarchy(m_activeInHierarchy);
}

Node* Node::Root() {
    Node* node = this;
    while (node->m_parent) node = node->m_parent;
    return node;
}

bool Node::IsChildOf(const Node* ancestor) const {
    // The walk begins at the node itself, so a node counts as its own child here; SetParent relies
    // on that to refuse a node as its own parent.
    for (const Node* node = this; node; node = node->m_parent)
        if (node == ancestor) return true;
    return false;
}

void Node::SetSceneRecursive(Scene* scene) {
    m_scene = scene;
    for (Node* child : m_children) child->SetSceneRecursive(scene);
}

NodeList& Node::Owner() const { return m_parent ? m_parent->m_children : m_scene->m_roots; }

std::unique_ptr<Node> Node::Detach() {
    // Owner looks at m_parent, so the removal has to come before the parent is cleared.
    std::unique_ptr<Node> self = Owner().Remove(*this);
    m_parent = nullptr;
    return self;
}

void Node::Adopt(std::unique_ptr<Node> child) {
    child->m_parent = this;
    child->SetSceneRecursive(m_scene);
    m_children.Insert(std::move(child));
}

// Gives this subtree order numbers that fit between those of its neighbours in depth-first order,
// so the other nodes keep theirs.
void Node::TakeTreeOrder() {
    if (m_placed) ++s_treeOrderChanges;
    m_placed = true;
    // The node just before this subtree in tree order (the previous sibling's last
    // descendant, or the parent) and the first one after it.
    const Node* before = nullptr;
    if (m_link.prev) {
        before = m_link.prev->node;
        while (const Node* last = before->m_children.Back()) before = last;
    } else {
        before = m_parent;
    }
    // Climbs until this node or an ancestor has a next sibling; that sibling is the first node
    // after the subtree.
    const Node* after = nullptr;
    for (const Node* node = this; node && !after; node = node->m_parent)
        if (node->m_link.next) after = node->m_link.next->node;
    const std::uint64_t low = before ? before->m_treeOrder : 0;
    const std::uint64_t high = after ? after->m_treeOrder : UINT64_MAX;
    const std::uint64_t count = m_children.Empty() ? 1 : SubtreeSize();
    // Appending is the common case: a fixed step leaves room for millions more
    // before the scene has to be renumbered.
    static constexpr std::uint64_t STEP = std::uint64_t{1} << 24;
    // Dividing by count + 1 keeps the last number below high: between 100 and 200, three nodes get
    // 125, 150 and 175. The comparison guards the unsigned subtraction, which would wrap if the
    // neighbours' numbers were out of order.
    const std::uint64_t stride = high > low ? std::min((high - low) / (count + 1), STEP) : 0;
    // No room is left, for instance one node between 5 and 6. The old number stays, and the scene
    // is marked as needing new ones.
    if (stride == 0) {
        if (m_scene) m_scene->m_treeOrderStale = true;
        ++s_treeOrderChanges;
        return;
    }
    std::uint64_t next = low;
    NumberSubtree(next, stride);
}

// The parent is numbered before its children. next is a reference, so the count carries on from
// one branch to the following one.
void Node::NumberSubtree(std::uint64_t& next, std::uint64_t stride) {
    next += stride;
    m_treeOrder = next;
    for (Node* child : m_children) child->NumberSubtree(next, stride);
}

std::uint64_t Node::SubtreeSize() const {
    std::uint64_t size = 1;
    for (const Node* child : m_children) size += child->SubtreeSize();
    return size;
}

void Node::SetParent(Node* parent, bool keepWorldPosition) {
    if (parent == m_parent || IsDestroyed()) return;
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // The world values are read before Detach, as they depend on the old parents.
    const Vec3 position = Position();
    const float rotation = Rotation();
    const Vec3 scale = LossyScale();
    Scene* scene = m_scene;
    std::unique_ptr<Node> self = Detach();
    ++s_hierarchyChanges;
    if (parent) {
        parent->Adopt(std::move(self));
    } else {
        // A node moved to the root stays in its scene, so its descendants' scene pointers remain
        // right.
        m_scene = scene;
        scene->m_roots.Insert(std::move(self));
    }
    if (keepWorldPosition) {
        SetPosition(position);
        SetRotation(rotation);
        const Vec3 parentScale = m_parent ? m_parent->LossyScale() : Vec3{1, 1, 1};
        // Divides the new parent's scale out: a world scale of 3 under a parent of 2 becomes 1.5
        // locally.
        m_localScale = {scale.x * SafeInverse(parentScale.x), scale.y * SafeInverse(parentScale.y),
                        scale.z * SafeInverse(parentScale.z)};
    }
    World& world = World::Current();
    world.BeginCreationBatch();
    // The new parent may differ in activity from the old one.
    UpdateActiveInHierarchy(m_parent ? m_parent->m_activeInHierarchy : true);
    world.EndCreationBatch();
}

std::vector<Node*> Node::Children() const {
    std::vector<Node*> out;
    out.reserve(m_children.Size());
    for (Node* child : m_children)
        if (!child->IsDestroyed()) out.push_back(child);
    return out;
}

int Node::ChildCount() const {
    return static_cast<int>(std::count_if(m_children.begin(), m_children.end(),
                                          [](const Node* c) { return !c->IsDestroyed(); }));
}

Node* Node::GetChild(int index) const {
    for (Node* child : m_children) {
        if (child->IsDestroyed()) continue;
        // The index counts live children; a negative or too large one ends in null.
        if (index-- == 0) return child;
    }
    return nullptr;
}

int Node::SiblingIndex() const {
    int index = 0;
    for (const Node* sibling : Owner()) {
        if (sibling == this) return index;
        // Destroyed siblings do not count, so the result matches GetChild.
        if (!sibling->IsDestroyed()) ++index;
    }
    return -1;
}

void Node::SetSiblingIndex(int index) {
    // Counts every sibling, destroyed ones too, as the list holds them until reclaimed.
    NodeList& owner = Owner();
    std::unique_ptr<Node> self = owner.Remove(*this);
    Node* before = nullptr;
    // The node is already out of the list, so index counts the others: with A, B, C left, index 1
    // stops at B and gives A, node, B, C. An index of 0 or less puts it first.
    for (Node* sibling : owner)
        if (index-- <= 0) {
            before = sibling;
            break;
        }
    owner.Insert(std::move(self), before);
}

// The index exceeds any real sibling count, so no node to insert before is found and this one goes
// to the end.
void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

std::string Node::Path() const {
    return m_parent ? m_parent->Path() + "/" + *m_name : *m_name;
}

// Follows the first live child of each name and does not turn back: with two children "a", a
// grandchild under the second is not found. Empty parts are skipped, so "a//b" equals "a/b" and an
// empty path gives this node.
Node* Node::Find(const std::string& path) const {
    const Node* node = this;
    std::size_t start = 0;
    while (start <= path.size() && node) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) {
            const Node* next = nullptr;
            for (const Node* child : node->m_children) {
                if (!child->IsDestroyed() && *child->m_name == part) {
                    next = child;
                    break;
                }
            }
            node = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Node*>(node);
}

Component* Node::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Set before the world is told, so that the component already knows its node by then.
    raw->m_node = this;
    m_components.push_back(std::move(component));
    if (m_ignoredContactSteps != 0) ++s_contactStepsForgotten;
    // The new component may handle contact steps the others leave out, so what was learned about
    // the node no longer holds.
    m_ignoredContactSteps = 0;
    World::Current().ComponentAttached(*raw);
    return raw;
}

void Node::ReserveComponents(std::size_t count) { m_components.reserve(count); }

std::vector<Component*> Node::Components() const {
    std::vector<Component*> out;
    for (const auto& c : m_components)
        if (!c->IsDestroyed()) out.push_back(c.get());
    return out;
}

Vec3 Node::TransformPoint(Vec3 local) const {
    const Vec3 scaled{local.x * m_localScale.x, local.y * m_localScale.y, local.z * m_localScale.z};
    // Scale, then rotation, then offset: (1, 0) with scale 2, a rotation of 90 and position (5, 0)
    // gives (5, 2).
    const Vec3 inParent = Turn(m_localRotation)(scaled) + m_localPosition;
    return m_parent ? m_parent->TransformPoint(inParent) : inParent;
}

Vec3 Node::InverseTransformPoint(Vec3 world) const {
    // Undoes the outermost parent first, and then this node's steps in reverse order.
    const Vec3 inParent = m_parent ? m_parent->InverseTransformPoint(world) : world;
    const Vec3 unrotated = Turn(-m_localRotation)(inParent - m_localPosition);
    // Most nodes are unscaled, and a product with 1 is the number itself: the three
    // divisions are left out for them, the result the same to the bit.
    if (m_localScale.x == 1 && m_localScale.y == 1 && m_localScale.z == 1) return unrotated;
    return {unrotated.x * SafeInverse(m_localScale.x), unrotated.y * SafeInverse(m_localScale.y),
            unrotated.z * SafeInverse(m_localScale.z)};
}

// Applies rotation alone, so a direction keeps its length under scaled parents.
Vec3 Node::TransformDirection(Vec3 local) const { return Turn(Rotation())(local); }

// A node's own rotation and scale do not move its origin, so the conversion starts at the parent.
Vec3 Node::Position() const { return m_parent ? m_parent->TransformPoint(m_localPosition) : m_localPosition; }

void Node::SetPosition(Vec3 position) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(position) : position;
}

// A plain sum that is not wrapped: 200 under 200 gives 400.
float Node::Rotation() const { return m_localRotation + (m_parent ? m_parent->Rotation() : 0.0f); }

void Node::SetRotation(float degrees) { m_localRotation = degrees - (m_parent ? m_parent->Rotation() : 0.0f); }

Vec3 Node::LossyScale() const {
    if (!m_parent) return m_localScale;
    const Vec3 p = m_parent->LossyScale();
    // Multiplied axis by axis, without regard to rotations between the nodes.
    return {p.x * m_localScale.x, p.y * m_localScale.y, p.z * m_localScale.z};
}

Vec3 Node::Up() const { return TransformDirection({0, 1, 0}); }
Vec3 Node::Right() const { return TransformDirection({1, 0, 0}); }

void Node::Translate(Vec3 delta, Space space) {
    // A delta in the node's own space is turned by its world rotation but not scaled.
    const Vec3 worldDelta = space == Space::Self ? TransformDirection(delta) : delta;
    SetPosition(Position() + worldDelta);
}

}  // namespace engine
