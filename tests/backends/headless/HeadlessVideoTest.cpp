// The headless screen draws on demand when asked to: a presented frame costs nothing
// until it is read, and reads show the same picture as eager drawing.
#include <gtest/gtest.h>

#include "backends/headless/HeadlessVideo.h"

using namespace engine;

namespace {

DrawList RedSquare() {
    DrawList list;
    list.width = 8;
    list.height = 8;
    list.clearColor = Color::Black();
    DrawCommand command;
    command.corners = {Vec2{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    command.color = {1, 0, 0, 1};
    list.commands.push_back(command);
    return list;
}

TEST(HeadlessVideoTest, OnDemandDrawsOnlyWhatIsReadAndTheSamePicture) {
    const DrawList list = RedSquare();
    backends::HeadlessVideo eager({8, 8});
    eager.Present(list);
    EXPECT_EQ(eager.DrawCount(), 1);

    backends::HeadlessVideo lazy({8, 8});
    lazy.SetDrawOnDemand(true);
    lazy.Present(list);
    lazy.Present(list);
    EXPECT_EQ(lazy.PresentCount(), 2);
    EXPECT_EQ(lazy.DrawCount(), 0) << "nothing read, nothing drawn";

    std::vector<Color32> eagerPixels, lazyPixels;
    int w = 0, h = 0;
    ASSERT_TRUE(eager.ReadPixels(eagerPixels, w, h));
    ASSERT_TRUE(lazy.ReadPixels(lazyPixels, w, h));
    EXPECT_EQ(lazy.DrawCount(), 1);
    EXPECT_EQ(lazyPixels, eagerPixels);
    EXPECT_EQ(lazyPixels[3 * 8 + 3], (Color32{255, 0, 0, 255}));

    // A second read of the same frame draws nothing more.
    ASSERT_TRUE(lazy.ReadPixels(lazyPixels, w, h));
    EXPECT_EQ(lazy.DrawCount(), 1);
}

TEST(HeadlessVideoTest, SwitchingOnDemandOffForgetsTheUndrawnFrame) {
    const DrawList list = RedSquare();
    backends::HeadlessVideo video({8, 8});
    video.SetDrawOnDemand(true);
    video.Present(list);
    video.SetDrawOnDemand(false);  // the kept list may not outlive its frame
    EXPECT_EQ(video.Frame().pixels[3 * 8 + 3], (Color32{})) << "the old frame is not drawn late";
    video.Present(list);
    EXPECT_EQ(video.Frame().pixels[3 * 8 + 3], (Color32{255, 0, 0, 255}));
}

}  // namespace
