// Fixed identifiers of the character-format objects.
#pragma once

#include <unknwn.h>

DEFINE_GUID(IID_IRtfCharacter, 0x6A41C301, 0x2F7D, 0x4E15, 0x9B, 0x3A, 0x52, 0x0C, 0x7E, 0x81, 0x44, 0x21);
DEFINE_GUID(CLSID_RtfCharacter, 0x6A41C311, 0x2F7D, 0x4E15, 0x9B, 0x3A, 0x52, 0x0C, 0x7E, 0x81, 0x44, 0x21);

#define KEST_RTFCHARACTER_PROGID "Kest.RtfCharacter.4"

// What a merged field reads when the merged formats differed in it.
constexpr BOOL kRtfFlagMixed = -1;
constexpr COLORREF kRtfColorMixed = 0xFFFFFFFF;
