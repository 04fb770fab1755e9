#include "platform/qt/key_codes.h"

#include <array>
#include <string_view>
#include <utility>

namespace qtplatform {

namespace {
// X key codes (evdev + 8) of the mapped keys, by their place on a US
// keyboard: the top row's digits, the letters, Esc, Return, Tab, Backspace,
// either Ctrl, the arrows and the block above them.
constexpr std::array<std::pair<std::uint32_t, std::int16_t>, 53> ScanCodes{{
    {9, 27},    // Esc
    {10, 49},   // 1
    {11, 50},   // 2
    {12, 51},   // 3
    {13, 52},   // 4
    {14, 53},   // 5
    {15, 54},   // 6
    {16, 55},   // 7
    {17, 56},   // 8
    {18, 57},   // 9
    {19, 48},   // 0
    {22, 8},    // Backspace
    {23, 9},    // Tab
    {24, 81},   // Q
    {25, 87},   // W
    {26, 69},   // E
    {27, 82},   // R
    {28, 84},   // T
    {29, 89},   // Y
    {30, 85},   // U
    {31, 73},   // I
    {32, 79},   // O
    {33, 80},   // P
    {36, 13},   // Return
    {37, 17},   // left Ctrl
    {38, 65},   // A
    {39, 83},   // S
    {40, 68},   // D
    {41, 70},   // F
    {42, 71},   // G
    {43, 72},   // H
    {44, 74},   // J
    {45, 75},   // K
    {46, 76},   // L
    {52, 90},   // Z
    {53, 88},   // X
    {54, 67},   // C
    {55, 86},   // V
    {56, 66},   // B
    {57, 78},   // N
    {58, 77},   // M
    {104, 13},  // keypad Enter
    {105, 17},  // right Ctrl
    {110, 36},  // Home
    {111, 38},  // Up
    {112, 33},  // Page Up
    {113, 37},  // Left
    {114, 39},  // Right
    {115, 35},  // End
    {116, 40},  // Down
    {117, 34},  // Page Down
    {118, 45},  // Insert
    {119, 46},  // Delete
}};

constexpr std::array<std::pair<int, std::int16_t>, 16> SpecialKeys{{
    {Qt::Key_Escape, 27},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Control, 17},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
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
