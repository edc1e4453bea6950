#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/Platform.h"
#include "engine/resources/Resources.h"
#include "support/AssetDirScope.h"

using namespace engine;

namespace {

// Builds a WAV file: a format chunk, optional extra chunks, a data chunk.
struct Wav {
    std::uint16_t encoding = 1, channels = 1, bits = 16;
    std::uint32_t rate = 8000;
    std::int64_t blockAlign = -1;  // -1: the right one
    std::uint32_t frames = 800;
    std::int64_t dataSizeField = -1;  // -1: the real size
    bool oddChunkFirst = false;
    bool dataFirst = false;

    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> out;
        auto put = [&](const void* p, std::size_t n) {
            out.insert(out.end(), static_cast<const std::uint8_t*>(p), static_cast<const std::uint8_t*>(p) + n);
        };
        auto u32 = [&](std::uint32_t v) { put(&v, 4); };
        auto u16 = [&](std::uint16_t v) { put(&v, 2); };
        const auto block = static_cast<std::uint16_t>(blockAlign >= 0 ? blockAlign : channels * bits / 8);
        const std::vector<std::uint8_t> data(static_cast<std::size_t>(frames) * (channels * bits / 8), 0);
        put("RIFF", 4);
        u32(0);
        put("WAVE", 4);
        auto fmt = [&] {
            put("fmt ", 4);
            u32(16);
            u16(encoding);
            u16(channels);
            u32(rate);
            u32(rate * block);
            u16(block);
            u16(bits);
        };
        auto dataChunk = [&] {
            put("data", 4);
            u32(dataSizeField >= 0 ? static_cast<std::uint32_t>(dataSizeField) : static_cast<std::uint32_t>(data.size()));
            put(data.data(), data.size());
        };
        if (oddChunkFirst) {
            put("junk", 4);
            u32(3);
            put("abc\0", 4);  // three bytes and the pad byte
        }
        if (dataFirst) dataChunk(), fmt();
        else fmt(), dataChunk();
        const auto riffSize = static_cast<std::uint32_t>(out.size() - 8);
        std::memcpy(out.data() + 4, &riffSize, 4);
        return out;
    }
};

}  // namespace

TEST(AudioClip, ReadsFormatAndLengthFromTheHeader) {
    struct Case {
        Wav wav;
        int channels, rate;
        float length;
    };
    Wav stereo8;
    stereo8.channels = 2, stereo8.bits = 8, stereo8.rate = 22050, stereo8.frames = 22050;
    Wav floats;
    floats.encoding = 3, floats.bits = 32, floats.rate = 48000, floats.frames = 12000;
    Wav padded;
    padded.oddChunkFirst = true;
    for (const Case& c : {Case{Wav{}, 1, 8000, 0.1f}, Case{stereo8, 2, 22050, 1.0f}, Case{floats, 1, 48000, 0.25f},
                          Case{padded, 1, 8000, 0.1f}}) {
        const auto bytes = c.wav.Bytes();
        auto clip = AudioClip::FromWav(bytes, "test.wav");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Frequency(), c.rate);
        EXPECT_FLOAT_EQ(clip->Length(), c.length);
        EXPECT_EQ(clip->WavBytes(), bytes);
        EXPECT_EQ(clip->DataOffset() + clip->DataSize(), bytes.size());
        EXPECT_FALSE(clip->IsSilent());
    }
}

TEST(AudioClip, DamagedFilesAreRefusedWithALogLine) {
    std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases;
    Wav w;
    const auto good = w.Bytes();
    cases.push_back({"empty", {}});
    cases.push_back({"cut in the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)});
    cases.push_back({"not RIFF", std::vector<std::uint8_t>(good.size(), 'x')});
    w = {}, w.bits = 12;
    cases.push_back({"odd sample size", w.Bytes()});
    w = {}, w.encoding = 2;
    cases.push_back({"compressed", w.Bytes()});
    w = {}, w.channels = 0;
    cases.push_back({"no channels", w.Bytes()});
    w = {}, w.rate = 0;
    cases.push_back({"no rate", w.Bytes()});
    w = {}, w.blockAlign = 7;
    cases.push_back({"wrong block size", w.Bytes()});
    w = {}, w.dataFirst = true;
    cases.push_back({"data before format", w.Bytes()});
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        LogCapture log;
        EXPECT_EQ(AudioClip::FromWav(bytes, "bad.wav"), nullptr);
        EXPECT_TRUE(log.Contains("bad.wav"));
    }
}

TEST(AudioClip, DataLongerThanTheFileIsCutToWhatIsThere) {
    Wav w;
    w.dataSizeField = 0xFFFFFFFFu;  // what a streaming recorder leaves behind
    LogCapture log;
    auto clip = AudioClip::FromWav(w.Bytes(), "stream.wav");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->Length(), 0.1f);
    EXPECT_TRUE(log.Contains("stream.wav"));
}

TEST(AudioClip, FolderLoadsEveryClipByNameAndADamagedOneIsSilent) {
    testsupport::AssetDirScope assets(testsupport::AssetDirScope::Fixture("render"));
    LogCapture log;
    const auto clips = Resources::LoadAll<AudioClip>("Sound/SE");
    std::vector<std::string> names;
    for (const auto& clip : clips) names.push_back(clip->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"se_broken", "se_click", "se_long"}));
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_TRUE(clips[0]->IsSilent());
    EXPECT_TRUE(log.Contains("se_broken.wav"));
    EXPECT_FLOAT_EQ(clips[1]->Length(), 0.5f);
    EXPECT_EQ(clips[2]->Channels(), 2);
    EXPECT_EQ(Resources::LoadAll<AudioClip>("Sound/BGM").size(), 1u);
}
