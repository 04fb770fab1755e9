// The Qt platform services on their own: the picture widget and the settings
// store.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "platform/qt/picture_widget.h"
#include "platform/qt/qt_settings_store.h"

namespace {

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

class PictureWidgetTest : public testing::Test {
  protected:
    void SetUp() override {
        window_.resize(300, 300);
        picture_.SetGeometry(10, 20, 4, 3);
        picture_.Show();
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    QWidget window_;
    qtplatform::PictureWidget picture_{&window_};
};

TEST_F(PictureWidgetTest, PSetWritesTheColourInToolkitOrderAndIgnoresPointsOutside) {
    picture_.PSet(1, 2, 0x00332211);
    picture_.PSet(3.0f, 0.0f, 0x00FFFFFF);
    const QImage before = picture_.Image();
    for (const auto& [x, y] : {std::pair{-1.0f, 0.0f}, std::pair{4.0f, 0.0f}, std::pair{0.0f, 3.0f},
                               std::pair{-0.5f, 1.0f}, std::pair{NAN, 1.0f}}) {
        picture_.PSet(x, y, 0x000000FF);
    }
    EXPECT_EQ(picture_.Image(), before);
    EXPECT_EQ(before.pixel(1, 2), qRgb(0x11, 0x22, 0x33));
    EXPECT_EQ(before.pixel(3, 0), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(before.pixel(0, 0), qRgb(0, 0, 0));
    picture_.Clear();
    EXPECT_EQ(picture_.Image().pixel(1, 2), qRgb(0, 0, 0));
}

TEST_F(PictureWidgetTest, GeometryFollowsTheSurfaceAndKeepsPixelsOnTheSameSize) {
    picture_.PSet(1, 1, 0x0000FF00);
    picture_.SetGeometry(10.4, 19.6, 4, 3);
    EXPECT_EQ(picture_.geometry(), QRect(10, 20, 4, 3));
    EXPECT_EQ(picture_.Image().pixel(1, 1), qRgb(0, 0xFF, 0));
    picture_.SetGeometry(-48, 96.5, 448, 576);
    EXPECT_EQ(picture_.geometry(), QRect(-48, 97, 448, 576));
    EXPECT_EQ(picture_.Image().size(), QSize(448, 576));
    EXPECT_EQ(picture_.Image().pixel(1, 1), qRgb(0, 0, 0));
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
