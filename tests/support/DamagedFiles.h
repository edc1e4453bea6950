#pragma once
// What a user's disk may hold where a save file should be: a folder, a pipe, a file
// far larger than any save (sparse, so it costs no disk). For the damaged-file tables.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

namespace testsupport {

struct DamagedFile {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};
inline void PrintTo(const DamagedFile& file, std::ostream* os) { *os << file.name; }

inline void MakeFolder(const std::filesystem::path& path) { std::filesystem::create_directories(path / "inside"); }

inline void MakePipe(const std::filesystem::path& path) { ::mkfifo(path.c_str(), 0600); }

// 64 GiB of nothing.
inline void MakeHugeSparseFile(const std::filesystem::path& path) {
    std::ofstream(path) << "{";
    std::filesystem::resize_file(path, std::uintmax_t{64} << 30);
}

inline const DamagedFile DAMAGED_FILES[] = {
    {"AFolder", MakeFolder},
    {"APipe", MakePipe},
    {"A64GiBSparseFile", MakeHugeSparseFile},
};

}  // namespace testsupport
