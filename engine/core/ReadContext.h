#pragma once
// The state of reading one content file: its name, where in it we are (for error
// messages), how paths to nodes resolve, and the references to fill in once every
// node exists.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ContentError.h"

namespace engine {

class Node;

class ReadContext {
public:
    explicit ReadContext(std::string file) : m_file(std::move(file)) {}

    const std::string& File() const { return m_file; }

    // Enters a place in the file ("nodes", "m_speed"), or an item of a list ("[2]").
    class Scope {
    public:
        Scope(ReadContext& context, std::string part) : m_context(context) { m_context.m_places.push_back(std::move(part)); }
        Scope(ReadContext& context, std::size_t index) : Scope(context, "[" + std::to_string(index) + "]") {}
        ~Scope() { m_context.m_places.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReadContext& m_context;
    };

    std::string Location() const {
        std::string out;
        for (const auto& part : m_places) {
            if (!out.empty() && part.front() != '[') out += '.';
            out += part;
        }
        return out.empty() ? "(top)" : out;
    }

    [[noreturn]] void Fail(const std::string& message) const { FailAt(Location(), message); }
    [[noreturn]] void FailAt(const std::string& location, const std::string& message) const {
        throw ContentError(m_file + ": " + location + ": " + message);
    }

    // The node whose components are being read (set by the scene builder), so that
    // checks made in the reference pass can name it.
    Node* CurrentNode() const { return m_node; }
    class NodeScope {
    public:
        NodeScope(ReadContext& context, Node* node) : m_context(context), m_saved(context.m_node) { context.m_node = node; }
        ~NodeScope() { m_context.m_node = m_saved; }
        NodeScope(const NodeScope&) = delete;
        NodeScope& operator=(const NodeScope&) = delete;

    private:
        ReadContext& m_context;
        Node* m_saved;
    };

    // Goes back to a place saved earlier (its Location() and node), for a check that
    // runs once every reference is filled in.
    class Revisit {
    public:
        Revisit(ReadContext& context, std::string location, Node* node)
            : m_context(context), m_savedPlaces(std::move(context.m_places)), m_savedNode(context.m_node) {
            context.m_places = {std::move(location)};
            context.m_node = node;
        }
        ~Revisit() {
            m_context.m_places = std::move(m_savedPlaces);
            m_context.m_node = m_savedNode;
        }
        Revisit(const Revisit&) = delete;
        Revisit& operator=(const Revisit&) = delete;

    private:
        ReadContext& m_context;
        std::vector<std::string> m_savedPlaces;
        Node* m_savedNode;
    };

    // References are filled in after the whole tree is built.
    void Defer(std::function<void()> fixup) { m_deferred.push_back(std::move(fixup)); }
    void RunDeferred() {
        for (std::size_t i = 0; i < m_deferred.size(); ++i) m_deferred[i]();
        m_deferred.clear();
    }

    // Finds a node by its path in the tree being read; set by the loader.
    std::function<Node*(const std::string& path)> resolveNode;

private:
    std::string m_file;
    std::vector<std::string> m_places;
    Node* m_node = nullptr;
    std::vector<std::function<void()>> m_deferred;
};

}  // namespace engine
