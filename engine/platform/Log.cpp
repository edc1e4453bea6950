/*
 * Passes each line to the one current sink, which starts as the stderr writer. An installed sink
 * is borrowed, so it must stay alive until another replaces it.
 */
#include "engine/platform/Log.h"

#include <cstdio>

namespace engine {
namespace {

class StderrSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override {
        const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        // A string_view need not end in a null, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
};

StderrSink g_stderrSink;
LogSink* g_sink = &g_stderrSink;

}  // namespace

namespace Log {
void Write(LogLevel level, std::string_view line) { g_sink->Write(level, line); }
void Info(std::string_view line) { Write(LogLevel::Info, line); }
void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Error(std::string_view line) { Write(LogLevel::Error, line); }
LogSink* SetSink(LogSink* sink) {
    LogSink* previous = g_sink;
    g_sink = sink ? sink : &g_stderrSink;
    return previous;
}
}  // namespace Log

}  // namespace engine
