// PNG files: a round trip keeps every pixel and the bottom-up row order; failures
// are reported and leave no file behind.
#include <gtest/gtest.h>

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
}

}  // namespace
