#include "engine/platform/SettingsStore.h"

#include <nlohmann/json.hpp>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"

namespace engine {

SettingsStore::SettingsStore(std::filesystem::path file) : m_file(std::move(file)) {}

void SettingsStore::Load() {
    m_values.clear();
    if (m_file.empty() || !std::filesystem::exists(m_file)) return;
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(m_file, bytes)) {
        Log::Warning("settings: cannot read " + m_file.string() + "; using defaults");
        return;
    }
    const auto document = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        Log::Warning("settings: " + m_file.string() + " is damaged; using defaults");
        return;
    }
    for (const auto& [key, value] : document.items()) {
        if (value.is_number_integer()) {
            const auto wide = value.get<long long>();
            if (wide >= INT32_MIN && wide <= INT32_MAX) {
                m_values[key] = static_cast<int>(wide);
                continue;
            }
        } else if (value.is_number_float()) {
            m_values[key] = value.get<float>();
            continue;
        }
        Log::Warning("settings: " + m_file.string() + ": ignoring key \"" + key + "\" with a value of the wrong kind");
    }
}

bool SettingsStore::Save() const {
    if (m_file.empty()) return true;
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : m_values) {
        if (const int* i = std::get_if<int>(&value)) document[key] = *i;
        else document[key] = std::get<float>(value);
    }
    const std::string text = document.dump(2) + "\n";
    std::error_code error;
    std::filesystem::create_directories(m_file.parent_path(), error);
    const auto result = WriteFileAtomically(
        m_file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!result.ok) Log::Error("settings: " + result.message);
    return result.ok;
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    if (const float* f = std::get_if<float>(&it->second)) return *f;
    return defaultValue;
}

void SettingsStore::SetInt(const std::string& key, int value) { m_values[key] = value; }
void SettingsStore::SetFloat(const std::string& key, float value) { m_values[key] = value; }
bool SettingsStore::HasKey(const std::string& key) const { return m_values.contains(key); }
void SettingsStore::DeleteKey(const std::string& key) { m_values.erase(key); }
void SettingsStore::DeleteAll() { m_values.clear(); }

}  // namespace engine
