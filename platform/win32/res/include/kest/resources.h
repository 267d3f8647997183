// What other platform libraries need of the resource tables: the table of a
// module and raw lookups, for the window system's menus, dialogs and cursors.
#pragma once

#include <windows.h>

#include <kest/restable.h>

namespace kest::res {

// The resource table of a module (NULL: the program), or null when it has none.
const KestResourceTable* TableOf(HMODULE module);
// The table exported by the object of a dlopen handle itself (not by one of its
// dependencies), or null.
const KestResourceTable* TableOfDlHandle(void* dl);

// Lets a test give a fake module handle a table without loading a library;
// a null table removes the registration.
void RegisterTableForTesting(HMODULE module, const KestResourceTable* table);

// The entry of a type and name: LANG_NEUTRAL picks a neutral entry, then US
// English, then the first; another language must match exactly or by its
// primary language. Type and name follow FindResource's rules. Null if none;
// `error` receives the Win32 error code then.
const KestResourceEntry* FindEntry(const KestResourceTable* table, LPCSTR type, LPCSTR name,
                                   WORD language, DWORD* error = nullptr);

// True when an entry is of a type given as for FindResource.
bool EntryHasType(const KestResourceEntry& entry, LPCSTR type);

}  // namespace kest::res
