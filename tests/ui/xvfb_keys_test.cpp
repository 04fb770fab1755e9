// The real program on a virtual X display, keys typed through the X server:
// a lone Alt during a game opens no menu and ends nothing, and the keys work by
// their place on German and French layouts. What the window shows is compared
// with the headless front end's picture of the same input-port state.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "tests/ui/xvfb_pictures.h"

namespace {

using xvfbtest::DifferentPixels;
using xvfbtest::RunProgram;

// Picture rows of the board-test screen's title, font and input-port lines (the
// sound line below them follows the coin's chirp, which the headless runs lack).
constexpr int PortRowsTop = 24, PortRowsBottom = 88;

QImage PortRowsOfWindow(const QImage& window) {
    return xvfbtest::RowsOfWindow(window, PortRowsTop, PortRowsBottom);
}

QImage PortRowsOfPicture(const QImage& picture) {
    return xvfbtest::RowsOfPicture(picture, PortRowsTop, PortRowsBottom);
}

class XvfbKeysTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    // The headless picture after 600 frames with these key lines as input.
    QImage Headless(const QString& name, const QByteArray& input) {
        QFile script(folder_.filePath(name + ".txt"));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(input);
        script.close();
        const QString png = folder_.filePath(name + "-headless.png");
        EXPECT_EQ(RunProgram(VELBOR_PROGRAM,
                             {"--headless", "--game", "pacman", "--rom-dir", BOARDTEST_DIR,
                              "--frames", "600", "--input", script.fileName(), "--screenshot", png,
                              "--settings", folder_.filePath(name + ".ini")},
                             folder_.path()),
                  0);
        return PortRowsOfPicture(QImage(png));
    }

    QTemporaryDir folder_;
};

TEST_F(XvfbKeysTest, AltOpensNoMenuAndKeysWorkByTheirPlaceOnEveryLayout) {
    const QStringList display{"-a", "-s", "-screen 0 1024x768x24"};
    ASSERT_EQ(RunProgram(
                  "xvfb-run",
                  display + QStringList{KEYS_SCRIPT, VELBOR_PROGRAM, BOARDTEST_DIR, folder_.path()},
                  folder_.path()),
              0);
    QFile alive(folder_.filePath("alive"));
    ASSERT_TRUE(alive.open(QIODevice::ReadOnly));
    EXPECT_EQ(alive.readAll(), "yes\nyes\nyes\n") << "the program ended during a step";

    const QImage released = Headless("released", "");
    const QImage oneHeld = Headless("one", "590 down 49\n");
    ASSERT_GT(DifferentPixels(released, oneHeld), 0) << "the port lines show the 1 key";
    struct Step {
        const char* capture;
        const QImage& expected;
    };
    for (const Step& step :
         {Step{"alt", released}, Step{"german", released}, Step{"french", oneHeld}}) {
        const QImage shown(folder_.filePath(QString(step.capture) + ".png"));
        ASSERT_FALSE(shown.isNull()) << step.capture;
        EXPECT_EQ(DifferentPixels(PortRowsOfWindow(shown), step.expected), 0) << step.capture;
    }
}

}  // namespace
