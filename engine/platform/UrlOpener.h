#pragma once
// Opening a URL outside the app (the system's browser or store), as a backend provides
// it. Which URLs may be opened is the caller's to check; the opener passes the text on
// as it is, never through a shell. Without an opener (or where the system has no URL
// handler) nothing happens, and nothing is reported to the caller.
#include <string>

namespace engine {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void Open(const std::string& url) = 0;
};

namespace Platform {
void SetUrlOpener(UrlOpener* opener);
void OpenURL(const std::string& url);
}  // namespace Platform

}  // namespace engine
