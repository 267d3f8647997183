// What other platform libraries need of the module loader.
#pragma once

#include <winbase.h>

#include <string>

namespace kest {

// The dlopen handle of a module (for the program: dlopen(NULL)); null when stale.
void* ModuleDlHandle(HMODULE module);
// The file of a module ("/" path); empty when stale. NULL means the program.
std::string ModulePath(HMODULE module);
// The loaded module containing an address. The executable gives the program's
// handle; a library linked at start that was never loaded by name gets a handle
// of its own on first request. Null for an address in no module.
HMODULE ModuleFromAddress(const void* address);
// True when the module was loaded as data only (no attach step ran).
bool IsDataModule(HMODULE module);
// The program directory: $KEST_PROGRAM_DIR when set, else the directory of the
// running executable. No trailing "/".
std::string ProgramDir();
// The name mapping of LoadLibrary: separators, ".dll" appended when there is no
// extension, a ".dll" ending turned into ".so", the program directory when no
// directory is given, and the case rule.
std::string ResolveModulePath(const char* name);

}  // namespace kest
