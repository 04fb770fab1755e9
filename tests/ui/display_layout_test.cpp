// Switching between the main window and the full-screen window during a run:
// which window shows, and where the picture lies on the display.
#include <QTest>
#include <QWindow>

#include "tests/ui/desktop_fixture.h"

namespace uitest {
namespace {

using DisplayLayoutTest = DesktopTest;

struct LayoutCase {
    QSize display;
    std::uint8_t scanLines;
    QRect picture;
};

TEST_F(DisplayLayoutTest, FullScreenCentresThePictureAndSwitchingBackRestoresTheWindow) {
    WriteRomSet(RomFolder(), 0, HiScoreProgram());
    for (const LayoutCase& layout : {LayoutCase{{1024, 768}, 0, {400, 240, 224, 288}},
                                     LayoutCase{{1024, 768}, 1, {288, 96, 448, 576}},
                                     LayoutCase{{640, 480}, 1, {96, -48, 448, 576}}}) {
        SCOPED_TRACE(testing::Message()
                     << layout.display.width() << " x " << layout.display.height()
                     << ", scan lines " << int(layout.scanLines));
        Shell().Windows().OverrideDisplaySize(layout.display);
        emu::Settings().ScanLines = layout.scanLines;
        bool fullShown = false, mainShown = true, backInWindow = false;
        QRect fullPlace, picture, windowedPicture;
        AtFrame(3, [&] {
            Item("mnu_FullScreen").trigger();
            fullShown = Full().isVisible() && Full().Picture().Visible();
            mainShown = Main().isVisible();
            fullPlace = Full().geometry();
            picture = Full().Picture().geometry();
            Item("mnu_FullScreen").trigger();
            backInWindow = Main().isVisible() && !Full().isVisible() && Main().Picture().Visible();
            windowedPicture = Main().Picture().geometry();
            emu::StopEmulationCommand();
        });
        PlayByMenu(0);
        EXPECT_TRUE(fullShown);
        EXPECT_FALSE(mainShown);
        EXPECT_EQ(fullPlace, QRect(QPoint(0, 0), layout.display));
        EXPECT_EQ(picture, layout.picture);
        EXPECT_TRUE(backInWindow);
        EXPECT_EQ(windowedPicture, QRect(32, 32, 224, 288));
    }
}

TEST_F(DisplayLayoutTest, StoppingInFullScreenReturnsToTheTitlePicture) {
    WriteRomSet(RomFolder(), 0, HiScoreProgram());
    AtFrame(3, [&] {
        Item("mnu_FullScreen").trigger();
        QTest::keyClick(Full().windowHandle(), Qt::Key_Escape);  // keys reach the handlers here too
    });
    PlayByMenu(0);
    EXPECT_EQ(emu::FullScreen(), 0);
    EXPECT_TRUE(Main().isVisible());
    EXPECT_FALSE(Full().isVisible());
    EXPECT_FALSE(Main().Picture().Visible());
    EXPECT_EQ(Main().windowTitle(), "Velbor 0.10 - Pacman");
}

}  // namespace
}  // namespace uitest
