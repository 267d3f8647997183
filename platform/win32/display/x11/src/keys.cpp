// Key tables of the x11 back end.
#include "keys.h"

#include <winuser.h>

#include <X11/keysym.h>

namespace kest::display::x11 {
namespace {
// Translates X key symbols to virtual keys and characters, and virtual keys to the characters they
// type. VirtualKeyOf decides which of a key's two symbols counts and passes it to Lookup, which
// tries the contiguous ranges before searching the table of single keys. CodePointOf works from
// the symbol alone, while TranslatedChar starts from the virtual key and the modifier state. None
// of them keeps state, so they may be called in any order; an unknown key gives 0, or -1 from
// TranslatedChar.
struct KeyRow {
  unsigned long keysym;
  UINT vk;
};

// Left and right Shift, Control and Alt share one virtual key, so the side is lost here. The
// keypad's navigation symbols map to the same keys as the separate navigation block.
constexpr KeyRow kKeys[] = {
    {XK_BackSpace, VK_BACK},     {XK_Tab, VK_TAB},          {XK_ISO_Left_Tab, VK_TAB},
    {XK_Clear, VK_CLEAR},        {XK_Return, VK_RETURN},    {XK_Pause, VK_PAUSE},
    {XK_Scroll_Lock, VK_SCROLL}, {XK_Escape, VK_ESCAPE},    {XK_Delete, VK_DELETE},
    {XK_Home, VK_HOME},          {XK_Left, VK_LEFT},        {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},        {XK_Down, VK_DOWN},        {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},          {XK_End, VK_END},          {XK_Select, VK_SELECT},
    {XK_Print, VK_SNAPSHOT},     {XK_Execute, VK_EXECUTE},  {XK_Insert, VK_INSERT},
    {XK_Menu, VK_APPS},          {XK_Help, VK_HELP},        {XK_Break, VK_CANCEL},
    {XK_Num_Lock, VK_NUMLOCK},   {XK_Caps_Lock, VK_CAPITAL}, {XK_space, VK_SPACE},
    {XK_Shift_L, VK_SHIFT},      {XK_Shift_R, VK_SHIFT},    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},  {XK_Alt_L, VK_MENU},       {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},        {XK_Meta_R, VK_MENU},      {XK_ISO_Level3_Shift, VK_MENU},
    {XK_Super_L, VK_LWIN},       {XK_Super_R, VK_RWIN},
    {XK_minus, VK_OEM_MINUS},    {XK_equal, VK_OEM_PLUS},   {XK_comma, VK_OEM_COMMA},
    {XK_period, VK_OEM_PERIOD},  {XK_semicolon, VK_OEM_1},  {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},        {XK_bracketleft, kVkOem4}, {XK_backslash, kVkOem5},
    {XK_bracketright, kVkOem6},  {XK_apostrophe, kVkOem7},  {XK_less, kVkOem102},
    // keypad
    {XK_KP_Enter, VK_RETURN},    {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR}, {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},   {XK_KP_Home, VK_HOME},     {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},           {XK_KP_Right, VK_RIGHT},   {XK_KP_Down, VK_DOWN},
    {XK_KP_Prior, VK_PRIOR},     {XK_KP_Next, VK_NEXT},     {XK_KP_End, VK_END},
    {XK_KP_Begin, VK_CLEAR},     {XK_KP_Insert, VK_INSERT}, {XK_KP_Delete, VK_DELETE},
};

// Both letter cases give the capital's code, as virtual keys have no case: XK_a and XK_A both
// return 'A'. Ranges rely on the symbols and the virtual keys running in the same order, so
// XK_KP_7 gives VK_NUMPAD0 + 7.
UINT Lookup(unsigned long ks) {
  if (ks >= XK_a && ks <= XK_z) return static_cast<UINT>('A' + (ks - XK_a));
  if (ks >= XK_A && ks <= XK_Z) return static_cast<UINT>('A' + (ks - XK_A));
  if (ks >= XK_0 && ks <= XK_9) return static_cast<UINT>('0' + (ks - XK_0));
  if (ks >= XK_KP_0 && ks <= XK_KP_9) return static_cast<UINT>(VK_NUMPAD0 + (ks - XK_KP_0));
  if (ks >= XK_F1 && ks <= XK_F24) return static_cast<UINT>(VK_F1 + (ks - XK_F1));
  for (const auto& r : kKeys)
    if (r.keysym == ks) return r.vk;
  return 0;
}
}  // namespace

// Shift + 1 on a US board has base XK_1 and effective XK_exclam and must stay key '1', so the base
// goes first. On the keypad the effective symbol goes first: base XK_KP_Home with effective
// XK_KP_7 gives VK_NUMPAD7. The other symbol is the fallback when the first is unknown.
UINT VirtualKeyOf(unsigned long base, unsigned long effective) {
  // The keypad's meaning depends on Num Lock, which only the effective symbol shows.
  bool keypad = (effective >= XK_KP_Space && effective <= XK_KP_9) ||
                (base >= XK_KP_Space && base <= XK_KP_9);
  if (keypad) {
    if (UINT vk = Lookup(effective)) return vk;
  }
  if (UINT vk = Lookup(base)) return vk;
  return Lookup(effective);
}

UINT CodePointOf(unsigned long ks) {
  // In these ranges the symbol's number is the character itself; the gap between them holds
  // control codes.
  if ((ks >= 0x20 && ks <= 0x7E) || (ks >= 0xA0 && ks <= 0xFF)) return static_cast<UINT>(ks);  // Latin-1
  // Symbols with 01 in the top byte carry the code point below it: 0x010020AC gives 0x20AC.
  if ((ks & 0xFF000000UL) == 0x01000000UL) return static_cast<UINT>(ks & 0x00FFFFFFUL);      // Unicode
  if (ks >= XK_KP_0 && ks <= XK_KP_9) return static_cast<UINT>('0' + (ks - XK_KP_0));
  switch (ks) {
    case XK_BackSpace: return 8;
    case XK_Tab: case XK_ISO_Left_Tab: return 9;
    case XK_Return: case XK_KP_Enter: return 13;
    case XK_Escape: return 27;
    case XK_KP_Space: return ' ';
    case XK_KP_Multiply: return '*';
    case XK_KP_Add: return '+';
    case XK_KP_Subtract: return '-';
    case XK_KP_Decimal: return '.';
    case XK_KP_Divide: return '/';
    case XK_KP_Equal: return '=';
    case XK_EuroSign: return 0x20AC;
    default: return 0;
  }
}

int TranslatedChar(UINT vk, bool shift, bool ctrl, bool caps) {
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl goes before case, so Ctrl+C gives 'C' - 'A' + 1 = 3 with or without Shift.
    if (ctrl) return static_cast<int>(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other: with both on, the letter is small.
    return (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9') {
    // Indexed by digit from 0 in the US layout, so Shift with '2' gives '@'. Caps Lock and Ctrl
    // have no effect on digits here.
    static const char shifted[] = ")!@#$%^&*(";
    return shift ? shifted[vk - '0'] : static_cast<int>(vk);
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<int>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return 13;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 27;
    case VK_BACK: return 8;
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: return -1;
  }
}

}  // namespace kest::display::x11
