#include "tests/support/test_archives.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace testing_support {

void WriteArchive(const std::filesystem::path& path, ArchiveFormat format,
                  const std::vector<ArchiveMember>& members, const ArchiveOptions& options) {
    const std::unique_ptr<archive, int (*)(archive*)> writer(archive_write_new(),
                                                             &archive_write_free);
    const auto check = [&](int status) {
        if (status != ARCHIVE_OK) throw std::runtime_error(archive_error_string(writer.get()));
    };
    if (format == ArchiveFormat::Zip) {
        check(archive_write_set_format_zip(writer.get()));
        if (options.stored) check(archive_write_set_options(writer.get(), "zip:compression=store"));
        if (!options.passphrase.empty()) {
            check(archive_write_set_options(writer.get(), "zip:encryption=zipcrypt"));
            check(archive_write_set_passphrase(writer.get(), options.passphrase.c_str()));
        }
    } else {
        check(archive_write_set_format_7zip(writer.get()));
    }
    check(archive_write_open_filename(writer.get(), path.c_str()));
    for (const ArchiveMember& member : members) {
        const std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(),
                                                                             &archive_entry_free);
        archive_entry_set_pathname(entry.get(), member.name.c_str());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(member.bytes.size()));
        check(archive_write_header(writer.get(), entry.get()));
        if (!member.bytes.empty() &&
            archive_write_data(writer.get(), member.bytes.data(), member.bytes.size()) !=
                static_cast<la_ssize_t>(member.bytes.size()))
            throw std::runtime_error(archive_error_string(writer.get()));
    }
    check(archive_write_close(writer.get()));
}

bool RunTool(const std::string& commandLine) {
    return std::system((commandLine + " >/dev/null 2>&1").c_str()) == 0;
}

bool ToolInstalled(const std::string& tool) {
    return RunTool("command -v " + tool);
}

std::size_t Find(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& needle,
                 std::size_t from) {
    const auto at = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                                needle.begin(), needle.end());
    return at == bytes.end() ? std::string::npos : static_cast<std::size_t>(at - bytes.begin());
}

}  // namespace testing_support
