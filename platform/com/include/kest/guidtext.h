// Narrow (UTF-8) text form of GUIDs for the framework and the registry code.
#pragma once

#include <windows.h>

#include <string>

namespace kest {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case hex.
std::string GuidToString(REFGUID guid);
// Accepts exactly the braced form, hex digits in either case; false on anything else
// (and *guid untouched).
bool StringToGuid(const char* text, GUID* guid);

}  // namespace kest
