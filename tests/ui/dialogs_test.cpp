// The options dialog and the About box: their look, the options they write,
// the link message, and a modal dialog holding a running game still.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "tests/ui/desktop_fixture.h"
#include "ui/about_box.h"
#include "ui/options_dialog.h"

namespace uitest {
namespace {

using DialogsTest = DesktopTest;

struct Control {
    const char* name;
    QRect place;  // in its parent: the dialog, or a check box's frame
};

template <typename Widget>
Widget& Find(QWidget& dialog, const char* name) {
    auto* widget = dialog.findChild<Widget*>(name);
    if (!widget) throw std::runtime_error(std::string("no control ") + name);
    return *widget;
}

void ExpectTabOrder(QWidget& dialog, const std::vector<const char*>& names) {
    QWidget* control = dialog.findChild<QWidget*>(names.front());
    for (std::size_t i = 1; i < names.size(); ++i) {
        control = control->nextInFocusChain();
        while (control->objectName().isEmpty()) control = control->nextInFocusChain();
        EXPECT_EQ(control->objectName(), names[i]) << "after " << names[i - 1];
    }
}

class CounterThatFails final : public platform::PerformanceCounter {
  public:
    bool Query(std::int64_t&) override { return false; }
    std::int64_t Frequency() override { return 0; }
};

TEST_F(DialogsTest, OptionsDialogHasItsCaptionSizeAndControls) {
    ui::Zepik03 options(*Shell().Services().help, Machine());
    EXPECT_EQ(options.windowTitle(), "Zepik Options...");
    EXPECT_EQ(options.size(), QSize(298, 179));
    EXPECT_FALSE(options.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(options.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    for (const Control& control :
         {Control{"cb_ok", {208, 8, 81, 25}}, Control{"cb_Help", {208, 40, 81, 25}},
          Control{"cbx_SkipFrame", {16, 16, 137, 25}}, Control{"cbx_Throttle", {16, 20, 145, 17}},
          Control{"cbx_ScanLines", {16, 20, 161, 17}}}) {
        EXPECT_EQ(Find<QWidget>(options, control.name).geometry(), control.place) << control.name;
    }
    EXPECT_EQ(Find<QCheckBox>(options, "cbx_Throttle").parentWidget()->geometry(),
              QRect(8, 8, 185, 49));
    EXPECT_EQ(Find<QCheckBox>(options, "cbx_SkipFrame").text(), "&Skip Every Other Frame");
    EXPECT_TRUE(Find<QPushButton>(options, "cb_ok").isDefault());
    ExpectTabOrder(options, {"cb_ok", "cbx_SkipFrame", "cbx_Throttle", "cbx_ScanLines", "cb_Help"});
}

TEST_F(DialogsTest, OptionBoxesStartClearAndWriteTheirSettingAtOnce) {
    const std::vector<std::pair<const char*, bool emu::EmulatorSettings::*>> boxes{
        {"cbx_Throttle", &emu::EmulatorSettings::Throttle},
        {"cbx_SkipFrame", &emu::EmulatorSettings::SkipFrame},
        {"cbx_ScanLines", &emu::EmulatorSettings::ScanLines},
    };
    for (const auto& [name, field] : boxes) {
        SCOPED_TRACE(name);
        {
            ui::Zepik03 options(*Shell().Services().help, Machine());
            auto& box = Find<QCheckBox>(options, name);
            EXPECT_FALSE(box.isChecked());
            box.click();
            EXPECT_TRUE(Machine().Settings().*field);
        }
        ui::Zepik03 reopened(*Shell().Services().help, Machine());
        auto& box = Find<QCheckBox>(reopened, name);
        EXPECT_TRUE(box.isChecked());
        box.click();
        EXPECT_FALSE(Machine().Settings().*field);
    }
}

TEST_F(DialogsTest, ThrottleBoxIsDisabledWithoutAWorkingCounter) {
    ASSERT_TRUE(Machine().PacingAvailable());
    {
        ui::Zepik03 options(*Shell().Services().help, Machine());
        EXPECT_TRUE(Find<QCheckBox>(options, "cbx_Throttle").isEnabled());
    }
    // A machine made over a failing counter tests it at once.
    CounterThatFails counter;
    emu::Platform services = Shell().Services();
    services.counter = &counter;
    emu::Machine withoutPacing(services);
    ASSERT_FALSE(withoutPacing.PacingAvailable());
    ui::Zepik03 options(*services.help, withoutPacing);
    EXPECT_FALSE(Find<QCheckBox>(options, "cbx_Throttle").isEnabled());
    EXPECT_TRUE(Find<QCheckBox>(options, "cbx_SkipFrame").isEnabled());
}

TEST_F(DialogsTest, OptionsHelpReportsAMissingHelpFile) {
    ui::Zepik03 options(*Shell().Services().help, Machine());
    Find<QPushButton>(options, "cb_Help").click();
    ASSERT_EQ(watcher_.Boxes().size(), 1u);
    EXPECT_TRUE(watcher_.Boxes()[0].detail.endsWith("/Zepik.hlp"));
}

TEST_F(DialogsTest, AboutBoxHasItsLabelsLooksAndPlaces) {
    ui::Zepik02 about(*Shell().Services().messages);
    EXPECT_EQ(about.windowTitle(), "About Velbor");
    EXPECT_EQ(about.size(), QSize(329, 178));
    EXPECT_EQ(about.palette().color(QPalette::Window), QColor(Qt::black));
    for (const Control& control :
         {Control{"cb_ok", {128, 144, 81, 25}}, Control{"l_Thanks", {56, 120, 225, 17}},
          Control{"Label1", {48, 8, 233, 25}}, Control{"Label2", {48, 40, 241, 73}}}) {
        EXPECT_EQ(Find<QWidget>(about, control.name).geometry(), control.place) << control.name;
    }
    const auto& title = Find<QLabel>(about, "Label1");
    EXPECT_EQ(title.text(), "Velbor 0.10 Beta");
    EXPECT_EQ(title.palette().color(QPalette::WindowText), QColor(0, 255, 255));
    EXPECT_DOUBLE_EQ(title.font().pointSizeF(), 13.5);
    const auto& link = Find<QLabel>(about, "l_Thanks");
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(link.font().bold());
    EXPECT_TRUE(link.font().underline());
    EXPECT_DOUBLE_EQ(link.font().pointSizeF(), 9.75);
    EXPECT_TRUE(Find<QPushButton>(about, "cb_ok").isDefault());
}

TEST_F(DialogsTest, ClickingTheWebAddressShowsOnlyItsMessage) {
    ui::Zepik02 about(*Shell().Services().messages);
    about.show();
    QTest::mouseClick(&Find<QLabel>(about, "l_Thanks"), Qt::LeftButton);
    ASSERT_EQ(watcher_.Boxes().size(), 1u);
    const ShownBox& box = watcher_.Boxes()[0];
    EXPECT_EQ(box.text, "Please visit Velbor Website at this URL.");
    EXPECT_EQ(box.title, "velbor");
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_TRUE(about.isVisible());
}

// The About box opened from the menu during a run holds the game still until
// it is closed; the game then goes on.
TEST_F(DialogsTest, ModalAboutBoxFreezesTheRunUntilItCloses) {
    WriteRomSet(RomFolder(), 0, HiScoreProgram());
    std::int64_t atOpen = -1, whileOpen = -1, afterClose = -1;
    AtFrame(5, [&] {
        QTimer::singleShot(100, [&] {
            auto* about = dynamic_cast<ui::Zepik02*>(QApplication::activeModalWidget());
            if (!about) return ADD_FAILURE() << "no About box open";
            whileOpen = Machine().FramesCompleted();
            about->accept();
        });
        atOpen = Machine().FramesCompleted();
        Item("mnu_About").trigger();
        AtFrame(atOpen + 10, [&] {
            afterClose = Machine().FramesCompleted();
            Machine().StopEmulationCommand();
        });
    });
    PlayByMenu(0);
    EXPECT_EQ(whileOpen, atOpen);
    EXPECT_GE(afterClose, atOpen + 10);
}

}  // namespace
}  // namespace uitest
