#pragma once
// Player settings by key (ints and floats), kept in one JSON file. Changes are held
// in memory until Save(), which replaces the file crash-safely. A missing or damaged
// file gives the defaults.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

class SettingsStore {
public:
    SettingsStore() = default;
    explicit SettingsStore(std::filesystem::path file);

    // Reads the file; a damaged file leaves the store empty and logs why.
    void Load();
    // Writes the file; false (and a log line) when it cannot be written.
    bool Save() const;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::filesystem::path& File() const { return m_file; }

private:
    std::filesystem::path m_file;  // empty: kept in memory only
    std::map<std::string, std::variant<int, float>> m_values;
};

}  // namespace engine
