// Names that come from files (paths on disk, archive member names) made safe
// to put in a message: a terminal or a dialog shows them as text and nothing
// in them can move the cursor, clear the screen or fill the window.
#ifndef VELBOR_PLATFORM_PRINTABLE_H
#define VELBOR_PLATFORM_PRINTABLE_H

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// A path is allowed as long as the system allows one.
constexpr std::size_t PathLengthLimit = 4096;

// The text with every control character (bytes below 0x20, 0x7F, and the C1
// controls U+0080 to U+009F) and every byte that is not part of valid UTF-8
// written as \xHH; other UTF-8 characters are kept as they are. A text longer
// than maxLength bytes is cut before that length, never inside an escape or
// a character, and ends in "..." (the whole at most maxLength bytes).
std::string Printable(std::string_view text, std::size_t maxLength = 200);

}  // namespace platform

#endif
