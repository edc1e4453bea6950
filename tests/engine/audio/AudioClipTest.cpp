/*
 * Checks how AudioClip::FromWav reads WAV files put together in memory, so that header fields can
 * be right or wrong at will. One builder writes plain PCM and float files with chosen faults,
 * while WavFile wraps format bodies made by FormatBody and its helpers, for extensible and ADPCM
 * files among others. The bytes go to FromWav, and the tests compare the clip's format, length and
 * kept bytes, or expect null, along with what LogCapture caught. The last test loads clips from a
 * fixture folder through Resources instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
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
    // Wider than the 32-bit field, so that 0xFFFFFFFF, the largest claim it can hold, stays
    // distinct from -1.
    std::int64_t dataSizeField = -1;  // -1: the real size
    bool oddChunkFirst = false;
    bool dataFirst = false;

    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> out;
        // Copies a value as it lies in memory, so the fields come out low byte first, as WAV wants
        // them, on a little-endian machine.
        auto put = [&](const void* p, std::size_t n) {
            out.insert(out.end(), static_cast<const std::uint8_t*>(p), static_cast<const std::uint8_t*>(p) + n);
        };
        auto u32 = [&](std::uint32_t v) { put(&v, 4); };
        auto u16 = [&](std::uint16_t v) { put(&v, 2); };
        // An override reaches only the header's block size and byte rate. The data below is sized
        // from channels and bits, so its length stays right: 1 * 16 / 8 = 2 bytes a frame and 1600
        // bytes for the defaults.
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
            // An odd size that leaves out the pad: a reader that steps on by 3 lands one byte
            // before the next tag.
            u32(3);
            put("abc\0", 4);  // three bytes and the pad byte
        }
        if (dataFirst) dataChunk(), fmt();
        else fmt(), dataChunk();
        // Known only once the chunks are written. The count leaves out the RIFF tag and the size
        // field itself: 1644 - 8 = 1636 for the defaults.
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
        EXPECT_EQ(clip->Samples(), static_cast<std::int64_t>(c.wav.frames));
        // The sample data is all zeros, yet this is false: the flag does not tell how the samples
        // sound. The damaged clip in the folder test has it set.
        EXPECT_FALSE(clip->IsSilent());
    }
}

// A RIFF/WAVE file of a format chunk body and a data chunk body, for the formats the
// builder above does not write.
std::vector<std::uint8_t> WavFile(const std::vector<std::uint8_t>& format, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out;
    // Shifts the bytes out low one first, so the result does not depend on the machine's byte
    // order.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto chunk = [&](const char* tag, const std::vector<std::uint8_t>& body) {
        out.insert(out.end(), tag, tag + 4);
        u32(static_cast<std::uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
        // Chunks start at even offsets; the size written above does not count this byte.
        if (body.size() & 1) out.push_back(0);
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    chunk("fmt ", format);
    chunk("data", data);
    const auto riffSize = static_cast<std::uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riffSize, 4);
    return out;
}

struct FormatBody {
    std::vector<std::uint8_t> bytes;
    FormatBody& U16(std::uint32_t v) { return Put(v, 2); }
    FormatBody& U32(std::uint32_t v) { return Put(v, 4); }
    // Appends the low n bytes of v, lowest first, and drops the rest: U16(0xFFFE) adds FE FF.
    // Returning the object lets a chain of calls follow the order of the fields.
    FormatBody& Put(std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
};

// The plain fields: tag, channels, rate, bytes a second, block size, bits a sample.
FormatBody Plain(int tag, int channels, int rate, int block, int bits) {
    FormatBody f;
    f.U16(tag).U16(channels).U32(rate).U32(rate * block).U16(block).U16(bits);
    return f;
}

// WAVE_FORMAT_EXTENSIBLE around a plain sub-format (1 PCM, 3 float).
std::vector<std::uint8_t> Extensible(int subFormat, int channels, int rate, int bits) {
    FormatBody f = Plain(0xFFFE, channels, rate, channels * bits / 8, bits);
    // The 22 bytes that follow the count are the valid bits (2), the speaker mask (4) and the
    // sub-format GUID (16). Mask 3 is front left and right, 4 is front centre.
    f.U16(22).U16(bits).U32(channels == 2 ? 3 : 4);
    f.U32(static_cast<std::uint32_t>(subFormat)).U16(0x0000).U16(0x0010);
    for (std::uint8_t b : {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) f.bytes.push_back(b);
    return f.bytes;
}

// IMA ADPCM, mono, blocks of 256 bytes: 505 samples each.
std::vector<std::uint8_t> ImaAdpcm(int rate) {
    FormatBody f = Plain(0x11, 1, rate, 256, 4);
    // Two extra bytes hold the samples per block: one sample sits in the 4-byte header and the
    // other 252 bytes hold two each, 1 + 504 = 505.
    f.U16(2).U16(505);
    return f.bytes;
}

// Microsoft ADPCM, mono, blocks of 256 bytes: 500 samples each, the standard table.
std::vector<std::uint8_t> MsAdpcm(int rate) {
    FormatBody f = Plain(0x02, 1, rate, 256, 4);
    // The 32 extra bytes are two 16-bit counts and 7 pairs of 16-bit coefficients, 4 + 28. A block
    // has two samples in its 7-byte header and two in each of the other 249 bytes, 2 + 498 = 500.
    f.U16(32).U16(500).U16(7);
    // The first element names the pair type, so the others can be bare braces. Negative
    // coefficients go out in two's complement: -256 becomes 00 FF.
    for (auto [a, b] : {std::pair{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}})
        f.U16(static_cast<std::uint16_t>(a)).U16(static_cast<std::uint16_t>(b));
    return f.bytes;
}

// Fills the blocks with 0x11 as coded samples, then clears the header of each: 4 bytes for IMA, 7
// for Microsoft ADPCM. The 256 here must match the block size in both format bodies.
std::vector<std::uint8_t> AdpcmBlocks(int blocks, std::size_t headerBytes) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(blocks) * 256, 0x11);
    for (int b = 0; b < blocks; ++b)
        std::fill_n(data.begin() + b * 256, headerBytes, std::uint8_t{0});  // predictor 0, step index 0
    // The Microsoft header is a predictor index (1 byte), the delta (2) and two samples (4), so
    // offset 1 is the delta's low byte.
    if (headerBytes == 7)
        for (int b = 0; b < blocks; ++b) data[static_cast<std::size_t>(b) * 256 + 1] = 16;  // an initial delta
    return data;
}

// One format and what its clip must report. bits and encoding describe the decoded samples, not
// the file: 24-bit PCM is expected as 32-bit, 4-bit ADPCM as 16-bit PCM.
struct FormatCase {
    // Also ends the generated test's name, where GoogleTest wants letters and digits and no
    // duplicates.
    const char* name;
    std::vector<std::uint8_t> format;
    std::vector<std::uint8_t> data;
    int channels, rate, bits, encoding;
    std::int64_t samples;
};
// GoogleTest finds this by the argument's type and prints the case's name instead of dumping the
// struct's bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class WavFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(WavFormats, DecodeToTheirChannelsRateAndLength) {
    const FormatCase& c = GetParam();
    LogCapture log;
    const auto bytes = WavFile(c.format, c.data);
    const auto clip = AudioClip::FromWav(bytes, "format.wav");
    // On failure, shows the first logged line as the reason for the refusal.
    ASSERT_TRUE(clip) << (log.Lines().empty() ? std::string() : log.Lines().front().text);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->Frequency(), c.rate);
    EXPECT_EQ(clip->GetFormat().bitsPerSample, c.bits);
    EXPECT_EQ(clip->GetFormat().encoding, c.encoding);
    EXPECT_EQ(clip->Samples(), c.samples);
    // The clip keeps the file as given, even where the reported format differs from the one in the
    // file.
    EXPECT_EQ(clip->WavBytes(), bytes);
    EXPECT_EQ(log.Lines().size(), 0u);
}

constexpr int PCM = AudioClip::ENCODING_PCM, FLOAT = AudioClip::ENCODING_FLOAT;

// The sample counts are per channel: 2400 bytes / 3 = 800 for 24-bit mono, 800 / 8 = 100 for
// 32-bit stereo, and two blocks of 505 or 500 for ADPCM.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WavFormats,
    testing::Values(
        FormatCase{"Pcm24Bit", Plain(1, 1, 8000, 3, 24).bytes, std::vector<std::uint8_t>(2400), 1, 8000, 32, PCM, 800},
        FormatCase{"Pcm32Bit", Plain(1, 2, 44100, 8, 32).bytes, std::vector<std::uint8_t>(800), 2, 44100, 32, PCM, 100},
        FormatCase{"Float32", Plain(3, 1, 48000, 4, 32).bytes, std::vector<std::uint8_t>(400), 1, 48000, 32, FLOAT, 100},
        FormatCase{"ExtensiblePcm16", Extensible(1, 2, 22050, 16), std::vector<std::uint8_t>(400), 2, 22050, 16, PCM, 100},
        FormatCase{"ExtensibleFloat32", Extensible(3, 1, 16000, 32), std::vector<std::uint8_t>(400), 1, 16000, 32, FLOAT, 100},
        FormatCase{"ImaAdpcm", ImaAdpcm(8000), AdpcmBlocks(2, 4), 1, 8000, 16, PCM, 1010},
        FormatCase{"MsAdpcm", MsAdpcm(8000), AdpcmBlocks(2, 7), 1, 8000, 16, PCM, 1000}),
    [](const testing::TestParamInfo<FormatCase>& c) { return std::string(c.param.name); });

TEST(AudioClip, DamagedFilesAreRefusedWithALogLine) {
    std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases;
    Wav w;
    const auto good = w.Bytes();
    cases.push_back({"empty", {}});
    // The format body spans bytes 20 to 35, so this cut falls inside it.
    cases.push_back({"cut in the header", std::vector<std::uint8_t>(good.begin(), good.begin() + 30)});
    cases.push_back({"not RIFF", std::vector<std::uint8_t>(good.size(), 'x')});
    // Each reset to the defaults leaves the file with a single fault.
    w = {}, w.bits = 12;
    cases.push_back({"odd sample size", w.Bytes()});
    // Tag 2 is Microsoft ADPCM, which loads in the cases above; here the 16-byte format body has
    // no coefficient table.
    w = {}, w.encoding = 2;
    cases.push_back({"compressed", w.Bytes()});
    w = {}, w.channels = 0;
    cases.push_back({"no channels", w.Bytes()});
    w = {}, w.rate = 0;
    cases.push_back({"no rate", w.Bytes()});
    // The right size for 16-bit mono is 2.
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
    // What the device decodes claims no more than is there, as the RIFF list does.
    const auto& kept = clip->WavBytes();
    ASSERT_EQ(kept.size(), w.Bytes().size());
    std::uint32_t riff = 0, data = 0;
    std::memcpy(&riff, kept.data() + 4, 4);
    // Offset 40 is 12 bytes of RIFF header, 24 of format chunk and the 4-byte data tag; the
    // samples start at 44. The kept copy must read 1636 and 1600, so the claimed sizes are
    // rewritten while the length stays 1644.
    std::memcpy(&data, kept.data() + 40, 4);
    EXPECT_EQ(riff, kept.size() - 8);
    EXPECT_EQ(data, kept.size() - 44);
}

// A few bytes whose RIFF list and data chunk claim far more than the file holds
// decode what is there (SDL's loader would allocate the claim first); a format chunk
// cut inside is refused.
TEST(AudioClip, ClaimsPastTheEndOfTheFileAreCutToIt) {
    Wav w;
    w.frames = 4;
    auto bytes = w.Bytes();
    // The file is 44 + 8 = 52 bytes long, but its list claims 152 and its data chunk 14 MiB.
    const std::uint32_t riff = static_cast<std::uint32_t>(bytes.size()) + 100, huge = 14u << 20;
    std::memcpy(bytes.data() + 4, &riff, 4);
    std::memcpy(bytes.data() + 40, &huge, 4);
    LogCapture log;
    auto clip = AudioClip::FromWav(bytes, "claims.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Samples(), 4);
    auto format = Wav{}.Bytes();
    // Ends the file right after the data tag. With the size at offset 16 raised to 14 MiB, the
    // format chunk runs past the end.
    format.resize(40);
    std::memcpy(format.data() + 16, &huge, 4);  // the format chunk
    EXPECT_FALSE(AudioClip::FromWav(format, "format.wav"));
    EXPECT_TRUE(log.Contains("format.wav"));
}

TEST(AudioClip, FolderLoadsEveryClipByNameAndADamagedOneIsSilent) {
    testsupport::AssetDirScope assets(testsupport::AssetDirScope::Fixture("render"));
    LogCapture log;
    const auto clips = Resources::LoadAll<AudioClip>("Sound/SE");
    std::vector<std::string> names;
    for (const auto& clip : clips) names.push_back(clip->Name());
    // The comparison fixes the order too, and the damaged file keeps its place in the list rather
    // than being dropped.
    EXPECT_EQ(names, (std::vector<std::string>{"se_broken", "se_click", "se_long"}));
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_TRUE(clips[0]->IsSilent());
    EXPECT_TRUE(log.Contains("se_broken.wav"));
    EXPECT_FLOAT_EQ(clips[1]->Length(), 0.5f);
    EXPECT_EQ(clips[2]->Channels(), 2);
    EXPECT_EQ(Resources::LoadAll<AudioClip>("Sound/BGM").size(), 1u);
}
