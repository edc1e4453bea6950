#pragma once
// Player settings by key (ints and floats), kept in one JSON file. Changes are held
// in memory until Save(), which replaces the file crash-safely; the app saves changes
// on its own shortly after they are made (SettingsAutoSave). A missing or damaged
// file, or one that is not a regular file or larger than a settings file can be,
// gives the defaults with one log line.
#include <cstdint>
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
    // Saves when something changed since the last load or save.
    bool SaveIfChanged() const;
    // Counts the changes made (a set to the value already there is none).
    std::uint64_t Changes() const { return m_changes; }
    bool HasUnsavedChanges() const { return m_changes != m_savedChanges; }

    // A settings file is a few hundred bytes; anything past this is not one.
    static constexpr std::size_t MAX_FILE_BYTES = 64 * 1024;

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
    std::uint64_t m_changes = 0;
    mutable std::uint64_t m_savedChanges = 0;
};

}  // namespace engine
