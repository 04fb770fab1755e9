// What a player sets and keeps: the Keys and Game Settings dialogs of the Cpu
// menu and what they write, the 5 key's coin, the volume keys, and the kept
// settings' file read back, with its bad values passed over.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "drivers/catalogue.h"
#include "hardware/board.h"
#include "platform/qt/key_codes.h"
#include "platform/qt/qt_settings_store.h"
#include "tests/ui/desktop_fixture.h"
#include "ui/game_settings_dialog.h"
#include "ui/kept_settings.h"
#include "ui/keys_dialog.h"
#include "ui/volume_keys.h"

namespace uitest {
namespace {

using PlayerSettingsTest = DesktopTest;
using pacmanhw::InputState;

// Runs edit on the modal dialog of type Dialog once the menu item has opened it.
template <class Dialog>
void OnDialog(std::function<void(Dialog&)> edit) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, edit = std::move(edit)] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll->stop();
        poll->deleteLater();
        edit(*dialog);
    });
    poll->start();
}

QLineEdit& Field(QWidget& dialog, const char* name) {
    auto* field = dialog.findChild<QLineEdit*>(name);
    if (!field) throw std::runtime_error(std::string("no field ") + name);
    return *field;
}

void Click(QWidget& dialog, const char* name) {
    auto* button = dialog.findChild<QPushButton*>(name);
    if (!button) throw std::runtime_error(std::string("no button ") + name);
    button->click();
}

// Each name a game key may be bound to is Qt's own spelling of its key, and
// gives the code the key router hands the machine for that key.
TEST(KeyNamesTest, EveryBindableNameIsQtsSpellingOfTheKeyItWorks) {
    std::vector<std::string> names{"Up",  "Down", "Left", "Right", "Tab",  "Backspace",
                                   "Ins", "Del",  "Home", "End",   "PgUp", "PgDown"};
    for (char c = '0'; c <= '9'; ++c) names.emplace_back(1, c);
    for (char c = 'A'; c <= 'Z'; ++c) names.emplace_back(1, c);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto code = ui::CodeOfKeyName(name);
        const bool reserved = name == "R" || name == "P" || name == "K";
        ASSERT_EQ(code.has_value(), !reserved);
        const QKeySequence sequence =
            QKeySequence::fromString(QString::fromStdString(name), QKeySequence::PortableText);
        ASSERT_EQ(sequence.count(), 1);
        const Qt::Key key = sequence[0].key();
        EXPECT_EQ(QKeySequence(key).toString(QKeySequence::PortableText).toStdString(), name);
        if (reserved) continue;
        EXPECT_EQ(qtplatform::VirtualKeyCode(0, key, Qt::NoModifier), code);
        EXPECT_EQ(ui::KeyNameOfCode(*code), name);
    }
}

// Keys the Keys dialog refuses, each with why; the dialog stays open and the
// machine keeps its keys.
TEST_F(PlayerSettingsTest, TheKeysDialogRefusesAClashAndKeysItCannotBind) {
    struct Case {
        const char* field;
        const char* text;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"key_Start1", "3", "3 cannot work both Coin and Start1"},
        {"key_Up", "Left", "Left cannot work both Up and Left"},
        {"key_Coin", "Q, Q", ""},  // a key named twice is one key: accepted
        {"key_Start2", "Esc", "Esc cannot be bound: it stops the game"},
        {"key_Down", "R", "R cannot be bound: it rewinds"},
        {"key_Left", "F9", "F9 cannot be bound: it mutes the sound"},
        {"key_Right", "Shift", "'Shift' is not a key that can be bound"},
        {"key_Coin", "", "a key name is missing"},
        {"key_Coin", "3,5,6,7,8", "at most 4 keys"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui::KeysDialog dialog(ui::DefaultBindings());
        Field(dialog, c.field).setText(c.text);
        const std::size_t boxes = watcher_.Boxes().size();
        QTimer::singleShot(0, [&dialog] { Click(dialog, "cb_ok"); });
        QTimer::singleShot(200, &dialog, &QDialog::reject);  // when OK was refused
        const int result = dialog.exec();
        if (*c.reason == '\0') {
            EXPECT_EQ(result, QDialog::Accepted);
            EXPECT_EQ(watcher_.Boxes().size(), boxes);
            continue;
        }
        EXPECT_EQ(result, QDialog::Rejected);
        ASSERT_EQ(watcher_.Boxes().size(), boxes + 1);
        const ShownBox& box = watcher_.Boxes().back();
        EXPECT_EQ(box.title, "Keys");
        EXPECT_TRUE(box.detail.contains(c.reason)) << box.detail.toStdString();
        EXPECT_EQ(dialog.Refusal(), box.detail);
    }
    EXPECT_EQ(Machine().BoundCodes(emu::GameKey::Start1), (emu::KeyCodes{49, 0, 0, 0}));
}

// Through the Cpu menu: start 1 moved to Q and the coin to C and 5, kept in
// the settings file; Q then starts, 1 no longer does, C and 5 insert coins.
TEST_F(PlayerSettingsTest, KeysSetInTheDialogWorkAndAreKept) {
    qtplatform::QtSettingsStore store(SettingsFolder());
    ui::KeptSettingsFile kept(store);
    Main().KeepSettingsIn(&kept);
    OnDialog<ui::KeysDialog>([](ui::KeysDialog& dialog) {
        Field(dialog, "key_Start1").setText("q");
        Field(dialog, "key_Coin").setText("C, 5");
        Click(dialog, "cb_ok");
    });
    Item("mnu_Keys").trigger();
    EXPECT_EQ(kept.Settings().keys[1], (std::vector<std::int16_t>{81}));
    EXPECT_EQ(kept.Settings().keys[0], (std::vector<std::int16_t>{67, 53}));

    WriteRomSet(RomFolder(), 0, HiScoreProgram());
    std::map<std::string, bool> seen;
    QWindow* window = Main().windowHandle();
    // One key a frame, so that a tap held for its frame does not meet the next.
    const struct {
        Qt::Key key;
        const char* name;
        bool InputState::*flag;
    } taps[] = {{Qt::Key_Q, "Q starts", &InputState::Key1},
                {Qt::Key_1, "1 starts", &InputState::Key1},
                {Qt::Key_C, "C coins", &InputState::Key3},
                {Qt::Key_5, "5 coins", &InputState::Key3},
                {Qt::Key_3, "3 coins", &InputState::Key3}};
    std::size_t next = 0;
    std::function<void()> tap = [&] {
        if (next == std::size(taps)) {
            Machine().StopEmulationCommand();
            return;
        }
        const auto& key = taps[next++];
        QTest::keyPress(window, key.key);
        seen[key.name] = Input().*key.flag;
        QTest::keyRelease(window, key.key);
        AtFrame(Machine().FramesCompleted() + 2, tap);
    };
    AtFrame(3, tap);
    PlayByMenu(0);
    EXPECT_EQ(seen, (std::map<std::string, bool>{{"1 starts", false},
                                                 {"3 coins", false},
                                                 {"5 coins", true},
                                                 {"C coins", true},
                                                 {"Q starts", true}}));

    QFile file(SettingsFolder() + "/velbor.ini");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("[Keys]\nCoin=C,5\n") && text.contains("\nStart1=Q\n"))
        << text.toStdString();
}

// With the default keys, 5 inserts a coin as 3 does.
TEST_F(PlayerSettingsTest, FiveInsertsACoinAsThreeDoes) {
    WriteRomSet(RomFolder(), 0, HiScoreProgram());
    std::vector<bool> coin;
    AtFrame(3, [&] {
        for (const Qt::Key key : {Qt::Key_5, Qt::Key_3}) {
            QTest::keyPress(Main().windowHandle(), key);
            coin.push_back(Input().Key3);
            QTest::keyRelease(Main().windowHandle(), key);
        }
        Machine().StopEmulationCommand();
    });
    PlayByMenu(0);
    EXPECT_EQ(coin, (std::vector<bool>{true, true}));
}

// The DIP switch choices made in the dialog against the byte each game's
// next start reads at 0x5080.
TEST_F(PlayerSettingsTest, TheGameSettingsDialogWritesWhatTheSwitchTableSays) {
    struct Case {
        const char* module;
        std::vector<std::pair<const char*, const char*>> choices;  // switch, choice
        std::uint8_t byte;
    };
    const std::vector<Case> cases{
        {"pacman", {}, 0xC9},
        {"pacman", {{"Lives", "5"}}, 0xCD},
        {"pacman", {{"Coinage", "free"}, {"Bonus", "none"}}, 0xF8},
        {"pacman", {{"Difficulty", "hard"}, {"GhostNames", "alternate"}}, 0x09},
        {"mspacman", {{"Lives", "2"}, {"Bonus", "20000"}}, 0xE5},
        {"hanglyx", {{"Coinage", "2coins1credit"}}, 0xCB},
        {"boardtest", {{"Lives", "1"}, {"Bonus", "15000"}}, 0xD1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        const int index = *drivers::FindDriver(c.module);
        ui::GameSettingsDialog dialog({}, index);
        const auto* game = dialog.findChild<QComboBox*>("cmb_Game");
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->currentIndex(), index);
        EXPECT_EQ(dialog.findChild<QComboBox*>("dip_GhostNames") == nullptr,
                  std::string(c.module) == "mspacman");
        for (const auto& [name, choice] : c.choices) {
            auto* box = dialog.findChild<QComboBox*>(QString("dip_") + name);
            ASSERT_NE(box, nullptr) << name;
            const int at = box->findData(QString(choice));
            ASSERT_GE(at, 0) << choice;
            box->setCurrentIndex(at);
        }
        EXPECT_EQ(dialog.Result().at(c.module), c.byte);
    }
}

// Through the Cpu menu, kept per game; a game the dialog leaves alone keeps
// its byte, and only while no game runs.
TEST_F(PlayerSettingsTest, GameSettingsSetInTheDialogAreKeptPerGame) {
    qtplatform::QtSettingsStore store(SettingsFolder());
    ui::KeptSettingsFile kept(store);
    Main().KeepSettingsIn(&kept);
    OnDialog<ui::GameSettingsDialog>([](ui::GameSettingsDialog& dialog) {
        auto* game = dialog.findChild<QComboBox*>("cmb_Game");
        game->setCurrentIndex(*drivers::FindDriver("hangly"));
        auto* lives = dialog.findChild<QComboBox*>("dip_Lives");
        lives->setCurrentIndex(lives->findData("5"));
        Click(dialog, "cb_ok");
    });
    Item("mnu_DipSwitches").trigger();
    EXPECT_EQ(Machine().DipSwitchesOf("hangly"), 0xCD);
    EXPECT_EQ(Machine().DipSwitchesOf("pacman"), pacmanhw::DefaultDipSwitches);
    EXPECT_EQ(kept.Settings().dipSwitches, (std::map<std::string, std::uint8_t>{{"hangly", 0xCD}}));

    WriteRomSet(RomFolder(), 0, HiScoreProgram());
    bool enabledDuringRun = true;
    AtFrame(2, [&] {
        enabledDuringRun = Item("mnu_DipSwitches").isEnabled() || Item("mnu_Keys").isEnabled();
        Machine().StopEmulationCommand();
    });
    PlayByMenu(0);
    EXPECT_FALSE(enabledDuringRun);
    EXPECT_TRUE(Item("mnu_DipSwitches").isEnabled());

    qtplatform::QtSettingsStore again(SettingsFolder());
    EXPECT_EQ(ui::ReadKeptSettings(again).DipSwitchesOf("hangly"), 0xCD);
}

// Set, quit, start again: every kept setting reads back as it was set, from
// $XDG_CONFIG_HOME/velbor/velbor.ini.
TEST(KeptSettingsTest, EverySettingReadsBackAfterARestart) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    ui::KeptSettings set;
    set.scaleToFit = true;
    set.fullScreen = true;
    set.throttle = false;
    set.sound = false;
    set.volume = 30;
    set.muted = true;
    set.eightWay = true;
    set.keys[1] = {81, 87};
    set.keys[3] = {73};
    set.keys[0] = {36};
    set.dipSwitches = {{"pacman", 0xCD}, {"mspacman", 0x8A}, {"boardtest", 0xC0}};
    {
        qtplatform::QtSettingsStore store;
        ui::KeptSettingsFile file(store);
        EXPECT_EQ(file.Settings(), ui::KeptSettings{});  // nothing kept yet
        ASSERT_TRUE(file.Keep(set));
    }
    EXPECT_TRUE(QFile::exists(config.path() + "/velbor/velbor.ini"));
    qtplatform::QtSettingsStore store;
    testing::internal::CaptureStderr();
    const ui::KeptSettings read = ui::ReadKeptSettings(store);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read, set);

    set.scaleToFit = false;
    set.scale = 3;
    {
        qtplatform::QtSettingsStore other;
        ASSERT_TRUE(ui::KeptSettingsFile(other).Keep(set));
    }
    qtplatform::QtSettingsStore third;
    EXPECT_EQ(ui::ReadKeptSettings(third), set);
    if (before.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", before);
}

// A file that is not INI at all: the defaults and one line on stderr. Values
// it cannot use: each named in one line, its default used, the good ones kept.
TEST(KeptSettingsTest, CorruptOrUnknownValuesGiveTheDefaultsWithOneLineEach) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto read = [&folder](const QByteArray& bytes, std::string& warnings) {
        QFile file(folder.path() + "/velbor.ini");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        qtplatform::QtSettingsStore store(folder.path());
        testing::internal::CaptureStderr();
        ui::KeptSettings kept = ui::ReadKeptSettings(store);
        warnings = testing::internal::GetCapturedStderr();
        return kept;
    };
    std::string warnings;
    QByteArray garbage(600, '\0');
    for (int i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 37 + 11) % 256);
    EXPECT_EQ(read(garbage, warnings), ui::KeptSettings{});
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;

    struct Case {
        const char* line;  // under its section
        const char* named;
    };
    const std::vector<std::pair<const char*, Case>> cases{
        {"Play", {"Scale=banana", "[Play] Scale=banana is not auto, none or a whole number"}},
        {"Play", {"Scale=9", "[Play] Scale=9"}},
        {"Play", {"Throttle=maybe", "[Play] Throttle=maybe is not yes or no"}},
        {"Play", {"Volume=101", "[Play] Volume=101 is not a whole number from 0 to 100"}},
        {"Play", {"Volume=-5", "[Play] Volume=-5"}},
        {"Play", {"Pad=6-way", "[Play] Pad=6-way is not 4-way or 8-way"}},
        {"Keys", {"Coin=Esc", "[Keys] Coin=Esc is refused: Esc cannot be bound"}},
        {"Keys", {"Up=Banana", "[Keys] Up=Banana is refused: 'Banana' is not a key"}},
        {"Keys", {"Start1=3", "[Keys]: 3 cannot work both Coin and Start1"}},
        {"DipSwitches.pacman",
         {"Lives=4", "[DipSwitches.pacman] Lives=4 is not one of 1, 2, 3, 5"}},
    };
    for (const auto& [section, c] : cases) {
        SCOPED_TRACE(c.line);
        const QByteArray text =
            QByteArray("[Play]\nVolume=40\n[") + section + "]\n" + c.line + "\n";
        ui::KeptSettings expected;
        expected.volume = std::string(c.line).rfind("Volume", 0) == 0 ? 100 : 40;
        EXPECT_EQ(read(text, warnings), expected);
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
        EXPECT_NE(warnings.find(c.named), std::string::npos) << warnings;
    }
}

// Keypad + and - step the volume by a tenth, F9 mutes and unmutes; each change
// reaches the callback once, and the keys go no further.
TEST_F(PlayerSettingsTest, TheVolumeKeysStepMuteAndReportEachChange) {
    std::vector<ui::Volume> changes;
    ui::VolumeKeys keys(Main(), Full(), {90, false},
                        [&changes](const ui::Volume& volume) { changes.push_back(volume); });
    QWindow* window = Main().windowHandle();
    QTest::keyClick(window, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(window, Qt::Key_Plus, Qt::KeypadModifier);  // already at the top
    QTest::keyClick(window, Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(window, Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(window, Qt::Key_F9);
    QTest::keyClick(window, Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(window, Qt::Key_F9);
    QTest::keyClick(window, Qt::Key_F9);
    QTest::keyClick(window, Qt::Key_Plus, Qt::KeypadModifier);  // up again unmutes
    QTest::keyClick(window, Qt::Key_Minus);  // the top row's minus is no volume key
    EXPECT_EQ(changes, (std::vector<ui::Volume>{{100, false},
                                                {90, false},
                                                {80, false},
                                                {80, true},
                                                {70, true},
                                                {70, false},
                                                {70, true},
                                                {80, false}}));
    EXPECT_EQ(keys.Current(), (ui::Volume{80, false}));
}

}  // namespace
}  // namespace uitest
