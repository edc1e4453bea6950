#pragma once
// The ordered children of a node (or the roots of a scene), owned by the list.
//
// An intrusive doubly linked list: each node carries its own link, so taking a node
// out (re-parenting, reclaiming a destroyed bullet among thousands of siblings)
// costs the same however many siblings it has, and the others keep their order.
// Walking reads the next link as it goes, so nodes appended during a walk are
// visited too (creation steps may add children).
#include <cstddef>
#include <iterator>
#include <memory>

namespace engine {

class Node;

// A node's place in its owner's list.
struct NodeLink {
    explicit NodeLink(Node* self) : node(self) {}
    Node* node;
    NodeLink* prev = nullptr;
    NodeLink* next = nullptr;
};

class NodeList {
public:
    NodeList() = default;
    ~NodeList();
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Node*;
        using difference_type = std::ptrdiff_t;
        using pointer = Node* const*;
        using reference = Node*;
        Iterator() = default;
        explicit Iterator(const NodeLink* link) : m_link(link) {}
        Node* operator*() const { return m_link->node; }
        Iterator& operator++() {
            m_link = m_link->next;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            m_link = m_link->next;
            return before;
        }
        bool operator==(const Iterator& other) const { return m_link == other.m_link; }

    private:
        const NodeLink* m_link = nullptr;
    };
    Iterator begin() const { return Iterator(m_first); }
    Iterator end() const { return Iterator(nullptr); }

    bool Empty() const { return m_first == nullptr; }
    // Every node in the list, destroyed ones included.
    std::size_t Size() const { return m_size; }
    Node* Front() const { return m_first ? m_first->node : nullptr; }
    Node* Back() const { return m_last ? m_last->node : nullptr; }

    // Puts the node before `before` (a node of this list), or last when it is null.
    void Insert(std::unique_ptr<Node> node, Node* before = nullptr);
    // Takes the node (which must be in this list) out; the others keep their order.
    std::unique_ptr<Node> Remove(Node& node);
    // Destroys every node, first to last.
    void Clear();

private:
    NodeLink* m_first = nullptr;
    NodeLink* m_last = nullptr;
    std::size_t m_size = 0;
};

}  // namespace engine
