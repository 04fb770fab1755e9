// Qt key events to the virtual-key codes and shift state the key handlers use.
#ifndef VELBOR_PLATFORM_QT_KEY_CODES_H
#define VELBOR_PLATFORM_QT_KEY_CODES_H

#include <Qt>
#include <cstdint>
#include <optional>

namespace qtplatform {

// Letters and main-keyboard digits keep their ASCII codes (Shift+1 as 1, by the
// key's place in the top row), Ctrl is 17, the arrows 37-40, Esc 27, Return and
// keypad Enter 13. Keypad digits and every other key have no code here.
std::optional<std::int16_t> VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// Shift 1, Ctrl 2, Alt 4, as the handlers receive them.
std::int16_t ShiftState(Qt::KeyboardModifiers modifiers);

}  // namespace qtplatform

#endif
