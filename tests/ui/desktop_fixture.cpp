#include "tests/ui/desktop_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include "drivers/catalogue.h"
#include "tests/support/test_platform.h"

namespace uitest {

ModalWatcher::ModalWatcher() {
    poll_.setInterval(5);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        boxes_.push_back({box->windowTitle(), box->text(), box->informativeText(), box->icon()});
        box->button(QMessageBox::Ok)->click();
    });
    poll_.start();
}

const Program& HiScoreProgram() {
    static const Program program = testing_support::ProgramImage("hiscore_writer");
    return program;
}

void WriteRomSet(const QString& folder, int driverIndex, const Program& program) {
    const drivers::RomFileEntry& combined = drivers::DriverAt(driverIndex).RomList[0];
    const platform::FileSystem files(folder.toStdString());
    const QString path = QString::fromStdString(files.Resolve(std::string(combined.Path)));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QByteArray image(combined.Length, '\0');
    std::copy(program.begin(), program.end(), image.begin());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(image), image.size());
}

void DesktopTest::SetUp() {
    ASSERT_TRUE(roms_.isValid() && settings_.isValid());
    desktop_ = ui::StartUp({RomFolder().toStdString(), SettingsFolder(), [this] {
                                ++programEnds_;
                                if (onProgramEnd_) onProgramEnd_();
                            }});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
}

void DesktopTest::TearDown() {
    EXPECT_FALSE(Machine().EmulationRunning());
    timers_.clear();
    desktop_.reset();
}

QAction& DesktopTest::Item(const char* name) {
    auto* item = Main().findChild<QAction*>(name);
    if (!item) throw std::runtime_error(std::string("no menu item ") + name);
    return *item;
}

void DesktopTest::AtFrame(std::int64_t frames, std::function<void()> action) {
    auto& timer = *timers_.emplace_back(std::make_unique<QTimer>());
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [this, &timer, frames, action = std::move(action)] {
        if (!Machine().EmulationRunning() || Machine().FramesCompleted() < frames) return;
        timer.stop();
        action();
    });
    timer.start();
}

std::unique_ptr<QTimer> DesktopTest::RunWatchdog() {
    auto watchdog = std::make_unique<QTimer>();
    watchdog->setSingleShot(true);
    QObject::connect(watchdog.get(), &QTimer::timeout, [this] {
        ADD_FAILURE() << "the run did not end";
        Machine().StopEmulationCommand();
    });
    watchdog->start(20000);
    return watchdog;
}

void DesktopTest::PlayByMenu(int index) {
    const auto watchdog = RunWatchdog();
    Item(QString("mnu_Play%1").arg(index).toUtf8().constData()).trigger();
}

}  // namespace uitest
