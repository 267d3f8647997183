// Whether an object definition of a type already carries a name in a language.
#pragma once

#include <afx.h>
#include <modeldb.h>

// Names compare without regard to case (the platform's case rule), over every
// object definition of objType in the database. Throws what the database throws.
bool IsObjectNameTaken(B_Database& db, const CString& name, long objType, const B_Language& language);
