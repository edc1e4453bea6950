/*
 * Opens nothing: each URL is logged, then appended in order, repeats included.
 */
#include "backends/headless/RecordingUrlOpener.h"

#include "engine/platform/Log.h"

namespace backends {

void RecordingUrlOpener::Open(const std::string& url) {
    engine::Log::Info("url: open " + url);
    m_opened.push_back(url);
}

}  // namespace backends
