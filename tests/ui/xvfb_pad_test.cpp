// The real program on a virtual X display, played with a virtual pad: the
// preloaded test pad plugs in when the program starts SDL's game-controller
// subsystem and plays its script, as a game controller or as a joystick SDL
// has no mapping for, with and without the user's mapping file. At each
// capture the window's port lines and status line are compared with the
// headless front end's picture after key input that leaves the ports in the
// same state.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "tests/support/virtual_pad.h"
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
    const char* padSteps;       // since the capture before
    QByteArray keys;            // headless input that leaves the ports the same
    QByteArray plainKeys = {};  // for a mapped stick: what the same steps give unmapped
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

int DifferentPixelsInBands(const QImage& a, const QImage& b) {
    int different = 0;
    for (const Band& band : Bands)
        different += DifferentPixels(RowsOfPicture(a, band.top, band.bottom),
                                     RowsOfPicture(b, band.top, band.bottom));
    return different;
}

// The GUID of the test pad's plain stick, read off one plugged in here; empty
// where SDL did not plug it in.
std::string PlainStickGuid() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return {};
    std::string guid;
    {
        testing_support::VirtualDevice stick(testing_support::AttachPlainStick());
        if (stick.Plugged()) guid = stick.Guid();
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return guid;
}

class XvfbPadTest : public testing::Test {
  protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("xvfb-run").isEmpty()) GTEST_SKIP() << "no xvfb-run";
        const std::string missing = testing_support::VirtualJoysticksMissing();
        if (!missing.empty()) GTEST_SKIP() << missing;
        ASSERT_TRUE(folder_.isValid());
    }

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

    int Play(const std::vector<Capture>& captures, int patience, const QStringList& options,
             const QProcessEnvironment& environment = {}) {
        QStringList arguments{"-a",        "-s",           "-screen 0 1024x768x24",
                              PAD_SCRIPT,  VELBOR_PROGRAM, BOARDTEST_DIR,
                              PAD_LIBRARY, folder_.path(), QString::number(patience)};
        for (const Capture& capture : captures) arguments << capture.name;
        arguments << "--" << options;
        return RunProgram("xvfb-run", arguments, folder_.path(), environment);
    }

    // The program's stderr lines that hold the text.
    QStringList ProgramStderrLines(const QString& text) const {
        QFile file(folder_.filePath("stderr.txt"));
        if (!file.open(QIODevice::ReadOnly)) return {"(no stderr.txt)"};
        return QString::fromUtf8(file.readAll()).split('\n').filter(text);
    }

    // The user's mapping file, where the program looks for it by default.
    QString MappingFile() const { return folder_.filePath("velbor/gamecontrollerdb.txt"); }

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

    // Plays the captures (see WritePadScript) and compares each with its
    // headless picture; each step must change the picture, or the comparison
    // would not show that the step was read.
    void PlayAndCompare(const std::vector<Capture>& captures, const QProcessEnvironment& env) {
        WritePadScript(captures);
        ASSERT_EQ(Play(captures, 20, {}, env), 0);
        QImage before;
        for (const Capture& capture : captures) {
            SCOPED_TRACE(capture.name.toStdString());
            const QImage expected = Headless(capture.name, capture.keys);
            ASSERT_FALSE(expected.isNull());
            if (!before.isNull()) {
                ASSERT_GT(DifferentPixelsInBands(before, expected), 0)
                    << "the step shows on the board";
            }
            before = expected;
            if (!capture.plainKeys.isEmpty()) {
                ASSERT_GT(DifferentPixelsInBands(
                              expected, Headless(capture.name + "-plain", capture.plainKeys)),
                          0)
                    << "the mapping changes what the board sees";
            }
            EXPECT_TRUE(Reached(capture.name)) << "the pad's script got here";
            ExpectWindowShows(capture.name, expected);
        }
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

TEST_F(XvfbPadTest, CoinStartDPadStickDiagonalAndHotPlugDriveTheBoard) {
    PlayAndCompare(PadRun(), {});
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

// A joystick SDL has no mapping for: its first two axes and its hat steer,
// buttons 0 and 3 insert a coin, 1 starts one player and 2 two; the program
// names it once on stderr, with where a mapping for it can go.
TEST_F(XvfbPadTest, APlainJoysticksAxesHatAndFirstFourButtonsDriveTheBoard) {
    const std::string guid = PlainStickGuid();
    ASSERT_FALSE(guid.empty()) << SDL_GetError();
    const std::vector<Capture> captures{
        {"button-0", "press 0\n", "590 down 51\n"},
        {"button-1", "release 0\nafter 0.3 press 1\n", "100 down 51\n110 up 51\n590 down 49\n"},
        {"button-2", "release 1\nafter 0.3 press 2\n", CoinThenStart + "590 down 50\n"},
        {"button-3", "release 2\nafter 0.3 press 3\n", CoinThenStart + "590 down 51\n"},
        {"axis-0", "release 3\naxis 0 -32768\n", CoinThenStart + "590 down 37\n"},
        {"axis-1", "axis 0 0\naxis 1 32767\n", CoinThenStart + "590 down 40\n"},
        {"hat-up", "axis 1 0\nhat up\n", CoinThenStart + "590 down 38\n"},
        {"hat-right", "hat right\n", CoinThenStart + "590 down 39\n"},
    };
    QProcessEnvironment plain;
    plain.insert("VELBOR_TEST_PAD_PLAIN", "1");
    PlayAndCompare(captures, plain);
    const QStringList named = ProgramStderrLines("controller mapping");
    ASSERT_EQ(named.size(), 1) << named.join('\n').toStdString();
    const QString line = named.front();
    EXPECT_TRUE(line.startsWith(QString("velbor: joystick ") + testing_support::PlainStickName +
                                " has no controller mapping; used as a plain joystick: "))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QString::fromStdString(guid))) << line.toStdString();
    EXPECT_TRUE(line.contains(MappingFile())) << line.toStdString();
}

// The same stick with a mapping for its GUID in the configuration folder is
// a game controller with its buttons in another order: button 1 is X (the
// coin; plainly start 1), 2 is A (start 1; plainly start 2), 0 is B (start 2;
// plainly the coin).
TEST_F(XvfbPadTest, AMappingFileInTheConfigFolderRenamesAPlainJoysticksButtons) {
    const std::string guid = PlainStickGuid();
    ASSERT_FALSE(guid.empty()) << SDL_GetError();
    ASSERT_TRUE(QDir(folder_.path()).mkpath("velbor"));
    Write("velbor/gamecontrollerdb.txt",
          QByteArray::fromStdString(guid) +
              ",Velbor mapped stick,a:b2,b:b0,x:b1,back:b3,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,"
              "dpright:h0.2,leftx:a0,lefty:a1,platform:Linux,\n");
    const QByteArray coin = "100 down 51\n110 up 51\n";
    const std::vector<Capture> captures{
        {"button-1", "press 1\n", "590 down 51\n", "590 down 49\n"},
        {"button-2", "release 1\nafter 0.3 press 2\n", coin + "590 down 49\n",
         coin + "590 down 50\n"},
        {"button-0", "release 2\nafter 0.3 press 0\n", CoinThenStart + "590 down 50\n",
         CoinThenStart + "590 down 51\n"},
        {"hat-left", "release 0\nhat left\n", CoinThenStart + "590 down 37\n"},
    };
    QProcessEnvironment plain;
    plain.insert("VELBOR_TEST_PAD_PLAIN", "1");
    PlayAndCompare(captures, plain);
    const QStringList named = ProgramStderrLines("controller mapping");
    EXPECT_TRUE(named.isEmpty()) << "the mapped stick is no plain joystick, and the file is read: "
                                 << named.join('\n').toStdString();
}

}  // namespace
