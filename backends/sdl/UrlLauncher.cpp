/*
 * Checks a URL, spawns xdg-open with it and leaves a detached thread waiting for the child, so the
 * caller goes on without waiting for the handler to finish.
 */
#include "backends/sdl/UrlLauncher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "engine/platform/Log.h"

extern char** environ;

namespace backends {

bool UrlLauncher::Launch(const std::string& url) {
    // A URL with a NUL byte would be cut short; one starting with '-' would read as an option.
    if (url.empty() || url.find('\0') != std::string::npos || url.front() == '-') {
        engine::Log::Warning("url: refused to open a malformed URL");
        return false;
    }
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    // posix_spawnp searches PATH and returns the error number itself.
    const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        engine::Log::Info("url: no URL handler (xdg-open) to open a link");
        return false;
    }
    // The pid is captured by value because this call has usually returned while the thread still
    // waits.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void UrlLauncher::Open(const std::string& url) { Launch(url); }

}  // namespace backends
