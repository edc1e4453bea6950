#pragma once
// The log: one line per call, to the platform's sink (stderr unless a backend or a
// test installs another).
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

namespace Log {
void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);
void Write(LogLevel level, std::string_view line);
// Installs a sink and returns the previous one; nullptr restores the default.
LogSink* SetSink(LogSink* sink);
}  // namespace Log

}  // namespace engine
