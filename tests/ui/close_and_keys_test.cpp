// Closing the main window during a run, and the keys of both windows reaching
// the key handlers.
#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>
#include <map>

#include "hardware/board_state.h"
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
        runningAtEnd = emu::EmulationRunning();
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
            EXPECT_TRUE(pacmanhw::Input.*held.flag);
            Send(window, QEvent::KeyRelease, held, true);
            EXPECT_TRUE(pacmanhw::Input.*held.flag);
            Send(window, QEvent::KeyRelease, held);
            EXPECT_FALSE(pacmanhw::Input.*held.flag);
        }
    }
}

TEST_F(CloseAndKeysTest, KeypadDigitsAndOtherWindowsChangeNothing) {
    const HeldKey keypadOne{Qt::Key_1, Qt::KeypadModifier, &pacmanhw::InputState::Key1};
    Send(Main().windowHandle(), QEvent::KeyPress, keypadOne);
    EXPECT_FALSE(pacmanhw::Input.Key1);
    QWidget other;
    other.winId();
    const HeldKey up{Qt::Key_Up, Qt::NoModifier, &pacmanhw::InputState::KeyUp};
    Send(other.windowHandle(), QEvent::KeyPress, up);
    EXPECT_FALSE(pacmanhw::Input.KeyUp);
}

}  // namespace
}  // namespace uitest
