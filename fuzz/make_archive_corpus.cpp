// Writes the archive part of the fuzz corpus from one ROM image: Pacman's set
// as a zip and Ms. Pacman's as a 7z in the layouts players keep, and damaged
// copies of them (cut short, a byte changed, a name twice, a member too long,
// encrypted, names that climb out of the folder).
// Usage: make_archive_corpus IMAGE OUTPUT_FOLDER
#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "drivers/catalogue.h"
#include "tests/support/test_archives.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Member = testing_support::ArchiveMember;
using testing_support::ArchiveFormat;
using testing_support::ArchiveOptions;

// The driver's single files cut from the image (zeros past its end), named
// folder + file name.
std::vector<Member> Singles(const drivers::GameDriver& driver, const Bytes& image,
                            const std::string& folder) {
    std::vector<Member> members;
    for (const drivers::RomFileEntry& entry : driver.RomList.subspan(1)) {
        Bytes bytes(static_cast<std::size_t>(entry.Length), 0);
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const std::size_t from = static_cast<std::size_t>(entry.LoadOffset) + i;
            if (from < image.size()) bytes[i] = image[from];
        }
        const std::string_view path = entry.Path;
        members.push_back({folder + std::string(path.substr(path.find('\\') + 1)), bytes});
    }
    return members;
}

// The same members with upper-case names, as copied from a CD.
std::vector<Member> UpperCase(std::vector<Member> members) {
    for (Member& member : members)
        for (char& c : member.name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return members;
}

void Damage(const std::filesystem::path& from, const std::filesystem::path& to, bool cut) {
    Bytes bytes = testing_support::ReadBytes(from);
    if (cut)
        bytes.resize(bytes.size() / 2);
    else
        bytes[bytes.size() / 3] ^= 0x20;
    testing_support::WriteBytes(to, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_archive_corpus IMAGE OUTPUT_FOLDER\n");
        return 2;
    }
    const Bytes image = testing_support::ReadBytes(argv[1]);
    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    const auto& pacman = drivers::DriverAt(*drivers::FindDriver("pacman"));
    const auto& msPacman = drivers::DriverAt(*drivers::FindDriver("mspacman"));

    auto duplicate = Singles(pacman, image, "");
    duplicate.push_back(duplicate.front());
    auto tooLong = Singles(pacman, image, "");
    tooLong[2].bytes.resize(0x10000);
    auto unsafe = Singles(pacman, image, "");
    unsafe[0].name = "../" + unsafe[0].name;
    unsafe[1].name = "/" + unsafe[1].name;
    Bytes padded = image;
    padded.resize(0xA000, 0);

    struct Output {
        const char* name;
        std::vector<Member> members;
        ArchiveFormat format = ArchiveFormat::Zip;
        ArchiveOptions options = {};
    };
    const std::vector<Output> outputs = {
        {"archive_pacman_folder.zip", Singles(pacman, image, "pacman/")},
        {"archive_pacman_upper.zip",
         UpperCase(Singles(pacman, image, "pacman/")),
         ArchiveFormat::Zip,
         {.stored = true, .passphrase = {}}},
        {"archive_pacman_combined.zip",
         {{"pacman.rom", Bytes(padded.begin(), padded.begin() + 0x6000)}}},
        {"archive_mspacman.7z", Singles(msPacman, padded, ""), ArchiveFormat::SevenZip},
        {"archive_pacman_duplicate.zip", duplicate},
        {"archive_pacman_too_long.zip", tooLong},
        {"archive_pacman_unsafe_names.zip", unsafe},
        {"archive_pacman_encrypted.zip",
         Singles(pacman, image, ""),
         ArchiveFormat::Zip,
         {.stored = false, .passphrase = "fuzz"}},
    };
    try {
        for (const Output& output : outputs)
            testing_support::WriteArchive(out / output.name, output.format, output.members,
                                          output.options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make_archive_corpus: %s\n", error.what());
        return 1;
    }
    Damage(out / "archive_pacman_upper.zip", out / "archive_pacman_changed_byte.zip", false);
    Damage(out / "archive_pacman_folder.zip", out / "archive_pacman_cut.zip", true);
    Damage(out / "archive_mspacman.7z", out / "archive_mspacman_changed_byte.7z", false);
    Damage(out / "archive_mspacman.7z", out / "archive_mspacman_cut.7z", true);
    return 0;
}
