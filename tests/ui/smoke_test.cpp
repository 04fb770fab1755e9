// Runs the real program on a virtual X display with the bundled board-test
// ROM set and reads what the X server shows (a capture of the root window),
// comparing it with what the headless front end draws for the same program and
// with the title picture. Each desktop run ends by closing its main window as
// the window manager's close box would, which must leave the hi-score stored.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <set>

#include "ui/artwork.h"

namespace {

// Tile rows 3 to 11 of the board-test screen: its title, font and input
// lines, which stay as they are while no key is pressed and no sprite passes.
constexpr int StillTop = 24, StillBottom = 96;
// Where the board-test screen counts its frames: the second tile row's right half.
const QRect FrameCounter(144, 8, 80, 8);
constexpr int PictureLeft = 32, PictureTop = 32, PictureWidth = 224, PictureHeight = 288;

// Starts the program, and two seconds later notes where the main window lies,
// captures the root window twice, half a second apart, and closes the main
// window once; the script's status is the program's, 124 when it had not
// ended 60 seconds after its start.
constexpr const char* DesktopScript = R"(velbor=$1 tool=$2 out=$3
shift 3
timeout 60 "$velbor" "$@" &
pid=$!
sleep 2
"$tool" geometry "Velbor 0.10" > "$out/main.txt"
xwd -root -silent > "$out/screen.xwd"
sleep 0.5
xwd -root -silent > "$out/later.xwd"
"$tool" close "Velbor 0.10"
wait $pid
)";

int RunProgram(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// An X window dump of a 24-bit TrueColor screen: a header of big-endian
// 32-bit fields, the window's name, the colour map, then the pixel rows, each
// pixel three or four bytes, blue first (the server's little-endian order).
QImage ReadWindowDump(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 100) return {};
    const auto field = [&bytes](int index) {
        return qFromBigEndian<quint32>(bytes.constData() + 4 * index);
    };
    const quint32 headerSize = field(0), width = field(4), height = field(5);
    const quint32 byteOrder = field(7), pixelBytes = field(11) / 8, bytesPerLine = field(12);
    const quint32 colours = field(19);
    const bool trueColour = field(14) == 0xFF0000 && field(15) == 0xFF00 && field(16) == 0xFF;
    const qsizetype start = headerSize + 12 * colours;
    if (field(1) != 7 || !trueColour || byteOrder != 0 || (pixelBytes != 3 && pixelBytes != 4) ||
        bytesPerLine < pixelBytes * width ||
        bytes.size() < start + qsizetype(bytesPerLine) * height)
        return {};
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row =
            reinterpret_cast<const uchar*>(bytes.constData()) + start + qsizetype(bytesPerLine) * y;
        for (int x = 0; x < image.width(); ++x) {
            const uchar* pixel = row + pixelBytes * x;
            image.setPixel(x, y, qRgb(pixel[2], pixel[1], pixel[0]));
        }
    }
    return image;
}

// What a run left on the X display.
struct Shown {
    QImage screen, later;  // half a second apart
    QRect mainWindow;      // in screen pixels
};

// Whether the frame counter of a picture shown at scale from origin changed
// between the two captures: the screen keeps up with the running game.
bool CounterMoved(const Shown& shown, QPoint origin, int scale) {
    const QRect counter(origin + scale * FrameCounter.topLeft(), scale * FrameCounter.size());
    return shown.screen.copy(counter) != shown.later.copy(counter);
}

class SmokeTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("XDG_CONFIG_HOME", folder_.path());
        env_.remove("QT_QPA_PLATFORM");
    }

    Shown DesktopRun(const QStringList& options, QSize screen = {1024, 768}) {
        const QStringList display{
            "-a", "-s", QString("-screen 0 %1x%2x24").arg(screen.width()).arg(screen.height())};
        const QStringList script{
            "sh", "-c", DesktopScript, "sh", VELBOR_PROGRAM, X11_WINDOW_TOOL, folder_.path()};
        // Flat out, as these runs were before the program started throttled:
        // the hi-score is stored only once its restore has run (frame 528).
        const QStringList program{"--rom-dir", BOARDTEST_DIR, "--game", "pacman", "--no-throttle"};
        EXPECT_EQ(RunProgram("xvfb-run", display + script + program + options, env_), 0);
        QFile place(folder_.filePath("main.txt"));
        int left = 0, top = 0, width = 0, height = 0;
        if (place.open(QIODevice::ReadOnly))
            std::sscanf(place.readAll().constData(), "%d %d %d %d", &left, &top, &width, &height);
        return {ReadWindowDump(folder_.filePath("screen.xwd")),
                ReadWindowDump(folder_.filePath("later.xwd")), QRect(left, top, width, height)};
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

    void ExpectHiScoreStored() {
        QSettings stored(folder_.filePath("Zepik/Zepik.ini"), QSettings::IniFormat);
        for (const char* key : {"20104", "20105", "20106"}) {
            EXPECT_TRUE(stored.contains(QString("PacmanHiScore/") + key)) << key;
        }
    }

    QTemporaryDir folder_;
    QProcessEnvironment env_;
};

// The main window's client area, scale times the title picture's size, is the
// bottom of the window, under the menu bar. Outside the picture it shows the
// title; inside, the still rows show what the headless run drew, every
// emulated pixel a scale x scale block.
void ExpectWindowShows(const Shown& shown, int scale, const QImage& headless) {
    ASSERT_FALSE(shown.screen.isNull());
    const QSize client(scale * ui::TitleWidth, scale * ui::TitleHeight);
    ASSERT_EQ(shown.mainWindow.width(), client.width());
    ASSERT_GT(shown.mainWindow.height(), client.height());
    const QPoint clientTopLeft = shown.mainWindow.bottomLeft() - QPoint(0, client.height() - 1);
    const QImage area = shown.screen.copy(QRect(clientTopLeft, client));
    const QRect picture(scale * PictureLeft, scale * PictureTop, scale * PictureWidth,
                        scale * PictureHeight);
    const QImage title = ui::TitlePicture();
    int titleMismatches = 0, stillMismatches = 0;
    std::set<QRgb> colours;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const QRgb pixel = area.pixel(x, y);
            if (!picture.contains(x, y)) {
                titleMismatches += pixel != title.pixel(x / scale, y / scale);
                continue;
            }
            const int column = (x - picture.left()) / scale, row = (y - picture.top()) / scale;
            if (row < StillTop || row >= StillBottom) continue;
            stillMismatches += pixel != headless.pixel(column, row);
            colours.insert(pixel);
        }
    }
    EXPECT_EQ(titleMismatches, 0);
    EXPECT_EQ(stillMismatches, 0);
    EXPECT_GE(colours.size(), 3u);  // black and at least two text colours
    EXPECT_TRUE(CounterMoved(shown, clientTopLeft + picture.topLeft(), scale));
}

TEST_F(SmokeTest, DesktopShowsTheBoardTestScreenOverTheTitleAndStoresTheHiScoreOnClose) {
    const Shown shown = DesktopRun({});
    const QImage headless = HeadlessScreenshot();
    ASSERT_EQ(headless.size(), QSize(PictureWidth, PictureHeight));
    ExpectWindowShows(shown, 1, headless);
    ExpectHiScoreStored();
}

TEST_F(SmokeTest, AtScaleThreeEveryPixelIsAThreeByThreeBlock) {
    const Shown shown = DesktopRun({"--scale", "3"}, {1280, 1024});
    ExpectWindowShows(shown, 3, HeadlessScreenshot());
    ExpectHiScoreStored();
}

// Full screen with scan lines on a 1024 x 768 display: a black window with the
// picture at double size centred, every second row left black.
TEST_F(SmokeTest, FullScreenWithScanLinesShowsTheDoubledPictureCentred) {
    const Shown shown = DesktopRun({"--full-screen", "--scan-lines"});
    const QImage headless = HeadlessScreenshot();
    ASSERT_EQ(shown.screen.size(), QSize(1024, 768));
    const QRect picture(288, 96, 448, 576);
    int outsideLit = 0, gapsLit = 0, stillMismatches = 0;
    std::set<QRgb> colours;
    for (int y = 0; y < shown.screen.height(); ++y) {
        for (int x = 0; x < shown.screen.width(); ++x) {
            const QRgb pixel = shown.screen.pixel(x, y);
            const bool black = pixel == qRgb(0, 0, 0);
            if (!picture.contains(x, y)) {
                outsideLit += black ? 0 : 1;
                continue;
            }
            const int row = y - picture.top(), column = x - picture.left();
            if (row % 2 == 1) {
                gapsLit += black ? 0 : 1;
            } else if (row / 2 >= StillTop && row / 2 < StillBottom) {
                stillMismatches += pixel != headless.pixel(column / 2, row / 2);
                colours.insert(pixel);
            }
        }
    }
    EXPECT_EQ(outsideLit, 0);
    EXPECT_EQ(gapsLit, 0);
    EXPECT_EQ(stillMismatches, 0);
    EXPECT_GE(colours.size(), 3u);
    // Scan lines double the counter's rows, and the lit rows are the even ones.
    EXPECT_TRUE(CounterMoved(shown, picture.topLeft(), 2));
    ExpectHiScoreStored();
}

}  // namespace
