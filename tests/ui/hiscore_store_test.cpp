// The desktop program's hi-score store when its file cannot be written.
#include <QDir>
#include <QFile>

#include "tests/ui/desktop_fixture.h"

namespace uitest {
namespace {

using HiScoreStoreTest = DesktopTest;

// Plays the hi-score program past its restore and stops it from the menu.
void PlayPastTheRestore(DesktopTest& test) {
    test.AtFrame(540, [&test] { test.Item("mnu_StopEmulation").trigger(); });
    test.PlayByMenu(0);
}

// One message box names the file and the reason; the next stops try again,
// quietly while the store fails the same way, and the first store that can
// write puts the hi-score on disk.
TEST_F(HiScoreStoreTest, AFailedStoreIsToldInOneMessageBoxAndTriedAgain) {
    WriteRomSet(RomFolder(), 0, HiScoreProgram());
    const QString iniFile = SettingsFolder() + "/Zepik.ini";
    ASSERT_TRUE(QDir().mkpath(iniFile));  // a folder where the file belongs
    PlayPastTheRestore(*this);
    PlayPastTheRestore(*this);
    ASSERT_EQ(watcher_.Boxes().size(), 1u);
    const ShownBox& box = watcher_.Boxes()[0];
    EXPECT_EQ(box.title, "Zepik");
    EXPECT_EQ(box.text, "The hi-score could not be stored.");
    EXPECT_EQ(box.detail, iniFile + ": Is a directory");
    EXPECT_EQ(box.icon, QMessageBox::Critical);

    ASSERT_TRUE(QDir(iniFile).removeRecursively());
    PlayPastTheRestore(*this);
    EXPECT_EQ(watcher_.Boxes().size(), 1u);
    QFile file(iniFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[PacmanHiScore]\n20104=86\n20105=52\n20106=18\n");
}

}  // namespace
}  // namespace uitest
