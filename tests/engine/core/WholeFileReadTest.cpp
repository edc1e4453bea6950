/*
 * Runs ReadWholeFile on real paths in a temporary folder and checks the failure kind, the message
 * and the bytes it hands back. Each table row prepares the target path its own way, sometimes by
 * altering the parent folder, and the shared test then reads that path with a small limit. A
 * separate test reads a larger file without passing a limit and compares its content byte by byte.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/platform/AtomicFile.h"
#include "support/DamagedFiles.h"
#include "support/TempDir.h"

using namespace engine;
using Failure = FileReadResult::Failure;

namespace {

struct ReadCase {
    const char* name;
    // Puts something at (or around) `target` inside the test's folder.
    void (*make)(const std::filesystem::path& target);
    Failure expected;
};
// gtest finds this by argument-dependent lookup and prints the row's name in a failure in place of
// the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Binary mode keeps line-end translation from changing the byte count. The temporary stream closes
// at the end of the statement, so the file is complete before it is read.
void WriteText(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

constexpr std::size_t LIMIT = 8;

const ReadCase READ_CASES[] = {
    {"AFileOfExactlyTheLimit", [](const auto& target) { WriteText(target, std::string(LIMIT, 'x')); }, Failure::None},
    {"AnEmptyFile", [](const auto& target) { WriteText(target, ""); }, Failure::None},
    {"NothingThere", [](const auto&) {}, Failure::Missing},
    {"NoFolder", [](const auto& target) { std::filesystem::remove(target.parent_path()); }, Failure::NoFolder},
    {"AFileWhereTheFolderShouldBe",
     [](const auto& target) {
         // The folder was created just before and is still empty, which remove requires of a
         // directory; its name is then free for the plain file.
         std::filesystem::remove(target.parent_path());
         WriteText(target.parent_path(), "not a folder");
     },
     Failure::NoFolder},
    {"AFolder", [](const auto& target) { testsupport::MakeFolder(target); }, Failure::Folder},
    {"OneByteTooMany", [](const auto& target) { WriteText(target, std::string(LIMIT + 1, 'x')); }, Failure::TooLarge},
    {"AHugeSparseFile", [](const auto& target) { testsupport::MakeHugeSparseFile(target); }, Failure::TooLarge},
    {"APipe", [](const auto& target) { testsupport::MakePipe(target); }, Failure::Unreadable},
};

class WholeFileRead : public testing::TestWithParam<ReadCase> {};

// Each kind of place gives its own failure, a message naming the file and no bytes,
// and never blocks (the pipe has no writer).
TEST_P(WholeFileRead, SaysWhatIsThere) {
    testsupport::TempDir dir;
    const auto folder = dir.Path() / "saves";
    std::filesystem::create_directories(folder);
    const auto target = folder / "record.dat";
    GetParam().make(target);

    const FileReadResult read = ReadWholeFile(target, LIMIT);
    EXPECT_EQ(read.failure, GetParam().expected);
    EXPECT_EQ(read.Ok(), GetParam().expected == Failure::None);
    if (read.Ok()) {
        EXPECT_TRUE(read.message.empty());
        // The size is asked only after a good read, since file_size throws where the target is
        // missing.
        EXPECT_EQ(read.bytes.size(), std::filesystem::file_size(target));
    } else {
        EXPECT_TRUE(read.bytes.empty());
        EXPECT_FALSE(read.reason.empty());
        EXPECT_EQ(read.message, "cannot read " + target.string() + ": " + read.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(Places, WholeFileRead, testing::ValuesIn(READ_CASES),
                         [](const testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

// Past one read's chunk, zeros and all.
TEST(WholeFileReadBytes, AreTheFilesOwn) {
    testsupport::TempDir dir;
    std::string text;
    // The cast keeps the low byte, so i = 37 gives 259 and stores 3. As 7 is odd, each run of 256
    // steps passes through every byte value, zero included.
    for (int i = 0; i < 200000; ++i) text += static_cast<char>(i * 7);
    WriteText(dir.Path() / "f", text);
    const FileReadResult read = ReadWholeFile(dir.Path() / "f");
    ASSERT_TRUE(read.Ok()) << read.message;
    EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), text);
}

}  // namespace
