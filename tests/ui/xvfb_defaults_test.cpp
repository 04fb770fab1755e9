// The real program on a virtual X display, started as a player starts it:
// with no options it runs the board test at 60 frames a second (its frame
// counter read off two captures), --no-throttle runs it far faster, 5 inserts
// a coin, and the settings file's [Keys] section moves start 1 to Q. Kept
// settings apply (unthrottled, full screen) and the command line overrides
// them for its run. What the window shows is compared with the headless front
// end's picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "tests/ui/xvfb_pictures.h"

namespace {

using xvfbtest::DifferentPixels;
using xvfbtest::RunProgram;

// The board-test screen's frame counter: four hex digits on tile row 1 from
// picture column 168, the count of frames at 0x4C00 (16 bits).
constexpr int CounterTop = 8, CounterLeft = 168, Digits = 4;
constexpr int FramesAddress = 0x4C00;
// Its title, font and input-port lines.
constexpr int PortRowsTop = 24, PortRowsBottom = 88;

// The lit pixels of an 8 x 8 cell at x of an image of the counter's row.
std::uint64_t CellShape(const QImage& row, int x) {
    std::uint64_t shape = 0;
    for (int dy = 0; dy < 8; ++dy) {
        for (int dx = 0; dx < 8; ++dx)
            shape = shape << 1 | ((row.pixel(x + dx, dy) & 0xFFFFFF) != 0 ? 1u : 0u);
    }
    return shape;
}

class XvfbDefaultsTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    QString File(const QString& name) const { return folder_.filePath(name); }

    // A headless run of the board test: its picture and RAM after frames.
    std::pair<QImage, QByteArray> Headless(const QString& name, int frames,
                                           const QByteArray& input = {}) {
        QStringList arguments{"--headless",
                              "--game",
                              "boardtest",
                              "--rom-dir",
                              BOARDTEST_DIR,
                              "--frames",
                              QString::number(frames),
                              "--screenshot",
                              File(name + ".png"),
                              "--dump-ram",
                              File(name + ".ram"),
                              "--settings",
                              File(name + ".ini")};
        if (!input.isEmpty()) {
            QFile script(File(name + ".txt"));
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(input);
            arguments << "--input" << script.fileName();
        }
        EXPECT_EQ(RunProgram(VELBOR_PROGRAM, arguments, folder_.path()), 0);
        QFile ram(File(name + ".ram"));
        EXPECT_TRUE(ram.open(QIODevice::ReadOnly));
        return {QImage(File(name + ".png")), ram.readAll()};
    }

    // The shapes of the sixteen hex digits, from headless runs whose counters
    // show them all.
    void LearnDigits() {
        for (const int frames : {0x0127, 0x456B, 0x89AF, 0xCDF3}) {
            const auto [picture, ram] = Headless(QString("digits%1").arg(frames), frames);
            ASSERT_GT(ram.size(), FramesAddress + 1);
            const int count =
                std::uint8_t(ram[FramesAddress]) | std::uint8_t(ram[FramesAddress + 1]) << 8;
            const QImage row = xvfbtest::RowsOfPicture(picture, CounterTop, CounterTop + 8);
            for (int k = 0; k < Digits; ++k)
                digits_[CellShape(row, CounterLeft + 8 * k)] = count >> (12 - 4 * k) & 0xF;
        }
        ASSERT_EQ(digits_.size(), 16u) << "the runs did not show every digit";
    }

    // The counter a window capture shows; nothing when a cell is no digit.
    std::optional<int> Counter(const QString& capture) {
        const QImage window(File(capture + ".png"));
        if (window.isNull()) return std::nullopt;
        const QImage row = xvfbtest::RowsOfWindow(window, CounterTop, CounterTop + 8);
        int count = 0;
        for (int k = 0; k < Digits; ++k) {
            const auto digit = digits_.find(CellShape(row, CounterLeft + 8 * k));
            if (digit == digits_.end()) return std::nullopt;
            count = count << 4 | digit->second;
        }
        return count;
    }

    double Seconds(const QString& capture) {
        QFile time(File(capture + ".time"));
        return time.open(QIODevice::ReadOnly) ? time.readAll().trimmed().toDouble() : 0.0;
    }

    // Frames a second between two captures.
    double Rate(const QString& first, const QString& second) {
        const auto a = Counter(first), b = Counter(second);
        EXPECT_TRUE(a && b) << "the counter could not be read";
        if (!a || !b) return 0.0;
        return ((*b - *a) & 0xFFFF) / (Seconds(second) - Seconds(first));
    }

    QTemporaryDir folder_;
    std::map<std::uint64_t, int> digits_;
};

TEST_F(XvfbDefaultsTest, WithNoOptionsTheBoardTestRunsAtSixtyFramesASecond) {
    ASSERT_TRUE(QDir(folder_.path()).mkpath("velbor"));
    for (const auto& [name, text] :
         {std::pair<QString, QByteArray>{"velbor/velbor.ini", "[Keys]\nStart1=Q\n"},
          {"kept.ini", "[Play]\nThrottle=no\n"},
          {"kept-full.ini", "[Play]\nFullScreen=yes\n"}}) {
        QFile kept(File(name));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write(text);
    }
    QProcessEnvironment silent;
    silent.insert("SDL_AUDIODRIVER", "dummy");
    const QStringList display{"-a", "-s", "-screen 0 1024x768x24"};
    ASSERT_EQ(RunProgram("xvfb-run",
                         display + QStringList{DEFAULTS_SCRIPT, VELBOR_PROGRAM, BOARDTEST_DIR,
                                               folder_.path()},
                         folder_.path(), silent),
              0);
    LearnDigits();
    const double throttled = Rate("slow1", "slow2");
    const double flatOut = Rate("fast1", "fast2");
    RecordProperty("throttled_fps", std::to_string(throttled));
    RecordProperty("unthrottled_fps", std::to_string(flatOut));
    EXPECT_GT(throttled, 55.0);
    EXPECT_LT(throttled, 65.0);
    EXPECT_GT(flatOut, 10 * 60.0);
    // Kept unthrottled; --throttle for its run only.
    EXPECT_GT(Rate("kept1", "kept2"), 10 * 60.0);
    const double overridden = Rate("over1", "over2");
    EXPECT_GT(overridden, 55.0);
    EXPECT_LT(overridden, 65.0);
    // Kept full screen: the game's window covers the display.
    QFile size(File("full.size"));
    ASSERT_TRUE(size.open(QIODevice::ReadOnly));
    const QByteArray geometry = size.readAll();
    EXPECT_TRUE(geometry.contains("WIDTH=1024\n") && geometry.contains("HEIGHT=768\n"))
        << geometry.toStdString();

    // 5 held shows as the coin; 1 no longer starts; Q does, from the kept file.
    const auto ports = [](const QImage& picture) {
        return xvfbtest::RowsOfPicture(picture, PortRowsTop, PortRowsBottom);
    };
    const QImage released = ports(Headless("released", 600).first);
    const QImage coin = ports(Headless("coin", 600, "590 down 51\n").first);
    const QImage start = ports(Headless("start", 600, "590 down 49\n").first);
    ASSERT_GT(DifferentPixels(released, coin), 0);
    ASSERT_GT(DifferentPixels(released, start), 0);
    for (const auto& [capture, expected] :
         {std::pair<const char*, const QImage&>{"five", coin}, {"one", released}, {"q", start}}) {
        const QImage shown(File(QString(capture) + ".png"));
        ASSERT_FALSE(shown.isNull()) << capture;
        EXPECT_EQ(
            DifferentPixels(xvfbtest::RowsOfWindow(shown, PortRowsTop, PortRowsBottom), expected),
            0)
            << capture;
    }
}

}  // namespace
