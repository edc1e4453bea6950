#pragma once
// One bounded HTTP(S) GET with libcurl, for the web view's page and its images:
// http and https only (redirects too, at most MAX_REDIRECTS), a connect and a total
// time-out, a size limit, TLS peers and host names verified. A status of 400 or more
// is a failure. Blocking: run it off the main thread.
#include <atomic>
#include <cstddef>
#include <string>

namespace backends {

struct FetchLimits {
    static constexpr int MAX_REDIRECTS = 5;
    long connectTimeoutMs = 3000;
    long totalTimeoutMs = 10000;
    std::size_t maxBytes = 1u << 20;
};

struct FetchResult {
    bool ok = false;
    long status = 0;
    std::string body;
    std::string error;  // why it failed, for the log
};

// An absolute http:// or https:// URL (scheme compared without case).
bool IsWebUrl(const std::string& url);

// `cancel` (may be null) stops the transfer soon after it turns true.
FetchResult Fetch(const std::string& url, const FetchLimits& limits, const std::atomic<bool>* cancel = nullptr);

}  // namespace backends
