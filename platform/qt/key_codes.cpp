#include "platform/qt/key_codes.h"

#include <array>
#include <string_view>
#include <utility>

namespace qtplatform {

namespace {
// X key codes (evdev + 8) of the mapped keys.
constexpr std::array<std::pair<std::uint32_t, std::int16_t>, 14> ScanCodes{{
    {9, 27},    // Esc
    {10, 49},   // 1
    {11, 50},   // 2
    {12, 51},   // 3
    {13, 52},   // 4
    {28, 84},   // T
    {36, 13},   // Return
    {37, 17},   // left Ctrl
    {104, 13},  // keypad Enter
    {105, 17},  // right Ctrl
    {111, 38},  // Up
    {113, 37},  // Left
    {114, 39},  // Right
    {116, 40},  // Down
}};

constexpr std::array<std::pair<int, std::int16_t>, 8> SpecialKeys{{
    {Qt::Key_Escape, 27},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Control, 17},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
}};

// What the top row's keys 1 2 3 4 5 6 7 8 9 0 give with Shift held (US layout).
constexpr std::string_view ShiftedDigits = "!@#$%^&*()";
constexpr std::string_view Digits = "1234567890";

std::optional<std::int16_t> TopRowCode(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<std::int16_t>(qtKey);
    if (qtKey > 0x7F) return std::nullopt;
    const auto place = ShiftedDigits.find(static_cast<char>(qtKey));
    if (place == std::string_view::npos) return std::nullopt;
    return static_cast<std::int16_t>(Digits[place]);
}

// Platforms without scan codes: by the key Qt reports (US symbols for Shift+digit).
std::optional<std::int16_t> CodeOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    for (const auto& [key, code] : SpecialKeys) {
        if (key == qtKey) return code;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<std::int16_t>(qtKey);
    if (modifiers.testFlag(Qt::KeypadModifier)) return std::nullopt;
    return TopRowCode(qtKey);
}
}  // namespace

std::optional<std::int16_t> VirtualKeyCode(std::uint32_t nativeScanCode, int qtKey,
                                           Qt::KeyboardModifiers modifiers) {
    if (nativeScanCode == 0) return CodeOfQtKey(qtKey, modifiers);
    for (const auto& [scan, code] : ScanCodes) {
        if (scan == nativeScanCode) return code;
    }
    return std::nullopt;
}

std::int16_t ShiftState(Qt::KeyboardModifiers modifiers) {
    return static_cast<std::int16_t>((modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) |
                                     (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) |
                                     (modifiers.testFlag(Qt::AltModifier) ? 4 : 0));
}

}  // namespace qtplatform
