// Runs the real program on a virtual X display with the bundled board-test
// ROM set, and compares the main window it showed with what the headless front
// end draws for the same program and with the title picture. The desktop run
// ends by closing its window, which must leave the hi-score in the settings.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <set>

#include "ui/artwork.h"

namespace {

const QRect ScreenPlace(32, 32, 224, 288);
// Tile rows 3 to 11 of the board-test screen: its title, font and input
// lines, which stay as they are while no key is pressed and no sprite passes.
constexpr int StillTop = 24, StillBottom = 96;

int RunProgram(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

class SmokeTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("XDG_CONFIG_HOME", folder_.path());
        env_.remove("QT_QPA_PLATFORM");
    }

    // The picture on view after two seconds of the board-test program.
    QImage DesktopScreenshot(const QStringList& options = {}) {
        QProcessEnvironment env = env_;
        env.insert("VELBOR_SMOKE_SCREENSHOT", folder_.filePath("desktop.png"));
        env.insert("VELBOR_SMOKE_SECONDS", "2");
        const QStringList display{"-a", "-s", "-screen 0 1024x768x24"};
        const QStringList program{VELBOR_PROGRAM, "--rom-dir", BOARDTEST_DIR, "--game", "pacman"};
        EXPECT_EQ(RunProgram("xvfb-run", display + program + options, env), 0);
        return QImage(folder_.filePath("desktop.png")).convertToFormat(QImage::Format_RGB32);
    }

    QImage HeadlessScreenshot() {
        EXPECT_EQ(RunProgram(VELBOR_PROGRAM,
                             {"--headless", "--game", "pacman", "--rom-dir", BOARDTEST_DIR,
                              "--frames", "600", "--screenshot", folder_.filePath("headless.png"),
                              "--settings", folder_.filePath("headless.ini")},
                             env_),
                  0);
        return QImage(folder_.filePath("headless.png")).convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir folder_;
    QProcessEnvironment env_;
};

TEST_F(SmokeTest, DesktopShowsTheBoardTestScreenOverTheTitleAndStoresTheHiScoreOnClose) {
    const QImage shown = DesktopScreenshot();
    const QImage headless = HeadlessScreenshot();
    ASSERT_EQ(shown.size(), QSize(290, 328));
    ASSERT_EQ(headless.size(), ScreenPlace.size());

    const QImage title = ui::TitlePicture();
    int titleMismatches = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (!ScreenPlace.contains(x, y) && shown.pixel(x, y) != title.pixel(x, y))
                ++titleMismatches;
        }
    }
    EXPECT_EQ(titleMismatches, 0);

    const QImage screen = shown.copy(ScreenPlace);
    int stillMismatches = 0;
    for (int y = StillTop; y < StillBottom; ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            if (screen.pixel(x, y) != headless.pixel(x, y)) ++stillMismatches;
        }
    }
    EXPECT_EQ(stillMismatches, 0);
    const QImage still = screen.copy(0, StillTop, screen.width(), StillBottom - StillTop);
    std::set<QRgb> colours;
    for (int y = 0; y < still.height(); ++y) {
        for (int x = 0; x < still.width(); ++x) colours.insert(still.pixel(x, y));
    }
    EXPECT_GE(colours.size(), 3u);  // black and at least two text colours

    QSettings stored(folder_.filePath("Zepik/Zepik.ini"), QSettings::IniFormat);
    for (const char* key : {"20104", "20105", "20106"}) {
        EXPECT_TRUE(stored.contains(QString("PacmanHiScore/") + key)) << key;
    }
}

// Full screen with scan lines on a 1024 x 768 display: a black window with the
// picture at double size centred, every second row left black.
TEST_F(SmokeTest, FullScreenWithScanLinesShowsTheDoubledPictureCentred) {
    const QImage shown = DesktopScreenshot({"--full-screen", "--scan-lines"});
    const QImage headless = HeadlessScreenshot();
    ASSERT_EQ(shown.size(), QSize(1024, 768));
    const QRect picture(288, 96, 448, 576);
    int outsideLit = 0, gapsLit = 0, stillMismatches = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            const bool black = pixel == qRgb(0, 0, 0);
            if (!picture.contains(x, y)) {
                outsideLit += black ? 0 : 1;
                continue;
            }
            const int row = y - picture.top(), column = x - picture.left();
            if (row % 2 == 1) {
                gapsLit += black ? 0 : 1;
            } else if (row / 2 >= StillTop && row / 2 < StillBottom &&
                       pixel != headless.pixel(column / 2, row / 2)) {
                ++stillMismatches;
            }
        }
    }
    EXPECT_EQ(outsideLit, 0);
    EXPECT_EQ(gapsLit, 0);
    EXPECT_EQ(stillMismatches, 0);
}

}  // namespace
