// The key tables: which virtual key and which character an X key makes, and
// that keys the window manager translates itself are not typed twice.
#include "keys.h"

#include <winuser.h>

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace kest::display::x11 {
namespace {

TEST(X11Keys, VirtualKeyFromBaseAndEffectiveSymbol) {
  struct Row {
    unsigned long base, effective;
    UINT vk;
  } rows[] = {
      {XK_a, XK_A, 'A'},                        // shifted letter: still the letter key
      {XK_1, XK_exclam, '1'},                   // shifted digit: the digit key
      {XK_KP_Insert, XK_KP_0, VK_NUMPAD0},      // keypad with Num Lock
      {XK_KP_Insert, XK_KP_Insert, VK_INSERT},  // and without
      {XK_KP_End, XK_KP_1, VK_NUMPAD1},
      {XK_F5, XK_F5, VK_F5},
      {XK_Shift_R, XK_Shift_R, VK_SHIFT},
      {XK_Control_L, XK_Control_L, VK_CONTROL},
      {XK_Alt_L, XK_Meta_L, VK_MENU},
      {XK_bracketleft, XK_braceleft, kVkOem4},
      {XK_Return, XK_Return, VK_RETURN},
      {XK_KP_Enter, XK_KP_Enter, VK_RETURN},
      {XK_adiaeresis, XK_Adiaeresis, 0},        // no key of its own
  };
  for (const auto& r : rows) EXPECT_EQ(VirtualKeyOf(r.base, r.effective), r.vk) << std::hex << r.base;
}

TEST(X11Keys, CharacterOfSymbol) {
  struct Row {
    unsigned long keysym;
    UINT cp;
  } rows[] = {
      {XK_a, 'a'},           {XK_adiaeresis, 0xE4}, {0x10020ACUL, 0x20AC}, {XK_EuroSign, 0x20AC},
      {XK_KP_5, '5'},        {XK_Return, 13},       {XK_F1, 0},            {XK_Shift_L, 0},
      {XK_KP_Insert, 0},
  };
  for (const auto& r : rows) EXPECT_EQ(CodePointOf(r.keysym), r.cp) << std::hex << r.keysym;
}

TEST(X11Keys, TranslatedCharFollowsShiftCapsAndControl) {
  EXPECT_EQ(TranslatedChar('K', false, false, false), 'k');
  EXPECT_EQ(TranslatedChar('K', true, false, false), 'K');
  EXPECT_EQ(TranslatedChar('K', true, false, true), 'k');
  EXPECT_EQ(TranslatedChar('C', false, true, false), 3);
  EXPECT_EQ(TranslatedChar('7', true, false, false), '&');
  EXPECT_EQ(TranslatedChar(VK_F1, false, false, false), -1);
  EXPECT_EQ(TranslatedChar(kVkPacket, false, false, false), -1);
}

}  // namespace
}  // namespace kest::display::x11
