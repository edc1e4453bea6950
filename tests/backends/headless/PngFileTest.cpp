// PNG files: a round trip keeps every pixel and the bottom-up row order; failures
// are reported and leave no file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "backends/headless/PngFile.h"
#include "engine/render/ImageLoader.h"
#include "support/TempDir.h"

using engine::Color32;

namespace {

TEST(PngFile, RoundTripKeepsPixelsAndRowOrder) {
    testsupport::TempDir dir;
    const int w = 3, h = 2;
    std::vector<Color32> pixels{{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0},  // row 0: bottom
                                {1, 2, 3, 4},     {250, 251, 252, 253}, {9, 9, 9, 255}};
    std::string error;
    ASSERT_TRUE(backends::WritePng(dir.Path() / "a.png", pixels, w, h, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "a.png.tmp"));

    std::vector<Color32> back;
    int rw = 0, rh = 0;
    ASSERT_TRUE(backends::ReadPng(dir.Path() / "a.png", back, rw, rh, error)) << error;
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_EQ(back, pixels);

    // Another decoder (the engine's image loader) sees the same picture: the file's
    // first row is the top.
    std::ifstream in(dir.Path() / "a.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto texture = engine::ImageLoader::Decode(bytes, "a.png");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetPixel(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture->GetPixel(1, 1), (Color32{250, 251, 252, 253}));
}

TEST(PngFile, ReportsFailures) {
    testsupport::TempDir dir;
    std::string error;
    const std::vector<Color32> one{{1, 2, 3, 4}};
    EXPECT_FALSE(backends::WritePng(dir.Path() / "missing" / "a.png", one, 1, 1, error));
    EXPECT_NE(error.find("a.png"), std::string::npos);
    EXPECT_FALSE(backends::WritePng(dir.Path() / "b.png", one, 2, 1, error)) << "pixel count is not width x height";
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "b.png"));

    std::ofstream(dir.Path() / "fake.png") << "not a png at all";
    std::vector<Color32> back;
    int w = 0, h = 0;
    EXPECT_FALSE(backends::ReadPng(dir.Path() / "fake.png", back, w, h, error));
    EXPECT_NE(error.find("fake.png"), std::string::npos);
    EXPECT_FALSE(backends::ReadPng(dir.Path() / "none.png", back, w, h, error));

    // A picture cut short ends the read with an error, not a read past its bytes.
    const std::vector<Color32> many(64 * 64, Color32{9, 8, 7, 255});
    ASSERT_TRUE(backends::WritePng(dir.Path() / "cut.png", many, 64, 64, error)) << error;
    std::filesystem::resize_file(dir.Path() / "cut.png", std::filesystem::file_size(dir.Path() / "cut.png") / 2);
    EXPECT_FALSE(backends::ReadPng(dir.Path() / "cut.png", back, w, h, error));
    EXPECT_NE(error.find("cut.png is not a readable PNG"), std::string::npos) << error;
}

// A link planted at the name the picture is first written to is not written through.
TEST(PngFile, NeverWritesThroughALinkAtTheTemporaryName) {
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    std::ofstream(dir.Path() / "victim") << "keep me";
    fs::create_symlink(dir.Path() / "victim", dir.Path() / "shot.png.tmp");
    std::string error;
    EXPECT_FALSE(backends::WritePng(dir.Path() / "shot.png", {{1, 2, 3, 255}}, 1, 1, error));
    EXPECT_NE(error.find("shot.png.tmp"), std::string::npos) << error;
    std::ifstream victim(dir.Path() / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep me");
    EXPECT_FALSE(fs::exists(dir.Path() / "shot.png"));
}

TEST(PngFile, WritesOnlyRegularFilesOrNewNamesAndFollowsLinks) {
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    const std::vector<Color32> pixel{{1, 2, 3, 255}};
    std::string error;
    // A link to a regular file: the file gets the picture, the link stays a link.
    std::ofstream(dir.Path() / "real.png") << "old";
    fs::create_symlink(dir.Path() / "real.png", dir.Path() / "link.png");
    ASSERT_TRUE(backends::WritePng(dir.Path() / "link.png", pixel, 1, 1, error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.png"));
    std::vector<Color32> back;
    int w = 0, h = 0;
    ASSERT_TRUE(backends::ReadPng(dir.Path() / "real.png", back, w, h, error)) << error;
    EXPECT_EQ(back, pixel);

    // A folder, a named pipe, a link to nothing: refused, and left as they were.
    ASSERT_EQ(::mkfifo((dir.Path() / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir.Path() / "folder");
    fs::create_symlink(dir.Path() / "missing.png", dir.Path() / "dangling.png");
    for (const char* name : {"folder", "pipe", "dangling.png"}) {
        error.clear();
        EXPECT_FALSE(backends::WritePng(dir.Path() / name, pixel, 1, 1, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    EXPECT_TRUE(fs::is_fifo(dir.Path() / "pipe"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "folder"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "dangling.png"));
    EXPECT_FALSE(fs::exists(dir.Path() / "missing.png"));
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
