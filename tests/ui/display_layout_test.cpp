// Switching between the main window and the full-screen window during a run:
// which window shows, and where the picture lies on the display.
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include "tests/ui/desktop_fixture.h"
#include "ui/artwork.h"

namespace uitest {
namespace {

using DisplayLayoutTest = DesktopTest;

struct LayoutCase {
    QSize display;
    bool scanLines;
    QRect picture;
};

TEST_F(DisplayLayoutTest, FullScreenCentresThePictureAndSwitchingBackRestoresTheWindow) {
    WriteRomSet(RomFolder(), 0, HiScoreProgram());
    for (const LayoutCase& layout : {LayoutCase{{1024, 768}, false, {400, 240, 224, 288}},
                                     LayoutCase{{1024, 768}, true, {288, 96, 448, 576}},
                                     LayoutCase{{640, 480}, true, {96, -48, 448, 576}}}) {
        SCOPED_TRACE(testing::Message()
                     << layout.display.width() << " x " << layout.display.height()
                     << ", scan lines " << layout.scanLines);
        Shell().Windows().OverrideDisplaySize(layout.display);
        Machine().Settings().ScanLines = layout.scanLines;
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
            Machine().StopEmulationCommand();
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
    EXPECT_EQ(Machine().FullScreen(), 0);
    EXPECT_TRUE(Main().isVisible());
    EXPECT_FALSE(Full().isVisible());
    EXPECT_FALSE(Main().Picture().Visible());
    EXPECT_EQ(Main().windowTitle(), "Velbor 0.10 - Pacman");
}

// The main window at a view scale: its client area scale times the title
// picture, the picture at 32 scale, 32 scale; resized by hand, both keep the
// largest whole factor that fits, centred on black.
TEST_F(DisplayLayoutTest, AViewScaleScalesTheWholeClientArea) {
    const int menu = Main().menuBar()->sizeHint().height();
    for (int scale = 1; scale <= 4; ++scale) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        Main().SetViewScale(scale);
        EXPECT_EQ(Main().centralWidget()->size(), QSize(290 * scale, 328 * scale));
        EXPECT_EQ(Main().Picture().geometry(),
                  QRect(32 * scale, 32 * scale, 224 * scale, 288 * scale));
    }
    Main().SetViewScale(1);
    Main().resize(1000, 800 + menu);
    ASSERT_EQ(Main().centralWidget()->size(), QSize(1000, 800));
    EXPECT_EQ(Main().Picture().geometry(), QRect(210 + 64, 72 + 64, 448, 576));
    const QImage shown =
        Main().centralWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage title = ui::TitlePicture();
    int wrong = 0;
    for (int y = 0; y < 800; ++y) {
        for (int x = 0; x < 1000; ++x) {
            const bool inTitle = QRect(210, 72, 580, 656).contains(x, y);
            const QRgb expected =
                inTitle ? title.pixel((x - 210) / 2, (y - 72) / 2) : qRgb(0, 0, 0);
            wrong += shown.pixel(x, y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0);  // the picture is hidden: the title shows through
    Main().SetViewScale(0);
    EXPECT_EQ(Main().Picture().geometry(), QRect(32, 32, 224, 288));
}

}  // namespace
}  // namespace uitest
