// Qt key events to the virtual-key codes and shift state the key handlers use.
#ifndef VELBOR_PLATFORM_QT_KEY_CODES_H
#define VELBOR_PLATFORM_QT_KEY_CODES_H

#include <Qt>
#include <cstdint>
#include <optional>

namespace qtplatform {

// The mapped keys by their place on the keyboard, whatever the layout types
// there: the top row's digits 0-9 are 48-57 (1-5 the game's), the letters by
// their US place 65-90 (T 84), either Ctrl 17, the arrows 37-40, Esc 27,
// Return and keypad Enter 13, Backspace 8, Tab 9, Page Up and Down 33 and 34,
// End 35, Home 36, Insert 45, Delete 46. nativeScanCode is the X key code
// (evdev code + 8), as Qt gives it on X11 and Wayland; where the platform
// gives none (0), the Qt key decides. The keypad, Space, Shift, Alt, the
// function keys and every other key have no code here.
std::optional<std::int16_t> VirtualKeyCode(std::uint32_t nativeScanCode, int qtKey,
                                           Qt::KeyboardModifiers modifiers);

// Shift 1, Ctrl 2, Alt 4, as the handlers receive them.
std::int16_t ShiftState(Qt::KeyboardModifiers modifiers);

}  // namespace qtplatform

#endif
