// The command line: what good option sets give, and a clear error for each bad one.
#include <gtest/gtest.h>

#include "app/Options.h"
#include "support/CaseNames.h"

using app::ParseOptions;

namespace {

// Feeds argument lists to ParseOptions and checks the options and the error text it returns, where
// an empty error means the line was accepted. Two tests cover accepted lines: one sets many
// options at once, the other looks at defaults, the largest seed and help. Rejected lines sit in a
// table of BadLine rows, which a parameterized test runs one by one, looking for a fragment of the
// expected message in each error.
TEST(Options, ReadsEveryOption) {
    // Mixes both spellings, a value as the next argument and one after an equals sign, and repeats
    // --screenshot to show that its values add up instead of replacing each other. --headless must
    // be there because --screen is refused without it.
    const auto result = ParseOptions({"--headless", "--frames", "120", "--seed=42", "--data-dir", "/tmp/d", "--assets", "/tmp/a",
                                      "--dev", "--scene", "DemoScene", "--input", "in.txt", "--screenshot", "0:first.png",
                                      "--screenshot", "119:dir/last:shot.png", "--camera", "face.png", "--camera-permission", "deny", "--screen", "1080x2400",
                                      "--ads", "script:load=fail"});
    ASSERT_EQ(result.error, "");
    const app::Options& o = result.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.dev);
    EXPECT_EQ(o.frames, 120u);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/d"));
    EXPECT_EQ(o.assetDir, std::filesystem::path("/tmp/a"));
    EXPECT_EQ(o.scene, "DemoScene");
    EXPECT_EQ(o.input, std::filesystem::path("in.txt"));
    // Stops the test here if the count is wrong, since the next lines index the second entry.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].frame, 119u);
    EXPECT_EQ(o.screenshots[1].path, std::filesystem::path("dir/last:shot.png")) << "only the first colon splits";
    EXPECT_EQ(o.camera, "face.png");
    EXPECT_TRUE(o.denyCamera);
    EXPECT_EQ(o.ads, "script:load=fail");
    EXPECT_EQ(o.screenWidth, 1080);
    EXPECT_EQ(o.screenHeight, 2400);
}

TEST(Options, DefaultsAndHelp) {
    const auto plain = ParseOptions({});
    ASSERT_EQ(plain.error, "");
    EXPECT_FALSE(plain.options.headless);
    // Without --frames the field tests as false, which fits the rule that a headless run must name
    // its length.
    EXPECT_FALSE(plain.options.frames);
    EXPECT_FALSE(plain.options.denyCamera);
    EXPECT_EQ(plain.options.screenWidth, 720);
    EXPECT_EQ(plain.options.screenHeight, 1280);
    // The largest 64-bit value, 2^64 - 1, still parses; the error table below holds the next
    // number up, which must be refused.
    EXPECT_EQ(ParseOptions({"--seed", "18446744073709551615"}).options.seed, UINT64_MAX);

    // --headless without --frames is an error by itself, as a row in the table below shows, so
    // this line passes only because --help is present.
    const auto help = ParseOptions({"--headless", "--help"});
    EXPECT_EQ(help.error, "") << "--help wins over what else is missing";
    EXPECT_TRUE(help.options.help);
    // This list is kept by hand: a new option's help text is checked only once its name is added
    // here.
    for (const char* option : {"--headless", "--frames", "--seed", "--data-dir", "--assets", "--dev", "--scene", "--input",
                               "--screenshot", "--camera", "--camera-permission", "--ads", "--screen", "--autoplay",
                               "--autoplay-report", "--report-slow-frames", "--help"})
        EXPECT_NE(app::HelpText().find(option), std::string::npos) << option;
}

// One rejected command line and a fragment its error must contain. A fragment is enough, so the
// rest of the wording can change without breaking the row.
struct BadLine {
    std::vector<std::string> args;
    const char* message;  // part of the error
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// BadLine. With it, a failing case shows its arguments instead of raw bytes.
void PrintTo(const BadLine& line, std::ostream* os) { *os << testsupport::CaseName(line.args); }

class OptionErrors : public testing::TestWithParam<BadLine> {};

// A line that is wrongly accepted fails here too: its error is empty, so the fragment is not
// found.
TEST_P(OptionErrors, AreClear) {
    const auto result = ParseOptions(GetParam().args);
    EXPECT_NE(result.error.find(GetParam().message), std::string::npos) << "got: " << result.error;
}

// Rows that aim at one rule satisfy the others first, so the expected error is the one reported:
// the bad --screen sizes come with --headless and --frames. Limits are tried just past the edge:
// 60 frames are numbered 0 to 59, so a screenshot at frame 60 is never reached. Case names are
// built from the arguments alone and GoogleTest needs them unique, so two rows must not share the
// same arguments.
INSTANTIATE_TEST_SUITE_P(
    Lines, OptionErrors,
    testing::Values(
        BadLine{{"--frobnicate"}, "unknown option '--frobnicate'"}, BadLine{{"stray"}, "unexpected argument 'stray'"},
        BadLine{{"--frames"}, "--frames needs a value"}, BadLine{{"--frames", "-1"}, "--frames needs a whole number"},
        BadLine{{"--frames", "12abc"}, "not '12abc'"}, BadLine{{"--frames", "99999999999"}, "--frames needs"},
        BadLine{{"--seed", "18446744073709551616"}, "--seed needs"}, BadLine{{"--seed", ""}, "--seed needs"},
        BadLine{{"--headless"}, "--headless needs --frames"}, BadLine{{"--headless=yes", "--frames", "1"}, "takes no value"},
        BadLine{{"--scene", "../../etc/passwd"}, "--scene needs a scene name"}, BadLine{{"--scene", ""}, "--scene needs"},
        BadLine{{"--screenshot", "59"}, "FRAME:PATH"}, BadLine{{"--screenshot", "x:out.png"}, "FRAME:PATH"},
        BadLine{{"--screenshot", "5:"}, "FRAME:PATH"},
        BadLine{{"--headless", "--frames", "60", "--screenshot", "60:a.png"}, "never reached"},
        BadLine{{"--headless", "--frames", "1", "--screen", "720"}, "WIDTHxHEIGHT"},
        BadLine{{"--headless", "--frames", "1", "--screen", "0x100"}, "WIDTHxHEIGHT"},
        BadLine{{"--headless", "--frames", "1", "--screen", "9000x100"}, "WIDTHxHEIGHT"},
        BadLine{{"--screen", "720x1280"}, "--screen is for --headless"}, BadLine{{"--data-dir="}, "--data-dir needs"},
        BadLine{{"--camera", ""}, "--camera needs"},
        BadLine{{"--camera-permission", "maybe"}, "--camera-permission needs allow or deny"},
        BadLine{{"--ads", "admob"}, "--ads needs house, none, failToShow or script:KEYS"},
        BadLine{{"--ads", "script:show=soon"}, "--ads script: 'show=soon'"},
        BadLine{{"--record", "run.replay"}, "--record is for --headless runs"},
        BadLine{{"--replay", "run.replay", "--seed", "2"}, "takes the seed, input, length"},
        BadLine{{"--replay", "run.replay", "--record", "again.replay"}, "takes the seed, input, length"},
        BadLine{{"--replay", "run.replay", "--autoplay"}, "an autopilot's touches too"},
        BadLine{{"--headless", "--frames", "5", "--autoplay=yes"}, "--autoplay takes no value"},
        BadLine{{"--headless", "--frames", "5", "--report-slow-frames", "0"}, "milliseconds from 1"},
        BadLine{{"--report-slow-frames", "1000"}, "--report-slow-frames is for --headless runs"}),
    [](const testing::TestParamInfo<BadLine>& line) { return testsupport::CaseName(line.param.args); });

}  // namespace
