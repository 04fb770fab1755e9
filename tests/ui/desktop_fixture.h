// What the desktop tests share: a watcher that answers message boxes, a ROM
// folder holding a tiny program laid out as a driver's combined file, and a
// fixture that starts the desktop program and drives runs from timers.
#ifndef VELBOR_TESTS_UI_DESKTOP_FIXTURE_H
#define VELBOR_TESTS_UI_DESKTOP_FIXTURE_H

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/startup.h"

namespace uitest {

// Message boxes are modal: while one is open the test's own code does not
// run. The watcher polls for the active modal widget; each QMessageBox it finds
// is recorded and dismissed with OK, so a test reads what was shown afterwards.
struct ShownBox {
    QString title, text, detail;
    QMessageBox::Icon icon;
};

class ModalWatcher {
  public:
    ModalWatcher();
    const std::vector<ShownBox>& Boxes() const { return boxes_; }

  private:
    QTimer poll_;
    std::vector<ShownBox> boxes_;
};

// The program bytes a test run executes, from address 0.
using Program = std::vector<std::uint8_t>;

// Writes 0x56, 0x34, 0x12 to the hi-score bytes 0x4E88-0x4E8A, then loops.
const Program& HiScoreProgram();

// Writes the program as the combined ROM file of the driver at a Play index.
void WriteRomSet(const QString& folder, int driverIndex, const Program& program);

class DesktopTest : public testing::Test {
  public:
    void SetUp() override;
    void TearDown() override;

    ui::Desktop& Shell() { return *desktop_; }
    emu::Machine& Machine() { return desktop_->Machine(); }
    // The board's held-key flags, as the keys left them.
    const pacmanhw::InputState& Input() { return Machine().Board().Input; }
    ui::Zepik01& Main() { return desktop_->MainWindow(); }
    ui::Zepik04& Full() { return desktop_->FullScreenWindow(); }
    QAction& Item(const char* name);
    QString RomFolder() const { return roms_.path(); }
    QString SettingsFolder() const { return settings_.path(); }

    // Runs action once, inside the run's event pump, when the running game has
    // completed at least frames frames.
    void AtFrame(std::int64_t frames, std::function<void()> action);
    // Starts the game of a Play index by its menu item and returns when the
    // run has ended; a run still going after some seconds is stopped and fails.
    void PlayByMenu(int index);
    // While it lives, a run still going after some seconds is stopped and fails.
    std::unique_ptr<QTimer> RunWatchdog();

    ModalWatcher watcher_;
    std::function<void()> onProgramEnd_;  // what the close handler's end does in a test
    int programEnds_ = 0;

  private:
    QTemporaryDir roms_, settings_;
    std::unique_ptr<ui::Desktop> desktop_;
    std::vector<std::unique_ptr<QTimer>> timers_;
};

}  // namespace uitest

#endif
