#pragma once
// Opens URLs with the desktop's handler, xdg-open, started directly (no shell) with
// the URL as its one argument. Where there is no xdg-open nothing happens but a log
// line. The child is reaped in the background, so no zombie is left.
#include <string>

#include "engine/platform/UrlOpener.h"

namespace backends {

class UrlLauncher final : public engine::UrlOpener {
public:
    void Open(const std::string& url) override;
    // The same, telling whether the handler was started (tests).
    static bool Launch(const std::string& url);
};

}  // namespace backends
