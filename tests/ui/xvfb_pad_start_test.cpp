// The real program on a virtual X display with no game started: Start on the
// preloaded test pad at the title picture starts Pacman, as Enter does, through
// the desktop's reading of the pads between games; with --no-gamepad it does not.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/ui/xvfb_pictures.h"

namespace {

TEST(XvfbPadStartTest, StartOnAPadAtTheTitlePictureStartsPacman) {
    struct Case {
        QStringList options;
        QByteArray started;
    };
    for (const Case& c : {Case{{}, "yes\n"}, Case{{"--no-gamepad"}, "no\n"}}) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QFile script(folder.filePath("pad.txt"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("await go\nafter 0.5 press start\nafter 0.5 release start\n");
        script.close();
        const QStringList arguments = QStringList{"-a",
                                                  "-s",
                                                  "-screen 0 1024x768x24",
                                                  PAD_START_SCRIPT,
                                                  VELBOR_PROGRAM,
                                                  BOARDTEST_DIR,
                                                  PAD_LIBRARY,
                                                  folder.path()} +
                                      c.options;
        ASSERT_EQ(xvfbtest::RunProgram("xvfb-run", arguments, folder.path()), 0);
        QFile started(folder.filePath("started"));
        ASSERT_TRUE(started.open(QIODevice::ReadOnly)) << "the window never showed";
        EXPECT_EQ(started.readAll(), c.started);
    }
}

}  // namespace
