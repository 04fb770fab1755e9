// The headless program against what a shared desktop does to files: special
// files as the settings store, a full disk under every output, stop signals,
// and names and lines that would garble a terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/test_platform.h"

namespace {

namespace fs = std::filesystem;
using Outcome = testing_support::ProgramOutcome;
using testing_support::ReadBytes;
using testing_support::ShellQuoted;
using testing_support::TempDir;
using testing_support::WriteText;

// The board-test program headless for frames frames (past its hi-score
// restore at 528), with extra arguments; a hang is cut off after 20 s and
// fails as status 124.
class HostileFiles : public ::testing::Test {
  protected:
    static Outcome Run(const std::vector<std::string>& extra, long frames = 600,
                       const std::string& shellPrefix = {}) {
        std::vector<std::string> arguments{"--headless",          "--game",      "pacman",
                                           "--rom-dir",           BOARDTEST_DIR, "--frames",
                                           std::to_string(frames)};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return testing_support::RunProgram(VELBOR_PROGRAM, arguments, shellPrefix, 20);
    }
    std::string In(const std::string& name) const { return (scratch.Path() / name).string(); }
    TempDir scratch;
};

struct Special {
    const char* name;
    std::function<bool(const std::string&)> make;  // false: cannot be made here
};

// What the file is: its type, device number and, for a regular file, bytes.
std::string Identity(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return "gone";
    std::string identity = std::to_string(status.st_mode) + ":" + std::to_string(status.st_rdev) +
                           ":" + std::to_string(status.st_size);
    if (S_ISREG(status.st_mode)) {
        const auto bytes = ReadBytes(path);
        identity.append(bytes.begin(), bytes.end());
    }
    return identity;
}

TEST_F(HostileFiles, OnlyARegularFileTheUserMayWriteIsTheSettingsStore) {
    const bool root = ::geteuid() == 0;
    const std::vector<Special> specials{
        {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }},
        {"a folder", [](const std::string& p) { return fs::create_directory(p); }},
        {"a socket",
         [](const std::string& p) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             const bool bound =
                 ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(s);
             return bound;
         }},
        {"a device like /dev/null",
         [root](const std::string& p) {
             return root && ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         }},
        {"a device like /dev/zero",
         [root](const std::string& p) {
             return root && ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
         }},
        {"a 2 MiB file",
         [](const std::string& p) {
             WriteText(p, "[PacmanHiScore]\n" + std::string(2 << 20, ';'));
             return true;
         }},
        {"a read-only file",
         [](const std::string& p) {
             WriteText(p, "[PacmanHiScore]\n20104=5\n");
             return ::chmod(p.c_str(), 0444) == 0;
         }},
    };
    for (const Special& special : specials) {
        SCOPED_TRACE(special.name);
        const std::string store = In("store.ini");
        fs::remove_all(store);
        if (!special.make(store)) {
            std::printf("[ SKIPPED  ] %s: cannot be made here (needs root)\n", special.name);
            continue;
        }
        const std::string before = Identity(store);
        const auto started = std::chrono::steady_clock::now();
        const Outcome outcome = Run({"--settings", store});
        EXPECT_EQ(outcome.status, 3) << outcome.err;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        EXPECT_NE(outcome.err.find(store), std::string::npos) << outcome.err;
        EXPECT_EQ(Identity(store), before) << "the file is left as it was";
        for (const auto& entry : fs::directory_iterator(scratch.Path()))
            EXPECT_EQ(entry.path().filename().string().find("store.ini."), std::string::npos)
                << "nothing written beside it: " << entry.path();
        fs::permissions(store, fs::perms::owner_all, fs::perm_options::add);
    }
}

// A disk that takes 1 KiB of a file and no more (a file size limit): every
// output fails with its reason and leaves the older file as it was.
TEST_F(HostileFiles, AFullDiskFailsEveryOutputAndKeepsTheOlderFile) {
    const std::string full = "ulimit -f 1;";
    struct Output {
        const char* option;
        const char* file;
    };
    for (const Output& output :
         {Output{"--screenshot", "shot.png"}, Output{"--dump-ram", "ram.bin"},
          Output{"--save-state", "game.state"}}) {
        SCOPED_TRACE(output.option);
        const std::string path = In(output.file);
        WriteText(path, "the older file");
        const Outcome outcome = Run({output.option, path}, 100, full);
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        EXPECT_NE(outcome.err.find(path), std::string::npos) << outcome.err;
        EXPECT_NE(outcome.err.find(std::strerror(EFBIG)), std::string::npos) << outcome.err;
        const auto kept = ReadBytes(path);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "the older file");
        for (const auto& entry : fs::directory_iterator(scratch.Path()))
            EXPECT_NE(entry.path().filename().string().rfind(std::string(output.file) + ".", 0), 0u)
                << "a temporary left: " << entry.path();
    }
    // Without the limit the same outputs are written.
    const Outcome fine = Run({"--screenshot", In("shot.png"), "--dump-ram", In("ram.bin")}, 100);
    EXPECT_EQ(fine.status, 0) << fine.err;
    EXPECT_EQ(ReadBytes(In("ram.bin")).size(), 0x10000u);
}

TEST_F(HostileFiles, AStopSignalStoresTheHiScoreAndExitsWithItsStatus) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const std::string store = In("signal.ini");
        fs::remove(store);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::execl(VELBOR_PROGRAM, VELBOR_PROGRAM, "--headless", "--game", "pacman", "--rom-dir",
                    BOARDTEST_DIR, "--frames", "1000000000", "--settings", store.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // past the restore frame
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, without the store";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        const auto stored = ReadBytes(store);
        EXPECT_NE(std::string(stored.begin(), stored.end()).find("[PacmanHiScore]"),
                  std::string::npos);
    }
}

// The desktop program in a window of a virtual X display: SIGTERM past the
// hi-score restore stores the hi-score in the desktop's store and exits 143.
TEST_F(HostileFiles, AStopSignalClosesTheDesktopProgramAsItsWindowWould) {
    if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "no xvfb-run";
    const std::string config = In("config");
    const std::string command =
        "XDG_CONFIG_HOME=" + ShellQuoted(config) + " exec xvfb-run -a -s '-screen 0 640x480x24' " +
        ShellQuoted(VELBOR_PROGRAM) + " --game pacman --rom-dir " + ShellQuoted(BOARDTEST_DIR) +
        " --no-sound --no-gamepad >/dev/null 2>&1";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setpgid(0, 0);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Frame 528 comes within nine seconds even at the board's own pace.
    const fs::path store = fs::path(config) / "Zepik" / "Zepik.ini";
    std::this_thread::sleep_for(std::chrono::seconds(12));
    ASSERT_EQ(std::system(("pkill -TERM -f -x " +
                           ShellQuoted(std::string(VELBOR_PROGRAM) + " --game pacman --rom-dir " +
                                       BOARDTEST_DIR + " --no-sound --no-gamepad"))
                              .c_str()),
              0)
        << "the program was running";
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << "xvfb-run passes the program's status on";
    const auto stored = ReadBytes(store);
    EXPECT_NE(std::string(stored.begin(), stored.end()).find("[PacmanHiScore]"), std::string::npos)
        << store;
}

TEST_F(HostileFiles, NamesAndLinesAreEscapedAndPathsKeepTheirBytes) {
    WriteText(In("keys.txt"), "10 down 51\n\x1b]0;owned\x07\n");
    const Outcome script = Run({"--input", In("keys.txt")});
    EXPECT_EQ(script.status, 2);
    EXPECT_EQ(script.err.find('\x1b'), std::string::npos) << "no raw control character";
    EXPECT_NE(script.err.find("\\x1b"), std::string::npos) << script.err;
    EXPECT_NE(script.err.find("line 2"), std::string::npos) << script.err;

    const std::string odd = In("shot-\xff\xfe.png");
    EXPECT_EQ(Run({"--screenshot", odd}, 10).status, 0);
    EXPECT_TRUE(fs::exists(odd)) << "written under the bytes it was given";
}

TEST_F(HostileFiles, AFolderAsInputAndEmptyValuesAreRefused) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--input", scratch.Path().string()},
          {"--settings="},
          {"--dump-ram", ""}}) {
        const Outcome outcome = Run(arguments, 10);
        EXPECT_EQ(outcome.status, 2) << arguments[0] << ": " << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
}

}  // namespace
