// Checks of what a server's registration left in the registry.
#pragma once

#include <windows.h>

namespace kest::regsvr {

// True when some "HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32" names the file of
// the loaded module (compared as files, so other spellings of the path count).
bool RegistryNamesModule(HMODULE module);

}  // namespace kest::regsvr
