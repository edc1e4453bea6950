#pragma once
// Headless runs open no browser: the URLs asked for are logged and kept, so a
// scripted run (or a test) can see that a link was followed.
#include <string>
#include <vector>

#include "engine/platform/UrlOpener.h"

namespace backends {

class RecordingUrlOpener final : public engine::UrlOpener {
public:
    void Open(const std::string& url) override;
    const std::vector<std::string>& Opened() const { return m_opened; }

private:
    std::vector<std::string> m_opened;
};

}  // namespace backends
