// The INI settings store: its text layout, the round trip through a file, and
// what happens to files it cannot use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/ini_settings_store.h"
#include "test_platform.h"

namespace {

using headless::IniSettingsStore;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(IniText, ParsesSectionsKeysCommentsAndLeadingGeneralKeys) {
    const auto sections = headless::ParseIni(
        "top=1\r\n; comment\n\n[PacmanHiScore]\n20104=80\n 20105 = 18 \n"
        "[MsPacmanHiScore]\n20104=4\n");
    ASSERT_TRUE(sections);
    EXPECT_EQ(sections->at("General").at("top"), "1");
    EXPECT_EQ(sections->at("PacmanHiScore").at("20104"), "80");
    EXPECT_EQ(sections->at("PacmanHiScore").at("20105"), "18");
    EXPECT_EQ(sections->at("MsPacmanHiScore").at("20104"), "4");
}

TEST(IniText, RejectsLinesThatAreNotIni) {
    for (const char* text :
         {"just words\n", "[unclosed\n20104=1\n", "[]\n", "=5\n", "[A]\n\x01\x02\x03\n"}) {
        EXPECT_FALSE(headless::ParseIni(text)) << text;
    }
    EXPECT_FALSE(headless::ParseIni(std::string_view("[A]\nk=v\0w\n", 11)));
}

TEST(IniText, SalvageKeepsWhatADamagedTextStillHolds) {
    const auto sections = headless::SalvageIni(
        "junk before\n[PacmanHiScore]\n20104=0\nthis line is junk\n20105=80\n\x01\x02\n"
        "[unclosed\nlost=1\n[MsPacmanHiScore]\n=5\n20104=4\n");
    const headless::IniSections expected{{"MsPacmanHiScore", {{"20104", "4"}}},
                                         {"PacmanHiScore", {{"20104", "0"}, {"20105", "80"}}}};
    EXPECT_EQ(sections, expected);
}

TEST(IniText, FormatReadsBackTheSame) {
    const headless::IniSections sections{{"MsPacmanHiScore", {{"20104", "4"}}},
                                         {"PacmanHiScore", {{"20104", "80"}, {"20105", "0"}}}};
    const std::string text = headless::FormatIni(sections);
    EXPECT_EQ(text, "[MsPacmanHiScore]\n20104=4\n\n[PacmanHiScore]\n20104=80\n20105=0\n");
    EXPECT_EQ(headless::ParseIni(text), sections);
}

class IniFile : public ::testing::Test {
  protected:
    std::filesystem::path File() const { return folder.Path() / "velbor.ini"; }
    testing_support::TempDir folder;
};

TEST_F(IniFile, RoundTripThroughTheFile) {
    {
        IniSettingsStore store(File().string());
        EXPECT_EQ(store.Get("Zepik", "PacmanHiScore", "20104", "9999"), "9999");
        store.Save("Zepik", "PacmanHiScore", "20104", "80");
        store.Save("Zepik", "PacmanHiScore", "20104", "81");
        store.Save("Zepik", "MsPacmanHiScore", "20107", "7");
    }
    IniSettingsStore again(File().string());
    EXPECT_EQ(again.Get("Zepik", "PacmanHiScore", "20104", "9999"), "81");
    EXPECT_EQ(again.Get("Zepik", "MsPacmanHiScore", "20107", "9999"), "7");
    EXPECT_EQ(again.Get("Zepik", "MsPacmanHiScore", "20104", "9999"), "9999");
    EXPECT_EQ(ReadText(File()), "[MsPacmanHiScore]\n20107=7\n\n[PacmanHiScore]\n20104=81\n");
}

TEST_F(IniFile, GarbageReadsAsEmptyAndIsLeftUntilAWholeFileReplacesIt) {
    const std::string garbage =
        "\x7f"
        "ELF binary junk\n\x01\x02";
    WriteText(File(), garbage);
    IniSettingsStore store(File().string());
    EXPECT_EQ(store.Get("Zepik", "PacmanHiScore", "20104", "9999"), "9999");
    EXPECT_EQ(ReadText(File()), garbage);  // reading changes nothing
    store.Save("Zepik", "PacmanHiScore", "20104", "80");
    store.Flush();
    EXPECT_EQ(ReadText(File()), "[PacmanHiScore]\n20104=80\n");
}

TEST_F(IniFile, SaveReplacesTheFileAtomicallyAndLeavesNoTemporaryFile) {
    WriteText(File(), "[PacmanHiScore]\n20104=1\n");
    IniSettingsStore store(File().string());
    std::ifstream heldOpen(File());  // a reader holding the old file keeps reading the old text
    store.Save("Zepik", "PacmanHiScore", "20105", "2");
    EXPECT_EQ(ReadText(File()), "[PacmanHiScore]\n20104=1\n");  // held back until Flush
    store.Flush();
    std::string oldText((std::istreambuf_iterator<char>(heldOpen)),
                        std::istreambuf_iterator<char>());
    EXPECT_EQ(oldText, "[PacmanHiScore]\n20104=1\n");
    EXPECT_EQ(ReadText(File()), "[PacmanHiScore]\n20104=1\n20105=2\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(IniFile, FailedSaveKeepsTheOldFile) {
    WriteText(File(), "[PacmanHiScore]\n20104=1\n");
    IniSettingsStore store(File().string());
    std::filesystem::remove(File());
    std::filesystem::create_directory(File());  // rename cannot replace a directory
    store.Save("Zepik", "PacmanHiScore", "20104", "2");
    store.Flush();
    EXPECT_TRUE(std::filesystem::is_directory(File()));
    EXPECT_EQ(store.Get("Zepik", "PacmanHiScore", "20104", ""), "2");  // kept in memory
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        ++entries;
    EXPECT_EQ(entries, 1) << "the temporary file was left behind";
}

TEST(IniMemory, KeepsValuesWithoutAFileAndRefusesWhatAFileCouldNotHold) {
    IniSettingsStore store;
    store.Save("Zepik", "PacmanHiScore", "20104", "80");
    store.Save("Zepik", "PacmanHiScore", "bad=key", "1");
    store.Save("Zepik", "PacmanHiScore", "20105", "two\nlines");
    EXPECT_EQ(store.Get("Zepik", "PacmanHiScore", "20104", "9999"), "80");
    EXPECT_EQ(store.Sections().at("PacmanHiScore").size(), 1u);
}

}  // namespace
