// Qt key events to virtual-key codes: by the key's place (its X key code) on
// real layouts, whatever symbol the layout and the held modifiers give, and by
// the Qt key where the platform has no scan code. The game's keys, the keys a
// game key may be bound to, and none other.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/qt/key_codes.h"

namespace {

// One mapped key as a layout types it: plain, with Shift, with AltGr.
struct TypedKey {
    const char* name;
    std::uint32_t scanCode;  // X key code: evdev + 8
    int plain, shifted, altGr;
    std::int16_t code;
};

struct Layout {
    const char* name;
    std::vector<TypedKey> keys;
};

constexpr int Cyrillic_IE = 0x0415;  // what the T key types on a Russian layout
constexpr int NumeroSign = 0x2116;   // Shift+3 on a Russian layout
constexpr int Tslash = 0x0166;       // AltGr+T on German and French layouts
constexpr int Onequarter = Qt::Key_onequarter;

// The keys every layout shares: Esc, Return, keypad Enter, both Ctrl, arrows.
const std::vector<TypedKey> SharedKeys{
    {"Esc", 9, Qt::Key_Escape, Qt::Key_Escape, Qt::Key_Escape, 27},
    {"Return", 36, Qt::Key_Return, Qt::Key_Return, Qt::Key_Return, 13},
    {"keypad Enter", 104, Qt::Key_Enter, Qt::Key_Enter, Qt::Key_Enter, 13},
    {"left Ctrl", 37, Qt::Key_Control, Qt::Key_Control, Qt::Key_Control, 17},
    {"right Ctrl", 105, Qt::Key_Control, Qt::Key_Control, Qt::Key_Control, 17},
    {"Up", 111, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, 38},
    {"Down", 116, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, 40},
    {"Left", 113, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, 37},
    {"Right", 114, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, 39},
};

const std::vector<Layout> Layouts{
    {"us",
     {{"1", 10, Qt::Key_1, Qt::Key_Exclam, Qt::Key_1, 49},
      {"2", 11, Qt::Key_2, Qt::Key_At, Qt::Key_2, 50},
      {"3", 12, Qt::Key_3, Qt::Key_NumberSign, Qt::Key_3, 51},
      {"4", 13, Qt::Key_4, Qt::Key_Dollar, Qt::Key_4, 52},
      {"5", 14, Qt::Key_5, Qt::Key_Percent, Qt::Key_5, 53},
      {"T", 28, Qt::Key_T, Qt::Key_T, Qt::Key_T, 84}}},
    {"de",
     {{"1", 10, Qt::Key_1, Qt::Key_Exclam, Qt::Key_onesuperior, 49},
      {"2", 11, Qt::Key_2, Qt::Key_QuoteDbl, Qt::Key_twosuperior, 50},
      {"3", 12, Qt::Key_3, Qt::Key_section, Qt::Key_threesuperior, 51},
      {"4", 13, Qt::Key_4, Qt::Key_Dollar, Onequarter, 52},
      {"T", 28, Qt::Key_T, Qt::Key_T, Tslash, 84}}},
    {"fr",
     {{"1", 10, Qt::Key_Ampersand, Qt::Key_1, Qt::Key_onesuperior, 49},
      {"2", 11, Qt::Key_Eacute, Qt::Key_2, Qt::Key_Dead_Tilde, 50},
      {"3", 12, Qt::Key_QuoteDbl, Qt::Key_3, Qt::Key_NumberSign, 51},
      {"4", 13, Qt::Key_Apostrophe, Qt::Key_4, Qt::Key_BraceLeft, 52},
      {"5", 14, Qt::Key_ParenLeft, Qt::Key_5, Qt::Key_BracketLeft, 53},
      {"T", 28, Qt::Key_T, Qt::Key_T, Tslash, 84}}},
    {"ru",
     {{"1", 10, Qt::Key_1, Qt::Key_Exclam, Qt::Key_1, 49},
      {"2", 11, Qt::Key_2, Qt::Key_QuoteDbl, Qt::Key_2, 50},
      {"3", 12, Qt::Key_3, NumeroSign, Qt::Key_3, 51},
      {"4", 13, Qt::Key_4, Qt::Key_Semicolon, Qt::Key_4, 52},
      {"T", 28, Cyrillic_IE, Cyrillic_IE, Cyrillic_IE, 84}}},
};

TEST(KeyCodesTest, EveryLayoutGivesTheSameCodeForTheSameKeyWhateverIsHeld) {
    for (const Layout& layout : Layouts) {
        std::vector<TypedKey> keys = layout.keys;
        keys.insert(keys.end(), SharedKeys.begin(), SharedKeys.end());
        for (const TypedKey& key : keys) {
            SCOPED_TRACE(std::string(layout.name) + " key " + key.name);
            using qtplatform::VirtualKeyCode;
            EXPECT_EQ(VirtualKeyCode(key.scanCode, key.plain, Qt::NoModifier), key.code);
            EXPECT_EQ(VirtualKeyCode(key.scanCode, key.shifted, Qt::ShiftModifier), key.code);
            EXPECT_EQ(VirtualKeyCode(key.scanCode, key.altGr, Qt::GroupSwitchModifier), key.code);
            EXPECT_EQ(VirtualKeyCode(key.scanCode, key.plain, Qt::ControlModifier), key.code);
        }
    }
}

// The keys a game key may be bound to count by their place on a US keyboard,
// whatever the layout types there.
TEST(KeyCodesTest, DigitsLettersAndTheKeysAboveTheArrowsCountByTheirPlace) {
    struct Case {
        const char* name;
        std::uint32_t scanCode;
        int key;
        std::int16_t code;
    };
    const std::vector<Case> cases{
        {"0", 19, Qt::Key_0, 48},
        {"9 on AZERTY, typing a cedilla", 18, Qt::Key_Ccedilla, 57},
        {"Q on AZERTY, typing A", 24, Qt::Key_A, 81},
        {"A on AZERTY, typing Q", 38, Qt::Key_Q, 65},
        {"Y on QWERTZ, typing Z", 29, Qt::Key_Z, 89},
        {"M on AZERTY, typing a comma", 58, Qt::Key_Comma, 77},
        {"Tab", 23, Qt::Key_Tab, 9},
        {"Backspace", 22, Qt::Key_Backspace, 8},
        {"Insert", 118, Qt::Key_Insert, 45},
        {"Delete", 119, Qt::Key_Delete, 46},
        {"Home", 110, Qt::Key_Home, 36},
        {"End", 115, Qt::Key_End, 35},
        {"Page Up", 112, Qt::Key_PageUp, 33},
        {"Page Down", 117, Qt::Key_PageDown, 34},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qtplatform::VirtualKeyCode(c.scanCode, c.key, Qt::NoModifier), c.code) << c.name;
        EXPECT_EQ(qtplatform::VirtualKeyCode(c.scanCode, c.key, Qt::ShiftModifier), c.code)
            << c.name;
    }
}

TEST(KeyCodesTest, OtherKeysHaveNoCodeWhateverTheySay) {
    struct Case {
        const char* name;
        std::uint32_t scanCode;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    const std::vector<Case> cases{
        {"keypad 1", 87, Qt::Key_1, Qt::KeypadModifier},
        {"keypad 3", 89, Qt::Key_3, Qt::KeypadModifier},
        {"keypad 8 as an arrow", 80, Qt::Key_Up, Qt::KeypadModifier},
        {"keypad 7 as Home", 79, Qt::Key_Home, Qt::KeypadModifier},
        {"keypad +", 86, Qt::Key_Plus, Qt::KeypadModifier},
        {"keypad -", 82, Qt::Key_Minus, Qt::KeypadModifier},
        {"the key right of 0, typing -", 20, Qt::Key_Minus, Qt::NoModifier},
        {"Space", 65, Qt::Key_Space, Qt::NoModifier},
        {"Shift", 50, Qt::Key_Shift, Qt::ShiftModifier},
        {"AltGr", 108, Qt::Key_AltGr, Qt::GroupSwitchModifier},
        {"F4", 70, Qt::Key_F4, Qt::NoModifier},
        {"F11", 95, Qt::Key_F11, Qt::NoModifier},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qtplatform::VirtualKeyCode(c.scanCode, c.key, c.modifiers), std::nullopt)
            << c.name;
    }
}

TEST(KeyCodesTest, WithoutAScanCodeTheQtKeyDecides) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<std::int16_t> code;
    };
    const std::vector<Case> cases{
        {Qt::Key_1, Qt::NoModifier, 49},         {Qt::Key_4, Qt::NoModifier, 52},
        {Qt::Key_5, Qt::NoModifier, 53},         {Qt::Key_Percent, Qt::ShiftModifier, 53},
        {Qt::Key_Q, Qt::NoModifier, 81},         {Qt::Key_Home, Qt::NoModifier, 36},
        {Qt::Key_Plus, Qt::KeypadModifier, {}},  {Qt::Key_Minus, Qt::NoModifier, {}},
        {Qt::Key_Exclam, Qt::ShiftModifier, 49}, {Qt::Key_NumberSign, Qt::ShiftModifier, 51},
        {Qt::Key_1, Qt::KeypadModifier, {}},     {Qt::Key_Control, Qt::ControlModifier, 17},
        {Qt::Key_Left, Qt::NoModifier, 37},      {Qt::Key_Up, Qt::KeypadModifier, 38},
        {Qt::Key_Right, Qt::NoModifier, 39},     {Qt::Key_Down, Qt::NoModifier, 40},
        {Qt::Key_T, Qt::ShiftModifier, 84},      {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_Return, Qt::NoModifier, 13},    {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_F4, Qt::NoModifier, {}},        {Qt::Key_Space, Qt::NoModifier, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qtplatform::VirtualKeyCode(0, c.key, c.modifiers), c.code) << std::hex << c.key;
    }
}

TEST(KeyCodesTest, ShiftStateCountsShiftCtrlAndAlt) {
    EXPECT_EQ(qtplatform::ShiftState(Qt::ShiftModifier | Qt::AltModifier), 5);
    EXPECT_EQ(qtplatform::ShiftState(Qt::ControlModifier | Qt::KeypadModifier), 2);
}

}  // namespace
