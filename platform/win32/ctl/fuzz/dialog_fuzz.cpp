// Random dialog templates: creating a dialog from any bytes must neither crash nor
// read past them.
#include <windows.h>
#include <kest/dialogs.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
INT_PTR CALLBACK Proc(HWND, UINT m, WPARAM, LPARAM) { return m == WM_INITDIALOG ? TRUE : FALSE; }

HWND Parent() {
  static HWND parent = CreateWindowExA(0, "Static", "fuzz", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                                       nullptr);
  return parent;
}
}  // namespace


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the form; the rest is the template, copied so that any
  // read past it is caught.
  std::vector<uint8_t> bytes;
  if (data[0] & 1) {
    const uint8_t ex[] = {1, 0, 0xFF, 0xFF};
    bytes.assign(ex, ex + sizeof ex);
  }
  bytes.insert(bytes.end(), data + 1, data + size);
  uint8_t* tpl = new uint8_t[bytes.size()];
  if (!bytes.empty()) memcpy(tpl, bytes.data(), bytes.size());
  HWND parent = (data[0] & 2) ? Parent() : nullptr;
  HWND dlg = kest::CreateDialogIndirectSized(nullptr, tpl, bytes.size(), parent, (data[0] & 4) ? Proc : nullptr, 0);
  if (dlg) {
    SendMessageA(dlg, DM_GETDEFID, 0, 0);
    GetNextDlgTabItem(dlg, nullptr, FALSE);
    DestroyWindow(dlg);
  }
  delete[] tpl;
  return 0;
}
