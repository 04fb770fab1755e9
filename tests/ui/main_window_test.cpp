// The main window at start: its caption, border, client area, picture, the
// menu bar item by item, and the artwork it shows.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <set>

#include "tests/ui/desktop_fixture.h"
#include "ui/artwork.h"

namespace uitest {
namespace {

using MainWindowTest = DesktopTest;

struct MenuExpectation {
    const char* name;
    const char* caption;  // "-" for a separator
    bool visible;
    bool enabled;
};

// In menu order; the File menu's Play items come first.
const std::vector<std::pair<const char*, std::vector<MenuExpectation>>> ExpectedMenus{
    {"mnu_File",
     {{"mnu_Play0", "Pacman", true, true},
      {"mnu_Play1", "Pacman (Set II)", true, true},
      {"mnu_Play2", "Pacman (MidWay License)", true, true},
      {"mnu_Play3", "Pacman Plus (Set II)", true, true},
      {"mnu_Play4", "PuckMan (Set II)", true, true},
      {"mnu_Play5", "Ms Pacman", true, true},
      {"mnu_Play6", "Hangly Man", true, true},
      {"mnu_Play7", "Hangly Man (Set II)", true, true},
      {"mnu_Play8", "Board Test", true, true},
      {"mnu_Bar4", "-", true, true},
      {"mnu_Bar1", "-", false, true},
      {"mnu_Exit", "E&xit", true, true}}},
    {"mnu_cpu",
     {{"mnu_reset", "Reset Game", false, true},
      {"mnu_StopEmulation", "Stop Emulation", true, false},
      {"mnu_Bar5", "-", true, true},
      {"mnu_DipSwitches", "Game Settings\u2026", true, true},
      {"mnu_Keys", "Keys\u2026", true, true}}},
    {"mnu_Options",
     {{"mnu_FullScreen", "Full Screen      F4", true, true},
      {"mnu_Bar3", "-", false, true},
      {"mnu_GameSettings", "&Game Settings", false, true}}},
    {"mnu_Help",
     {{"mnu_About", "About Velbor...", true, true},
      {"mnuHelpContents", "Help &Contents...", false, true},
      {"mnu_Bar2", "-", false, true}}},
};

TEST_F(MainWindowTest, MenuBarShowsFileCpuAndHelpWithTheirItemsInOrder) {
    const QList<QAction*> topLevel = Main().menuBar()->actions();
    ASSERT_EQ(topLevel.size(), static_cast<qsizetype>(ExpectedMenus.size()));
    for (std::size_t m = 0; m < ExpectedMenus.size(); ++m) {
        const auto& [menuName, items] = ExpectedMenus[m];
        QMenu* menu = topLevel[static_cast<qsizetype>(m)]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), menuName);
        EXPECT_EQ(menu->menuAction()->isVisible(), std::string(menuName) != "mnu_Options");
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size())) << menuName;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const QAction& action = *actions[static_cast<qsizetype>(i)];
            const MenuExpectation& expected = items[i];
            SCOPED_TRACE(expected.name);
            EXPECT_EQ(action.objectName(), expected.name);
            if (std::string(expected.caption) == "-") {
                EXPECT_TRUE(action.isSeparator());
            } else {
                EXPECT_FALSE(action.isSeparator());
                EXPECT_EQ(action.text(), QString::fromUtf8(expected.caption));
            }
            EXPECT_EQ(action.isVisible(), expected.visible);
            // Qt reports every hidden action as disabled.
            if (expected.visible) {
                EXPECT_EQ(action.isEnabled(), expected.enabled);
            }
        }
    }
    EXPECT_EQ(Item("mnu_reset").shortcut(), QKeySequence("Ctrl+R"));
    EXPECT_TRUE(Item("mnu_FullScreen").shortcut().isEmpty());
}

TEST_F(MainWindowTest, StartsIdleWithTitleAreaAndHiddenPicture) {
    EXPECT_EQ(Main().windowTitle(), "Velbor 0.10 - No Game Loaded");
    EXPECT_EQ(Main().centralWidget()->size(), QSize(290, 328));
    const Qt::WindowFlags flags = Main().windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(Main().windowIcon().isNull());

    const auto& picture = Main().Picture();
    EXPECT_EQ(picture.objectName(), "p_Screen");
    EXPECT_EQ(picture.pos(), QPoint(32, 32));
    EXPECT_FALSE(picture.Visible());
    EXPECT_FALSE(Full().isVisible());
    EXPECT_FALSE(Full().Picture().Visible());
}

// A counter that notes which windows exist when frame pacing first asks it.
class WindowWatchingCounter final : public platform::PerformanceCounter {
  public:
    bool Query(std::int64_t& ticks) override {
        if (queries++ == 0) {
            for (const QWidget* widget : QApplication::topLevelWidgets())
                windowsAtFirstQuery.push_back(widget->objectName());
        }
        ticks = 0;
        return true;
    }
    std::int64_t Frequency() override { return 1'000'000'000; }

    int queries = 0;
    QStringList windowsAtFirstQuery;
};

TEST(StartUpTest, TestsTheCounterBeforeCreatingTheMainWindow) {
    QTemporaryDir roms, settings;
    WindowWatchingCounter counter;
    auto desktop = ui::StartUp({roms.path().toStdString(), settings.path(), [] {}, &counter});
    EXPECT_GE(counter.queries, 1);
    EXPECT_FALSE(counter.windowsAtFirstQuery.contains("Zepik01"))
        << counter.windowsAtFirstQuery.join(", ").toStdString();
    EXPECT_FALSE(counter.windowsAtFirstQuery.contains("Zepik04"));
    EXPECT_TRUE(desktop->Machine().PacingAvailable());
    EXPECT_EQ(desktop->Services().counter, &counter);
}

TEST(ArtworkTest, TitleFillsTheClientAreaAndTheIconKeepsToSixteenColours) {
    EXPECT_EQ(ui::TitlePicture().size(), QSize(290, 328));
    const QImage icon = ui::ProgramIcon(32);
    ASSERT_EQ(icon.size(), QSize(32, 32));
    std::set<QRgb> colours;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) colours.insert(icon.pixel(x, y));
    }
    EXPECT_LE(colours.size(), 16u);
    EXPECT_GE(colours.size(), 3u);
}

}  // namespace
}  // namespace uitest
