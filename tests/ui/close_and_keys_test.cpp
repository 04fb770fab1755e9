// Closing the main window during a run, and the keys of both windows reaching
// the key handlers: by their place on the keyboard, never left held when the
// keyboard goes elsewhere, never into a menu the player did not open, and a
// tap between two frames still seen by the game.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>
#include <map>
#include <set>

#include "hardware/board_state.h"
#include "programs/port_copy.h"
#include "tests/support/test_platform.h"
#include "tests/ui/desktop_fixture.h"

namespace uitest {
namespace {

using CloseAndKeysTest = DesktopTest;

// The hi-score keys as the INI file on disk holds them when the program ends,
// read as text: a QSettings of this process would share the store's unsaved
// values.
std::vector<QString> StoredHiScore(const QString& iniFile) {
    std::map<QString, QString> values;
    QFile file(iniFile);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QString section;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
            if (line.startsWith('[')) section = line.trimmed();
            const qsizetype equals = line.indexOf('=');
            if (section == "[PacmanHiScore]" && equals > 0) {
                values[line.left(equals)] = line.mid(equals + 1).trimmed();
            }
        }
    }
    std::vector<QString> bytes;
    for (const char* key : {"20104", "20105", "20106"}) {
        bytes.push_back(values.count(key) ? values[key] : "none");
    }
    return bytes;
}

struct CloseCase {
    int frame;
    std::vector<QString> stored;
};

void PrintTo(const CloseCase& closeCase, std::ostream* out) {
    *out << "close at frame " << closeCase.frame;
}

class CloseDuringRunTest : public DesktopTest, public testing::WithParamInterface<CloseCase> {};

// Closing ends the program from inside the run. The hi-score is on disk by
// then, but only once this run has restored it (frame 528).
TEST_P(CloseDuringRunTest, StoresTheHiScoreOnDiskBeforeTheProgramEnds) {
    WriteRomSet(RomFolder(), 0, HiScoreProgram());
    const QString iniFile = SettingsFolder() + "/Zepik.ini";
    std::vector<QString> atEnd;
    bool runningAtEnd = false;
    onProgramEnd_ = [&] {
        atEnd = StoredHiScore(iniFile);
        runningAtEnd = Machine().EmulationRunning();
    };
    AtFrame(GetParam().frame, [&] { Main().close(); });
    PlayByMenu(0);
    EXPECT_EQ(programEnds_, 1);
    EXPECT_TRUE(runningAtEnd);
    EXPECT_EQ(atEnd, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(BeforeAndAfterTheRestore, CloseDuringRunTest,
                         testing::Values(CloseCase{100, {"none", "none", "none"}},
                                         CloseCase{540, {"86", "52", "18"}}));

TEST_F(CloseAndKeysTest, ExitClosesTheMainWindow) {
    Item("mnu_Exit").trigger();
    EXPECT_EQ(programEnds_, 1);
}

struct HeldKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool pacmanhw::InputState::*flag;
};

void Send(QWindow* window, QEvent::Type type, const HeldKey& held, bool autoRepeat = false) {
    QKeyEvent event(type, held.key, held.modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(window, &event);
}

// A key event as X11 delivers it: with the key's X key code.
void SendScanned(QWindow* window, QEvent::Type type, std::uint32_t scanCode, int key,
                 Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(type, key, modifiers, scanCode, 0, 0);
    QCoreApplication::sendEvent(window, &event);
}

TEST_F(CloseAndKeysTest, BothWindowsPassKeysOnAndIgnoreAutoRepeatedReleases) {
    Full().winId();  // the hidden full-screen window gets its QWindow
    const std::vector<HeldKey> keys{
        {Qt::Key_Left, Qt::NoModifier, &pacmanhw::InputState::KeyLeft},
        {Qt::Key_NumberSign, Qt::ShiftModifier, &pacmanhw::InputState::Key3},
        {Qt::Key_Control, Qt::ControlModifier, &pacmanhw::InputState::KeyCtrl},
        {Qt::Key_T, Qt::NoModifier, &pacmanhw::InputState::KeyT},
    };
    for (QWindow* window : {Main().windowHandle(), Full().windowHandle()}) {
        for (const HeldKey& held : keys) {
            SCOPED_TRACE(held.key);
            Send(window, QEvent::KeyPress, held);
            EXPECT_TRUE(Input().*held.flag);
            Send(window, QEvent::KeyRelease, held, true);
            EXPECT_TRUE(Input().*held.flag);
            Send(window, QEvent::KeyRelease, held);
            EXPECT_FALSE(Input().*held.flag);
        }
    }
}

TEST_F(CloseAndKeysTest, KeypadDigitsAndOtherWindowsChangeNothing) {
    const HeldKey keypadOne{Qt::Key_1, Qt::KeypadModifier, &pacmanhw::InputState::Key1};
    Send(Main().windowHandle(), QEvent::KeyPress, keypadOne);
    EXPECT_FALSE(Input().Key1);
    QWidget other;
    other.winId();
    const HeldKey up{Qt::Key_Up, Qt::NoModifier, &pacmanhw::InputState::KeyUp};
    Send(other.windowHandle(), QEvent::KeyPress, up);
    EXPECT_FALSE(Input().KeyUp);
}

// German layout: 3 types "3", Shift+3 types "§". The release is the same key.
TEST_F(CloseAndKeysTest, ThreeThenShiftThenReleasingThreeLetsGoOfTheCoin) {
    QWindow* window = Main().windowHandle();
    SendScanned(window, QEvent::KeyPress, 12, Qt::Key_3, Qt::NoModifier);
    EXPECT_TRUE(Input().Key3);
    SendScanned(window, QEvent::KeyPress, 50, Qt::Key_Shift, Qt::ShiftModifier);
    SendScanned(window, QEvent::KeyRelease, 12, Qt::Key_section, Qt::ShiftModifier);
    EXPECT_FALSE(Input().Key3);
    // French layout: the 1 key types "&" and still starts one player.
    SendScanned(window, QEvent::KeyPress, 10, Qt::Key_Ampersand, Qt::NoModifier);
    EXPECT_TRUE(Input().Key1);
    EXPECT_FALSE(Input().Key4 || Input().KeyT);
    SendScanned(window, QEvent::KeyRelease, 10, Qt::Key_1, Qt::ShiftModifier);
    EXPECT_FALSE(Input().Key1);
}

TEST_F(CloseAndKeysTest, AKeyHeldWhenTheWindowLosesTheKeyboardIsLetGo) {
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    Send(Main().windowHandle(), QEvent::KeyPress, {Qt::Key_Left, Qt::NoModifier, nullptr});
    ASSERT_TRUE(Input().KeyLeft);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(Input().KeyLeft);
}

TEST_F(CloseAndKeysTest, OpeningADialogLetsGoOfTheHeldKeys) {
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    Send(Main().windowHandle(), QEvent::KeyPress, {Qt::Key_Up, Qt::NoModifier, nullptr});
    ASSERT_TRUE(Input().KeyUp);
    bool heldWhileOpen = true, dialogSeen = false;
    QTimer::singleShot(100, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        dialogSeen = dialog != nullptr;
        heldWhileOpen = Input().KeyUp;
        if (dialog) dialog->close();
    });
    Main().AboutCommand();
    EXPECT_TRUE(dialogSeen);
    EXPECT_FALSE(heldWhileOpen);
}

// Writes input port 0 to PortCopy over and over.
const Program& PortCopyProgram() {
    static const Program program = testing_support::ProgramImage("port_copy");
    return program;
}

// Alt, then Down, then Return during a run: without the fix the Alt would
// put the menu bar in keyboard mode, Down would open File and hold the
// joystick down, and Return would pick a game or Exit.
TEST_F(CloseAndKeysTest, AltThenDownThenReturnDuringARunReachNoMenu) {
    WriteRomSet(RomFolder(), 0, PortCopyProgram());
    Machine().Settings().Throttle = true;  // each action in a frame of its own
    QWindow* window = Main().windowHandle();
    bool menuOpened = false, downHeld = false, downSeen = false;
    AtFrame(5, [&] {
        Main().activateWindow();
        QTest::keyClick(window, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyPress(window, Qt::Key_Down);
        downSeen = Input().KeyDown;
        QTest::keyRelease(window, Qt::Key_Down);
        QTest::keyClick(window, Qt::Key_Return);
        menuOpened = QApplication::activePopupWidget() || Main().menuBar()->activeAction();
        if (auto* popup = QApplication::activePopupWidget()) popup->close();
    });
    AtFrame(20, [&] {
        downHeld = Input().KeyDown;
        Machine().StopEmulationCommand();
    });
    PlayByMenu(0);
    EXPECT_TRUE(downSeen) << "Down reached the game";
    EXPECT_FALSE(menuOpened);
    EXPECT_FALSE(downHeld);
    EXPECT_EQ(programEnds_, 0) << "Return picked Exit";
    EXPECT_EQ(Machine().LastRunEnd(), emu::RunEnd::Stopped);
}

TEST_F(CloseAndKeysTest, MenusStillOpenWithAltAndTheirLetterAndLetGoOfTheKeys) {
    WriteRomSet(RomFolder(), 0, PortCopyProgram());
    Machine().Settings().Throttle = true;  // each action in a frame of its own
    QWindow* window = Main().windowHandle();
    QString opened;
    bool leftHeldBefore = false, leftHeldAfter = true;
    AtFrame(5, [&] { QTest::keyPress(window, Qt::Key_Left); });
    AtFrame(10, [&] {
        leftHeldBefore = Input().KeyLeft;
        QTest::keyClick(window, Qt::Key_C, Qt::AltModifier);
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = popup->objectName();
            popup->close();
        }
        leftHeldAfter = Input().KeyLeft;
        Machine().StopEmulationCommand();
    });
    PlayByMenu(0);
    EXPECT_TRUE(leftHeldBefore);
    EXPECT_EQ(opened, "mnu_cpu");
    EXPECT_FALSE(leftHeldAfter);
}

// Throttled, each 1 ms sample lands inside a known frame.
TEST_F(CloseAndKeysTest, ATapWithinOneFrameShowsHeldForOneFrame) {
    WriteRomSet(RomFolder(), 0, PortCopyProgram());
    Machine().Settings().Throttle = true;
    QWindow* window = Main().windowHandle();
    std::int64_t tapFrame = -1;
    std::map<std::int64_t, std::set<int>> coinBits;  // by frames completed
    QTimer sampler;
    sampler.setInterval(1);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (Machine().EmulationRunning())
            coinBits[Machine().FramesCompleted()].insert(
                Machine().RamPlane()[z80_programs::port_copy::PortCopy] & 32);
    });
    sampler.start();
    AtFrame(5, [&] {
        tapFrame = Machine().FramesCompleted();
        QTest::keyPress(window, Qt::Key_3);
        QTest::keyRelease(window, Qt::Key_3);
    });
    AtFrame(12, [this] { Machine().StopEmulationCommand(); });
    PlayByMenu(0);
    ASSERT_GE(tapFrame, 5);
    EXPECT_EQ(coinBits[tapFrame + 1], std::set<int>{0}) << "the frame after the tap read the coin";
    EXPECT_EQ(coinBits[tapFrame + 2], std::set<int>{32}) << "and the next one read it released";
}

TEST_F(CloseAndKeysTest, F11SwitchesBetweenWindowAndFullScreenDuringAGame) {
    WriteRomSet(RomFolder(), 0, PortCopyProgram());
    Machine().Settings().Throttle = true;  // each action in a frame of its own
    Full().winId();
    std::vector<std::int16_t> modes;
    AtFrame(5, [&] {
        QTest::keyClick(Main().windowHandle(), Qt::Key_F11);
        modes.push_back(Machine().FullScreen());
    });
    AtFrame(10, [&] {
        QTest::keyClick(Full().windowHandle(), Qt::Key_F11);
        modes.push_back(Machine().FullScreen());
        QTest::keyClick(Main().windowHandle(), Qt::Key_F11);
        modes.push_back(Machine().FullScreen());
    });
    AtFrame(15, [&] { QTest::keyClick(Full().windowHandle(), Qt::Key_Escape); });
    PlayByMenu(0);
    EXPECT_EQ(modes, (std::vector<std::int16_t>{1, 0, 1}));
    EXPECT_EQ(Machine().FullScreen(), 0) << "Esc stopped the game and returned to the window";
    EXPECT_EQ(Machine().LastRunEnd(), emu::RunEnd::Stopped);
    QTest::keyClick(Main().windowHandle(), Qt::Key_F11);  // no game: nothing happens
    EXPECT_EQ(Machine().FullScreen(), 0);
    EXPECT_TRUE(watcher_.Boxes().empty());
}

}  // namespace
}  // namespace uitest
