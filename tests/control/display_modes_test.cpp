// LayoutDisplay and ToggleFullScreen: which window shows, and where the picture
// lands on the display.
#include <gtest/gtest.h>

#include <algorithm>

#include "control/emu.h"
#include "control/run_loop.h"
#include "drivers/catalogue.h"
#include "drivers/describe_driver.h"
#include "hardware/tile_tables.h"
#include "tests/support/test_platform.h"

namespace {

using platform::Window;

class DisplayModes : public ::testing::Test {
  protected:
    DisplayModes() {
        drivers::DescribeDriver(drivers::DriverAt(0));
        emu::State().EmulationRunning = true;
    }
    void ExpectPicture(int index, double left, double top, int width, int height) {
        const headless::ImageSurface& picture = platform.windows.Image(index);
        EXPECT_DOUBLE_EQ(picture.Left(), left);
        EXPECT_DOUBLE_EQ(picture.Top(), top);
        EXPECT_EQ(picture.Width(), width);
        EXPECT_EQ(picture.Height(), height);
        EXPECT_TRUE(picture.Visible());
    }
    testing_support::TestPlatform platform;
};

TEST_F(DisplayModes, FullScreenCentresThePictureOnTheDisplay) {
    struct Case {
        int displayWidth, displayHeight;
        std::uint8_t scanLines;
        double left, top;
        int width, height;
    };
    const Case cases[] = {{1024, 768, 0, 400, 240, 224, 288},
                          {1024, 768, 1, 288, 96, 448, 576},
                          {640, 480, 1, 96, -48, 448, 576},
                          {1023, 767, 0, 399.5, 239.5, 224, 288}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.displayWidth) + "x" + std::to_string(c.displayHeight) +
                     " scan lines " + std::to_string(c.scanLines));
        platform.windows.SetDisplaySize(c.displayWidth, c.displayHeight);
        emu::Settings().ScanLines = c.scanLines;
        emu::ToggleFullScreen();
        ASSERT_EQ(emu::FullScreen(), 1);
        EXPECT_FALSE(platform.windows.WindowVisible(Window::Main));
        EXPECT_TRUE(platform.windows.WindowVisible(Window::FullScreen));
        const headless::WindowPlace place = platform.windows.Place(Window::FullScreen);
        EXPECT_EQ(place.left, 0);
        EXPECT_EQ(place.top, 0);
        EXPECT_EQ(place.width, c.displayWidth);
        EXPECT_EQ(place.height, c.displayHeight);
        ExpectPicture(1, c.left, c.top, c.width, c.height);

        emu::ToggleFullScreen();
        ASSERT_EQ(emu::FullScreen(), 0);
        EXPECT_TRUE(platform.windows.WindowVisible(Window::Main));
        EXPECT_FALSE(platform.windows.WindowVisible(Window::FullScreen));
        ExpectPicture(0, 32, 32, 224, 288);  // scan lines play no part in the window
    }
}

TEST_F(DisplayModes, SwitchClearsTheNewPictureAndRedrawsEverything) {
    platform.windows.Image(1).SetGeometry(0, 0, 224, 288);
    platform.windows.Image(1).PSet(5, 5, 0xFFFFFF);
    pacmanhw::Tiles.TileDirty.fill(false);
    pacmanhw::Frames.ShownFrame[5][5] = 0xFFFFFF;
    emu::ToggleFullScreen();
    EXPECT_EQ(platform.windows.Image(1).Pixel(5, 5), 0u);
    EXPECT_TRUE(std::all_of(pacmanhw::Tiles.TileDirty.begin(), pacmanhw::Tiles.TileDirty.end(),
                            [](bool dirty) { return dirty; }));
    EXPECT_EQ(pacmanhw::Frames.ShownFrame[5][5], 0u);
}

TEST_F(DisplayModes, LayoutNeverShowsThePictureWithoutARunNorHidesIt) {
    emu::State().EmulationRunning = false;
    emu::LayoutDisplay();
    EXPECT_FALSE(platform.windows.Image(0).Visible());
    platform.windows.Image(0).Show();
    emu::LayoutDisplay();
    EXPECT_TRUE(platform.windows.Image(0).Visible());
}

TEST_F(DisplayModes, LayoutPumpsEventsOnce) {
    emu::LayoutDisplay();
    EXPECT_EQ(platform.windows.PumpCount(), 1);
}

}  // namespace
