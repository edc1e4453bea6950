/*
 * Points the platform layer at the test's own temporary directory before each test, so that
 * settings and records of one test do not reach the next. The byte helpers go straight to the
 * disk, which lets a test check the game's file code independently.
 */
#pragma once
// Shared by the records tests: a clean set of game folders per test, and whole-file
// helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/platform/Platform.h"
#include "support/TempDir.h"

namespace recordstest {

class RecordsTest : public testing::Test {
protected:
    void SetUp() override { engine::Platform::Configure(engine::Paths::UnderDataDir(m_dir.Path()), false); }

    std::filesystem::path Cache(const std::string& name) const { return engine::Platform::GetPaths().cache / name; }

    testsupport::TempDir m_dir;
};

// A file that cannot be opened gives an empty vector, just like an empty file.
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace recordstest
