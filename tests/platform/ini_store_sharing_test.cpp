// The INI store among other programs and odd files: two stores writing one
// file at once, the lock they share, files that are no store (devices, FIFOs,
// sockets, folders, files too large, loops of links) and read-only files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/headless/ini_settings_store.h"
#include "tests/support/test_platform.h"
#include "tests/support/without_rights.h"

namespace {

namespace fs = std::filesystem;
using headless::IniSettingsStore;
using testing_support::EntriesIn;
using testing_support::ReadText;
using testing_support::RunWithoutRights;

class IniSharing : public ::testing::Test {
  protected:
    fs::path File() const { return folder.Path() / "velbor.ini"; }
    testing_support::TempDir folder;
};

// Two programs store into one file at once, each its own section and its own
// keys of a shared one, flushing after every save: every key of both is there
// at the end, and neither a lock file nor a temporary file is left.
TEST_F(IniSharing, TwoProgramsStoringAtOnceLoseNothing) {
    constexpr int Saves = 300;
    testing_support::WriteText(File(), "; shared by two programs\n[Shared]\nold=1\n");
    const auto writer = [&](const std::string& name) {
        IniSettingsStore store(File().string());
        bool flushed = true;
        for (int i = 0; i < Saves; ++i) {
            store.Save("Zepik", name, std::to_string(i), std::to_string(i * 7));
            store.Save("Zepik", "Shared", name + std::to_string(i), "x");
            flushed = !store.Flush().has_value() && flushed;
        }
        return flushed;
    };
    pid_t children[2] = {};
    const char* names[2] = {"First", "Second"};
    for (int child = 0; child < 2; ++child) {
        children[child] = ::fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) ::_exit(writer(names[child]) ? 0 : 1);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "a flush failed";
    }
    const std::string text = ReadText(File());
    const auto sections = headless::ParseIni(text);
    ASSERT_TRUE(sections.has_value()) << text;
    EXPECT_EQ(text.rfind("; shared by two programs\n[Shared]\nold=1\n", 0), 0u);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_EQ(sections->count(name), 1u);
        EXPECT_EQ(sections->at(name).size(), static_cast<std::size_t>(Saves));
        for (int i = 0; i < Saves; ++i) {
            EXPECT_EQ(sections->at(name).at(std::to_string(i)), std::to_string(i * 7));
            EXPECT_EQ(sections->at("Shared").count(name + std::to_string(i)), 1u);
        }
    }
    EXPECT_EQ(sections->at("Shared").size(), 2u * Saves + 1);
    EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"velbor.ini"});
}

// A store keeps what another store wrote since it read the file, and its own
// saves from before its last flush are not written again over newer ones.
TEST_F(IniSharing, AFlushWritesOnlyTheKeysSavedSinceTheLastOne) {
    IniSettingsStore first(File().string()), second(File().string());
    first.Save("Zepik", "A", "k", "1");
    ASSERT_FALSE(first.Flush().has_value());
    second.Save("Zepik", "A", "k", "2");
    second.Save("Zepik", "B", "j", "3");
    ASSERT_FALSE(second.Flush().has_value());
    first.Save("Zepik", "A", "other", "4");
    ASSERT_FALSE(first.Flush().has_value());
    EXPECT_EQ(ReadText(File()), "[A]\nk=2\nother=4\n\n[B]\nj=3\n");
    EXPECT_EQ(first.Get("Zepik", "B", "j", ""), "3");  // read afresh at the flush
}

// While another program holds the lock, the store waits and writes nothing;
// once it is free the write goes through.
TEST_F(IniSharing, TheStoreWaitsForTheLockBeforeReadingAndWriting) {
    testing_support::WriteText(File(), "[A]\nk=1\n");
    const fs::path lockFile = folder.Path() / "velbor.ini.lock";
    const int held = ::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    IniSettingsStore store(File().string());
    store.Save("Zepik", "A", "k", "2");
    std::optional<platform::StoreFailure> failure;
    std::thread flushing([&] { failure = store.Flush(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string whileHeld = ReadText(File());
    testing_support::WriteText(File(), "[A]\nk=1\n[Other]\nx=1\n");  // written under the lock
    ::unlink(lockFile.c_str());
    ::close(held);
    flushing.join();
    EXPECT_EQ(whileHeld, "[A]\nk=1\n");
    EXPECT_FALSE(failure.has_value());
    EXPECT_EQ(ReadText(File()), "[A]\nk=2\n[Other]\nx=1\n");
    EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"velbor.ini"});
}

// Temporary files of the store's own pattern that are a minute old are what
// a store that died left: they go; a fresh one and other names stay.
TEST_F(IniSharing, StaleTemporaryFilesOfTheStoreAreRemoved) {
    const std::vector<std::string> stale = {".velbor.ini.AbC123", ".velbor.ini.000000"};
    const std::vector<std::string> kept = {".velbor.ini.Fresh1", ".velbor.ini.TooLong1",
                                           ".other.ini.AbC123", "velbor.ini.AbC123",
                                           ".velbor.ini.ab-123"};
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(2);
    for (const auto& names : {stale, kept})
        for (const std::string& name : names) {
            testing_support::WriteText(folder.Path() / name, "left");
            if (name != ".velbor.ini.Fresh1") fs::last_write_time(folder.Path() / name, old);
        }
    IniSettingsStore store(File().string());
    store.Save("Zepik", "A", "k", "1");
    ASSERT_FALSE(store.Flush().has_value());
    std::vector<std::string> expected = kept;
    expected.push_back("velbor.ini");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(EntriesIn(folder.Path()), expected);
}

// Files that are not regular files: opening them does not wait, what they
// hold is not read, and nothing is written to them, beside them or over them.
TEST_F(IniSharing, OnlyRegularFilesAreStores) {
    const std::string notAFile =
        "it is not a regular file (a device, a FIFO or a socket), so it is left alone";
    struct Case {
        const char* name;
        std::function<bool(const fs::path&)> make;  // false when it cannot be made here
        std::string reason;
        fs::file_type type;
    };
    const Case cases[] = {
        {"FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, notAFile,
         fs::file_type::fifo},
        {"character device",
         [](const fs::path& p) {
             return ::geteuid() == 0 && ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
         },
         notAFile, fs::file_type::character},
        {"socket",
         [](const fs::path& p) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
             const bool bound =
                 ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             ::close(s);
             return bound;
         },
         notAFile, fs::file_type::socket},
        {"folder", [](const fs::path& p) { return fs::create_directory(p); }, std::strerror(EISDIR),
         fs::file_type::directory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir place;
        const fs::path node = place.Path() / "node";
        if (!c.make(node)) {
            std::printf("skipped: a %s cannot be made here\n", c.name);
            continue;
        }
        fs::create_symlink("node", place.Path() / "velbor.ini");
        for (const fs::path& path : {node, place.Path() / "velbor.ini"}) {
            SCOPED_TRACE(path.filename().string());
            IniSettingsStore store(path.string());
            EXPECT_EQ(store.Get("Zepik", "A", "k", "none"), "none");
            store.Save("Zepik", "A", "k", "1");
            const auto failure = store.Flush();
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->file, path.string());
            EXPECT_EQ(failure->reason, c.reason);
            EXPECT_EQ(fs::symlink_status(node).type(), c.type);
            EXPECT_EQ(EntriesIn(place.Path()), (std::vector<std::string>{"node", "velbor.ini"}));
        }
    }
}

// Past 1 MiB a file is not a settings file: it is not read and not replaced.
TEST_F(IniSharing, AStoreLargerThanAMebibyteIsRefused) {
    const std::string head = "[A]\nk=1\n;";
    for (const std::size_t size : {headless::MaxStoreBytes, headless::MaxStoreBytes + 1}) {
        SCOPED_TRACE(size);
        const std::string text = head + std::string(size - head.size() - 1, 'x') + "\n";
        testing_support::WriteText(File(), text);
        IniSettingsStore store(File().string());
        store.Save("Zepik", "A", "k", "2");
        const auto failure = store.Flush();
        if (size == headless::MaxStoreBytes) {
            EXPECT_FALSE(failure.has_value());
            EXPECT_EQ(store.Get("Zepik", "A", "k", ""), "2");
            EXPECT_EQ(ReadText(File()), "[A]\nk=2\n" + text.substr(8));
            continue;
        }
        EXPECT_EQ(store.Get("Zepik", "A", "k", "none"), "2");  // the saves are kept in memory
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->reason,
                  "it is larger than 1 MiB, too large for settings, so it is left alone");
        EXPECT_EQ(ReadText(File()), text);
    }
}

// Links are followed up to the 40 Linux follows; a 41st, or a loop, ends the
// walk with the store refused instead of looping for ever.
TEST_F(IniSharing, LinksAreFollowedFortyDeepAndALoopEnds) {
    testing_support::WriteText(folder.Path() / "real.ini", "[A]\nk=1\n");
    const auto chain = [&](int links, const std::string& end) {
        for (int i = 0; i < links; ++i)
            fs::create_symlink(i + 1 == links ? end : "link" + std::to_string(i + 1),
                               folder.Path() / ("link" + std::to_string(i)));
        return folder.Path() / "link0";
    };
    {
        IniSettingsStore store(chain(headless::MaxStoreLinks, "real.ini").string());
        EXPECT_EQ(store.Get("Zepik", "A", "k", ""), "1");
        store.Save("Zepik", "A", "k", "2");
        EXPECT_FALSE(store.Flush().has_value());
        EXPECT_EQ(ReadText(folder.Path() / "real.ini"), "[A]\nk=2\n");
    }
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        if (entry.is_symlink()) fs::remove(entry.path());
    for (const std::string end : {"real.ini", "link0"}) {  // one link too many; a loop
        SCOPED_TRACE(end);
        const fs::path start = chain(end == "link0" ? 3 : headless::MaxStoreLinks + 1, end);
        {  // gone, with its last try at the links, before they are removed
            IniSettingsStore store(start.string());
            EXPECT_EQ(store.Get("Zepik", "A", "k", "none"), "none");
            store.Save("Zepik", "A", "k", "3");
            const auto failure = store.Flush();
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->reason, std::strerror(ELOOP));
        }
        EXPECT_EQ(ReadText(folder.Path() / "real.ini"), "[A]\nk=2\n");
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            if (entry.is_symlink()) fs::remove(entry.path());
    }
}

// A file without any write bit is read-only even to root; a file the user
// may not write is too. Either is a failure, and the file is never replaced.
TEST_F(IniSharing, AReadOnlyStoreIsNeverReplaced) {
    const std::string text = "[A]\nk=1\n";
    const auto expectRefused = [&](const fs::path& file) {
        IniSettingsStore store(file.string());
        const bool read = store.Get("Zepik", "A", "k", "") == "1";
        store.Save("Zepik", "A", "k", "2");
        const auto failure = store.Flush();
        const bool refused = failure.has_value() && failure->file == file.string() &&
                             failure->reason == std::strerror(EACCES);
        const bool kept = ReadText(file) == text && store.Get("Zepik", "A", "k", "") == "2";
        if (!read || !refused || !kept)
            std::printf("read %d, refused %d (%s), kept %d\n", read, refused,
                        failure ? failure->reason.c_str() : "no failure", kept);
        return read && refused && kept;
    };
    testing_support::WriteText(File(), text);
    fs::permissions(File(), fs::perms(0444));
    EXPECT_TRUE(expectRefused(File()));
    EXPECT_EQ(fs::status(File()).permissions(), fs::perms(0444));
    EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"velbor.ini"});

    // As root, mode 0644 leaves the file writable to its owner alone: the
    // user nobody, in a folder anyone may write, is refused by access().
    if (::geteuid() != 0) return;  // the read-only mode above was refused by access()
    fs::permissions(File(), fs::perms(0644));
    fs::permissions(folder.Path(), fs::perms::all);
    RunWithoutRights([&] { return expectRefused(File()); });
    EXPECT_EQ(ReadText(File()), text);
}

}  // namespace
