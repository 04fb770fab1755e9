// LayoutDisplay and ToggleFullScreen: which window shows, and where the picture
// lands on the display.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/display_layout.h"
#include "control/emu.h"
#include "drivers/catalogue.h"
#include "tests/support/test_platform.h"

namespace {

using platform::Window;

class DisplayModes : public ::testing::Test {
  protected:
    DisplayModes() { machine.State().EmulationRunning = true; }
    void ExpectPicture(int index, double left, double top, int width, int height) {
        const headless::ImageSurface& picture = platform.windows.Image(index);
        EXPECT_DOUBLE_EQ(picture.Placement().left, left);
        EXPECT_DOUBLE_EQ(picture.Placement().top, top);
        EXPECT_DOUBLE_EQ(picture.Placement().width, width);
        EXPECT_DOUBLE_EQ(picture.Placement().height, height);
        EXPECT_EQ(picture.Width(), width);
        EXPECT_EQ(picture.Height(), height);
        EXPECT_TRUE(picture.Visible());
    }
    testing_support::TestPlatform platform;
    emu::Machine& machine = platform.machine;
};

TEST_F(DisplayModes, FullScreenCentresThePictureOnTheDisplay) {
    struct Case {
        int displayWidth, displayHeight;
        bool scanLines;
        double left, top;
        int width, height;
    };
    const Case cases[] = {{1024, 768, false, 400, 240, 224, 288},
                          {1024, 768, true, 288, 96, 448, 576},
                          {640, 480, true, 96, -48, 448, 576},
                          {1023, 767, false, 399.5, 239.5, 224, 288}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.displayWidth) + "x" + std::to_string(c.displayHeight) +
                     " scan lines " + std::to_string(c.scanLines));
        platform.windows.SetDisplaySize(c.displayWidth, c.displayHeight);
        machine.Settings().ScanLines = c.scanLines;
        machine.ToggleFullScreen();
        ASSERT_EQ(machine.FullScreen(), 1);
        EXPECT_FALSE(platform.windows.WindowVisible(Window::Main));
        EXPECT_TRUE(platform.windows.WindowVisible(Window::FullScreen));
        const headless::WindowPlace place = platform.windows.Place(Window::FullScreen);
        EXPECT_EQ(place.left, 0);
        EXPECT_EQ(place.top, 0);
        EXPECT_EQ(place.width, c.displayWidth);
        EXPECT_EQ(place.height, c.displayHeight);
        ExpectPicture(1, c.left, c.top, c.width, c.height);

        machine.ToggleFullScreen();
        ASSERT_EQ(machine.FullScreen(), 0);
        EXPECT_TRUE(platform.windows.WindowVisible(Window::Main));
        EXPECT_FALSE(platform.windows.WindowVisible(Window::FullScreen));
        ExpectPicture(0, 32, 32, 224, 288);  // scan lines play no part in the window
    }
}

// Nothing is taken as shown after a switch: every tile is composed again and
// every pixel reaches the new picture on the next drawn frame.
TEST_F(DisplayModes, SwitchClearsTheNewPictureAndRedrawsEverything) {
    platform.windows.Image(1).Resize(224, 288);
    platform.windows.Image(1).PSet(5, 5, 0xFFFFFF);
    pacmanhw::Board& board = machine.Board();
    board.UsePalettes(drivers::DriverAt(0).Palette);
    board.Tiles.TileDirty.fill(false);
    board.Frames.Shown[5][5] = pacmanhw::PaletteIndex(1, 3);
    ASSERT_NE(board.ShownColour(5, 5), 0u);
    machine.ToggleFullScreen();
    EXPECT_EQ(platform.windows.Image(1).Pixel(5, 5), 0u);
    EXPECT_TRUE(std::all_of(board.Tiles.TileDirty.begin(), board.Tiles.TileDirty.end(),
                            [](bool dirty) { return dirty; }));
    EXPECT_EQ(board.ShownColour(5, 5), 0u);
}

TEST_F(DisplayModes, LayoutNeverShowsThePictureWithoutARunNorHidesIt) {
    machine.State().EmulationRunning = false;
    machine.LayoutDisplay();
    EXPECT_FALSE(platform.windows.Image(0).Visible());
    platform.windows.Image(0).Show();
    machine.LayoutDisplay();
    EXPECT_TRUE(platform.windows.Image(0).Visible());
}

TEST_F(DisplayModes, LayoutPumpsEventsOnce) {
    machine.LayoutDisplay();
    EXPECT_EQ(platform.windows.PumpCount(), 1);
}

// The layout arithmetic on its own: every display size, view scale, scan-line
// setting and device pixel ratio, worked out by hand in device pixels.
struct LayoutCase {
    bool fullScreen, scanLines;
    int viewScale;
    int displayWidth, displayHeight;  // in window pixels
    double ratio;
    emu::PictureLayout expected;
};

std::string Describe(const LayoutCase& c) {
    return std::string(c.fullScreen ? "full screen" : "window") + " " +
           std::to_string(c.displayWidth) + "x" + std::to_string(c.displayHeight) + " scale " +
           std::to_string(c.viewScale) + (c.scanLines ? " scan lines" : "") + " ratio " +
           std::to_string(c.ratio);
}

void ExpectLayouts(const std::vector<LayoutCase>& cases) {
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(Describe(c));
        const emu::PictureLayout layout =
            emu::LayOutPicture({c.fullScreen, c.scanLines, c.viewScale, c.displayWidth,
                                c.displayHeight, c.ratio, 224, 288});
        EXPECT_EQ(layout.gridWidth, c.expected.gridWidth);
        EXPECT_EQ(layout.gridHeight, c.expected.gridHeight);
        EXPECT_DOUBLE_EQ(layout.placement.left, c.expected.placement.left);
        EXPECT_DOUBLE_EQ(layout.placement.top, c.expected.placement.top);
        EXPECT_DOUBLE_EQ(layout.placement.width, c.expected.placement.width);
        EXPECT_DOUBLE_EQ(layout.placement.height, c.expected.placement.height);
        EXPECT_EQ(layout.placement.scanLines, c.expected.placement.scanLines);
    }
}

TEST(DisplayLayout, FullScreenAtAViewScaleTakesTheLargestWholeFactorThatFits) {
    std::vector<LayoutCase> cases;
    for (int scale = 1; scale <= 4; ++scale) {  // the factor depends on the display alone
        const std::vector<LayoutCase> perScale{
            // 1024 x 768: 2 (768 / 288), with and without scan lines.
            {true, false, scale, 1024, 768, 1, {224, 288, {288, 96, 448, 576, false}}},
            {true, true, scale, 1024, 768, 1, {448, 576, {288, 96, 448, 576, true}}},
            // 1920 x 1080: 3.
            {true, false, scale, 1920, 1080, 1, {224, 288, {624, 108, 672, 864, false}}},
            {true, true, scale, 1920, 1080, 1, {448, 576, {624, 108, 672, 864, true}}},
            // 3840 x 2160: 7.
            {true, false, scale, 3840, 2160, 1, {224, 288, {1136, 72, 1568, 2016, false}}},
            {true, true, scale, 3840, 2160, 1, {448, 576, {1136, 72, 1568, 2016, true}}},
            // A ratio of 2: 1920 x 1080 device pixels, 3 in device pixels, halved.
            {true, false, scale, 960, 540, 2, {224, 288, {312, 54, 336, 432, false}}},
            {true, true, scale, 960, 540, 2, {448, 576, {312, 54, 336, 432, true}}},
            // 3840 x 2160 device pixels: 7, halved.
            {true, true, scale, 1920, 1080, 2, {448, 576, {568, 36, 784, 1008, true}}},
            // Too small for 1: at least 1, and 2 with scan lines, cut off.
            {true, false, scale, 640, 480, 1, {224, 288, {208, 96, 224, 288, false}}},
            {true, true, scale, 640, 480, 1, {448, 576, {96, -48, 448, 576, true}}},
            {true, false, scale, 200, 200, 1, {224, 288, {-12, -44, 224, 288, false}}},
        };
        cases.insert(cases.end(), perScale.begin(), perScale.end());
    }
    ExpectLayouts(cases);
}

TEST(DisplayLayout, WithoutAViewScaleTheBoardsPixelsAreDevicePixels) {
    ExpectLayouts({
        {true, false, 0, 1024, 768, 1, {224, 288, {400, 240, 224, 288, false}}},
        {true, true, 0, 1024, 768, 1, {448, 576, {288, 96, 448, 576, true}}},
        {true, true, 0, 640, 480, 1, {448, 576, {96, -48, 448, 576, true}}},
        {true, false, 0, 1023, 767, 1, {224, 288, {399.5, 239.5, 224, 288, false}}},
        {true, false, 0, 3840, 2160, 1, {224, 288, {1808, 936, 224, 288, false}}},
        // A ratio of 2 on 1920 x 1080 device pixels: the doubled picture is
        // 448 x 576 device pixels, whole on the display.
        {true, true, 0, 960, 540, 2, {448, 576, {368, 126, 224, 288, true}}},
        {true, false, 0, 960, 540, 2, {224, 288, {424, 198, 112, 144, false}}},
    });
}

TEST(DisplayLayout, TheWindowAlwaysHoldsThePictureAt32And32) {
    std::vector<LayoutCase> cases;
    for (int scale = 0; scale <= 4; ++scale) {
        for (const bool scanLines : {false, true}) {
            for (const double ratio : {1.0, 2.0}) {
                cases.push_back(
                    {false, scanLines, scale, 1920, 1080, ratio, {224, 288, {32, 32, 224, 288}}});
            }
        }
    }
    ExpectLayouts(cases);
}

TEST(DisplayLayout, FitIntoCentresTheLargestWholeFactor) {
    struct Case {
        int areaWidth, areaHeight;
        emu::Fit expected;
    };
    for (const Case& c : {Case{290, 328, {1, 0, 0}}, Case{870, 984, {3, 0, 0}},
                          Case{1000, 800, {2, 210, 72}}, Case{1000, 2000, {3, 65, 508}},
                          Case{289, 328, {1, 0, 0}}, Case{100, 100, {1, -95, -114}}}) {
        SCOPED_TRACE(std::to_string(c.areaWidth) + "x" + std::to_string(c.areaHeight));
        EXPECT_EQ(emu::FitInto(c.areaWidth, c.areaHeight, 290, 328), c.expected);
    }
}

TEST_F(DisplayModes, AViewScaleReachesTheFullScreenLayout) {
    platform.windows.SetDisplaySize(1920, 1080);
    machine.SetViewScale(2);
    machine.ToggleFullScreen();
    const headless::ImageSurface& picture = platform.windows.Image(1);
    EXPECT_EQ(picture.Placement(), (platform::Placement{624, 108, 672, 864}));
    EXPECT_EQ(picture.Width(), 224);
    EXPECT_EQ(picture.Height(), 288);
    machine.ToggleFullScreen();
    EXPECT_EQ(machine.ViewScale(), 2) << "the scale outlives the switch back";
    EXPECT_EQ(emu::Machine(platform.Services()).ViewScale(), 0) << "a new machine has none";
}

}  // namespace
