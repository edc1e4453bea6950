// The scripted-input file: what good lines become, drags, frame order, and clear
// errors (file, line, reason) for malformed lines.
#include <gtest/gtest.h>

#include <fstream>

#include "backends/headless/InputScript.h"
#include "engine/platform/Devices.h"
#include "support/TempDir.h"
#include "support/CaseNames.h"

using backends::InputScript;
using Type = engine::RawTouchEvent::Type;

namespace {

// Parses text from memory. The name touches.txt is no file on disk and serves only as the prefix
// of error messages.
std::optional<InputScript> Parse(const std::string& text, std::string& error) { return InputScript::Parse(text, "touches.txt", error); }

TEST(InputScript, ReadsTouchesWithCommentsAndBlankLines) {
    std::string error;
    // Packs the tolerated variations into one text: a comment after an action, leading blanks, a
    // tab as separator, a CRLF ending, a negative coordinate and a last line without a newline.
    const auto script = Parse("# a tap and a second finger\n"
                              "\n"
                              "3 0 100 200 down   # press\n"
                              "  4\t0 110.5 -20 move\r\n"
                              "5 1 7 8 cancel\n"
                              "6 0 110.5 200 up",
                              error);
    ASSERT_TRUE(script) << error;
    const auto& events = script->Events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].frame, 3);
    EXPECT_EQ(events[0].event.type, Type::Down);
    EXPECT_FLOAT_EQ(events[0].event.x, 100);
    EXPECT_FLOAT_EQ(events[0].event.y, 200);
    EXPECT_EQ(events[1].event.type, Type::Move);
    EXPECT_FLOAT_EQ(events[1].event.x, 110.5f);
    EXPECT_FLOAT_EQ(events[1].event.y, -20);
    EXPECT_EQ(events[2].event.finger, 1);
    EXPECT_EQ(events[2].event.type, Type::Cancel);
    EXPECT_EQ(events[3].event.type, Type::Up);
}

TEST(InputScript, ADragGoesDownMovesEveryFrameAndLiftsAtTheEnd) {
    std::string error;
    // One line expands to six events: down on frame 10, moves on frames 11 to 14, and up. Each
    // move covers a quarter of the way, (25, -12.5), so k = 2 is frame 12 at (50, -25).
    const auto script = Parse("10 2 0 0 drag 100 -50 4\n", error);
    ASSERT_TRUE(script) << error;
    const auto& events = script->Events();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events.front().frame, 10);
    EXPECT_EQ(events.front().event.type, Type::Down);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(events[k].frame, 10 + k);
        EXPECT_EQ(events[k].event.type, Type::Move);
        EXPECT_EQ(events[k].event.finger, 2);
        EXPECT_FLOAT_EQ(events[k].event.x, 25.0f * static_cast<float>(k));
        EXPECT_FLOAT_EQ(events[k].event.y, -12.5f * static_cast<float>(k));
    }
    // The last move and the lift share frame 14, with the move first, so the finger reaches its
    // end point before it goes up.
    EXPECT_EQ(events.back().frame, 14) << "lifted on the frame the drag arrives";
    EXPECT_EQ(events.back().event.type, Type::Up);
    EXPECT_FLOAT_EQ(events.back().event.x, 100);
}

TEST(InputScript, EventsPlayByFrameAndInFileOrderWithinAFrame) {
    std::string error;
    // The frame 9 line comes first on purpose: frames may be out of order in the file. Both frame
    // 2 lines must keep their file order, finger 0 before finger 1.
    const auto script = Parse("9 0 1 1 up\n2 0 1 1 down\n2 1 5 5 down\n5 1 5 6 move\n", error);
    ASSERT_TRUE(script) << error;
    const auto atTwo = script->EventsAt(2);
    ASSERT_EQ(atTwo.size(), 2u);
    EXPECT_EQ(atTwo[0].finger, 0);
    EXPECT_EQ(atTwo[1].finger, 1);
    EXPECT_TRUE(script->EventsAt(3).empty());
    EXPECT_EQ(script->EventsAt(9).size(), 1u);
    // Dereferencing works because empty text parses successfully; a failed parse would give an
    // empty optional instead.
    EXPECT_TRUE(Parse("", error)->Events().empty()) << "an empty file is no touches";
}

// One malformed line and a fragment its message must contain. Only the fragment is searched for,
// so the wording around it may change.
struct BadLine {
    const char* text;
    const char* reason;  // part of the message
};
// GoogleTest finds this overload by argument type and prints the script line instead of the
// struct's raw bytes.
void PrintTo(const BadLine& line, std::ostream* os) { *os << '"' << line.text << '"'; }

class InputScriptErrors : public testing::TestWithParam<BadLine> {};

TEST_P(InputScriptErrors, NameTheFileTheLineAndTheReason) {
    std::string error;
    // The bad line is put third, after a good line and a comment, so the expected "touches.txt:3:
    // " also proves that comment lines are counted. The good lines around it do not rescue the
    // script: one bad line rejects the whole text.
    const std::string text = std::string("1 0 10 10 down\n# fine so far\n") + GetParam().text + "\n4 0 1 1 up\n";
    EXPECT_FALSE(Parse(text, error));
    EXPECT_NE(error.find("touches.txt:3: "), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Several cases are valid in form and fail on range alone. In the frame 99999999 case the drag
// would end at 99999999 + 99999 = 100099998, beyond the last allowed frame. The test names are
// made from the line's text, and GoogleTest requires them to be unique within the suite, so a new
// line must not yield a name already used.
INSTANTIATE_TEST_SUITE_P(
    Lines, InputScriptErrors,
    testing::Values(BadLine{"1 0 10 10", "expected FRAME FINGER X Y ACTION"}, BadLine{"-1 0 10 10 down", "frame '-1'"},
                    BadLine{"1.5 0 10 10 down", "frame '1.5'"}, BadLine{"99999999999 0 1 1 down", "frame"},
                    BadLine{"1 32 10 10 down", "finger '32'"}, BadLine{"1 x 10 10 down", "finger 'x'"},
                    BadLine{"1 0 nan 10 down", "position"}, BadLine{"1 0 10 inf down", "position"},
                    BadLine{"1 0 10 1e9 down", "position"}, BadLine{"1 0 10 10abc down", "position"},
                    BadLine{"1 0 10 10 tap", "unknown action 'tap'"}, BadLine{"1 0 10 10 down extra", "unexpected 'extra'"},
                    BadLine{"1 0 10 10 drag 20 20", "expected FRAME FINGER X Y drag X2 Y2 FRAMES"},
                    BadLine{"1 0 10 10 drag 20 20 0", "drag length '0'"},
                    BadLine{"1 0 10 10 drag 20 20 1000000", "drag length"},
                    BadLine{"99999999 0 10 10 drag 20 20 99999", "drag ends after frame"},
                    BadLine{"1 0 10 10 drag 20 x 5", "drag end"}, BadLine{"1 key left", "expected FRAME key KEY"},
                    BadLine{"1 key space down", "unknown key 'space'"}, BadLine{"1 key left held", "down or up"},
                    BadLine{"x key left down", "frame 'x'"}, BadLine{"1 background now", "expected FRAME background"},
                    BadLine{"x foreground", "frame 'x'"}, BadLine{"1 stick 0.5", "expected FRAME stick X Y"},
                    BadLine{"1 stick 1.5 0", "from -1 to 1"}, BadLine{"1 stick 0 nan", "from -1 to 1"}),
    [](const testing::TestParamInfo<BadLine>& line) { return testsupport::CaseName(line.param.text); });

TEST(InputScript, KeyLinesPlayOnTheirFramesBesideTouches) {
    std::string error;
    const auto script = Parse("5 key left down\n2 key escape down\n2 key escape up\n2 0 10 10 down\n9 key left up\n", error);
    ASSERT_TRUE(script) << error;
    // Keys have their own list, ordered by frame: the file's 5, 2, 2, 9 becomes 2, 2, 5, 9, and
    // the two escape lines keep their order. The touch line is counted only in Events.
    ASSERT_EQ(script->Keys().size(), 4u);
    EXPECT_EQ(script->Keys()[0].frame, 2);
    EXPECT_EQ(script->Keys()[0].event.key, engine::Key::Escape);
    EXPECT_TRUE(script->Keys()[0].event.down);
    EXPECT_FALSE(script->Keys()[1].event.down);
    EXPECT_EQ(script->Keys()[2].event.key, engine::Key::Left);
    EXPECT_EQ(script->Keys()[3].frame, 9);
    EXPECT_EQ(script->Events().size(), 1u);
    // The device queues are shared by the whole process, so they are emptied first; what is taken
    // after Push(2) then comes from this script alone.
    engine::Devices::TakeKeyEvents();
    script->Push(2);
    const auto queued = engine::Devices::TakeKeyEvents();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].key, engine::Key::Escape);
    EXPECT_FALSE(queued[1].down);
    // Push(2) also queued the touch of frame 2. Taking it here keeps it out of later tests.
    engine::Devices::TakeTouchEvents();
}

TEST(InputScript, StickAndBackgroundLinesPlayOnTheirFrames) {
    std::string error;
    const auto script = Parse("8 foreground\n3 stick -1 0.25\n3 background\n6 stick 0 0\n3 foreground\n", error);
    ASSERT_TRUE(script) << error;
    // True stands for a background line and false for a foreground line, so frame 3 gives true,
    // then false.
    EXPECT_EQ(script->BackgroundsAt(3), (std::vector<bool>{true, false})) << "in file order within a frame";
    EXPECT_EQ(script->BackgroundsAt(8), (std::vector<bool>{false}));
    EXPECT_TRUE(script->BackgroundsAt(4).empty());
    // The stick is a lasting state and not a queue, so it is centred first; a value left by an
    // earlier test would spoil the check after Push(2).
    engine::Devices::SetStick({});
    script->Push(2);
    EXPECT_EQ(engine::Devices::Stick().x, 0.0f) << "nothing before its frame";
    script->Push(3);
    EXPECT_EQ(engine::Devices::Stick().x, -1.0f);
    EXPECT_EQ(engine::Devices::Stick().y, 0.25f);
    // Frame 4 has no stick line, so pushing it must leave the -1 from frame 3 in place until frame
    // 6 centres the stick.
    script->Push(4);
    EXPECT_EQ(engine::Devices::Stick().x, -1.0f) << "the stick stays where it was put";
    script->Push(6);
    EXPECT_EQ(engine::Devices::Stick().x, 0.0f);
    engine::Devices::TakeKeyEvents();
    engine::Devices::TakeTouchEvents();
}

TEST(InputScript, LoadsAFileAndRefusesMissingOnes) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "touches.txt";
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before Load opens it.
    std::ofstream(file) << "0 0 1 2 down\n1 0 1 2 up\n";
    std::string error;
    const auto script = InputScript::Load(file, error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->Events().size(), 2u);

    EXPECT_FALSE(InputScript::Load(dir.Path() / "none.txt", error));
    EXPECT_NE(error.find("none.txt"), std::string::npos);
    EXPECT_FALSE(InputScript::Load(dir.Path(), error)) << "a folder is no input file";

    // Only the second line is wrong, and lines are counted from 1, so the message must contain
    // bad.txt:2.
    std::ofstream(dir.Path() / "bad.txt") << "0 0 1 2 down\n0 0 1 2 hover\n";
    EXPECT_FALSE(InputScript::Load(dir.Path() / "bad.txt", error));
    EXPECT_NE(error.find("bad.txt:2: unknown action 'hover'"), std::string::npos) << error;
}

}  // namespace
