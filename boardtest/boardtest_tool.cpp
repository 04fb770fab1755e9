// Build-time tool of the board-test program:
//   boardtest_tool tiles|sprites ART.txt OUT.bin   converts text art to a graphics ROM
//   boardtest_tool romset PROGRAM.bin TILES.bin SPRITES.bin DIR
//                                                   writes DIR/pacman.rom and the single files
//   boardtest_tool waves WAVES.txt OUT.prom          converts the waveforms to the sound PROM
// Every output is written to a temporary file first, so a failure leaves the
// previous output as it was.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "boardtest/art_sheet.h"
#include "boardtest/graphics_encoder.h"
#include "boardtest/romset.h"
#include "boardtest/waveform_sheet.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "boardtest_tool: %s\n", message.c_str());
    return 1;
}

std::optional<Bytes> ReadBytes(const fs::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return std::nullopt;
    }
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool WriteBytes(const fs::path& path, const Bytes& data, std::size_t offset, std::size_t length,
                std::string& error) {
    const fs::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data() + offset),
                  static_cast<std::streamsize>(length));
        if (!out) {
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code failure;
    fs::rename(temporary, path, failure);
    if (failure) error = "cannot replace " + path.string() + ": " + failure.message();
    return !failure;
}

int ConvertArt(const boardtest::SheetFormat& format, const fs::path& art, const fs::path& output) {
    std::ifstream in(art);
    if (!in) return Fail("cannot open " + art.string());
    std::string error;
    const auto sheet = boardtest::ReadArtSheet(in, art.filename().string(), format, error);
    if (!sheet) return Fail(error);
    const Bytes rom = boardtest::EncodeSheet(*sheet);
    return WriteBytes(output, rom, 0, rom.size(), error) ? 0 : Fail(error);
}

int ConvertWaveforms(const fs::path& art, const fs::path& output) {
    std::ifstream in(art);
    if (!in) return Fail("cannot open " + art.string());
    std::string error;
    const auto prom = boardtest::ReadWaveformSheet(in, art.filename().string(), error);
    if (!prom) return Fail(error);
    std::error_code failure;
    if (output.has_parent_path()) fs::create_directories(output.parent_path(), failure);
    if (failure) return Fail("cannot create " + output.parent_path().string());
    const Bytes bytes(prom->begin(), prom->end());
    return WriteBytes(output, bytes, 0, bytes.size(), error) ? 0 : Fail(error);
}

int WriteRomSet(const fs::path& programPath, const fs::path& tilesPath, const fs::path& spritesPath,
                const fs::path& directory) {
    std::string error;
    const auto program = ReadBytes(programPath, error);
    const auto tiles = program ? ReadBytes(tilesPath, error) : std::nullopt;
    const auto sprites = tiles ? ReadBytes(spritesPath, error) : std::nullopt;
    if (!sprites) return Fail(error);
    const auto image = boardtest::ComposeRomImage(*program, *tiles, *sprites, error);
    if (!image) return Fail(programPath.filename().string() + ": " + error);

    std::error_code failure;
    fs::create_directories(directory / "pacman", failure);
    if (failure) return Fail("cannot create " + (directory / "pacman").string());
    if (!WriteBytes(directory / boardtest::CombinedPath, *image, 0, image->size(), error))
        return Fail(error);
    for (const auto& file : boardtest::SingleFiles)
        if (!WriteBytes(directory / file.path, *image, file.offset, file.length, error))
            return Fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "tiles")
        return ConvertArt(boardtest::TileSheet, args[1], args[2]);
    if (args.size() == 3 && args[0] == "sprites")
        return ConvertArt(boardtest::SpriteSheet, args[1], args[2]);
    if (args.size() == 3 && args[0] == "waves") return ConvertWaveforms(args[1], args[2]);
    if (args.size() == 5 && args[0] == "romset")
        return WriteRomSet(args[1], args[2], args[3], args[4]);
    return Fail(
        "usage: boardtest_tool tiles|sprites ART.txt OUT.bin\n"
        "       boardtest_tool romset PROGRAM.bin TILES.bin SPRITES.bin DIR\n"
        "       boardtest_tool waves WAVES.txt OUT.prom");
}
