// The game keys' bindings as a player writes them: key names as Qt spells
// them ("Q", "5", "Up", "PgDown", ...), each key taken by its place on a US
// keyboard, whatever the layout types there. A binding is refused when a key
// would work two game keys, or is one the program itself uses.
#ifndef VELBOR_UI_KEY_BINDINGS_H
#define VELBOR_UI_KEY_BINDINGS_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "control/keyboard.h"
#include "control/machine.h"

namespace ui {

// The virtual-key codes of each game key, in emu::GameKeys' order.
using KeyBindings = std::array<std::vector<std::int16_t>, emu::GameKeys.size()>;

// What the machine's key map gives the game keys at start: Coin 3 and 5,
// Start1 1, Start2 2, the arrows.
KeyBindings DefaultBindings();

// The code of a key name (any letter case), or nothing for a key that cannot be bound.
std::optional<std::int16_t> CodeOfKeyName(std::string_view name);
// The name of a code, as Qt spells it; empty for none.
std::string KeyNameOfCode(std::int16_t code);

// "3,5": the key names of one game key, separated by commas. Nothing, with
// error set to one line, when a name is no key that can be bound or is
// reserved, or more than emu::MaxCodesPerKey names are given.
std::optional<std::vector<std::int16_t>> ParseKeyList(std::string_view text, std::string& error);
std::string FormatKeyList(const std::vector<std::int16_t>& codes);

// A message naming the clash when one key works two game keys, or a game key
// has no key at all.
std::optional<std::string> BindingClash(const KeyBindings& bindings);

// Gives every game key its codes on the machine.
void ApplyBindings(emu::Machine& machine, const KeyBindings& bindings);

}  // namespace ui

#endif
