// The real program on a virtual X display, the play keys typed through the X
// server: what each does is read off the board-test program's frame counter
// in captures of the window, and from the files it writes. A recording made
// in the window replays headless to the RAM and picture the window had.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <bitset>
#include <map>
#include <optional>
#include <string>

#include "control/machine.h"
#include "drivers/modules.h"
#include "tests/support/test_platform.h"
#include "tests/ui/xvfb_pictures.h"

namespace {

using xvfbtest::DifferentPixels;
using xvfbtest::RowsOfPicture;
using xvfbtest::RowsOfWindow;
using xvfbtest::RunProgram;

constexpr int PictureHeight = 288;
constexpr std::size_t FramesCell = 0x4C00;  // the program's 16-bit count of frame interrupts
constexpr std::size_t HiScoreCell = 0x4E88;

// A cell's ink: which of its 8 x 8 pixels are not black.
std::bitset<64> Ink(const QImage& picture, int column, int row) {
    std::bitset<64> ink;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ink[static_cast<std::size_t>(8 * y + x)] =
                (picture.pixel(8 * column + x, 8 * row + y) & 0xFFFFFF) != 0;
    return ink;
}

// The frame counter the window shows: four hex digits at row 1, columns
// 21-24, each matched with the program's own font on the same screen
// (0-9 on row 6 from column 9, A-F on row 5 from column 1); nothing when a
// cell matches no digit.
std::optional<int> ShownCounter(const QImage& window) {
    const QImage picture = RowsOfWindow(window, 0, PictureHeight);
    std::array<std::bitset<64>, 16> digits;
    for (int d = 0; d < 16; ++d)
        digits[static_cast<std::size_t>(d)] =
            d < 10 ? Ink(picture, 9 + d, 6) : Ink(picture, d - 9, 5);
    int value = 0;
    for (int column = 21; column < 25; ++column) {
        const auto ink = Ink(picture, column, 1);
        const auto found = std::find(digits.begin(), digits.end(), ink);
        if (found == digits.end()) return std::nullopt;
        value = 16 * value + static_cast<int>(found - digits.begin());
    }
    return value;
}

class XvfbPlayKeysTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(platform_.machine.StartRun(drivers::pacman::Driver));
        owner_ = platform_.machine.StateOwnerOfRun();
    }
    void TearDown() override { platform_.machine.EndRun(); }

    int Play(const QStringList& arguments) {
        const QStringList display{"-a", "-s", "-screen 0 1024x768x24", PLAY_KEYS_SCRIPT};
        return RunProgram("xvfb-run", display + arguments, folder_.path());
    }
    QString In(const QString& name) const { return folder_.filePath(name); }
    std::vector<std::uint8_t> Bytes(const QString& name) const {
        return testing_support::ReadBytes(In(name).toStdString());
    }
    std::optional<emu::MachineState> State(const QString& name) const {
        const auto decoded = emu::DecodeState(Bytes(name), owner_);
        if (const auto* state = std::get_if<emu::MachineState>(&decoded)) return *state;
        return std::nullopt;
    }
    static int FramesOf(const emu::MachineState& state) {
        return state.Ram[FramesCell] | state.Ram[FramesCell + 1] << 8;
    }

    QTemporaryDir folder_;
    testing_support::TestPlatform platform_{BOARDTEST_DIR};
    emu::StateOwner owner_;
};

TEST_F(XvfbPlayKeysTest, EachPlayKeyDoesWhatItSaysOnTheFrameCounterAndInItsFiles) {
    ASSERT_EQ(Play({"keys", VELBOR_PROGRAM, BOARDTEST_DIR, folder_.path()}), 0);
    QFile timesFile(In("times"));
    ASSERT_TRUE(timesFile.open(QIODevice::ReadOnly));
    std::map<std::string, int> shown;
    std::map<std::string, double> at;
    for (const QByteArray& line : timesFile.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 2) continue;
        const std::string name = fields[0].toStdString();
        at[name] = fields[1].toDouble();
        const QImage capture(In(QString::fromStdString(name) + ".png"));
        ASSERT_FALSE(capture.isNull()) << name;
        const auto counter = ShownCounter(capture);
        ASSERT_TRUE(counter.has_value()) << name << ": no counter on the screen";
        shown[name] = *counter;
    }
    ASSERT_EQ(shown.size(), 15u) << "a step's capture is missing";
    const auto rate = [&](const std::string& from, const std::string& to) {
        return (shown[to] - shown[from]) / (at[to] - at[from]);
    };
    SCOPED_TRACE(::testing::PrintToString(shown));

    // P pauses; K runs one frame; F2 saves into the slot F6 and F7 choose.
    EXPECT_EQ(shown["paused-later"], shown["paused"]);
    EXPECT_EQ(shown["advanced"], shown["paused"] + 1);
    EXPECT_EQ(shown["slot9"], shown["advanced"] + 2);
    const QString states = "data/velbor/states/pacman/";
    const std::array<std::pair<const char*, int>, 3> stateSlots{{{"0", 0}, {"1", 1}, {"9", 2}}};
    for (const auto& [slot, frames] : stateSlots) {
        const auto state = State(states + slot + ".state");
        ASSERT_TRUE(state.has_value()) << "slot " << slot;
        EXPECT_EQ(FramesOf(*state), shown["advanced"] + frames) << "slot " << slot;
    }
    EXPECT_EQ(QDir(In(states)).entryList(QDir::Files).size(), 3) << "slots 0, 1 and 9 only";
    // P again plays on at 60 frames a second; Space runs as fast as it can, and back.
    EXPECT_GT(shown["playing"], shown["slot9"]);
    EXPECT_NEAR(rate("playing", "playing-later"), 60, 20);
    EXPECT_GT(rate("fast", "fast-later"), 240);
    EXPECT_NEAR(rate("normal", "normal-later"), 60, 20);
    // R held goes back at play speed.
    EXPECT_LT(shown["rewinding"], shown["normal-later"]);
    EXPECT_NEAR(rate("rewinding", "rewinding-later"), -60, 20);
    // F4 loads slot 1, and K runs the frame after it.
    EXPECT_EQ(shown["loaded"], shown["advanced"] + 2);

    // F8: the emulated picture as the window showed it, without the message
    // the window shows over it afterwards.
    const QStringList pictures = QDir(In("pictures")).entryList({"*.png"}, QDir::Files);
    ASSERT_EQ(pictures.size(), 1) << pictures.join(' ').toStdString();
    const QImage screenshot(In("pictures/" + pictures.front()));
    ASSERT_EQ(screenshot.size(), QSize(224, PictureHeight));
    const QImage picture = RowsOfPicture(screenshot, 0, PictureHeight);
    EXPECT_EQ(DifferentPixels(picture,
                              RowsOfWindow(QImage(In("before-screenshot.png")), 0, PictureHeight)),
              0);
    EXPECT_GT(DifferentPixels(picture,
                              RowsOfWindow(QImage(In("after-screenshot.png")), 0, PictureHeight)),
              0)
        << "the message shows in the window";
}

TEST_F(XvfbPlayKeysTest, ARecordingMadeInTheWindowReplaysHeadlessToTheSameRamAndPicture) {
    // The window restores the hi-score of its settings store ("1250"), the
    // replay has another in its own: the recording carries the restored bytes.
    testing_support::WriteText(In("Zepik/Zepik.ini").toStdString(),
                               "[PacmanHiScore]\n20104=80\n20105=18\n20106=0\n");
    testing_support::WriteText(In("replay.ini").toStdString(),
                               "[PacmanHiScore]\n20104=144\n20105=120\n20106=3\n");
    ASSERT_EQ(Play({"record", VELBOR_PROGRAM, BOARDTEST_DIR, folder_.path()}), 0);
    QFile status(In("status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    EXPECT_EQ(status.readAll().trimmed(), "143") << "closed by SIGTERM as its window would be";

    const auto decoded = emu::DecodeRecording(Bytes("window.rec"), owner_);
    ASSERT_TRUE(std::holds_alternative<emu::InputRecording>(decoded))
        << emu::RefusalText(std::get<emu::StateRefusal>(decoded), "recording");
    const emu::InputRecording& recording = std::get<emu::InputRecording>(decoded);
    const std::int64_t frames = recording.Frames();
    EXPECT_GT(std::count_if(recording.runs.begin(), recording.runs.end(),
                            [](const emu::InputRun& run) { return run.bits != 0; }),
              4)
        << "the keys typed are in the recording";
    // The state F2 saved once the window had paused: the run's last frame.
    const auto state = State("data/velbor/states/pacman/0.state");
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->Run.FramesCompleted, frames);
    EXPECT_EQ(state->Ram[HiScoreCell + 1], 0x12) << "the window's run restored its hi-score";

    ASSERT_EQ(RunProgram(VELBOR_PROGRAM,
                         {"--headless", "--game", "pacman", "--rom-dir", BOARDTEST_DIR, "--play",
                          In("window.rec"), "--frames", QString::number(frames), "--dump-ram",
                          In("replay.ram"), "--screenshot", In("replay.png"), "--settings",
                          In("replay.ini")},
                         folder_.path()),
              0);
    const auto ram = Bytes("replay.ram");
    EXPECT_TRUE(std::equal(ram.begin(), ram.end(), state->Ram.begin(), state->Ram.end()))
        << "the RAM the window's run ended with";
    EXPECT_EQ(DifferentPixels(RowsOfPicture(QImage(In("replay.png")), 0, PictureHeight),
                              RowsOfWindow(QImage(In("final.png")), 0, PictureHeight)),
              0);
}

}  // namespace
