#include "Kest_ConfigMethod.h"

#include "YMethodManager.h"

IMPLEMENT_DYNAMIC(Kest_ConfigMethod, Kest_Method)

HRESULT Kest_ConfigMethod::Make(FilterRecord* record, IAttr** out) {
  Kest_ConfigMethod* method = new Kest_ConfigMethod(record);
  HRESULT hr = static_cast<HRESULT>(method->ExternalQueryInterface(&IID_IAttr, reinterpret_cast<void**>(out)));
  // The object's own first reference goes: on failure that destroys it with its record.
  method->InternalRelease();
  return hr;
}

namespace {
// The manager of this module makes its methods of this class.
[[maybe_unused]] const bool kMakerSet = (YMethodManager::DefaultMaker() = &Kest_ConfigMethod::Make, true);
}  // namespace
