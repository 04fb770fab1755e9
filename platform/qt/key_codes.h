// Qt key events to the virtual-key codes and shift state the key handlers use.
#ifndef VELBOR_PLATFORM_QT_KEY_CODES_H
#define VELBOR_PLATFORM_QT_KEY_CODES_H

#include <Qt>
#include <cstdint>
#include <optional>

namespace qtplatform {

// The mapped keys by their place on the keyboard, whatever the layout types
// there: top-row 1-4 are 49-52, T 84, either Ctrl 17, the arrows 37-40, Esc 27,
// Return and keypad Enter 13. nativeScanCode is the X key code (evdev code + 8),
// as Qt gives it on X11 and Wayland; where the platform gives none (0), the Qt
// key decides. Keypad digits and every other key have no code here.
std::optional<std::int16_t> VirtualKeyCode(std::uint32_t nativeScanCode, int qtKey,
                                           Qt::KeyboardModifiers modifiers);

// Shift 1, Ctrl 2, Alt 4, as the handlers receive them.
std::int16_t ShiftState(Qt::KeyboardModifiers modifiers);

}  // namespace qtplatform

#endif
