// The Qt platform services on their own: the picture widget and the settings
// store.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPaintEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <climits>

#include "platform/qt/picture_widget.h"
#include "platform/qt/qt_settings_store.h"

namespace {

// Counts the paint events a widget receives and the region they cover.
class PaintCounter final : public QObject {
  public:
    int paints = 0;
    QRegion painted;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

class PictureWidgetTest : public testing::Test {
  protected:
    void SetUp() override {
        window_.resize(300, 300);
        picture_.Resize(4, 3);
        picture_.Place({10, 20, 4, 3});
        picture_.Show();
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    // What the widget paints, one colour per window pixel.
    QImage Painted() { return picture_.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QWidget window_;
    qtplatform::PictureWidget picture_{&window_};
};

TEST_F(PictureWidgetTest, PSetStoresTheBoardColourAndIgnoresPointsOutside) {
    picture_.PSet(1, 2, 0x00332211);
    picture_.PSet(3, 0, 0x00FFFFFF);
    const QImage before = picture_.Image();
    for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{4, 0}, std::pair{0, 3}, std::pair{0, -1},
                               std::pair{INT_MIN, 1}, std::pair{1, INT_MAX}}) {
        picture_.PSet(x, y, 0x000000FF);
    }
    EXPECT_EQ(picture_.Image(), before);
    const auto* row = reinterpret_cast<const std::uint32_t*>(before.constScanLine(2));
    EXPECT_EQ(row[1], 0xFF332211u);  // the colour itself, with the alpha byte set
    EXPECT_EQ(before.pixel(1, 2), qRgb(0x11, 0x22, 0x33));
    EXPECT_EQ(before.pixel(3, 0), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(before.pixel(0, 0), qRgb(0, 0, 0));
    picture_.Clear();
    EXPECT_EQ(picture_.Image().pixel(1, 2), qRgb(0, 0, 0));
}

TEST_F(PictureWidgetTest, TheGridKeepsItsPixelsWhereverThePictureIsPlaced) {
    picture_.PSet(1, 1, 0x0000FF00);
    picture_.Resize(4, 3);
    picture_.Place({10.4, 19.6, 4, 3});
    EXPECT_EQ(picture_.geometry(), QRect(10, 20, 4, 3));
    EXPECT_EQ(picture_.Image().pixel(1, 1), qRgb(0, 0xFF, 0));
    picture_.Place({-48, 96.5, 448, 576});
    EXPECT_EQ(picture_.geometry(), QRect(-48, 97, 448, 576));
    EXPECT_EQ(picture_.Image().size(), QSize(4, 3));
    EXPECT_EQ(picture_.Image().pixel(1, 1), qRgb(0, 0xFF, 0));
    picture_.Resize(448, 576);
    EXPECT_EQ(picture_.Image().size(), QSize(448, 576));
    EXPECT_EQ(picture_.Image().pixel(1, 1), qRgb(0, 0, 0));
}

// A 4 x 3 grid with a different colour in every pixel, shown at three times its size.
TEST_F(PictureWidgetTest, ShownLargerEveryPixelBecomesASharpBlock) {
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) picture_.PSet(x, y, 0x00101010u * (4 * y + x + 1));
    }
    picture_.Place({10, 20, 12, 9});
    EXPECT_EQ(picture_.geometry(), QRect(10, 20, 12, 9));
    const QImage painted = Painted();
    int wrong = 0;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 12; ++x)
            wrong += painted.pixel(x, y) != picture_.Image().pixel(x / 3, y / 3);
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PictureWidgetTest, ScanLinesTakeTheLastDeviceRowOfEachEmulatedRow) {
    struct Case {
        int factor;  // device rows per emulated row
        int litRows;
    };
    for (const Case& c : {Case{2, 1}, Case{3, 2}, Case{4, 3}}) {
        SCOPED_TRACE(testing::Message() << "factor " << c.factor);
        picture_.Resize(8, 6);  // two surface pixels per emulated pixel, lit rows even
        for (int y = 0; y < 6; y += 2) {
            for (int x = 0; x < 8; ++x) picture_.PSet(x, y, 0x000000FFu + 0x2000u * (y + 1));
        }
        picture_.Place({0, 0, 4.0 * c.factor, 3.0 * c.factor, true});
        const QImage painted = Painted();
        int wrong = 0;
        for (int y = 0; y < painted.height(); ++y) {
            const int row = y / c.factor;
            const bool lit = y % c.factor < c.litRows;
            for (int x = 0; x < painted.width(); ++x) {
                const QRgb expected =
                    lit ? picture_.Image().pixel(2 * (x / c.factor), 2 * row) : qRgb(0, 0, 0);
                wrong += painted.pixel(x, y) != expected;
            }
        }
        EXPECT_EQ(painted.size(), QSize(4 * c.factor, 3 * c.factor));
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PictureWidgetTest, ACanvasMovesAndEnlargesThePlacement) {
    picture_.SetCanvas(QPoint(5, 7), 2);
    EXPECT_EQ(picture_.geometry(), QRect(25, 47, 8, 6));
    picture_.SetCanvas(QPoint(0, 0), 1);
    EXPECT_EQ(picture_.geometry(), QRect(10, 20, 4, 3));
}

TEST_F(PictureWidgetTest, RepaintsOncePerFlushAfterDrawingAndNotOtherwise) {
    QCoreApplication::processEvents();
    PaintCounter counter;
    picture_.installEventFilter(&counter);
    for (int i = 0; i < 12; ++i) picture_.PSet(i % 4, i % 3, 0x00FFFFFF);
    EXPECT_EQ(counter.paints, 0);
    picture_.Flush();
    QTest::qWait(50);
    EXPECT_EQ(counter.paints, 1);
    picture_.Flush();
    QTest::qWait(50);
    EXPECT_EQ(counter.paints, 1);
}

// A 40 x 30 grid at its own size: a pixel drawn on grid row 12 repaints that
// row's band across the picture, a pixel to spare above and below, and
// nothing else; with scan lines shown twice as large, the band of its pair.
TEST_F(PictureWidgetTest, AFlushRepaintsOnlyTheRowsDrawn) {
    struct Case {
        const char* what;
        platform::Placement placement;
        int row;
        QRect band;
    };
    const Case cases[] = {
        {"1:1", {0, 0, 40, 30}, 12, QRect(-1, 11, 42, 3)},
        {"scan lines, an odd row", {0, 0, 80, 60, true}, 13, QRect(-1, 23, 82, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        picture_.Resize(40, 30);
        picture_.Place(c.placement);
        picture_.Flush();
        QTest::qWait(50);
        PaintCounter counter;
        picture_.installEventFilter(&counter);
        picture_.PSet(7, c.row, 0x00FFFFFF);
        picture_.Flush();
        QTest::qWait(50);
        picture_.removeEventFilter(&counter);
        EXPECT_EQ(counter.paints, 1);
        EXPECT_EQ(counter.painted.boundingRect(), c.band & picture_.rect());
    }
}

TEST_F(PictureWidgetTest, VisibleIsThePicturesOwnFlag) {
    window_.hide();
    EXPECT_TRUE(picture_.Visible());
    picture_.Hide();
    window_.show();
    EXPECT_FALSE(picture_.Visible());
}

TEST(QtSettingsStoreTest, SavesIntoIniGroupsAndReadsBackWithFallback) {
    QTemporaryDir folder;
    {
        qtplatform::QtSettingsStore store(folder.path());
        EXPECT_EQ(store.Get("Zepik", "PacmanHiScore", "20104", "9999"), "9999");
        store.Save("Zepik", "PacmanHiScore", "20104", "86");
        store.Save("Zepik", "MsPacmanHiScore", "20107", "0");
        store.Flush();
        EXPECT_EQ(store.Get("Zepik", "PacmanHiScore", "20104", "9999"), "86");
    }
    QSettings onDisk(folder.path() + "/Zepik.ini", QSettings::IniFormat);
    EXPECT_EQ(onDisk.value("PacmanHiScore/20104").toString(), "86");
    EXPECT_EQ(onDisk.value("MsPacmanHiScore/20107").toString(), "0");
    qtplatform::QtSettingsStore reopened(folder.path());
    EXPECT_EQ(reopened.Get("Zepik", "MsPacmanHiScore", "20107", "9999"), "0");
}

TEST(QtSettingsStoreTest, UserScopeFileLiesInTheConfigurationFolder) {
    qtplatform::QtSettingsStore store;
    EXPECT_EQ(store.FileName("Zepik"),
              qEnvironmentVariable("XDG_CONFIG_HOME") + "/Zepik/Zepik.ini");
}

}  // namespace
