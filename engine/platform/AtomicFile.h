#pragma once
// Whole-file writes that survive a crash or power cut: the bytes go to a temporary
// file beside the target, are flushed to disk, renamed over the target, and the
// folder is synced. A reader sees the whole old file or the whole new one.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct FileWriteResult {
    bool ok = false;
    int error = 0;          // errno of the failing call, 0 on success
    std::string message;    // what failed, for the log
};

FileWriteResult WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Reads a whole file; false if it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out);

}  // namespace engine
