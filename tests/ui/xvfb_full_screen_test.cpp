// The real program under openbox on a virtual X display: F11 during a game
// gives a window the window manager holds full screen (its _NET_WM_STATE
// has _NET_WM_STATE_FULLSCREEN) covering the screen the main window is on,
// on one screen and on each of two side-by-side monitors.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "tests/ui/xvfb_pictures.h"

namespace {

struct Placement {
    int screen[4];  // x, y, width, height of the screen the main window was on
    int window[4];  // of the full-screen window
    QStringList state;
};

class XvfbFullScreenTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    // One placement per screen of a display of that size, split in two or not.
    std::vector<Placement> Play(const QString& size, bool split) {
        const QStringList display{"-a", "-s", "-noreset -screen 0 " + size + "x24"};
        EXPECT_EQ(xvfbtest::RunProgram(
                      "xvfb-run",
                      display + QStringList{FULL_SCREEN_SCRIPT, VELBOR_PROGRAM, BOARDTEST_DIR,
                                            folder_.path(), split ? "split" : "whole"},
                      folder_.path()),
                  0);
        std::vector<Placement> placements;
        QFile lines(folder_.filePath("full_screen"));
        if (!lines.open(QIODevice::ReadOnly)) return placements;
        QTextStream in(&lines);
        while (!in.atEnd()) {
            const QStringList words = in.readLine().split(' ', Qt::SkipEmptyParts);
            if (words.size() < 8) {
                ADD_FAILURE() << "a short line: " << words.join(' ').toStdString();
                continue;
            }
            Placement placement{};
            for (int i = 0; i < 4; ++i) {
                placement.screen[i] = words[i].toInt();
                placement.window[i] = words[4 + i].toInt();
            }
            placement.state = words.mid(8);
            placements.push_back(placement);
        }
        lines.remove();
        return placements;
    }

    static void ExpectFullScreenOnItsScreen(const Placement& placement) {
        EXPECT_TRUE(placement.state.contains("_NET_WM_STATE_FULLSCREEN"))
            << placement.state.join(' ').toStdString();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(placement.window[i], placement.screen[i]) << "x, y, width, height: " << i;
    }

    QTemporaryDir folder_;
};

TEST_F(XvfbFullScreenTest, TheWindowManagerHoldsItFullScreenOverTheWholeScreen) {
    const std::vector<Placement> placements = Play("1024x768", false);
    ASSERT_EQ(placements.size(), 1u);
    ExpectFullScreenOnItsScreen(placements[0]);
    EXPECT_EQ(placements[0].window[2], 1024);
    EXPECT_EQ(placements[0].window[3], 768);
}

TEST_F(XvfbFullScreenTest, ItOpensOnTheMonitorTheMainWindowIsOn) {
    const std::vector<Placement> placements = Play("2048x768", true);
    ASSERT_EQ(placements.size(), 2u);
    for (const Placement& placement : placements) {
        SCOPED_TRACE(placement.screen[0]);
        ExpectFullScreenOnItsScreen(placement);
    }
    EXPECT_EQ(placements[1].window[0], 1024) << "the right-hand monitor, not the primary one";
    EXPECT_EQ(placements[1].window[2], 1024);
}

}  // namespace
