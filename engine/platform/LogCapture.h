#pragma once
// Collects log lines while it lives; tests use it to check what was logged.
#include <string>
#include <vector>

#include "engine/platform/Log.h"

namespace engine {

class LogCapture final : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture() : m_previous(Log::SetSink(this)) {}
    ~LogCapture() override { Log::SetSink(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(LogLevel level, std::string_view line) override { m_lines.push_back({level, std::string(line)}); }

    const std::vector<Line>& Lines() const { return m_lines; }
    // Number of lines that contain the text.
    int Count(std::string_view text) const {
        int n = 0;
        for (const auto& line : m_lines) n += line.text.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    void Clear() { m_lines.clear(); }

private:
    LogSink* m_previous;
    std::vector<Line> m_lines;
};

}  // namespace engine
