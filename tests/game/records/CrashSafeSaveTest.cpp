// A save killed at any moment must leave the whole old file or the whole new one.
// A child process saves two large bodies in turn, as fast as it can; the parent
// kills it at spread-out moments and checks the file after every kill.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "game/records/FileController.h"
#include "tests/game/records/RecordsTestSupport.h"

namespace game {
namespace {

using recordstest::ReadBytes;
using Bytes = std::vector<std::uint8_t>;

class CrashSafeSaveTest : public recordstest::RecordsTest {};

Bytes Body(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

bool Save(FileController& controller, const Bytes& body) {
    controller.SaveStart().Write(body);
    return controller.SaveEnd();
}

TEST_F(CrashSafeSaveTest, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
    // Large enough that a kill often lands inside the write; of different lengths.
    const Bytes older = Body(300'000, 1);
    const Bytes newer = Body(260'000, 2);
    FileController controller;
    controller.FileInit("crash.dat", true);

    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Save(controller, older));
    const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    // Kills spread over about three saves: before, inside and between them.
    const long spread = std::clamp<long>(static_cast<long>(oneSave.count()) * 3, 2000, 40000);

    std::mt19937 random(20240611);
    int sawOlder = 0;
    int sawNewer = 0;
    int sawTornTemp = 0;
    constexpr int KILLS = 60;
    for (int kill = 0; kill < KILLS; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            const char go = 1;
            if (::write(ready[1], &go, 1) != 1) ::_exit(2);
            for (bool next = true;; next = !next) Save(controller, next ? newer : older);
        }
        ::close(ready[1]);
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, spread)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";

        const Bytes now = ReadBytes(Cache("crash.dat"));
        if (now == older) {
            ++sawOlder;
        } else if (now == newer) {
            ++sawNewer;
        } else {
            FAIL() << "torn file of " << now.size() << " bytes after kill " << kill;
        }
        if (std::filesystem::exists(Cache("crash.dat.tmp"))) ++sawTornTemp;
    }
    // The kills must have hit both between saves and in the middle of one, or the
    // test proved nothing.
    EXPECT_GT(sawNewer, 0);
    EXPECT_GT(sawOlder, 0);
    EXPECT_GT(sawTornTemp, 0);

    // A torn temporary file from a killed save is no obstacle to the next one.
    ASSERT_TRUE(Save(controller, newer));
    EXPECT_EQ(ReadBytes(Cache("crash.dat")), newer);
}

}  // namespace
}  // namespace game
