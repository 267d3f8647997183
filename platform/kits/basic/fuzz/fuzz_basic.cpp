// Any text through the compiler, and, when it compiles, a run of a bounded
// number of statements with an extension object that answers every name.
#include <basic/engine.h>
#include <kest/utf.h>
#include <oleauto.h>

#include "../tests/fakeobject.h"

#include <cctype>
#include <cstdint>
#include <string>

namespace {

// Answers every member: a method returning its first argument or itself.
class Echo : public basictest::UncountedDispatch {
 public:
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    ids[0] = names[0] && names[0][0] == 'C' ? 2 : 1;  // "Count" and friends
    return S_OK;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* dp, VARIANT* r, EXCEPINFO*, UINT*) override {
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) return S_OK;
    if (!r) return S_OK;
    if (id == 2) {
      r->vt = VT_I4;
      r->lVal = 3;
      return S_OK;
    }
    if (dp->cArgs) return VariantCopy(r, &dp->rgvarg[dp->cArgs - 1]);
    r->vt = VT_DISPATCH;
    r->pdispVal = this;
    return S_OK;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Echo echo;
  std::string text(reinterpret_cast<const char*>(data), size);
  kest::basic::Engine e;
  e.AddObject("", &echo);
  e.AddObject("Obj", &echo);
  e.SetCallDepthLimit(64);
  // MsgBox would wait for an answer; the fuzzer has no one to give it.
  std::string lower;
  for (char c : text) lower += char(std::tolower(static_cast<unsigned char>(c)));
  if (lower.find("msgbox") != std::string::npos) return 0;
  e.Run(text.find("Sub Main") != std::string::npos ? text : "Sub Main\n" + text + "\nEnd Sub\n", 20000);
  return 0;
}
