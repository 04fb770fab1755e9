// The main window resized by hand: with or without a view scale, its client
// area shows the title and the picture at the largest whole factor that fits,
// centred on black, during a game too.
#include <QMenuBar>
#include <QTest>

#include "tests/ui/desktop_fixture.h"
#include "ui/artwork.h"

namespace uitest {
namespace {

using PictureFitTest = DesktopTest;

struct FitCase {
    int viewScale;  // given at start: 0 as without --scale
    QSize client;   // the client area the window is resized to
    QRect picture;  // where p_Screen lies in it
};

const std::vector<FitCase> FitCases{
    {0, {290, 328}, {32, 32, 224, 288}},            // its own size: as ever
    {0, {700, 800}, {60 + 64, 72 + 64, 448, 576}},  // twice, centred
    {0, {1000, 1100}, {65 + 96, 58 + 96, 672, 864}},
    {0, {600, 1400}, {10 + 64, 372 + 64, 448, 576}},  // the narrower side decides
    {0, {579, 655}, {(579 - 290) / 2 + 32, (655 - 328) / 2 + 32, 224, 288}},  // not yet twice
    {2, {1000, 1100}, {65 + 96, 58 + 96, 672, 864}},
    {3, {290, 328}, {32, 32, 224, 288}},  // shrunk by hand from three times
};

TEST_F(PictureFitTest, AWindowResizedByHandShowsTheLargestWholeFactorThatFits) {
    const int menu = Main().menuBar()->sizeHint().height();
    for (const FitCase& c : FitCases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.viewScale << ", " << c.client.width()
                                        << " x " << c.client.height());
        Main().SetViewScale(c.viewScale);
        Main().resize(c.client.width(), c.client.height() + menu);
        ASSERT_EQ(Main().centralWidget()->size(), c.client);
        EXPECT_EQ(Main().Picture().geometry(), c.picture);
    }
}

// Without --scale, at twice the size during a game: the title fills the client
// area centred on black, every pixel a 2 x 2 block, and the running game's
// picture lies over it at 32 x 2, 32 x 2.
TEST_F(PictureFitTest, WithoutAScaleTheTitleAndTheGameGrowWithTheWindow) {
    WriteRomSet(RomFolder(), 0, HiScoreProgram());
    const int menu = Main().menuBar()->sizeHint().height();
    Main().resize(700, 800 + menu);
    QImage shown;
    QRect picture;
    AtFrame(3, [&] {
        picture = Main().Picture().geometry();
        shown = Main().centralWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        Machine().StopEmulationCommand();
    });
    PlayByMenu(0);
    ASSERT_EQ(shown.size(), QSize(700, 800));
    EXPECT_EQ(picture, QRect(124, 136, 448, 576));
    const QImage title = ui::TitlePicture();
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (picture.contains(x, y)) continue;
            const bool inTitle = QRect(60, 72, 580, 656).contains(x, y);
            const QRgb expected = inTitle ? title.pixel((x - 60) / 2, (y - 72) / 2) : qRgb(0, 0, 0);
            wrong += shown.pixel(x, y) != expected;
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace uitest
