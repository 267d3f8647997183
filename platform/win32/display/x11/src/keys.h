// Turning X key symbols into virtual keys and characters.
#pragma once

#include <wintypes.h>

namespace kest::display::x11 {

// Virtual keys the shared header does not name.
constexpr UINT kVkOem4 = 0xDB;    // [ {
constexpr UINT kVkOem5 = 0xDC;    // \ |
constexpr UINT kVkOem6 = 0xDD;    // ] }
constexpr UINT kVkOem7 = 0xDE;    // ' "
constexpr UINT kVkOem102 = 0xE2;  // the extra key of 102-key boards
constexpr UINT kVkPacket = 0xE7;  // a character without a key of its own

// The virtual key of a key: base is the key's unshifted symbol, effective the
// symbol with the modifiers applied (the keypad follows Num Lock). 0: none.
UINT VirtualKeyOf(unsigned long baseKeysym, unsigned long effectiveKeysym);

// The Unicode character a symbol types, 0 for none (function keys, modifiers).
UINT CodePointOf(unsigned long keysym);

// The character TranslateMessage makes of a key going down, -1 for none. Kept in
// step with the window manager, so a key it translates is not typed twice.
int TranslatedChar(UINT vk, bool shift, bool ctrl, bool caps);

}  // namespace kest::display::x11
