// Determinism hook of the national language support: the user default locale
// (also answered for the system and thread locale). It starts as 0x0409.
#pragma once

#include <wintypes.h>

namespace kest {

// Sets the locale that LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT and
// LANG_USER_DEFAULT stand for. A locale missing from the table is refused
// (false) and the default stays as it was.
bool SetUserDefaultLCID(LCID lcid);
LCID UserDefaultLCID();

}  // namespace kest
