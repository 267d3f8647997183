// Shared helpers of the VARIANT functions.
#pragma once

#include <oleauto.h>

namespace kest::com {

bool IsValidScalarVt(VARTYPE vt);
bool IsValidVariantVt(VARTYPE vt);
void ZeroVariant(VARIANT* v);
// The value a VT_BYREF variant points at, as a non-owning variant (a referenced
// VT_VARIANT yields that variant's own content).
HRESULT Dereference(const VARIANT* byref, VARIANT* value);
// Size of one element of a safe array of the type, 0 for a type arrays cannot hold.
ULONG ElementSize(VARTYPE vt);

}  // namespace kest::com
