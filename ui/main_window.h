// Zepik01, the main window: the title picture, the picture p_Screen at 32, 32
// where a game is shown, and the menu bar. Every menu item is a QAction named
// after its control (mnu_Exit, mnu_StopEmulation, ...); the nine Play items
// are mnu_Play0 to mnu_Play8, by Play index. Top-level menus are QMenus named
// mnu_File, mnu_cpu, mnu_Options and mnu_Help. The Cpu menu also opens the
// player's Game Settings (the DIP switches) and Keys while no game runs.
#ifndef VELBOR_UI_MAIN_WINDOW_H
#define VELBOR_UI_MAIN_WINDOW_H

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <array>
#include <functional>

#include "control/machine.h"
#include "drivers/catalogue.h"
#include "platform/help_viewer.h"
#include "platform/message_box.h"
#include "platform/qt/picture_widget.h"
#include "ui/kept_settings.h"

namespace ui {

struct MainWindowServices {
    emu::Machine* machine;  // the machine the menus command
    platform::MessageBox* messages;
    platform::HelpViewer* help;
    // Runs when the window is closed, after the run's stop: ends the program.
    std::function<void()> endProgram;
};

class Zepik01 final : public QMainWindow {
  public:
    explicit Zepik01(MainWindowServices services);

    qtplatform::PictureWidget& Picture() { return *picture_; }
    const std::array<QAction*, drivers::DriverCount>& PlayItems() const { return playItems_; }
    QAction& StopEmulationItem() { return *stopEmulation_; }
    emu::Machine& Machine() { return *services_.machine; }

    // The window starts scale times as large (0: at its own size); resized
    // by hand or not, its client area keeps the title and the picture at the
    // largest whole factor that fits, centred on black.
    void SetViewScale(int scale);

    // Where the dialogs keep what the player sets; none: the settings last
    // only as long as the machine.
    void KeepSettingsIn(KeptSettingsFile* file);

    // The menu commands that open this program's own dialogs.
    void GameSettingsCommand();
    void DipSwitchesCommand();
    void KeysCommand();
    void AboutCommand();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenus();
    void AddPlayItems(QMenu& menu);
    KeptSettings KeptOrDefault() const;
    void Keep(const KeptSettings& settings);

    MainWindowServices services_;
    qtplatform::PictureWidget* picture_;
    std::array<QAction*, drivers::DriverCount> playItems_{};
    QAction* stopEmulation_ = nullptr;
    KeptSettingsFile* kept_ = nullptr;
};

}  // namespace ui

#endif
