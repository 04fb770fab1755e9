// The real program on a virtual X display, played with a virtual game
// controller: the preloaded test pad plugs in when the program starts SDL's
// game-controller subsystem and plays its script. At each capture the window's
// port lines and status line are compared with the headless front end's
// picture after key input that leaves the ports in the same state.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "tests/ui/xvfb_pictures.h"

namespace {

using xvfbtest::DifferentPixels;
using xvfbtest::RowsOfPicture;
using xvfbtest::RowsOfWindow;
using xvfbtest::RunProgram;

// Picture rows of the title, font and input-port lines, and of the status line
// (the sound line between them follows the coin's chirp, whose timing the
// headless runs do not share).
struct Band {
    int top, bottom;
};
constexpr Band Bands[] = {{24, 88}, {96, 104}};

// Headless key input (51 is the coin key 3, 49 the start key 1, 37-40 the
// arrows): a coin, then a start, which begins a round.
const QByteArray CoinThenStart = "100 down 51\n110 up 51\n200 down 49\n210 up 49\n";

struct Capture {
    QString name;
    const char* padSteps;  // since the capture before
    QByteArray keys;       // headless input that leaves the ports the same
};

const std::vector<Capture>& PadRun() {
    static const std::vector<Capture> captures{
        {"coin", "press x\n", "590 down 51\n"},
        {"start", "release x\nafter 0.3 press start\n", "100 down 51\n110 up 51\n590 down 49\n"},
        {"dpad", "release start\nafter 0.3 press dpdown\n", CoinThenStart + "590 down 40\n"},
        // Up on the stick, then up-right: the direction added last wins.
        {"diagonal", "release dpdown\naxis lefty -32768\nafter 0.3 axis leftx 32767\n",
         CoinThenStart + "590 down 39\n"},
        {"held", "axis leftx 0\naxis lefty 0\npress dpleft\n", CoinThenStart + "590 down 37\n"},
        {"unplugged", "unplug\n", CoinThenStart},
        {"plugged-again", "after 0.3 plug\nafter 0.3 press dpright\n",
         CoinThenStart + "590 down 39\n"},
    };
    return captures;
}

class XvfbPadTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    void Write(const QString& name, const QByteArray& text) {
        QFile file(folder_.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The pad's script: each capture's steps, then a signal, and a wait until
    // the window is captured.
    void WritePadScript(const std::vector<Capture>& captures) {
        QByteArray script = "await go\n";
        for (const Capture& capture : captures) {
            script += capture.padSteps;
            script += "signal " + capture.name.toUtf8() + ".ready\n";
            script += "await " + capture.name.toUtf8() + ".done\n";
        }
        Write("pad.txt", script);
    }

    int Play(const std::vector<Capture>& captures, int patience, const QStringList& options) {
        QStringList arguments{"-a",        "-s",           "-screen 0 1024x768x24",
                              PAD_SCRIPT,  VELBOR_PROGRAM, BOARDTEST_DIR,
                              PAD_LIBRARY, folder_.path(), QString::number(patience)};
        for (const Capture& capture : captures) arguments << capture.name;
        arguments << "--" << options;
        return RunProgram("xvfb-run", arguments, folder_.path());
    }

    // The headless picture after 600 frames with these key lines as input.
    QImage Headless(const QString& name, const QByteArray& keys) {
        Write(name + ".keys", keys);
        const QString png = folder_.filePath(name + "-headless.png");
        EXPECT_EQ(RunProgram(VELBOR_PROGRAM,
                             {"--headless", "--game", "pacman", "--rom-dir", BOARDTEST_DIR,
                              "--frames", "600", "--input", folder_.filePath(name + ".keys"),
                              "--screenshot", png, "--settings", folder_.filePath(name + ".ini")},
                             folder_.path()),
                  0);
        return QImage(png);
    }

    bool Reached(const QString& capture) const {
        return QFile::exists(folder_.filePath(capture + ".ready"));
    }

    void ExpectWindowShows(const QString& capture, const QImage& expected) {
        const QImage shown(folder_.filePath(capture + ".png"));
        ASSERT_FALSE(shown.isNull()) << "no capture";
        for (const Band& band : Bands) {
            EXPECT_EQ(DifferentPixels(RowsOfWindow(shown, band.top, band.bottom),
                                      RowsOfPicture(expected, band.top, band.bottom)),
                      0)
                << "picture rows " << band.top << "-" << band.bottom;
        }
    }

    QTemporaryDir folder_;
};

int DifferentPixelsInBands(const QImage& a, const QImage& b) {
    int different = 0;
    for (const Band& band : Bands)
        different += DifferentPixels(RowsOfPicture(a, band.top, band.bottom),
                                     RowsOfPicture(b, band.top, band.bottom));
    return different;
}

TEST_F(XvfbPadTest, CoinStartDPadStickDiagonalAndHotPlugDriveTheBoard) {
    const std::vector<Capture>& captures = PadRun();
    WritePadScript(captures);
    ASSERT_EQ(Play(captures, 20, {}), 0);
    QImage before;
    for (const Capture& capture : captures) {
        SCOPED_TRACE(capture.name.toStdString());
        const QImage expected = Headless(capture.name, capture.keys);
        ASSERT_FALSE(expected.isNull());
        if (!before.isNull()) {
            ASSERT_GT(DifferentPixelsInBands(before, expected), 0) << "the step shows on the board";
        }
        before = expected;
        EXPECT_TRUE(Reached(capture.name)) << "the pad's script got here";
        ExpectWindowShows(capture.name, expected);
    }
}

TEST_F(XvfbPadTest, WithNoGamepadThePadIsNeitherStartedNorRead) {
    const std::vector<Capture> captures{{"pressed", "press x\npress dpdown\n", {}}};
    WritePadScript(captures);
    ASSERT_EQ(Play(captures, 3, {"--no-gamepad"}), 0);
    EXPECT_FALSE(Reached("pressed")) << "the game-controller subsystem was started";
    const QImage released = Headless("released", "");
    ASSERT_GT(DifferentPixelsInBands(released, Headless("held", "590 down 51\n590 down 40\n")), 0);
    ExpectWindowShows("pressed", released);
}

}  // namespace
