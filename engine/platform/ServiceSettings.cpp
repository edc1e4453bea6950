/*
 * Keeps one process-wide set of service settings, filled from a JSON file or set directly. A load
 * starts from the defaults, overlays the strings it finds and then replaces the whole current set.
 * The argument-free load depends on the asset folder, so that has to be set first.
 */
#include "engine/platform/ServiceSettings.h"

#include <nlohmann/json.hpp>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/resources/DataAssets.h"

namespace engine::Platform {
namespace {
ServiceSettings& Current() {
    static ServiceSettings settings;
    return settings;
}

// Leaves the target untouched when the key is absent or not a string, so the default already in it
// survives.
void ReadString(const nlohmann::json& services, const char* key, std::string& into, const std::string& file) {
    const auto found = services.find(key);
    if (found == services.end()) return;
    if (found->is_string())
        into = found->get<std::string>();
    else
        Log::Warning(file + ": services." + key + " should be a string; the default is used");
}
}  // namespace

ServiceSettings LoadServiceSettings(const std::filesystem::path& file) {
    ServiceSettings settings;
    // The project settings loader reads the same file and reports what is wrong with it.
    const FileReadResult read = ReadWholeFile(file);
    nlohmann::json document;
    std::string error;
    if (read.Ok() && ParseJsonWithComments(read.bytes.data(), read.bytes.size(), document, error) && document.is_object()) {
        const auto services = document.find("services");
        if (services != document.end() && services->is_object()) {
            ReadString(*services, "adProvider", settings.adProvider, file.string());
            ReadString(*services, "rewardedAdUnitId", settings.rewardedAdUnitId, file.string());
            ReadString(*services, "bannerHost", settings.bannerHost, file.string());
            ReadString(*services, "packageIdentifier", settings.packageIdentifier, file.string());
            ReadString(*services, "storePageUrl", settings.storePageUrl, file.string());
        }
    }
    // Reached after a failed read or parse too, so a bad file puts the defaults in place of
    // whatever SetServices or an earlier load had stored.
    Current() = settings;
    return settings;
}

ServiceSettings LoadServiceSettings() { return LoadServiceSettings(AssetDir() / "ProjectSettings.json"); }
// The reference is to the shared object, so a later load or SetServices changes what its holder
// sees.
const ServiceSettings& Services() { return Current(); }
void SetServices(const ServiceSettings& settings) { Current() = settings; }

}  // namespace engine::Platform
