/*
 * Keeps typed values in a map and moves them to and from a flat JSON object. Two counters track
 * unsaved work: setters and deletions raise one, while Load and a successful Save bring the other
 * level with it. An int and a float under the same key are distinct, and the getters do not
 * convert between them.
 */
#include "engine/platform/SettingsStore.h"

#include <bit>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"

namespace engine {

SettingsStore::SettingsStore(std::filesystem::path file) : m_file(std::move(file)) {}

void SettingsStore::Load() {
    m_values.clear();
    // Set before any early return, so a failed load also leaves nothing unsaved and SaveIfChanged
    // will not overwrite the damaged file until something changes.
    m_savedChanges = m_changes;
    if (m_file.empty()) return;
    // Nothing saved yet is the defaults without a word; a folder the game may not
    // enter is a damaged store, not the end of the program.
    const FileReadResult read = ReadWholeFile(m_file, MAX_FILE_BYTES);
    using Failure = FileReadResult::Failure;
    if (read.failure == Failure::Missing || read.failure == Failure::NoFolder) return;
    if (!read.Ok()) {
        Log::Warning("settings: " + read.message + "; using defaults");
        return;
    }
    // The last argument turns exceptions off; a syntax error comes back as a discarded value
    // instead.
    const auto document = nlohmann::json::parse(read.bytes.begin(), read.bytes.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        Log::Warning("settings: " + m_file.string() + " is damaged; using defaults");
        return;
    }
    for (const auto& [key, value] : document.items()) {
        if (value.is_number_integer()) {
            const auto wide = value.get<long long>();
            // 3000000000 fits long long but not int, so it is skipped and reaches the warning
            // below rather than being cut down.
            if (wide >= INT32_MIN && wide <= INT32_MAX) {
                m_values[key] = static_cast<int>(wide);
                continue;
            }
        } else if (value.is_number_float()) {
            // A number past float's range has no float value (and would not save back).
            const auto wide = value.get<double>();
            if (std::isfinite(wide) && std::abs(wide) <= std::numeric_limits<float>::max()) {
                m_values[key] = static_cast<float>(wide);
                continue;
            }
        }
        Log::Warning("settings: " + m_file.string() + ": ignoring key \"" + key + "\" with a value of the wrong kind");
    }
}

bool SettingsStore::Save() const {
    if (m_file.empty()) return true;
    // Starts as an object so that an empty store is written as {}; a null document would be
    // refused by Load as damaged.
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : m_values) {
        if (const int* i = std::get_if<int>(&value)) document[key] = *i;
        else document[key] = std::get<float>(value);
    }
    const std::string text = document.dump(2) + "\n";
    std::error_code error;
    // The error is not checked here: if the folder is missing afterwards, the write below fails
    // and reports it.
    std::filesystem::create_directories(m_file.parent_path(), error);
    const std::uint64_t changes = m_changes;
    const auto result = WriteFileAtomically(
        m_file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    // After a failure the saved count stays behind, so the changes remain unsaved and a later
    // SaveIfChanged tries again.
    if (!result.ok) Log::Error("settings: " + result.message);
    else m_savedChanges = changes;
    return result.ok;
}

bool SettingsStore::SaveIfChanged() const { return HasUnsavedChanges() ? Save() : true; }

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    // A key holding a float gives the default, not a rounded value.
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    if (const float* f = std::get_if<float>(&it->second)) return *f;
    return defaultValue;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    const auto it = m_values.find(key);
    // The type must match too: setting int 1 over float 1.0 is a change.
    if (it != m_values.end() && std::holds_alternative<int>(it->second) && std::get<int>(it->second) == value) return;
    m_values[key] = value;
    ++m_changes;
}

void SettingsStore::SetFloat(const std::string& key, float value) {
    const auto it = m_values.find(key);
    // Compared bit for bit: a NaN stored again is no change, -0 after 0 is one.
    if (it != m_values.end() && std::holds_alternative<float>(it->second) &&
        std::bit_cast<std::uint32_t>(std::get<float>(it->second)) == std::bit_cast<std::uint32_t>(value))
        return;
    m_values[key] = value;
    ++m_changes;
}

bool SettingsStore::HasKey(const std::string& key) const { return m_values.contains(key); }
// erase returns 0 or 1, so deleting an absent key counts as no change.
void SettingsStore::DeleteKey(const std::string& key) { m_changes += m_values.erase(key); }
void SettingsStore::DeleteAll() {
    if (m_values.empty()) return;
    m_values.clear();
    ++m_changes;
}

}  // namespace engine
