#pragma once
// The state of reading one content file: its name, where in it we are (for error
// messages), how paths to nodes resolve, and the references to fill in once every
// node exists.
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

    // Enters a place in the file ("nodes[2]", "components[0]", "m_speed").
    class Scope {
    public:
        Scope(ReadContext& context, std::string part) : m_context(context) { m_context.m_places.push_back(std::move(part)); }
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
    std::vector<std::function<void()>> m_deferred;
};

}  // namespace engine
