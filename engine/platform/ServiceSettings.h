#pragma once
// The build's settings for the outside services, from the "services" object of
// ProjectSettings.json:
//
//   "services": {
//     "adProvider": "house",              // "house", "none" or "failToShow"
//     "rewardedAdUnitId": "house-reward",
//     "bannerHost": "http://127.0.0.1:8642", // scheme and host of the banner page
//     "packageIdentifier": "app.mugshot.game", // the app's id in the store link
//     "storePageUrl": "https://..."         // the store page on the web, for desktops
//   }
//
// A missing file, object or key keeps the default; a key of the wrong type is a log
// line naming it.
#include <filesystem>
#include <string>

namespace engine {

struct ServiceSettings {
    std::string adProvider = "house";
    std::string rewardedAdUnitId = "house-reward";
    std::string bannerHost = "http://127.0.0.1:8642";
    std::string packageIdentifier = "app.mugshot.game";
    // The same page as the store link, as a web address (the package id is appended).
    std::string storePageUrl = "https://play.google.com/store/apps/details?id=";
};

namespace Platform {
// Reads the file (the shipped one without an argument) and keeps what it found.
ServiceSettings LoadServiceSettings(const std::filesystem::path& file);
ServiceSettings LoadServiceSettings();
const ServiceSettings& Services();
void SetServices(const ServiceSettings& settings);
}  // namespace Platform

}  // namespace engine
