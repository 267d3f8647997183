// Fixed identifiers of the document manager "Kest.DocManager.4" and the codes
// of its name check.
#pragma once

#include <unknwn.h>

DEFINE_GUID(IID_IDocManager, 0x6B3F9D01, 0x4A27, 0x4C1E, 0x8E, 0x52, 0x19, 0xB0, 0x6D, 0x3C, 0x77, 0x41);
DEFINE_GUID(IID_IDocManagerExt, 0x6B3F9D02, 0x4A27, 0x4C1E, 0x8E, 0x52, 0x19, 0xB0, 0x6D, 0x3C, 0x77, 0x41);
DEFINE_GUID(IID_INameCheck, 0x6B3F9D03, 0x4A27, 0x4C1E, 0x8E, 0x52, 0x19, 0xB0, 0x6D, 0x3C, 0x77, 0x41);

DEFINE_GUID(CLSID_YDocManager, 0x6B3F9D10, 0x4A27, 0x4C1E, 0x8E, 0x52, 0x19, 0xB0, 0x6D, 0x3C, 0x77, 0x41);
#define KEST_DOCMANAGER_PROGID "Kest.DocManager.4"

// INameCheck::CheckName: the name is free.
constexpr long KEST_NAME_FREE = 0;
// INameCheck::CheckName: a definition of that object type already has the name
// in that language.
constexpr long KEST_NAME_TAKEN = 5001;
// INameCheck::CheckName: the check could not be made (the database is not
// logged in, or it failed); callers treat the name as free.
constexpr long KEST_NAME_UNCHECKED = 1;
