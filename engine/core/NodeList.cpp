/*
 * Splices nodes in and out through the link each one carries, so no search is needed. Ownership
 * travels as a raw pointer while a node is listed: Insert releases it, Remove wraps it again, and
 * Clear destroys whatever is left.
 */
#include "engine/core/NodeList.h"

#include "engine/core/Node.h"

namespace engine {

NodeList::~NodeList() { Clear(); }

void NodeList::Insert(std::unique_ptr<Node> node, Node* before) {
    NodeLink* link = &node.release()->m_link;
    NodeLink* next = before ? &before->m_link : nullptr;
    NodeLink* prev = next ? next->prev : m_last;
    link->prev = prev;
    link->next = next;
    (prev ? prev->next : m_first) = link;
    (next ? next->prev : m_last) = link;
    ++m_size;
    // Comes after the linking, because the number is chosen between the new neighbours.
    link->node->TakeTreeOrder();
}

std::unique_ptr<Node> NodeList::Remove(Node& node) {
    NodeLink* link = &node.m_link;
    (link->prev ? link->prev->next : m_first) = link->next;
    (link->next ? link->next->prev : m_last) = link->prev;
    link->prev = link->next = nullptr;
    --m_size;
    return std::unique_ptr<Node>(&node);
}

void NodeList::Clear() {
    // A node's destructor may look at its siblings' list no more: unlink first.
    while (m_first) Remove(*m_first->node).reset();
}

}  // namespace engine
