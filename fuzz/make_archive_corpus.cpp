// Writes the archive part of the fuzz corpus from one ROM image: Pacman's set
// as a zip and Ms. Pacman's as a 7z in the layouts players keep, and damaged
// copies of them (cut short, a byte changed, a name twice, a member too long,
// encrypted, names that climb out of the folder).
// Usage: make_archive_corpus IMAGE OUTPUT_FOLDER
#include <archive.h>
#include <archive_entry.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "drivers/catalogue.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Member {
    std::string name;
    Bytes bytes;
};

struct Options {
    const char* format;  // "zip" or "7zip"
    const char* extra;   // libarchive writer options, or nullptr
    const char* passphrase;
};

bool Write(const std::filesystem::path& path, const std::vector<Member>& members,
           const Options& options) {
    const std::unique_ptr<archive, int (*)(archive*)> writer(archive_write_new(),
                                                             &archive_write_free);
    bool good = archive_write_set_format_by_name(writer.get(), options.format) == ARCHIVE_OK &&
                (options.extra == nullptr ||
                 archive_write_set_options(writer.get(), options.extra) == ARCHIVE_OK) &&
                (options.passphrase == nullptr ||
                 archive_write_set_passphrase(writer.get(), options.passphrase) == ARCHIVE_OK) &&
                archive_write_open_filename(writer.get(), path.c_str()) == ARCHIVE_OK;
    for (const Member& member : members) {
        if (!good) break;
        const std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                             &archive_entry_free);
        archive_entry_set_pathname(entry.get(), member.name.c_str());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(member.bytes.size()));
        good = archive_write_header(writer.get(), entry.get()) == ARCHIVE_OK &&
               archive_write_data(writer.get(), member.bytes.data(), member.bytes.size()) ==
                   static_cast<la_ssize_t>(member.bytes.size());
    }
    good = good && archive_write_close(writer.get()) == ARCHIVE_OK;
    if (!good)
        std::fprintf(stderr, "make_archive_corpus: %s: %s\n", path.c_str(),
                     archive_error_string(writer.get()));
    return good;
}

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

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Damage(const std::filesystem::path& from, const std::filesystem::path& to, bool cut) {
    Bytes bytes = ReadFile(from);
    if (cut)
        bytes.resize(bytes.size() / 2);
    else
        bytes[bytes.size() / 3] ^= 0x20;
    std::ofstream(to, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_archive_corpus IMAGE OUTPUT_FOLDER\n");
        return 2;
    }
    const Bytes image = ReadFile(argv[1]);
    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    const auto& pacman = drivers::DriverAt(*drivers::FindDriver("pacman"));
    const auto& msPacman = drivers::DriverAt(*drivers::FindDriver("mspacman"));
    const Options zip{"zip", nullptr, nullptr}, stored{"zip", "zip:compression=store", nullptr},
        encrypted{"zip", "zip:encryption=zipcrypt", "fuzz"}, sevenZip{"7zip", nullptr, nullptr};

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
        Options options;
    };
    const std::vector<Output> outputs = {
        {"archive_pacman_folder.zip", Singles(pacman, image, "pacman/"), zip},
        {"archive_pacman_upper.zip", UpperCase(Singles(pacman, image, "pacman/")), stored},
        {"archive_pacman_combined.zip",
         {{"pacman.rom", Bytes(padded.begin(), padded.begin() + 0x6000)}},
         zip},
        {"archive_mspacman.7z", Singles(msPacman, padded, ""), sevenZip},
        {"archive_pacman_duplicate.zip", duplicate, zip},
        {"archive_pacman_too_long.zip", tooLong, zip},
        {"archive_pacman_unsafe_names.zip", unsafe, zip},
        {"archive_pacman_encrypted.zip", Singles(pacman, image, ""), encrypted},
    };
    for (const Output& output : outputs)
        if (!Write(out / output.name, output.members, output.options)) return 1;
    Damage(out / "archive_pacman_upper.zip", out / "archive_pacman_changed_byte.zip", false);
    Damage(out / "archive_pacman_folder.zip", out / "archive_pacman_cut.zip", true);
    Damage(out / "archive_mspacman.7z", out / "archive_mspacman_changed_byte.7z", false);
    Damage(out / "archive_mspacman.7z", out / "archive_mspacman_cut.7z", true);
    return 0;
}
