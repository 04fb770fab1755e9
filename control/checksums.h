// The two digests the machine's files carry: SHA-256, which names the ROM set
// a state or recording was made with, and CRC-32, which guards a file's bytes
// against damage.
#ifndef VELBOR_CONTROL_CHECKSUMS_H
#define VELBOR_CONTROL_CHECKSUMS_H

#include <array>
#include <cstdint>
#include <span>

namespace emu {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::span<const std::uint8_t> bytes);

// The CRC-32 of zip and PNG (reflected polynomial 0xEDB88320).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace emu

#endif
