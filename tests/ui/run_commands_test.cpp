// Starting, stopping and failing to start games from the main window: the
// captions, the menu states and the picture as the user sees them.
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include "drivers/catalogue.h"
#include "tests/ui/desktop_fixture.h"

namespace uitest {
namespace {

using RunCommandsTest = DesktopTest;

// What the main window shows at one moment.
struct WindowState {
    QString caption;
    bool playEnabled[drivers::DriverCount];
    bool stopEnabled;
    bool pictureShown;
    QRect pictureGeometry;
};

WindowState Capture(ui::Zepik01& window) {
    WindowState state{window.windowTitle(),
                      {},
                      window.StopEmulationItem().isEnabled(),
                      window.Picture().Visible(),
                      window.Picture().geometry()};
    for (int i = 0; i < drivers::DriverCount; ++i) {
        state.playEnabled[i] = window.PlayItems()[static_cast<std::size_t>(i)]->isEnabled();
    }
    return state;
}

void ExpectPlayItems(const WindowState& state, bool enabled) {
    for (int i = 0; i < drivers::DriverCount; ++i) EXPECT_EQ(state.playEnabled[i], enabled) << i;
}

const QString NoGame = "Velbor 0.10 - No Game Loaded";

struct StartCase {
    int index;
    const char* caption;
};

TEST_F(RunCommandsTest, PlayItemShowsTheGamesCaptionAndRunningMenus) {
    for (const StartCase& game : {StartCase{0, "Velbor 0.10 - Pacman"},
                                  StartCase{2, "Velbor 0.10 - Pacman (Midway License)"},
                                  StartCase{5, "Velbor 0.10 - Ms. Pacman"}}) {
        SCOPED_TRACE(game.caption);
        WriteRomSet(RomFolder(), game.index, HiScoreProgram());
        WindowState during{};
        AtFrame(3, [&] {
            during = Capture(Main());
            Machine().StopEmulationCommand();
        });
        PlayByMenu(game.index);
        EXPECT_EQ(during.caption, game.caption);
        ExpectPlayItems(during, false);
        EXPECT_TRUE(during.stopEnabled);
        EXPECT_TRUE(during.pictureShown);
        EXPECT_EQ(during.pictureGeometry, QRect(32, 32, 224, 288));
        EXPECT_FALSE(Main().Picture().Visible());
    }
}

// Clicked in the open File menu, a Play item runs its game with the menu
// closed, so the keys go to the main window and Esc stops the game.
TEST_F(RunCommandsTest, PlayClickedInTheFileMenuRunsWithTheMenuClosed) {
    WriteRomSet(RomFolder(), 0, HiScoreProgram());
    auto* file = Main().findChild<QMenu*>("mnu_File");
    QMenuBar* bar = Main().menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }));
    bool menuShownDuringRun = true;
    AtFrame(3, [&] {
        menuShownDuringRun = file->isVisible();
        QTest::keyClick(Main().windowHandle(), Qt::Key_Escape);
    });
    QTest::mouseClick(file, Qt::LeftButton, {},
                      file->actionGeometry(Main().PlayItems()[0]).center());
    EXPECT_FALSE(menuShownDuringRun);
    EXPECT_FALSE(Machine().EmulationRunning());
    EXPECT_EQ(Main().windowTitle(), "Velbor 0.10 - Pacman");
    EXPECT_GE(Machine().FramesCompleted(), 3);
}

TEST_F(RunCommandsTest, ReturnAndKeypadEnterStartPacmanWhenNoGameIsShown) {
    WriteRomSet(RomFolder(), 0, HiScoreProgram());
    for (const auto& enter : {std::pair{Qt::Key_Return, Qt::NoModifier},
                              std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
        const auto watchdog = RunWatchdog();
        WindowState during{};
        std::int64_t stopFrame = -1;
        AtFrame(3, [&] {
            during = Capture(Main());
            // The picture is shown now, so a second Enter asks for no game.
            QTest::keyClick(Main().windowHandle(), enter.first, enter.second);
            Machine().HandleKeyDown(emu::EscKey, 0);
            stopFrame = Machine().FramesCompleted();
        });
        QTest::keyClick(Main().windowHandle(), enter.first, enter.second);
        // The game starts from the event loop, once the key's event has been handled.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return stopFrame >= 0 && !Machine().EmulationRunning(); }));
        QCoreApplication::processEvents();  // a game the second Enter asked for would start here
        EXPECT_EQ(during.caption, "Velbor 0.10 - Pacman");
        EXPECT_TRUE(during.pictureShown);
        EXPECT_EQ(Machine().FramesCompleted(), stopFrame) << "no further run";
    }
}

// Enter asks for the game inside its key's handler; the game itself starts
// only after the key's event has been handled, so no run is nested in it.
TEST_F(RunCommandsTest, EnterStartsTheFirstGameAfterItsKeyEventHasBeenHandled) {
    WriteRomSet(RomFolder(), 0, HiScoreProgram());
    const auto watchdog = RunWatchdog();
    bool inKeyEvent = false, ranInKeyEvent = true, ran = false;
    AtFrame(3, [&] {
        ranInKeyEvent = inKeyEvent;
        ran = true;
        Machine().HandleKeyDown(emu::EscKey, 0);
    });
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    inKeyEvent = true;
    QCoreApplication::sendEvent(Main().windowHandle(), &press);
    inKeyEvent = false;
    EXPECT_EQ(Machine().State().Phase, emu::RunPhase::Idle);
    EXPECT_EQ(Machine().LastRunEnd(), emu::RunEnd::None) << "a run went on inside the key's event";
    EXPECT_EQ(Main().windowTitle(), NoGame);
    EXPECT_TRUE(Main().PlayItems()[0]->isEnabled());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(Main().windowHandle(), &release);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran && !Machine().EmulationRunning(); }));
    EXPECT_FALSE(ranInKeyEvent);
    EXPECT_EQ(Machine().LastRunEnd(), emu::RunEnd::Stopped);
    EXPECT_EQ(Main().windowTitle(), "Velbor 0.10 - Pacman");
}

// Stop Emulation and Esc end the run alike; only Stop Emulation resets the caption.
TEST_F(RunCommandsTest, StopEmulationAndEscDifferOnlyInTheCaption) {
    WriteRomSet(RomFolder(), 0, HiScoreProgram());
    const std::vector<std::pair<std::function<void(DesktopTest&)>, QString>> stops{
        {[](DesktopTest& test) { test.Item("mnu_StopEmulation").trigger(); }, NoGame},
        {[](DesktopTest& test) { QTest::keyClick(test.Main().windowHandle(), Qt::Key_Escape); },
         "Velbor 0.10 - Pacman"},
        {[](DesktopTest& test) { test.Item("mnu_reset").trigger(); }, NoGame},
    };
    for (const auto& [stop, caption] : stops) {
        SCOPED_TRACE(caption.toStdString());
        WindowState afterStop{};
        std::int64_t stopFrame = 0;
        AtFrame(5, [&, stop = stop] {
            stop(*this);
            afterStop = Capture(Main());
            stopFrame = Machine().FramesCompleted();
        });
        PlayByMenu(0);
        EXPECT_EQ(afterStop.caption, caption);
        ExpectPlayItems(afterStop, true);
        EXPECT_FALSE(afterStop.stopEnabled);
        // The stop came in the pump of a completed frame; no further frame runs.
        EXPECT_EQ(Machine().FramesCompleted(), stopFrame);
        const WindowState idle = Capture(Main());
        EXPECT_EQ(idle.caption, caption);
        EXPECT_FALSE(idle.pictureShown);
        ExpectPlayItems(idle, true);
        EXPECT_FALSE(idle.stopEnabled);
    }
}

TEST_F(RunCommandsTest, MissingRomSetLeavesIdleMenusAndTheGamesCaption) {
    PlayByMenu(1);
    ASSERT_EQ(watcher_.Boxes().size(), 1u);
    const ShownBox& box = watcher_.Boxes()[0];
    EXPECT_EQ(box.text, "Missing RomSet");
    EXPECT_EQ(box.title, "Pacman (Set II)") << "the game, as the File menu names it";
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_FALSE(box.detail.isEmpty());
    // The files it lacks, then what else would do.
    EXPECT_TRUE(box.detail.contains("namcopac.6e")) << box.detail.toStdString();
    EXPECT_TRUE(
        box.detail.endsWith("the folder pacmanx, the archive pacmanx.zip or pacmanx.7z, or "
                            "the combined file pacmanx/pacman.rom."))
        << box.detail.toStdString();
    const WindowState idle = Capture(Main());
    EXPECT_EQ(idle.caption, "Velbor 0.10 - Pacman (Set II)");
    ExpectPlayItems(idle, true);
    EXPECT_FALSE(idle.stopEnabled);
    EXPECT_FALSE(idle.pictureShown);
    EXPECT_FALSE(Machine().EmulationRunning());
}

TEST_F(RunCommandsTest, FullScreenWithoutAGameOnlyShowsItsMessage) {
    Item("mnu_FullScreen").trigger();
    ASSERT_EQ(watcher_.Boxes().size(), 1u);
    const ShownBox& box = watcher_.Boxes()[0];
    EXPECT_EQ(box.text, "Emulation must be running to switch into full screen mode.");
    EXPECT_EQ(box.title, "Zepik");
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(Machine().FullScreen(), 0);
    EXPECT_TRUE(Main().isVisible());
    EXPECT_FALSE(Full().isVisible());
    EXPECT_EQ(Main().windowTitle(), NoGame);
}

TEST_F(RunCommandsTest, HelpContentsReportsAMissingHelpFile) {
    Item("mnuHelpContents").trigger();
    ASSERT_EQ(watcher_.Boxes().size(), 1u);
    EXPECT_TRUE(watcher_.Boxes()[0].detail.endsWith("/Zepik.hlp"));
}

}  // namespace
}  // namespace uitest
