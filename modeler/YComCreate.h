// Creating a component in-process by ProgID, as the shell does for its
// plug-ins, the document manager and the controller.
#pragma once

#include <afx.h>
#include <objbase.h>

// S_OK with the object's IUnknown (one reference); a failure leaves *out null.
HRESULT CreateInProcByProgId(const CString& progId, IUnknown** out);
