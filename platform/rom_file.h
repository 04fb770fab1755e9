// One ROM file of a set as found in one place: its first bytes, its size, where
// it was (or would have been) and, when it is there but cannot be used, why.
#ifndef VELBOR_PLATFORM_ROM_FILE_H
#define VELBOR_PLATFORM_ROM_FILE_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RomFile {
    enum class State { Found, Missing, Unusable };
    State state = State::Missing;
    std::vector<std::uint8_t> bytes;  // the file's first bytes, at most the length asked for
    std::uint64_t size = 0;           // the whole file's size in bytes
    // Absolute: "/roms/pacman/pacman.6e", or "/roms/pacman.zip member pacman.6e".
    std::string location;
    std::string container;  // the folder or archive holding the file
    std::string problem;    // Unusable: what is wrong with it, after its location
};

// ROM names match in any letter case, as on the system the games' sets came from.
inline bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace platform

#endif
