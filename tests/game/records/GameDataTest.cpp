#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/platform/LogCapture.h"
#include "game/records/GameData.h"
#include "support/DamagedFiles.h"
#include "tests/game/records/RecordsTestSupport.h"

namespace game {
namespace {

using recordstest::ReadBytes;
using recordstest::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path FIXTURES = std::filesystem::path(MUGSHOT_FIXTURE_DIR) / "records";

class GameDataTest : public recordstest::RecordsTest {
protected:
    std::filesystem::path File() const { return Cache(GameData::FILE_NAME); }
};

TEST_F(GameDataTest, FirstStartWritesVersionOneAndTwoZeros) {
    GameData data;
    data.Init();
    EXPECT_EQ(ReadBytes(File()), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(data.m_bestScore, 0);
    EXPECT_EQ(data.m_bestBreakNum, 0);
}

TEST_F(GameDataTest, BestsAreIndependentMaximaAndSurviveARestart) {
    GameData data;
    data.Init();
    data.SetScore(500, 3);
    ASSERT_TRUE(data.Save());
    data.SetScore(300, 9);
    ASSERT_TRUE(data.Save());
    data.SetScore(500, 9);  // equal to the bests: nothing changes
    ASSERT_TRUE(data.Save());
    EXPECT_EQ(data.m_bestScore, 500);
    EXPECT_EQ(data.m_bestBreakNum, 9);
    EXPECT_EQ(ReadBytes(File()), (Bytes{1, 0, 0, 0, 0xF4, 0x01, 0, 0, 9, 0, 0, 0}));

    GameData restarted;
    restarted.Init();
    EXPECT_EQ(restarted.m_bestScore, 500);
    EXPECT_EQ(restarted.m_bestBreakNum, 9);
}

// Fixture bytes written by hand: score 0x12345678, breaks 0x00C0FFEE, little-endian.
TEST_F(GameDataTest, ReadsLittleEndianFromAFileWrittenElsewhere) {
    std::filesystem::copy_file(FIXTURES / "gameData_v1.dat", File());
    GameData data;
    data.Init();
    EXPECT_EQ(data.m_bestScore, 0x12345678);
    EXPECT_EQ(data.m_bestBreakNum, 0x00C0FFEE);
    EXPECT_EQ(ReadBytes(File()), ReadBytes(FIXTURES / "gameData_v1.dat"));  // a good file is not rewritten
}

TEST_F(GameDataTest, AnotherVersionIsIgnoredAndTheNextSaveWritesVersionOne) {
    std::filesystem::copy_file(FIXTURES / "gameData_v2.dat", File());
    GameData data;
    data.Init();
    EXPECT_EQ(data.m_bestScore, 0);
    EXPECT_EQ(data.m_bestBreakNum, 0);
    EXPECT_EQ(ReadBytes(File()), ReadBytes(FIXTURES / "gameData_v2.dat"));  // left until the next run ends

    data.SetScore(7, 1);
    ASSERT_TRUE(data.Save());
    EXPECT_EQ(ReadBytes(File()), (Bytes{1, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0}));
}

// Every cut of a good file, and a folder that cannot be read, keep the defaults,
// never take one best from a torn body, and do not stop the start-up.
TEST_F(GameDataTest, DamagedFilesKeepTheDefaults) {
    const Bytes whole = ReadBytes(FIXTURES / "gameData_v1.dat");
    ASSERT_EQ(whole.size(), 12u);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        WriteBytes(File(), Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
        engine::LogCapture log;
        GameData data;
        data.Init();
        EXPECT_EQ(data.m_bestScore, 0);
        EXPECT_EQ(data.m_bestBreakNum, 0);
        EXPECT_EQ(ReadBytes(File()).size(), length);  // nothing written until a run ends
        if (length > 0) {
            EXPECT_TRUE(log.Contains("GameData"));
        }
    }

    std::filesystem::remove(File());
    std::filesystem::create_directory(File());
    GameData unreadable;
    unreadable.Init();
    EXPECT_EQ(unreadable.m_fileController.getResult()->m_result, FileManager::FileManagerResult::ETC);
    EXPECT_EQ(unreadable.m_bestScore, 0);
}

// A file longer than the record was not written by the game: it is refused unread,
// like anything else that is not a score file, and the defaults stay.
TEST_F(GameDataTest, AFileLongerThanTheRecordIsRefused) {
    Bytes bytes = ReadBytes(FIXTURES / "gameData_v1.dat");
    bytes.insert(bytes.end(), {0xAA, 0xBB, 0xCC});
    WriteBytes(File(), bytes);
    engine::LogCapture log;
    GameData data;
    data.Init();
    EXPECT_EQ(data.m_bestScore, 0);
    EXPECT_EQ(data.m_bestBreakNum, 0);
    EXPECT_EQ(data.m_fileController.getResult()->m_result, FileManager::FileManagerResult::ETC);
    EXPECT_TRUE(log.Contains("larger than 12 bytes"));
    EXPECT_EQ(ReadBytes(File()), bytes) << "left for the next saved run to replace";
}

TEST_F(GameDataTest, AnUnknownVersionIsLogged) {
    std::filesystem::copy_file(FIXTURES / "gameData_v2.dat", File());
    engine::LogCapture log;
    GameData data;
    data.Init();
    EXPECT_TRUE(log.Contains("unknown version 2"));
}

class GameDataDamagedPlace : public recordstest::RecordsTest, public testing::WithParamInterface<testsupport::DamagedFile> {};

TEST_P(GameDataDamagedPlace, KeepsTheDefaultsWithALogLine) {
    GetParam().make(Cache(GameData::FILE_NAME));
    engine::LogCapture log;
    GameData data;
    data.Init();
    EXPECT_EQ(data.m_bestScore, 0);
    EXPECT_EQ(data.m_fileController.getResult()->m_result, FileManager::FileManagerResult::ETC);
    EXPECT_EQ(log.Count("load failed"), 1);
}

INSTANTIATE_TEST_SUITE_P(Places, GameDataDamagedPlace, testing::ValuesIn(testsupport::DAMAGED_FILES),
                         [](const testing::TestParamInfo<testsupport::DamagedFile>& p) { return std::string(p.param.name); });

TEST_F(GameDataTest, SingletonIsOneInstance) { EXPECT_EQ(GameData::Instance(), GameData::Instance()); }

}  // namespace
}  // namespace game
