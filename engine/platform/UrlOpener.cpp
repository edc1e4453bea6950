/*
 * Forwards URLs to one registered opener, held as a plain pointer that must stay valid until it is
 * replaced or cleared.
 */
#include "engine/platform/UrlOpener.h"

namespace engine::Platform {
namespace {
UrlOpener*& Current() {
    static UrlOpener* opener = nullptr;
    return opener;
}
}  // namespace

void SetUrlOpener(UrlOpener* opener) { Current() = opener; }

void OpenURL(const std::string& url) {
    if (UrlOpener* opener = Current()) opener->Open(url);
}

}  // namespace engine::Platform
